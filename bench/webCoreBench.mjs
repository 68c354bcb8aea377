// node webCoreBench.mjs QUENVAR_WASM NATIVE_BENCH {references|letters}=PAGE...: each page through
// the web page's WebAssembly core and through the native conversion of the same build
// (quenvar_bench_page_core), with every set, in one run; the core's time as a multiple of the
// native one. The page is given to the core as the web page gives it, a Blob read in pieces, and
// straight from memory, as the native conversion has it.
// Times are of the processor, the best of several runs, so that other work on the machine weighs
// little.

import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';

import {loadCore} from '../web/quenvarCore.js';

const [wasm, nativeBench, ...pages] = process.argv.slice(2);
const runs = 5;

const native = new Map();
const report = JSON.parse(execFileSync(nativeBench, ['--benchmark_format=json',
                                                     '--benchmark_min_time=1', ...pages]));
for (const run of report.benchmarks) native.set(run.name, run.cpu_time / 1000);

const core = await loadCore(readFileSync(wasm));
const encoder = new TextEncoder();

// The module's calls, as convertBlob makes them, on bytes already in memory.
function convertFromMemory(bytes, direction, characters) {
    const instance = core.pages;
    const e = instance.exports;
    const name = instance.input(encoder.encode('page.html'));
    e.quenvar_begin_page(name, ['references', 'letters'].indexOf(direction),
                         ['fourteen', 'french', 'all'].indexOf(characters), 0);
    const pieces = [];
    for (let at = 0; at < bytes.length; at += core.pieceSize) {
        pieces.push(bytes.subarray(at, at + core.pieceSize));
    }
    for (const piece of pieces) e.quenvar_survey(instance.input(piece));
    if (e.quenvar_verdict() !== 1) throw new Error('the page does not change');
    for (const piece of pieces) instance.output(e.quenvar_convert(instance.input(piece)));
    instance.output(e.quenvar_finish());
}

async function bestTime(work) {
    let best = Infinity;
    for (let run = 0; run < runs; run++) {
        const start = process.cpuUsage();
        await work();
        const used = process.cpuUsage(start);
        best = Math.min(best, (used.user + used.system) / 1e6);
    }
    return best;
}

console.log('                           native   WebAssembly, from a Blob   from memory');
console.log('direction  set        MiB   MiB/s      MiB/s  × native         MiB/s  × native');
for (const argument of pages) {
    const [direction, path] = argument.split('=');
    const bytes = readFileSync(path);
    const blob = new Blob([bytes]);
    for (const characters of ['fourteen', 'french', 'all']) {
        const fromBlob = await bestTime(async () => {
            const result = await core.convertBlob(blob, 'page.html', {direction, characters},
                                                  async () => {});
            if (result.outcome !== 'converted') throw new Error(`${path}: ${result.outcome}`);
        });
        const fromMemory = await bestTime(() => convertFromMemory(bytes, direction, characters));
        const nativeSeconds = native.get(`${direction}/${characters}/${path}`);
        const mib = bytes.length / (1 << 20);
        const column = (seconds, width) => `${(mib / seconds).toFixed(0).padStart(width)}`;
        const ratio = (seconds) => `${(seconds / nativeSeconds).toFixed(2).padStart(9)}`;
        console.log(`${direction.padEnd(10)} ${characters.padEnd(8)} ${mib.toFixed(1).padStart(5)}` +
                    `${column(nativeSeconds, 8)}  ${column(fromBlob, 9)}${ratio(fromBlob)}` +
                    `  ${column(fromMemory, 12)}${ratio(fromMemory)}`);
    }
}
