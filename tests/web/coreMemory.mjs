// node coreMemory.mjs QUENVAR_WASM PAGE FOLDER: a page of 1 GiB, made in FOLDER of PAGE again and
// again, converts through the web page's WebAssembly core, read from its file in pieces, with the
// core's memory no larger than for PAGE alone, and the whole process's by less than 256 MiB.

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

const core = await loadCore(readFileSync(wasm));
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

for (const failure of failures) console.error(`FAILED: ${failure}`);
console.log(`1 GiB page: ${(large.written / mib).toFixed(0)} MiB written; the core's memory ` +
            `${(core.memoryBytes / mib).toFixed(1)} MiB, the process grew by ` +
            `${(growth / mib).toFixed(0)} MiB at the most`);
process.exit(failures.length === 0 ? 0 : 1);
