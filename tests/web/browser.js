// What every browser test shares: the page served from web/ on 127.0.0.1 by a server of the test's
// own, and the system's Chromium, headless, with a fresh profile and no network of its own.
import {mkdtemp, readFile, rm} from 'node:fs/promises';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {extname, join, normalize} from 'node:path';
import {after, before} from 'node:test';
import puppeteer from 'puppeteer-core';

export const webFolder = new URL('../../web/', import.meta.url).pathname;

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
};

// Serves the page's folder as any static host would; `close` stops it, as a host that goes away.
// `served` maps each file sent, by its path in web/, to its size. With `holdWasm`, the core's
// .wasm is sent only once `releaseWasm` is called; `files` serves more files, by their paths.
export async function servePage({holdWasm = false, files = {}} = {}) {
    const served = new Map();
    let releaseWasm;
    const wasmReleased = holdWasm ? new Promise((resolve) => {
        releaseWasm = resolve;
    }) :
                                    null;
    const server = createServer(async (request, response) => {
        const path = normalize(decodeURIComponent(new URL(request.url, 'http://host').pathname));
        const file =
            files[path] ?? join(webFolder, path.endsWith('/') ? path + 'index.html' : path);
        try {
            const body = await readFile(file);
            if (wasmReleased && extname(file) === '.wasm') await wasmReleased;
            response.writeHead(
                200, {'Content-Type': types[extname(file)] ?? 'application/octet-stream'});
            response.end(body);
            served.set(file.slice(webFolder.length), body.length);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        served,
        releaseWasm,
        close: () => new Promise((resolve) => {
            server.closeAllConnections();
            server.close(resolve);
        }),
    };
}

export async function startBrowser() {
    const profile = await mkdtemp(join(tmpdir(), 'quenvar-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: '/usr/bin/chromium',
        headless: true,
        userDataDir: profile,
        args: [
            ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
            '--headless',
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
        ],
    });
    return {
        browser,
        close: async () => {
            await browser.close();
            await rm(profile, {recursive: true, force: true});
        },
    };
}

// For a file of tests: the page served and a browser, from before its first test to after its
// last; their `server` and `chromium` are set once the tests start.
export function servedPageAndBrowser() {
    const fixture = {};
    before(async () => {
        fixture.server = await servePage();
        fixture.chromium = await startBrowser();
    });
    after(async () => {
        await fixture.chromium?.close();
        await fixture.server?.close();
    });
    return fixture;
}

// A page opened on the served page, ready when the core has loaded. `before` runs in the page
// before its own script, with `values` (to take an interface away, or stand in for the system's
// picker).
export async function openPage(browser, url, before, ...values) {
    const page = await browser.newPage();
    // A state that never comes fails the test soon, rather than at the runner's limit.
    page.setDefaultTimeout(10000);
    if (before) await page.evaluateOnNewDocument(before, ...values);
    await page.goto(url);
    await page.waitForSelector('body[data-core="ready"]');
    return page;
}

// The message shown, once it is shown: its title, texts and the buttons offered.
export async function messageShown(page) {
    await page.waitForSelector('dialog#message[open]');
    return page.$eval(
        'dialog#message',
        (dialog) => ({
            title: dialog.querySelector('#messageTitle').textContent,
            text: dialog.querySelector('#messageText').textContent,
            reason: dialog.querySelector('#messageReason').textContent,
            buttons: [...dialog.querySelectorAll('button:not([hidden])')].map((b) => b.textContent),
        }));
}

export async function answerMessage(page, button) {
    await page.click(`dialog#message #message${button}`);
    await page.waitForSelector('dialog#message:not([open])');
}

// Files in the origin's private file system: the same FileSystemFileHandle interface the picker
// gives, which a test can fill and read. Bytes cross as arrays of numbers.
export async function writePrivateFile(page, path, bytes) {
    await page.evaluate(async (path, bytes) => {
        let folder = await navigator.storage.getDirectory();
        const names = path.split('/');
        for (const name of names.slice(0, -1))
            folder = await folder.getDirectoryHandle(name, {create: true});
        const handle = await folder.getFileHandle(names.at(-1), {create: true});
        const writable = await handle.createWritable();
        await writable.write(new Uint8Array(bytes));
        await writable.close();
    }, path, [...bytes]);
}

export async function readPrivateFile(page, path) {
    const bytes = await page.evaluate(async (path) => {
        let folder = await navigator.storage.getDirectory();
        const names = path.split('/');
        for (const name of names.slice(0, -1)) folder = await folder.getDirectoryHandle(name);
        const file = await (await folder.getFileHandle(names.at(-1))).getFile();
        return [...new Uint8Array(await file.arrayBuffer())];
    }, path);
    return Buffer.from(bytes);
}

export async function clearPrivateFiles(page) {
    await page.evaluate(async () => {
        const root = await navigator.storage.getDirectory();
        for await (const name of root.keys()) await root.removeEntry(name, {recursive: true});
    });
}

// Stands in for the system's pickers: they give the private file or folder named in
// window.pickerAnswer, as a person would choose it; and for the handles of what is dropped.
export function pickersFromPrivateFiles() {
    const handleOf = async (path, kind) => {
        let folder = await navigator.storage.getDirectory();
        const names = path.split('/').filter(Boolean);
        for (const [index, name] of names.entries()) {
            if (index === names.length - 1 && kind === 'file') return folder.getFileHandle(name);
            folder = await folder.getDirectoryHandle(name);
        }
        return folder;
    };
    window.showOpenFilePicker = async () => [await handleOf(window.pickerAnswer, 'file')];
    window.showDirectoryPicker = async () => handleOf(window.pickerAnswer, 'directory');
    // A page or folder dropped: the handle the browser would give for it.
    DataTransferItem.prototype.getAsFileSystemHandle = async function() {
        const name = this.getAsFile().name;
        return handleOf(name, 'file').catch(() => handleOf(name, 'directory'));
    };
}

// A page of the private file system, alone there, chosen through the page as a person would
// (by default with the Open button), once the page offers its commands.
export async function choosePrivatePage(page, name, bytes, choose = () => page.click('#open')) {
    await clearPrivateFiles(page);
    await writePrivateFile(page, name, bytes);
    await page.evaluate((name) => {
        window.pickerAnswer = name;
    }, name);
    await choose();
    await page.waitForSelector('#toUnicode:not([disabled])');
}
