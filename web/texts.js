// Every word the page shows a person, in English and in French, in one place. The English words
// of the window and the command are theirs, word for word; the reasons for a failure come in
// English from the core itself (reasonText), and in French from `reasons` below. An "&" marks the
// access key, as in the window, and "&&" stands for "&".

const english = {
    languageName: 'English',
    language: 'Language',
    tagline: 'Accents to HTML entities and back',
    open: 'Open',
    openDescription: 'Choose the page to convert',
    openFolder: 'Open a folder',
    openFolderDescription: 'Convert every page of a folder and its folders',
    drop: 'or drop a page here',
    noPage: 'No page chosen',
    toUnicode: 'To &unicode',
    toAccent: 'To &accent',
    characters: 'Characters',
    fourteen: 'the fourteen letters of the window',
    french: 'every letter and sign of French',
    all: 'every character outside ASCII',
    numeric: 'Numeric references (&&#233;)',
    loadingCore: 'Loading the conversion…',
    coreFailed: 'The conversion could not be loaded; reload the page.',
    parsing: (name) => 'Parsing ' + name,
    done: (name) => 'Operation on ' + name + ' complete.',
    failureTitle: 'IO Error',
    failed: (phase, name) =>
        (phase === 'reading' ? 'Error while reading ' : 'Error while writing ') + name,
    ok: 'OK',
    retry: 'Retry',
    cancel: 'Cancel',
    downloaded: (name) => name + ' is downloaded under its own name.',
    folderProgress: (done, total) => done + ' of ' + pages(total),
    summary: ({changed, unchanged, failed, binary}, seconds) => pages(changed) + ' converted, ' +
        unchanged + ' unchanged, ' + failed + ' failed' + binaryPassedBy(binary, ', ') + ', in ' +
        seconds.toFixed(2) + ' s',
    noPagesFound: (folder, binary) => 'no pages found in ' + folder + binaryPassedBy(binary, '; '),
    failureLine: (phase, path, reason) =>
        (phase === 'reading' ? 'error while reading ' : 'error while writing ') + path + ': ' +
        reason,
    text: 'Text',
    textHint: 'Paste a text here, convert it, and copy it back.',
    textToReferences: 'Text to references',
    textToLetters: 'Text to letters',
    copy: 'Copy',
    copied: 'The text is copied.',
    copyRefused:
        'The browser does not let the page copy: the text is selected, copy it with Ctrl+C.',
    textUnchanged: 'Nothing in the text to convert.',
    textConverted: 'The text is converted.',
    help: 'How the page works',
    helpParagraphs: [
        'Quenvar converts a page in your browser, with the same conversion as the Quenvar programs: ' +
            'nothing is sent anywhere, and once loaded the page works offline. It can be installed ' +
            'as an application from the browser\'s menu.',
        'In Chrome, Edge and other browsers built on Chromium, the page is written back where it ' +
            'stands, once the browser has your permission, and only if nobody changed it since it was ' +
            'read. The browser writes the new page to a file beside it and puts that file in its ' +
            'place when it is whole, so the page is never left half written; but a page with a second ' +
            'name (a hard link) or another owner is parted from them, unlike the Quenvar programs, ' +
            'which rewrite such a page where it stands.',
        'In Firefox and Safari the converted page is downloaded under its own name, and a folder ' +
            'cannot be opened.',
        'In a folder, the pages are the files whose names end in .htm, .html, .xhtml or .shtml; ' +
            'hidden files and folders are left out, and a page that fails does not stop the others.',
        'Ctrl+O chooses a page, Alt+U converts its letters to references and Alt+A the references ' +
            'back to letters.',
    ],
};

const french = {
    languageName: 'Français',
    language: 'Langue',
    tagline: 'Des accents aux entités HTML, et retour',
    open: 'Ouvrir',
    openDescription: 'Choisir la page à convertir',
    openFolder: 'Ouvrir un dossier',
    openFolderDescription: 'Convertir toutes les pages d’un dossier et de ses sous-dossiers',
    drop: 'ou déposez une page ici',
    noPage: 'Aucune page choisie',
    toUnicode: 'En &unicode',
    toAccent: 'En &accents',
    characters: 'Caractères',
    fourteen: 'les quatorze lettres de la fenêtre',
    french: 'toutes les lettres et tous les signes du français',
    all: 'tous les caractères hors ASCII',
    numeric: 'Références numériques (&&#233;)',
    loadingCore: 'Chargement de la conversion…',
    coreFailed: 'La conversion n’a pas pu être chargée ; rechargez la page.',
    parsing: (name) => 'Analyse de ' + name,
    done: (name) => 'Opération sur ' + name + ' terminée.',
    failureTitle: 'Erreur d’entrée-sortie',
    failed: (phase, name) =>
        (phase === 'reading' ? 'Erreur à la lecture de ' : 'Erreur à l’écriture de ') + name,
    ok: 'OK',
    retry: 'Réessayer',
    cancel: 'Annuler',
    downloaded: (name) => name + ' est téléchargée sous son propre nom.',
    folderProgress: (done, total) => done + ' sur ' + pagesFr(total),
    summary: ({changed, unchanged, failed, binary}, seconds) => pagesFr(changed) + ' ' +
        agree(changed, 'convertie') + ', ' + unchanged + ' ' + agree(unchanged, 'inchangée') +
        ', ' + failed + ' en échec' + binaryPassedByFr(binary, ', ') + ', en ' +
        seconds.toFixed(2).replace('.', ',') + ' s',
    noPagesFound: (folder, binary) =>
        'aucune page trouvée dans ' + folder + binaryPassedByFr(binary, ' ; '),
    failureLine: (phase, path, reason) =>
        (phase === 'reading' ? 'erreur à la lecture de ' : 'erreur à l’écriture de ') + path +
        ' : ' + reason,
    text: 'Texte',
    textHint: 'Collez un texte ici, convertissez-le, puis copiez-le.',
    textToReferences: 'Texte en références',
    textToLetters: 'Texte en lettres',
    copy: 'Copier',
    copied: 'Le texte est copié.',
    copyRefused:
        'Le navigateur ne laisse pas la page copier : le texte est sélectionné, copiez-le avec Ctrl+C.',
    textUnchanged: 'Rien à convertir dans le texte.',
    textConverted: 'Le texte est converti.',
    help: 'Comment la page fonctionne',
    helpParagraphs: [
        'Quenvar convertit une page dans votre navigateur, avec la même conversion que les ' +
            'programmes Quenvar : rien n’est envoyé nulle part, et une fois chargée, la page ' +
            'fonctionne hors ligne. Le menu du navigateur permet de l’installer comme une application.',
        'Dans Chrome, Edge et les autres navigateurs bâtis sur Chromium, la page est réécrite là où ' +
            'elle se trouve, une fois le navigateur autorisé, et seulement si personne ne l’a modifiée ' +
            'depuis sa lecture. Le navigateur écrit la nouvelle page dans un fichier voisin et le met ' +
            'à sa place une fois complet : la page n’est jamais à moitié écrite ; mais une page qui ' +
            'porte un second nom (un lien physique) ou appartient à un autre utilisateur en est ' +
            'séparée, à la différence des programmes Quenvar, qui réécrivent une telle page sur place.',
        'Dans Firefox et Safari, la page convertie est téléchargée sous son propre nom, et aucun ' +
            'dossier ne peut être ouvert.',
        'Dans un dossier, les pages sont les fichiers dont le nom se termine par .htm, .html, ' +
            '.xhtml ou .shtml ; les fichiers et dossiers cachés sont laissés de côté, et une page en ' +
            'échec n’arrête pas les autres.',
        'Ctrl+O choisit une page, Alt+U convertit ses lettres en références et Alt+A ses ' +
            'références en lettres.',
    ],
    // The reasons for a failure, by the key the core gives them.
    reasons: {
        missing: () => 'Le fichier n’existe pas.',
        notAFile: () => 'C’est un dossier, un périphérique ou un tube, pas un fichier.',
        permissionDenied: () => 'Permission refusée.',
        readOnly: () => 'Le fichier est en lecture seule.',
        diskFull: () => 'Le disque est plein.',
        outOfMemory: () => 'La page est trop grande pour la mémoire disponible.',
        wideEncoding: () => 'Les pages en UTF-16 et en UTF-32 ne sont pas prises en charge.',
        invalidUtf8: (offset) =>
            'La page commence par une marque d’ordre des octets UTF-8 mais n’est pas en UTF-8 ' +
            'valide : le premier octet fautif est à la position ' + offset + '.',
        binaryData: () => 'Le fichier contient des données binaires, pas du texte.',
        foreignCharset: (charset) =>
            'La page est écrite en ' + charset + ', que Quenvar ne convertit pas.',
        xmlWithoutNames: () =>
            'La page est en XML sans DOCTYPE qui définisse les références nommées ; elles la ' +
            'rendraient illisible.',
        inputOutput: () => 'Une erreur d’entrée-sortie s’est produite.',
        changedMeanwhile: () =>
            'Le fichier a été modifié par un autre programme pendant sa conversion.',
        lockedByAnother: () =>
            'Une autre conversion réécrit le fichier, ou un autre programme le retient.',
        otherSystemError: (detail) => 'Le système a répondu : ' + detail + '.',
    },
};

function pages(count) {
    return count + (count === 1 ? ' page' : ' pages');
}

function binaryPassedBy(count, separator) {
    if (count === 0) return '';
    return separator + count + (count === 1 ? ' binary file' : ' binary files') + ' passed by';
}

// In French, one and none take the singular.
function pagesFr(count) {
    return count + (count <= 1 ? ' page' : ' pages');
}

function agree(count, word) {
    return count <= 1 ? word : word + 's';
}

function binaryPassedByFr(count, separator) {
    if (count === 0) return '';
    return separator + count +
        (count <= 1 ? ' fichier binaire passé' : ' fichiers binaires passés');
}

export const languages = {
    en: english,
    fr: french
};

// The first of the browser's languages that the page speaks, or English.
export function chooseLanguage(preferred) {
    for (const tag of preferred) {
        const primary = tag.toLowerCase().split('-')[0];
        if (primary in languages) return primary;
    }
    return 'en';
}
