// node coreMemory.mjs QUENVAR_WASM PAGE FOLDER: a page of 1 GiB, made in FOLDER of PAGE again and
// again, converts through the web page's WebAssembly core, read from its file in pieces, with the
// core's memory no larger than for PAGE alone, and the whole process's by less than 256 MiB. Then
// PAGE, and a text, converted once the core's memory can grow no more, fail as the programs fail
// for want of memory, and the next ones convert.

import {appendFileSync, openAsBlob, readFileSync, rmSync} from 'node:fs';
import {join} from 'node:path';

import {loadCore} from '../../web/quenvarCore.js';

const [wasm, pagePath, folder] = process.argv.slice(2);
const gib = 1 << 30;
const mib = 1 << 20;

const page = readFileSync(pagePath);
const largePath = join(folder, 'large.html');
rmSync(largePath, {force: true});
for (let size = 0; size < gib; size += page.length) appendFileSync(largePath, page);

const module = readFileSync(wasm);
const core = await loadCore(module);
// Every character outside ASCII to its name: the conversion that writes the most.
const options = {direction: 'references', characters: 'all', numeric: false};
const convert = async (blob) => {
    let written = 0;
    let peak = process.memoryUsage().rss;
    const result = await core.convertBlob(blob, 'large.html', options, async (piece) => {
        written += piece.length;
        peak = Math.max(peak, process.memoryUsage().rss);
    });
    return {result, written, peak};
};

const failures = [];
const small = await convert(await openAsBlob(pagePath));
const afterSmall = core.memoryBytes;
const rssBefore = process.memoryUsage().rss;
const large = await convert(await openAsBlob(largePath));
rmSync(largePath);

for (const [name, run] of [['the page', small], ['the 1 GiB page', large]]) {
    if (run.result.outcome !== 'converted') failures.push(`${name}: ${JSON.stringify(run.result)}`);
}
if (large.written < gib) failures.push(`only ${large.written} bytes written of the 1 GiB page`);
if (core.memoryBytes !== afterSmall) {
    failures.push(`the core's memory grew from ${afterSmall} to ${core.memoryBytes} bytes`);
}
const growth = large.peak - rssBefore;
if (growth >= 256 * mib) failures.push(`the process grew by ${(growth / mib).toFixed(0)} MiB`);

const coreMemory = core.memoryBytes;

// The memory of a new core, grown by the test to the most it may ever have after a small page and
// a small text, leaves none for a larger page or text.
const fresh = await loadCore(module);
const blocked = (instance) => {
    const memory = fresh[instance].exports.memory;
    memory.grow((4 * gib - memory.buffer.byteLength) / (64 << 10));
};
const outOfMemory = 'The page is too large for the memory available.';
const pageOptions = {direction: 'references'};
const text = page.toString('utf8');
for (const [what, instance, convert] of [
    ['a page', 'pages', () => fresh.convertBlob(new Blob([page]), 'page.html', pageOptions,
                                                 async () => {})],
    ['a text', 'texts', () => fresh.convertText(text, pageOptions)],
]) {
    fresh.convertText('é', pageOptions);
    await fresh.convertBlob(new Blob(['<p>é</p>']), 'small.html', pageOptions, async () => {});
    blocked(instance);
    const stopped = await convert();
    if (stopped.outcome !== 'failed' || stopped.reason !== 'outOfMemory' ||
        stopped.message !== outOfMemory) {
        failures.push(`${what} without memory: ${JSON.stringify(stopped)}`);
    }
    const next = await convert();
    if (next.outcome !== 'converted') failures.push(`${what} after: ${JSON.stringify(next)}`);
}

for (const failure of failures) console.error(`FAILED: ${failure}`);
console.log(`1 GiB page: ${(large.written / mib).toFixed(0)} MiB written; the core's memory ` +
            `${(coreMemory / mib).toFixed(1)} MiB, the process grew by ` +
            `${(growth / mib).toFixed(0)} MiB at the most`);
process.exit(failures.length === 0 ? 0 : 1);
