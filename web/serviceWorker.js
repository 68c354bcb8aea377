// Keeps the page working offline once it has been loaded: everything it needs is kept on install,
// and every request goes to the network first (so that a new version is seen at once) and to what
// was kept when the network does not answer.
const cacheName = 'quenvar';
const files = [
    './',
    'index.html',
    'quenvar.css',
    'page.js',
    'pageFiles.js',
    'texts.js',
    'quenvarCore.js',
    'quenvar.wasm',
    'manifest.webmanifest',
    'icons/quenvar.svg',
    'icons/quenvar-96.png',
];

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(self.clients.claim());
});

async function networkFirst(request) {
    const cache = await caches.open(cacheName);
    try {
        const response = await fetch(request);
        if (response.ok) await cache.put(request, response.clone());
        return response;
    } catch (error) {
        const kept = await cache.match(request, {ignoreSearch: true});
        if (kept) return kept;
        throw error;
    }
}

self.addEventListener('fetch', (event) => {
    if (event.request.method === 'GET' &&
        new URL(event.request.url).origin === self.location.origin) {
        event.respondWith(networkFirst(event.request));
    }
});
