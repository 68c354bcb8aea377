// The page as a person uses it: the text box and Copy, the keyboard alone, the words of each
// language, what a screen reader is given (axe-core finds nothing to fault), and a reload with the
// server gone.
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {test} from 'node:test';

import {answerMessage, choosePrivatePage, messageShown, openPage, pickersFromPrivateFiles, readPrivateFile, servedPageAndBrowser, servePage,} from './browser.js';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const fixture = servedPageAndBrowser();

test('a pasted text is converted both ways and copied', async () => {
    const context = fixture.chromium.browser.defaultBrowserContext();
    await context.overridePermissions(
        new URL(fixture.server.url).origin,
        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const page = await openPage(fixture.chromium.browser, fixture.server.url);
    const steps = [
        {
            button: 'Text to references',
            text: '<p>Un été</p>',
            expected: '<p>Un &eacute;t&eacute;</p>',
            status: 'The text is converted.'
        },
        {
            button: 'Text to references',
            text: '<p>rien</p>',
            expected: '<p>rien</p>',
            status: 'Nothing in the text to convert.'
        },
        {
            button: 'Text to letters',
            text: 'go&ucirc;t',
            expected: 'goût',
            status: 'The text is converted.'
        },
    ];
    for (const {button, text, expected, status} of steps) {
        await page.$eval('#text', (area, text) => {
            area.value = text;
        }, text);
        await page.click(`aria/${button}`);
        await page.waitForFunction(
            (status) => document.querySelector('#textStatus').textContent === status, {}, status);
        assert.equal(await page.$eval('#text', (area) => area.value), expected);
    }
    await page.click('aria/Copy');
    await page.waitForFunction(
        () => document.querySelector('#textStatus').textContent === 'The text is copied.');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'goût');
    await page.close();
});

// Every control, reached with Tab alone, has a name and a visible focus; a page is chosen with
// Ctrl+O, converted with Alt+U, and its message closed with Enter.
test('the keyboard alone', async () => {
    const page =
        await openPage(fixture.chromium.browser, fixture.server.url, pickersFromPrivateFiles);
    await choosePrivatePage(page, 'page.html', Buffer.from('<p>été</p>'), async () => {
        await page.keyboard.down('Control');
        await page.keyboard.press('o');
        await page.keyboard.up('Control');
    });

    const reached = [];
    for (;;) {
        await page.keyboard.press('Tab');
        const focused = await page.evaluate(() => {
            const element = document.activeElement;
            if (element === document.body) return null;
            const style = getComputedStyle(element);
            return {
                id: element.id || element.name || element.tagName,
                outline: style.outlineStyle,
                width: parseFloat(style.outlineWidth)
            };
        });
        if (!focused || reached.some((each) => each.id === focused.id)) break;
        reached.push(focused);
        assert.notEqual(focused.outline, 'none', `${focused.id} shows its focus`);
        assert.ok(focused.width >= 2, `${focused.id} shows its focus`);
    }
    const names = (await page.accessibility.snapshot({interestingOnly: true}))
                      .children
                      .filter(
                          (node) => ['button', 'combobox', 'radio', 'checkbox', 'textbox'].includes(
                              node.role))
                      .map((node) => node.name);
    assert.ok(names.every((name) => name.trim() !== ''), names.join(', '));
    assert.deepEqual(reached.map((each) => each.id), [
        'language',
        'open',
        'openFolder',
        'toUnicode',
        'toAccent',
        'characters',
        'numeric',
        'text',
        'textToReferences',
        'textToLetters',
        'copy',
        'SUMMARY',
    ]);

    await page.keyboard.down('Alt');
    await page.keyboard.press('u');
    await page.keyboard.up('Alt');
    assert.equal((await messageShown(page)).text, 'Operation on page.html complete.');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'messageOk');
    await page.keyboard.press('Enter');
    await page.waitForSelector('dialog#message:not([open])');
    assert.equal((await readPrivateFile(page, 'page.html')).toString(), '<p>&eacute;t&eacute;</p>');
    await page.close();
});

// The language comes from the browser's, and the switch keeps the one chosen.
test('words in English and French', async () => {
    const cases = [
        {languages: ['fr-CA', 'en'], lang: 'fr', open: 'Ouvrir', toUnicode: 'En unicode'},
        {languages: ['de-DE', 'en-GB'], lang: 'en', open: 'Open', toUnicode: 'To unicode'},
        {languages: ['es'], lang: 'en', open: 'Open', toUnicode: 'To unicode'},
    ];
    for (const {languages, lang, open, toUnicode} of cases) {
        const context = await fixture.chromium.browser.createBrowserContext();
        const page = await openPage(context, fixture.server.url, (languages) => {
            Object.defineProperty(navigator, 'languages', {get: () => languages});
        }, languages);
        const shown = () =>
            page.evaluate(() => ({
                              lang: document.documentElement.lang,
                              open: document.querySelector('#open').textContent,
                              toUnicode: document.querySelector('#toUnicode').textContent,
                          }));
        assert.deepEqual(await shown(), {lang, open, toUnicode}, languages.join());
        await page.select('#language', lang === 'fr' ? 'en' : 'fr');
        await page.reload();
        await page.waitForSelector('body[data-core="ready"]');
        assert.equal((await shown()).lang, lang === 'fr' ? 'en' : 'fr');
        await context.close();
    }
});

// A failure's message in French, with the reason in French.
test('the messages in French', async () => {
    const context = await fixture.chromium.browser.createBrowserContext();
    const page = await openPage(context, fixture.server.url, pickersFromPrivateFiles);
    await page.select('#language', 'fr');
    await choosePrivatePage(page, 'binaire.html', Buffer.from('a\0b'));
    await page.click('aria/En unicode');
    assert.deepEqual(await messageShown(page), {
        title: 'Erreur d’entrée-sortie',
        text: 'Erreur à la lecture de binaire.html',
        reason: 'Le fichier contient des données binaires, pas du texte.',
        buttons: ['Réessayer', 'Annuler'],
    });
    await answerMessage(page, 'Cancel');
    await context.close();
});

test('axe-core finds no fault, in either language, with a message shown or not', async () => {
    const page =
        await openPage(fixture.chromium.browser, fixture.server.url, pickersFromPrivateFiles);
    await page.addScriptTag({path: axePath});
    const violations = () => page.evaluate(
        async () => (await axe.run(document))
                        .violations.map(
                            (violation) => `${violation.id}: ${
                                violation.nodes.map((node) => node.target).join(' ')}`));
    for (const language of ['en', 'fr']) {
        await page.select('#language', language);
        await page.click('#help summary');
        assert.deepEqual(await violations(), [], language);
        await page.click('#help summary');
    }
    await choosePrivatePage(page, 'wide.html', Buffer.from([0xff, 0xfe, 0x41, 0]));
    await page.click('#toUnicode');
    await messageShown(page);
    assert.deepEqual(await violations(), []);
    await page.close();
});

test(
    'the page can be installed, and works offline once loaded: a reload with the server gone',
    async () => {
        const offline = await servePage();
        // Not in a context of its own: Chromium installs nothing from a private window.
        const page = await openPage(fixture.chromium.browser, offline.url);
        await page.evaluate(async () => {
            await navigator.serviceWorker.ready;
            if (!navigator.serviceWorker.controller) {
                await new Promise(
                    (resolve) =>
                        navigator.serviceWorker.addEventListener('controllerchange', resolve));
            }
        });
        // What Chromium asks of an application it may install: a manifest with a name, a start URL
        // and icons, a service worker.
        const session = await page.createCDPSession();
        assert.deepEqual(
            (await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
        await offline.close();
        await page.reload();
        await page.waitForSelector('body[data-core="ready"]');
        await page.$eval('#text', (area) => {
            area.value = 'août';
        });
        await page.click('aria/Text to references');
        await page.waitForFunction(() => document.querySelector('#text').value === 'ao&ucirc;t');
        await page.close();
    });

test('the page paints before its core arrives, and all it loads is under 300 KB', async () => {
    const slow = await servePage({holdWasm: true});
    const context = await fixture.chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(slow.url);
    await page.waitForFunction(
        () => performance.getEntriesByName('first-contentful-paint').length > 0);
    assert.deepEqual(
        await page.evaluate(
            () =>
                [document.body.dataset.core ?? 'loading',
                 document.querySelector('#status').textContent]),
        ['loading', 'Loading the conversion…']);
    slow.releaseWasm();
    await page.waitForSelector('body[data-core="ready"]');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const total = [...slow.served.values()].reduce((sum, size) => sum + size, 0);
    assert.ok(slow.served.has('quenvar.wasm') && slow.served.has('quenvarCore.js'));
    assert.ok(total < 300 * 1024, `${total} bytes: ${[...slow.served.keys()].join(' ')}`);
    await context.close();
    await slow.close();
});
