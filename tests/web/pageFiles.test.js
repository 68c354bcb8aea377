// A page chosen, dropped or found in a folder, converted, and written back where it stands through
// its FileSystemFileHandle, or downloaded where the browser has no such handles; the window's
// messages with their reasons, and Retry.
import assert from 'node:assert/strict';
import {mkdtemp, readFile, rm, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {describe, test} from 'node:test';

import {answerMessage, choosePrivatePage, clearPrivateFiles, messageShown, openPage, pickersFromPrivateFiles, readPrivateFile, servedPageAndBrowser, writePrivateFile,} from './browser.js';

const utf8 = (text) => Buffer.from(text, 'utf8');
const utf16 = (text) => Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);

const fixture = servedPageAndBrowser();

async function pressWith(page, modifier, key) {
    await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    await page.keyboard.up(modifier);
}

// How a person gives the page a file: the Open button, Ctrl+O (Command+O on a Mac), or a drop.
const choosers = {
    button: (page) => page.click('#open'),
    keys: (page) => pressWith(page, 'Control', 'o'),
    commandKey: (page) => pressWith(page, 'Meta', 'o'),
    drop: (page, name, bytes) => page.evaluate(
        (name, bytes) => {
            const data = new DataTransfer();
            data.items.add(new File([new Uint8Array(bytes)], name));
            document.querySelector('#dropZone')
                .dispatchEvent(
                    new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
        },
        name, [...bytes]),
};

describe('a page written back where it stands', () => {
    const cases = [
        {
            chooser: 'button',
            button: 'To unicode',
            before: '<p>Un été à Noël</p>\n',
            after: '<p>Un &eacute;t&eacute; &agrave; No&euml;l</p>\n'
        },
        {
            chooser: 'keys',
            button: 'To accent',
            before: '<p>o&ugrave; &ecirc;tre</p>',
            after: '<p>où être</p>'
        },
        {chooser: 'commandKey', button: 'To unicode', before: 'ô', after: '&ocirc;'},
        {chooser: 'drop', button: 'To unicode', before: '<p>où</p>', after: '<p>o&ugrave;</p>'},
        // Nothing to convert: the page is not written at all.
        {chooser: 'button', button: 'To accent', before: '<p>rien</p>', after: '<p>rien</p>'},
    ];
    for (const {chooser, button, before, after} of cases) {
        test(`chosen by ${chooser}, ${button}`, async () => {
            const page = await openPage(
                fixture.chromium.browser, fixture.server.url, pickersFromPrivateFiles);
            await choosePrivatePage(
                page, 'page.html', utf8(before),
                () => choosers[chooser](page, 'page.html', utf8(before)));
            assert.equal(await page.$eval('#pageName', (e) => e.textContent), 'page.html');
            const modified = () => page.evaluate(
                async () => (await window.showOpenFilePicker())[0].getFile().then(
                    (file) => file.lastModified));
            const modifiedBefore = await modified();
            await page.click(`aria/${button}`);
            assert.deepEqual(await messageShown(page), {
                title: 'Quenvar',
                text: 'Operation on page.html complete.',
                reason: '',
                buttons: ['OK'],
            });
            await answerMessage(page, 'Ok');
            assert.equal((await readPrivateFile(page, 'page.html')).toString(), after);
            if (before === after) assert.equal(await modified(), modifiedBefore);
            await page.close();
        });
    }

    test(
        'a refused page is told with its reason, and Retry converts it once it is mended',
        async () => {
            const page = await openPage(
                fixture.chromium.browser, fixture.server.url, pickersFromPrivateFiles);
            const refused = utf16('<p>été</p>');
            await choosePrivatePage(page, 'wide.html', refused);
            await page.click('aria/To unicode');
            assert.deepEqual(await messageShown(page), {
                title: 'IO Error',
                text: 'Error while reading wide.html',
                reason: 'UTF-16 and UTF-32 pages are not supported.',
                buttons: ['Retry', 'Cancel'],
            });
            assert.deepEqual(await readPrivateFile(page, 'wide.html'), refused);
            await writePrivateFile(page, 'wide.html', utf8('<p>été</p>'));
            await page.click('#messageRetry');
            assert.equal((await messageShown(page)).text, 'Operation on wide.html complete.');
            assert.equal(
                (await readPrivateFile(page, 'wide.html')).toString(), '<p>&eacute;t&eacute;</p>');
            await page.close();
        });

    test(
        'a page another program writes while it is converted keeps that program\'s version',
        async () => {
            const page = await openPage(
                fixture.chromium.browser, fixture.server.url, pickersFromPrivateFiles);
            await choosePrivatePage(page, 'page.html', utf8('<p>été</p>'));
            // At the page's first write, another writer replaces the page.
            await page.evaluate(() => {
                const write = FileSystemWritableFileStream.prototype.write;
                FileSystemWritableFileStream.prototype.write = async function(data) {
                    FileSystemWritableFileStream.prototype.write = write;
                    const other =
                        await (await navigator.storage.getDirectory()).getFileHandle('page.html');
                    const writable = await other.createWritable();
                    await writable.write('<p>another program\'s version</p>');
                    await writable.close();
                    return write.call(this, data);
                };
            });
            await page.click('aria/To unicode');
            assert.deepEqual(await messageShown(page), {
                title: 'IO Error',
                text: 'Error while writing page.html',
                reason: 'The file was changed by another program while it was converted.',
                buttons: ['Retry', 'Cancel'],
            });
            await answerMessage(page, 'Cancel');
            assert.equal(
                (await readPrivateFile(page, 'page.html')).toString(),
                '<p>another program\'s version</p>');
            await page.close();
        });
});

test(
    'without the File System Access API, the converted page is downloaded under its own name',
    async () => {
        const folder = await mkdtemp(join(tmpdir(), 'quenvar-download-'));
        const downloads = join(folder, 'downloads');
        await writeFile(join(folder, 'page.html'), '<p>Noël</p>');
        const page = await openPage(fixture.chromium.browser, fixture.server.url, () => {
            delete window.showOpenFilePicker;
            delete window.showDirectoryPicker;
        });
        const session = await page.createCDPSession();
        await session.send(
            'Browser.setDownloadBehavior',
            {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
        const completed =
            new Promise((resolve) => session.on('Browser.downloadProgress', (event) => {
                if (event.state === 'completed') resolve();
            }));
        assert.equal(await page.$eval('#openFolder', (e) => e.hidden), true);
        const [fileChooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
        await fileChooser.accept([join(folder, 'page.html')]);
        await page.waitForSelector('#toUnicode:not([disabled])');
        await page.click('aria/To unicode');
        await completed;
        assert.equal((await messageShown(page)).text, 'Operation on page.html complete.');
        assert.equal(await readFile(join(downloads, 'page.html'), 'utf8'), '<p>No&euml;l</p>');
        assert.equal(await readFile(join(folder, 'page.html'), 'utf8'), '<p>Noël</p>');
        await page.close();
        await rm(folder, {recursive: true, force: true});
    });

test(
    'a folder: its pages converted, hidden ones left out, a failure beside the others',
    async () => {
        const page =
            await openPage(fixture.chromium.browser, fixture.server.url, pickersFromPrivateFiles);
        await clearPrivateFiles(page);
        const files = {
            'site/index.html': ['<p>été</p>', '<p>&eacute;t&eacute;</p>'],
            'site/plain.htm': ['<p>rien</p>', '<p>rien</p>'],
            'site/b/Deep.SHTML': ['<p>à</p>', '<p>&agrave;</p>'],
            'site/notes.txt': ['été', 'été'],
            'site/.hidden.html': ['été', 'été'],
            'site/.git/x.html': ['été', 'été'],
            'site/binary.html': ['a\0été', 'a\0été'],
        };
        for (const [path, [content]] of Object.entries(files))
            await writePrivateFile(page, path, utf8(content));
        await writePrivateFile(page, 'site/wide.xhtml', utf16('été'));
        // The summary, once the page shows it; the one before is wiped first, so it cannot be
        // taken.
        const summary = async (button) => {
            await page.$eval('#summary', (e) => {
                e.textContent = '';
            });
            await page.click(`aria/${button}`);
            await page.waitForFunction(() => document.querySelector('#summary').textContent !== '');
            return page.$eval('#summary', (e) => e.textContent);
        };
        const convertFolder = async (folder, button, choose = () => page.click('#openFolder')) => {
            await page.evaluate((folder) => {
                window.pickerAnswer = folder;
            }, folder);
            await choose();
            await page.waitForSelector('#toUnicode:not([disabled])');
            return summary(button);
        };
        assert.match(
            await convertFolder('site', 'To unicode'),
            /^2 pages converted, 1 unchanged, 1 failed, 1 binary file passed by, in \d+\.\d\d s$/);
        assert.deepEqual(
            await page.$$eval('#failures li', (items) => items.map((e) => e.textContent)),
            ['error while reading wide.xhtml: UTF-16 and UTF-32 pages are not supported.']);
        assert.deepEqual(await page.$eval('#folderProgress', (e) => [e.value, e.max]), [5, 5]);
        for (const [path, [, expected]] of Object.entries(files)) {
            assert.equal((await readPrivateFile(page, path)).toString(), expected, path);
        }
        // The folder stays chosen: To accent brings the letters back.
        assert.match(await summary('To accent'), /^2 pages converted, 1 unchanged, 1 failed/);
        for (const [path, [content]] of Object.entries(files)) {
            assert.equal((await readPrivateFile(page, path)).toString(), content, path);
        }
        // Binary files alone are no pages; this folder is dropped on the page.
        await writePrivateFile(page, 'binaries/a.html', utf8('\0'));
        assert.equal(
            await convertFolder(
                'binaries', 'To unicode', () => choosers.drop(page, 'binaries', Buffer.alloc(0))),
            'no pages found in binaries; 1 binary file passed by');
        await page.close();
    });
