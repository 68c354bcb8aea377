// Saves pictures of the page before and after a conversion, in English, to docs/page-before.png
// and docs/page-after.png; with a folder named, also the page after a conversion in each language
// there, as page-en.png and page-fr.png. Run after `scripts/web --build` and
// `tests/web/inChromium.sh` (which installs the npm packages): node tests/web/screenshots.js
// [FOLDER]
import {join} from 'node:path';

import {choosePrivatePage, messageShown, openPage, pickersFromPrivateFiles, servePage, startBrowser,} from './browser.js';

const docs = new URL('../../docs/', import.meta.url).pathname;
const sample = '<p>Un café crème, s’il vous plaît, près du poêle.</p>\n';

const server = await servePage();
const chromium = await startBrowser();
try {
    const shots = [
        {
            language: 'en',
            before: join(docs, 'page-before.png'),
            after: join(docs, 'page-after.png')
        },
        ...(process.argv[2] ?
                ['en', 'fr'].map((language) => ({
                                     language,
                                     after: join(process.argv[2], `page-${language}.png`),
                                 })) :
                []),
    ];
    for (const {language, before, after} of shots) {
        const context = await chromium.browser.createBrowserContext();
        const page = await openPage(context, server.url, pickersFromPrivateFiles);
        await page.setViewport({width: 760, height: 900});
        await page.select('#language', language);
        await choosePrivatePage(page, 'page.html', Buffer.from(sample));
        await page.$eval('#text', (area, text) => {
            area.value = text;
        }, sample);
        if (before) await page.screenshot({path: before});
        await page.click('#textToReferences');
        await page.click('#toUnicode');
        await messageShown(page);
        await page.screenshot({path: after});
        await context.close();
    }
} finally {
    await chromium.close();
    await server.close();
}
