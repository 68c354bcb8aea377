// What the page does with files: convert one page and write it back where it stands (through its
// FileSystemFileHandle) or hand it out as a download, and find the pages of a folder. Every
// outcome is a value: {outcome: 'converted' | 'unchanged' | 'failed', phase, reason, detail}.

// The command's page names.
const pageName = /\.(htm|html|xhtml|shtml)$/i;

// What the browser's errors mean, as the reasons the programs name.
const reasonsOfErrors = {
    NotFoundError: 'missing',
    NotAllowedError: 'permissionDenied',
    SecurityError: 'permissionDenied',
    QuotaExceededError: 'diskFull',
    NoModificationAllowedError: 'lockedByAnother',
    TypeMismatchError: 'notAFile',
};

export const writesBack = 'showOpenFilePicker' in window;
export const opensFolders = 'showDirectoryPicker' in window;

function failure(phase, reason, detail) {
    return {outcome: 'failed', phase, reason, detail};
}

function sameFile(before, after) {
    return before.size === after.size && before.lastModified === after.lastModified;
}

// The reason for an error the browser threw; a page that cannot be read because it changed since
// it was chosen was changed by another program.
async function failureOf(error, phase, handle, file) {
    if (error instanceof RangeError || error instanceof WebAssembly.RuntimeError) {
        return failure('reading', 'outOfMemory');
    }
    if (error.name === 'NotReadableError' && handle && file) {
        const now = await handle.getFile().catch(() => null);
        if (!now || !sameFile(file, now)) return failure(phase, 'changedMeanwhile');
        return failure(phase, 'inputOutput');
    }
    const reason = reasonsOfErrors[error.name];
    return reason ? failure(phase, reason) : failure(phase, 'otherSystemError', error.message);
}

function coreResult(result) {
    if (result.outcome !== 'failed') return {outcome: result.outcome};
    return {...result, phase: 'reading'};
}

// Converts the page of `handle` and writes it back where it stands: in pieces, into the swap file
// the browser keeps beside the page, which takes the page's place only if the page is still the
// one that was read.
export async function convertInPlace(core, handle, options) {
    let file = null;
    let writable = null;
    let phase = 'reading';
    try {
        if ((await handle.queryPermission({mode: 'readwrite'})) !== 'granted' &&
            (await handle.requestPermission({mode: 'readwrite'})) !== 'granted') {
            return failure('writing', 'permissionDenied');
        }
        file = await handle.getFile();
        const result =
            coreResult(await core.convertBlob(file, file.name, options, async (piece) => {
                phase = 'writing';
                writable ??= await handle.createWritable({keepExistingData: false});
                await writable.write(piece);
                phase = 'reading';
            }));
        if (result.outcome !== 'converted') {
            await writable?.abort();
            return result;
        }
        phase = 'writing';
        if (!sameFile(file, await handle.getFile())) {
            await writable.abort();
            return failure('writing', 'changedMeanwhile');
        }
        await writable.close();
        return result;
    } catch (error) {
        await writable?.abort().catch(() => {});
        return failureOf(error, phase, handle, file);
    }
}

// Converts `file` and offers the new page as a download under the page's own name.
export async function convertToDownload(core, file, options) {
    const pieces = [];
    try {
        const result =
            coreResult(await core.convertBlob(file, file.name, options, async (piece) => {
                // The core may use the piece's memory again once this returns.
                pieces.push(new Blob([piece.slice()]));
            }));
        if (result.outcome === 'converted') {
            const link = document.createElement('a');
            link.href = URL.createObjectURL(new Blob(pieces, {type: file.type}));
            link.download = file.name;
            link.click();
            setTimeout(() => URL.revokeObjectURL(link.href), 60000);
        }
        return result;
    } catch (error) {
        return failureOf(error, 'reading', null, null);
    }
}

// The pages below `folder`, depth first in the order of their names, each with its path below
// the folder; hidden files and folders are left out.
export async function pagesOf(folder, path = '') {
    const entries = [];
    for await (const [name, handle] of folder.entries()) {
        if (!name.startsWith('.')) entries.push([name, handle]);
    }
    entries.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
    const pages = [];
    for (const [name, handle] of entries) {
        if (handle.kind === 'directory') {
            pages.push(...(await pagesOf(handle, path + name + '/')));
        } else if (pageName.test(name)) {
            pages.push({path: path + name, handle});
        }
    }
    return pages;
}
