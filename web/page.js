// The page: the chosen page or folder, the two conversion commands, the text box, the messages,
// and the words of the language chosen. The conversion itself is the core's, in WebAssembly; it
// loads while the page is already shown.
import {convertInPlace, convertToDownload, opensFolders, pagesOf, writesBack} from './pageFiles.js';
import {loadCore} from './quenvarCore.js';
import {chooseLanguage, languages} from './texts.js';

const $ = (id) => document.getElementById(id);
const corePromise = loadCore(new URL('quenvar.wasm', import.meta.url));

let words = languages.en;
// The page chosen: a handle where the browser writes back, otherwise a File to download.
let chosen = null;

// ---- Words ----

// "To &unicode" as the label "To unicode" with its access key underlined; "&&" stands for "&".
function setCaption(element, caption) {
    const parts = caption.split('&&').map((part) => {
        const at = part.indexOf('&');
        if (at < 0) return [part];
        const key = document.createElement('u');
        key.textContent = part[at + 1];
        return [part.slice(0, at), key, part.slice(at + 2)];
    });
    element.replaceChildren(...parts.flatMap((part, index) => (index ? ['&', ...part] : part)));
}

function showLanguage(language) {
    words = languages[language];
    document.documentElement.lang = language;
    $('language').value = language;
    for (const element of document.querySelectorAll('[data-text]')) {
        const text = words[element.dataset.text];
        if (typeof text === 'string') setCaption(element, text);
    }
    $('helpText').replaceChildren(...words.helpParagraphs.map((paragraph) => {
        const p = document.createElement('p');
        p.textContent = paragraph;
        return p;
    }));
    if (chosen) $('pageName').textContent = chosen.name;
}

// The reason for a failure in the language chosen: the core's own sentence in English.
function reasonText(core, result) {
    const french = words.reasons?.[result.reason];
    if (french) return french(result.detail ?? '');
    return core.reasonText(result.reason, result.detail);
}

// ---- Messages ----

// Shows the message and resolves with the button pressed: 'ok', 'retry' or 'cancel'. Escape is
// Cancel where there is one, OK otherwise.
function showMessage({title, text, reason = '', choices}) {
    const dialog = $('message');
    $('messageTitle').textContent = title;
    $('messageText').textContent = text;
    $('messageReason').textContent = reason;
    $('messageReason').hidden = !reason;
    $('messageOk').hidden = choices !== 'ok';
    $('messageRetry').hidden = choices === 'ok';
    $('messageCancel').hidden = choices === 'ok';
    return new Promise((resolve) => {
        const answer = (choice) => () => {
            dialog.onclose = null;
            dialog.close();
            resolve(choice);
        };
        $('messageOk').onclick = answer('ok');
        $('messageRetry').onclick = answer('retry');
        $('messageCancel').onclick = answer('cancel');
        dialog.onclose = () => resolve(choices === 'ok' ? 'ok' : 'cancel');
        dialog.showModal();
        (choices === 'ok' ? $('messageOk') : $('messageRetry')).focus();
    });
}

function setStatus(text) {
    $('status').textContent = text;
}

// ---- The page ----

function options(direction) {
    return {
        direction,
        characters: document.querySelector('input[name="characters"]:checked').value,
        numeric: $('numeric').checked,
    };
}

// A page (its handle, or a File where the browser gives no handles) or a folder's handle; its
// name becomes the title, as in the window.
function choose(pageOrFolder) {
    chosen = pageOrFolder;
    $('pageName').textContent = document.title = chosen.name;
    $('folder').hidden = true;
    $('toUnicode').disabled = $('toAccent').disabled = false;
}

// While a conversion runs, the page takes no other.
let busy = false;
function setBusy(now) {
    busy = now;
    document.body.classList.toggle('busy', busy);
    for (const id of ['open', 'openFolder', 'toUnicode', 'toAccent']) $(id).disabled = busy;
    if (!busy && !chosen) $('toUnicode').disabled = $('toAccent').disabled = true;
    document.title = chosen ? (busy ? words.parsing(chosen.name) : chosen.name) : 'Quenvar';
}

function command(direction) {
    if (busy || !chosen) return;
    if (chosen.kind === 'directory')
        convertFolder(chosen, direction);
    else
        convertChosen(direction);
}

// As the window's command: converts the page chosen, says how it went, and offers Retry after a
// failure.
async function convertChosen(direction) {
    const core = await corePromise;
    const name = chosen.name;
    for (;;) {
        setBusy(true);
        setStatus(words.parsing(name));
        const result = chosen.kind === 'file' ?
            await convertInPlace(core, chosen, options(direction)) :
            await convertToDownload(core, chosen, options(direction));
        setBusy(false);
        setStatus('');
        if (result.outcome !== 'failed') {
            if (result.outcome === 'converted' && chosen.kind !== 'file')
                setStatus(words.downloaded(name));
            await showMessage({title: 'Quenvar', text: words.done(name), choices: 'ok'});
            return;
        }
        const choice = await showMessage({
            title: words.failureTitle,
            text: words.failed(result.phase, name),
            reason: reasonText(core, result),
            choices: 'retry',
        });
        if (choice !== 'retry') return;
    }
}

async function openPage() {
    if (busy) return;
    if (!writesBack) {
        $('fileInput').click();
        return;
    }
    try {
        const [handle] = await window.showOpenFilePicker();
        choose(handle);
    } catch (error) {
        if (error.name !== 'AbortError') throw error;
    }
}

async function dropPage(event) {
    event.preventDefault();
    const item = [...event.dataTransfer.items].find((each) => each.kind === 'file');
    if (!item || busy) return;
    // The dropped data is readable only while the event lasts: take both forms before waiting.
    const file = item.getAsFile();
    const handle = writesBack ? await item.getAsFileSystemHandle() : null;
    // A page, or a folder where the browser gives its handle.
    choose(handle ?? file);
}

// ---- A folder ----

async function convertFolder(folder, direction) {
    const core = await corePromise;
    const started = performance.now();
    setBusy(true);
    // One question for the whole folder (a dropped one may be read only), not one a page.
    if ((await folder.queryPermission({mode: 'readwrite'})) !== 'granted') {
        await folder.requestPermission({mode: 'readwrite'}).catch(() => {});
    }
    $('folder').hidden = false;
    $('failures').replaceChildren();
    $('summary').textContent = '';
    const pages = await pagesOf(folder);
    const counts = {changed: 0, unchanged: 0, failed: 0, binary: 0};
    const progress = $('folderProgress');
    progress.max = Math.max(pages.length, 1);
    const showProgress = (done) => {
        progress.value = done;
        $('folderProgressText').textContent = words.folderProgress(done, pages.length);
    };
    showProgress(0);
    for (const [index, page] of pages.entries()) {
        const result = await convertInPlace(core, page.handle, options(direction));
        if (result.outcome === 'converted')
            counts.changed++;
        else if (result.outcome === 'unchanged')
            counts.unchanged++;
        else if (result.reason === 'binaryData')
            counts.binary++;
        else {
            counts.failed++;
            const line = document.createElement('li');
            line.textContent = words.failureLine(result.phase, page.path, reasonText(core, result));
            $('failures').append(line);
        }
        showProgress(index + 1);
    }
    const seconds = (performance.now() - started) / 1000;
    // Binary files alone are no pages, as in the command.
    $('summary').textContent = counts.changed + counts.unchanged + counts.failed === 0 ?
        words.noPagesFound(folder.name, counts.binary) :
        words.summary(counts, seconds);
    setBusy(false);
}

// A folder is converted, as a page is, by To unicode or To accent.
async function openFolder() {
    if (busy) return;
    try {
        choose(await window.showDirectoryPicker({mode: 'readwrite'}));
        $('toUnicode').focus();
    } catch (error) {
        if (error.name !== 'AbortError') throw error;
    }
}

// ---- The text box ----

async function convertTextBox(direction) {
    const core = await corePromise;
    const result = core.convertText($('text').value, options(direction));
    if (result.outcome === 'failed') {
        $('textStatus').textContent = reasonText(core, result);
        return;
    }
    if (result.outcome === 'converted') $('text').value = result.text;
    $('textStatus').textContent =
        result.outcome === 'converted' ? words.textConverted : words.textUnchanged;
}

async function copyText() {
    try {
        await navigator.clipboard.writeText($('text').value);
        $('textStatus').textContent = words.copied;
    } catch {
        // Where the browser keeps the clipboard from the page, the text is left selected for
        // Ctrl+C.
        $('text').select();
        $('textStatus').textContent = words.copyRefused;
    }
}

// ---- Start ----

function start() {
    const saved = localStorage.getItem('quenvar.language');
    showLanguage(saved in languages ? saved : chooseLanguage(navigator.languages));
    setStatus(words.loadingCore);
    $('language').addEventListener('change', () => {
        localStorage.setItem('quenvar.language', $('language').value);
        showLanguage($('language').value);
    });
    $('openFolder').hidden = $('openFolderDescription').hidden = !opensFolders;
    $('open').addEventListener('click', openPage);
    $('openFolder').addEventListener('click', openFolder);
    $('fileInput').addEventListener('change', () => {
        if ($('fileInput').files.length) choose($('fileInput').files[0]);
    });
    $('toUnicode').addEventListener('click', () => command('references'));
    $('toAccent').addEventListener('click', () => command('letters'));
    $('textToReferences').addEventListener('click', () => convertTextBox('references'));
    $('textToLetters').addEventListener('click', () => convertTextBox('letters'));
    $('copy').addEventListener('click', copyText);
    // The window's keys, whatever the keyboard's layout and the browser's own access keys.
    const keys = {
        'Control+KeyO': openPage,
        'Alt+KeyU': () => $('toUnicode').disabled || $('toUnicode').click(),
        'Alt+KeyA': () => $('toAccent').disabled || $('toAccent').click(),
    };
    document.addEventListener('keydown', (event) => {
        // Command+O on a Mac, as its programs open files.
        const control = event.ctrlKey || event.metaKey;
        const modifier = control && !event.altKey ? 'Control' :
            event.altKey && !control              ? 'Alt' :
                                                    '';
        const action = !event.shiftKey && keys[modifier + '+' + event.code];
        if (action && !$('message').open) {
            event.preventDefault();
            action();
        }
    });
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', dropPage);
    corePromise.then(
        () => {
            setStatus('');
            document.body.dataset.core = 'ready';
        },
        () => {
            setStatus(words.coreFailed);
            document.body.dataset.core = 'failed';
        },
    );
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('serviceWorker.js');
}

start();
