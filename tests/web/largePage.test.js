// A page of 1 GiB whose tab is closed in the middle of its writing is left as it was: the browser
// writes the new page beside it and puts it in the page's place only once it is whole.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {openPage, pickersFromPrivateFiles, servedPageAndBrowser} from './browser.js';

const fixture = servedPageAndBrowser();

// 1 MiB of whole lines with letters to convert, repeated to 1 GiB.
function pieceOfPage() {
    // 64 bytes: four letters take two bytes each.
    const line = '<p>Un été à Noël</p>'.padEnd(59, ' ') + '\n';
    const piece = new TextEncoder().encode(line.repeat(1 << 14));
    if (piece.length !== 1 << 20) throw new Error(`a piece of ${piece.length} bytes`);
    return piece;
}

// What the page holds: its size, and whether its first, middle and last MiB are the piece.
async function pageAsItIs(page) {
    return page.evaluate(async (pieceOfPage) => {
        const piece = eval(`(${pieceOfPage})`)();
        const root = await navigator.storage.getDirectory();
        const names = [];
        for await (const name of root.keys()) names.push(name);
        const file = await (await root.getFileHandle('large.html')).getFile();
        const same = async (at) => {
            const bytes = new Uint8Array(await file.slice(at, at + piece.length).arrayBuffer());
            return bytes.every((byte, index) => byte === piece[index]);
        };
        const middle = Math.floor(file.size / 2 / piece.length) * piece.length;
        return {
            names,
            size: file.size,
            same: [await same(0), await same(middle), await same(file.size - piece.length)]
        };
    }, pieceOfPage.toString());
}

test('a 1 GiB page whose tab closes while it is written is left as it was', async () => {
    const page =
        await openPage(fixture.chromium.browser, fixture.server.url, pickersFromPrivateFiles);
    await page.evaluate(async (pieceOfPage) => {
        const piece = eval(`(${pieceOfPage})`)();
        const root = await navigator.storage.getDirectory();
        for await (const name of root.keys()) await root.removeEntry(name, {recursive: true});
        const writable =
            await (await root.getFileHandle('large.html', {create: true})).createWritable();
        for (let count = 0; count < 1024; count++) await writable.write(piece);
        await writable.close();
        window.pickerAnswer = 'large.html';
        // The pieces the page writes, counted as they go.
        window.piecesWritten = 0;
        const write = FileSystemWritableFileStream.prototype.write;
        FileSystemWritableFileStream.prototype.write = async function(data) {
            await write.call(this, data);
            window.piecesWritten++;
        };
    }, pieceOfPage.toString());
    const before = await pageAsItIs(page);
    assert.deepEqual(before, {names: ['large.html'], size: 1 << 30, same: [true, true, true]});

    await page.click('#open');
    await page.waitForSelector('#toUnicode:not([disabled])');
    await page.click('aria/To unicode');
    await page.waitForFunction(() => window.piecesWritten >= 16, {timeout: 60000});
    await page.close();

    const later = await openPage(fixture.chromium.browser, fixture.server.url);
    assert.deepEqual(await pageAsItIs(later), before);
    await later.close();
});
