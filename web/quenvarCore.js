// The page's conversion in the browser: the programs' own core, compiled to WebAssembly
// (quenvar.wasm, built from platform/wasm/), behind a few calls. No conversion is written here.
//
//   const core = await loadCore(new URL('quenvar.wasm', import.meta.url));
//   const {outcome, reason} = await core.convertBlob(file, file.name, options, writePiece);
//   const {outcome, text} = core.convertText(text, options);
//   core.reasonText(reason, detail)
//
// Pages are converted one at a time, in the order asked; a text may be converted meanwhile.
//
// options: {direction: 'references' | 'letters', characters: 'fourteen' | 'french' | 'all',
// numeric: boolean}. An outcome is 'converted', 'unchanged' or 'failed'; a failure's reason is
// the key of one of the programs' reasons ('binaryData', 'foreignCharset', 'outOfMemory'...),
// with its detail (the charset as the page names it, the offset of the first bad byte) and the
// programs' English sentence for it.

const directions = ['references', 'letters'];
const characterSets = ['fourteen', 'french', 'all'];
const verdicts = ['unchanged', 'converted', 'failed'];

// Pages up to this size are read once; larger ones twice, so that memory does not grow with them.
const keptWhole = 64 << 20;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The module's numbers for a choice of the page's script.
function choiceOf(options) {
    const direction = directions.indexOf(options.direction);
    const characters = characterSets.indexOf(options.characters ?? 'fourteen');
    if (direction < 0) throw new RangeError(`unknown direction: ${options.direction}`);
    if (characters < 0) throw new RangeError(`unknown characters: ${options.characters}`);
    return [direction, characters, options.numeric ? 1 : 0];
}

async function compile(source) {
    if (source instanceof WebAssembly.Module) return source;
    if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) {
        return WebAssembly.compile(source);
    }
    const response = await fetch(source);
    if (!response.ok) throw new Error(`${source}: ${response.status} ${response.statusText}`);
    try {
        return await WebAssembly.compileStreaming(response.clone());
    } catch {
        // A host that serves the module under another type than application/wasm.
        return WebAssembly.compile(await response.arrayBuffer());
    }
}

// One instance of the module; a new one is made after it stops, which leaves its memory as it was.
class Instance {
    constructor(module) {
        this.exports = new WebAssembly.Instance(module, {}).exports;
        this.exports._initialize();
    }

    bytes(address, size) {
        return new Uint8Array(this.exports.memory.buffer, address, size);
    }
    // Puts `bytes` in the module's input; returns their size.
    input(bytes) {
        this.bytes(this.exports.quenvar_input(bytes.length), bytes.length).set(bytes);
        return bytes.length;
    }
    // The bytes of the output, `size` of them, copied out of the module's memory.
    output(size) {
        return this.bytes(this.exports.quenvar_output(), size).slice();
    }
    text(size) {
        return decoder.decode(this.output(size));
    }
    failure() {
        const e = this.exports;
        return {
            outcome: 'failed',
            reason: this.text(e.quenvar_failure_key()),
            detail: this.text(e.quenvar_failure_detail()),
            message: this.text(e.quenvar_failure_text()),
        };
    }
}

class Core {
    constructor(module) {
        this.module = module;
        // One for pages, one for texts, so that a text converts while a page waits on its writing.
        this.pages = new Instance(module);
        this.texts = new Instance(module);
        this.pieceSize = this.pages.exports.quenvar_piece_size();
        // Pages are converted one after the other, in the order asked.
        this.queue = Promise.resolve();
    }

    // How many bytes of memory the module holds for pages: it grows with a piece, not a page.
    get memoryBytes() {
        return this.pages.exports.memory.buffer.byteLength;
    }

    // After the instance named `which` stopped: a failure for want of memory, as the programs
    // report it; any other stop is a fault, and thrown. The instance is replaced for the next call.
    stopped(which, error) {
        if (!(error instanceof WebAssembly.RuntimeError)) throw error;
        const outOfMemory = this[which].exports.quenvar_out_of_memory() !== 0;
        this[which] = new Instance(this.module);
        if (!outOfMemory) throw error;
        return {outcome: 'failed', reason: 'outOfMemory', detail: '',
                message: this.reasonText('outOfMemory')};
    }

    // Converts a page, read in pieces: all of it for what it is, then, if it changes, converted
    // from its first piece again; `writePiece` takes the new bytes in order. Nothing is written
    // for a page that fails or that nothing changes. A failure to read the Blob, or to write a
    // piece, is thrown.
    convertBlob(blob, name, options, writePiece) {
        const choice = choiceOf(options);
        const converted = this.queue.then(async () => {
            try {
                return await this.convertPage(blob, name, choice, writePiece);
            } catch (error) {
                return this.stopped('pages', error);
            }
        });
        this.queue = converted.catch(() => {});
        return converted;
    }

    async convertPage(blob, name, choice, writePiece) {
        const instance = this.pages;
        const e = instance.exports;
        const pieceSize = this.pieceSize;
        const pieces = async function* () {
            for (let start = 0; start < blob.size; start += pieceSize) {
                yield new Uint8Array(await blob.slice(start, start + pieceSize).arrayBuffer());
            }
        };
        // A page no larger than this is read once, and its pieces kept for its conversion.
        const kept = blob.size <= keptWhole ? [] : null;
        e.quenvar_begin_page(instance.input(encoder.encode(name)), ...choice);
        for await (const piece of pieces()) {
            e.quenvar_survey(instance.input(piece));
            kept?.push(piece);
        }
        const verdict = verdicts[e.quenvar_verdict()];
        if (verdict === 'failed') return instance.failure();
        if (verdict === 'unchanged') return {outcome: 'unchanged'};
        for await (const piece of kept ?? pieces()) {
            const size = e.quenvar_convert(instance.input(piece));
            if (size > 0) await writePiece(instance.output(size));
        }
        const size = e.quenvar_finish();
        if (size > 0) await writePiece(instance.output(size));
        return {outcome: 'converted'};
    }

    // Converts a text, as UTF-8 and read as a page's markup: what a script or a style holds is
    // kept as it is.
    convertText(text, options) {
        const choice = choiceOf(options);
        try {
            const instance = this.texts;
            const e = instance.exports;
            const bytes = encoder.encode(text);
            const out = [];
            e.quenvar_begin_text(...choice);
            for (let start = 0; start < bytes.length; start += this.pieceSize) {
                const piece = bytes.subarray(start, start + this.pieceSize);
                out.push(instance.output(e.quenvar_convert(instance.input(piece))));
            }
            out.push(instance.output(e.quenvar_finish()));
            const converted = decoder.decode(joined(out));
            return {outcome: converted === text ? 'unchanged' : 'converted', text: converted};
        } catch (error) {
            return this.stopped('texts', error);
        }
    }

    // The programs' English sentence for a reason's key, with its detail where it has one (the
    // charset as the page names it, the offset of the first bad byte); empty for an unknown key.
    reasonText(key, detail = '') {
        const instance = this.texts;
        const keyBytes = encoder.encode(key);
        const size = instance.input(joined([keyBytes, encoder.encode(String(detail))]));
        return instance.text(instance.exports.quenvar_reason_text(keyBytes.length,
                                                                  size - keyBytes.length));
    }
}

// Byte arrays one after the other, in one.
function joined(arrays) {
    const all = new Uint8Array(arrays.reduce((size, array) => size + array.length, 0));
    let at = 0;
    for (const array of arrays) {
        all.set(array, at);
        at += array.length;
    }
    return all;
}

export async function loadCore(wasmUrl) {
    return new Core(await compile(wasmUrl));
}
