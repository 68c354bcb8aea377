// node webPageChromium.mjs NATIVE_BENCH PAGE...: each French page converted to references in the
// system's headless Chromium, by the page's own core as the page loads it (a Blob, read in
// pieces), and by the native conversion of the same build (quenvar_bench_page_core), with each
// set of characters, in one run, beside what reading the Blob alone takes in the browser; then a
// 1 GiB page written back through the page itself into the browser's private file system, with
// the tab's peak memory beside its memory before.
import {execFileSync} from 'node:child_process';
import {existsSync, readFileSync, writeFileSync} from 'node:fs';
import {basename} from 'node:path';

import {openPage, pickersFromPrivateFiles, servePage, startBrowser} from '../tests/web/browser.js';

const [nativeBench, ...pages] = process.argv.slice(2);
const runs = 5;
const mib = 1 << 20;

const native = new Map();
const report = JSON.parse(execFileSync(nativeBench, [
    '--benchmark_format=json', '--benchmark_min_time=1',
    ...pages.map((path) => `references=${path}`)
]));
for (const run of report.benchmarks) native.set(run.name, run.real_time / 1000);

const files = Object.fromEntries(pages.map((path) => [`/bench/${basename(path)}`, path]));
const server = await servePage({files});
const chromium = await startBrowser();

// The browser's renderer processes: the tabs', and the service worker's where it has its own.
async function renderers() {
    const session = await chromium.browser.target().createCDPSession();
    const {processInfo} = await session.send('SystemInfo.getProcessInfo');
    await session.detach();
    return processInfo.filter((process) => process.type === 'renderer').map(({id}) => id);
}

// The memory each renderer still running holds now, and the most it held since `resetPeak`, in
// bytes, by its process id.
function memoryOf(ids) {
    const memory = new Map();
    for (const id of ids.filter((id) => existsSync(`/proc/${id}`))) {
        const status = readFileSync(`/proc/${id}/status`, 'utf8');
        memory.set(id, {
            now: Number(/VmRSS:\s+(\d+)/.exec(status)[1]) * 1024,
            peak: Number(/VmHWM:\s+(\d+)/.exec(status)[1]) * 1024
        });
    }
    return memory;
}
function resetPeak(ids) {
    for (const id of ids.filter((id) => existsSync(`/proc/${id}`)))
        writeFileSync(`/proc/${id}/clear_refs`, '5');
}

try {
    const page = await openPage(chromium.browser, server.url, pickersFromPrivateFiles);
    console.log(
        'set       MiB   native MiB/s  Chromium MiB/s  Chromium / native' +
        '  reading once / native');
    for (const path of pages) {
        const url = `/bench/${basename(path)}`;
        for (const characters of ['fourteen', 'french', 'all']) {
            const {best: seconds, reading} = await page.evaluate(async (url, characters, runs) => {
                const {loadCore} = await import('./quenvarCore.js');
                const core = await loadCore(new URL('quenvar.wasm', location.href));
                const blob = await (await fetch(url)).blob();
                // What reading alone takes: the Blob once, in the core's pieces.
                let reading = Infinity;
                for (let run = 0; run < runs; run++) {
                    const start = performance.now();
                    for (let at = 0; at < blob.size; at += core.pieceSize) {
                        await blob.slice(at, at + core.pieceSize).arrayBuffer();
                    }
                    reading = Math.min(reading, (performance.now() - start) / 1000);
                }
                let best = Infinity;
                for (let run = 0; run < runs; run++) {
                    const start = performance.now();
                    const result = await core.convertBlob(
                        blob, 'page.html', {direction: 'references', characters, numeric: false},
                        async () => {});
                    best = Math.min(best, (performance.now() - start) / 1000);
                    if (result.outcome !== 'converted')
                        throw new Error(`${url}: ${result.outcome}`);
                }
                return {best, reading};
            }, url, characters, runs);
            const nativeSeconds = native.get(`references/${characters}/${path}`);
            const size = readFileSync(path).length / mib;
            console.log(
                `${characters.padEnd(8)} ${size.toFixed(1).padStart(5)}` +
                `   ${(size / nativeSeconds).toFixed(0).padStart(12)}` +
                `   ${(size / seconds).toFixed(0).padStart(13)}` +
                `   ${(seconds / nativeSeconds).toFixed(2).padStart(16)}` +
                `   ${(reading / nativeSeconds).toFixed(2).padStart(20)}`);
        }
    }

    // 1 GiB of the smallest page again and again, in the private file system, converted by the page
    // as a person would convert it, with To unicode. (A context of its own would keep its files in
    // memory, as a private window does.)
    await page.close();
    const large = await openPage(chromium.browser, server.url, pickersFromPrivateFiles);
    const gib = await large.evaluate(async (url) => {
        const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
        const root = await navigator.storage.getDirectory();
        const writable =
            await (await root.getFileHandle('large.html', {create: true})).createWritable();
        let size = 0;
        for (; size < 1 << 30; size += bytes.length) await writable.write(bytes);
        await writable.close();
        window.pickerAnswer = 'large.html';
        return size;
    }, `/bench/${basename(pages[0])}`);
    await large.click('#open');
    await large.waitForSelector('#toUnicode:not([disabled])');
    const ids = await renderers();
    const before = memoryOf(ids);
    resetPeak(ids);
    const start = performance.now();
    await large.click('#toUnicode');
    await large.waitForSelector('dialog#message[open]', {timeout: 0});
    const seconds = (performance.now() - start) / 1000;
    const text = await large.evaluate(
        () => ['messageText', 'messageReason']
                  .map((id) => document.getElementById(id).textContent)
                  .join(' ')
                  .trim());
    // The renderers that ran the conversion: those still running at its end.
    const after = memoryOf(ids);
    const sum = (memory, field) => [...after.keys()].reduce(
        (total, id) => total + memory.get(id)[field], 0);
    console.log(
        `\n${(gib / mib).toFixed(0)} MiB page written back by the page in ` +
        `${seconds.toFixed(1)} s: "${text}"`);
    console.log(
        `the tab's memory: ${(sum(before, 'now') / mib).toFixed(0)} MiB before, ` +
        `${(sum(after, 'peak') / mib).toFixed(0)} MiB at its peak, ` +
        `${((sum(after, 'peak') - sum(before, 'now')) / mib).toFixed(0)} MiB more`);
} finally {
    await chromium.close();
    await server.close();
}
