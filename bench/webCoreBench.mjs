// node webCoreBench.mjs QUENVAR_WASM NATIVE_BENCH {references|letters}=PAGE...: each page through
// the web page's WebAssembly core and through the native conversion of the same build
// (quenvar_bench_page_core), with every set, in one run; the core's time as a multiple of the
// native one. The page is given to the core as the web page gives it: a Blob, read in pieces.

import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';

import {loadCore} from '../web/quenvarCore.js';

const [wasm, nativeBench, ...pages] = process.argv.slice(2);
const runs = 5;

const native = new Map();
const report = JSON.parse(execFileSync(nativeBench, ['--benchmark_format=json',
                                                     '--benchmark_min_time=1', ...pages]));
for (const run of report.benchmarks) native.set(run.name, run.real_time / 1000);

const core = await loadCore(readFileSync(wasm));
console.log('direction  set       MiB   native MiB/s  WebAssembly MiB/s  WebAssembly / native');
for (const argument of pages) {
    const [direction, path] = argument.split('=');
    const bytes = readFileSync(path);
    const blob = new Blob([bytes]);
    for (const characters of ['fourteen', 'french', 'all']) {
        let best = Infinity;
        for (let run = 0; run < runs; run++) {
            const start = performance.now();
            const result = await core.convertBlob(blob, 'page.html', {direction, characters},
                                                  async () => {});
            best = Math.min(best, (performance.now() - start) / 1000);
            if (result.outcome !== 'converted') throw new Error(`${path}: ${result.outcome}`);
        }
        const nativeSeconds = native.get(`${direction}/${characters}/${path}`);
        const mib = bytes.length / (1 << 20);
        console.log(`${direction.padEnd(10)} ${characters.padEnd(8)} ${mib.toFixed(1).padStart(5)}` +
                    `   ${(mib / nativeSeconds).toFixed(0).padStart(12)}` +
                    `   ${(mib / best).toFixed(0).padStart(16)}` +
                    `   ${(best / nativeSeconds).toFixed(2).padStart(19)}`);
    }
}
