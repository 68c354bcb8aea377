// node coreIdentity.mjs QUENVAR_CONVERT QUENVAR_WASM PAGES...: the same pages through the web
// page's WebAssembly core and through the native command give the same bytes and the same
// refusals, in both directions, with every set of characters, by name and by number. Each PAGE is
// a folder, whose files are the pages, or a file; a file of the fuzzers' file job corpus (in a
// folder named fileJob) begins with a byte of its own that is no part of the page. Each page is
// also given a second name, which makes it XML.

import {execFileSync} from 'node:child_process';
import {copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync,
        writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, dirname, join, resolve} from 'node:path';

import {loadCore} from '../../web/quenvarCore.js';

const [command, wasm, ...sources] = process.argv.slice(2).map((path) => resolve(path));

function* filesIn(path) {
    if (!statSync(path).isDirectory()) {
        yield path;
        return;
    }
    for (const entry of readdirSync(path, {withFileTypes: true})) {
        if (entry.name.endsWith('.dict')) continue;  // a fuzzer's words, no page
        yield* filesIn(join(path, entry.name));
    }
}

// Every page, under a name of its own in one folder, as an HTML page and as an XML one.
const work = mkdtempSync(join(tmpdir(), 'quenvar-identity-'));
const originals = join(work, 'pages');
mkdirSync(originals);
const pages = [];
for (const source of sources) {
    for (const file of filesIn(source)) {
        let bytes = readFileSync(file);
        if (basename(dirname(file)) === 'fileJob') bytes = bytes.subarray(1);
        const stem = `${pages.length}-${basename(file).replace(/\.[^.]*$/, '')}`;
        for (const name of [`${stem}.html`, `${stem}.xhtml`]) {
            writeFileSync(join(originals, name), bytes);
            pages.push(name);
        }
    }
}

const core = await loadCore(readFileSync(wasm));
const choices = [];
for (const direction of ['references', 'letters']) {
    for (const characters of ['fourteen', 'french', 'all']) {
        for (const numeric of [false, true]) choices.push({direction, characters, numeric});
    }
}

const outcomes = {converted: 0, unchanged: 0, failed: 0};
const differences = [];
for (const options of choices) {
    const label = `${options.direction} ${options.characters}${options.numeric ? ' numeric' : ''}`;
    const folder = join(work, label.replaceAll(' ', '-'));
    mkdirSync(folder);
    for (const name of pages) copyFileSync(join(originals, name), join(folder, name));

    // The native command converts them all in one run, and names each page it refuses.
    const args = [`--to-${options.direction}`, '--characters', options.characters, '--quiet'];
    if (options.numeric) args.push('--numeric');
    let errors = '';
    try {
        execFileSync(command, [...args, '--', ...pages], {cwd: folder, stdio: 'pipe'});
    } catch (error) {
        if (error.status !== 2) throw error;  // 2: some pages failed
        errors = error.stderr.toString();
    }
    const refusals = new Map();
    // What serves instead follows the refusal of an XML page that names no references.
    const advice = 'quenvar-convert: --numeric writes decimal references (&#233;), which need no DOCTYPE.';
    for (const line of errors.split('\n').filter((line) => line && line !== advice)) {
        const match = /^quenvar-convert: error while reading (.*?): (.*)$/.exec(line);
        if (!match) throw new Error(`${label}: the command said: ${line}`);
        refusals.set(match[1], match[2]);
    }

    for (const name of pages) {
        const original = readFileSync(join(originals, name));
        const pieces = [];
        const result = await core.convertBlob(new Blob([original]), name, options,
                                              async (piece) => pieces.push(piece));
        const native = readFileSync(join(folder, name));
        const refusal = refusals.get(name);
        const differs = (what) => differences.push(`${label}, ${name}: ${what}`);
        outcomes[result.outcome]++;
        if (refusal !== undefined || result.outcome === 'failed') {
            if (result.message !== refusal) {
                differs(`the command says "${refusal}", the core "${result.message}"`);
            }
            continue;
        }
        const written = Buffer.concat(pieces);
        const expected = result.outcome === 'converted' ? written : original;
        if (result.outcome === 'converted' && written.equals(original)) {
            differs('the core converted it to the same bytes');
        }
        if (!native.equals(expected)) {
            differs(`the command wrote ${native.length} bytes, the core ${result.outcome} ` +
                    `${expected.length}`);
        }
    }
}
rmSync(work, {recursive: true});

for (const difference of differences) console.error(`FAILED: ${difference}`);
console.log(`${pages.length} pages, ${choices.length} choices: ${outcomes.converted} converted, ` +
            `${outcomes.unchanged} unchanged, ${outcomes.failed} refused; ` +
            `${differences.length} different`);
process.exit(differences.length === 0 && pages.length > 0 ? 0 : 1);
