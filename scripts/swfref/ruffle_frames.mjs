// Draws the first frame of each movie with Ruffle (the WebAssembly Flash player) in
// headless Chromium and saves it as OUTDIR/NAME.png at the movie's own stage size.
//   node ruffle_frames.mjs RUFFLE_DIR OUTDIR MOVIE.swf...
// RUFFLE_DIR holds the files of the @ruffle-rs/ruffle package; playwright-core must be
// resolvable from the working directory. Chromium is Debian's /usr/bin/chromium.
import { createRequire } from 'node:module';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const require = createRequire(path.join(process.cwd(), 'noop.js'));
const { chromium } = require('playwright-core');

const [ruffleDir, outDir, ...movies] = process.argv.slice(2);
if (!ruffleDir || !outDir || movies.length === 0) {
    console.error('usage: node ruffle_frames.mjs RUFFLE_DIR OUTDIR MOVIE.swf...');
    process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const page = `<!doctype html><html><body style="margin:0;background:#808080">
<div id="stage"></div>
<script>
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
    autoplay: 'on', unmuteOverlay: 'hidden', splashScreen: false, letterbox: 'off',
    quality: 'high', contextMenu: 'off', warnOnUnsupportedContent: false,
    showSwfDownload: false, allowScriptAccess: false, logLevel: 'error',
};
window.loadMovie = (url) => new Promise((resolve, reject) => {
    const player = window.RufflePlayer.newest().createPlayer();
    player.id = 'player';
    player.addEventListener('loadedmetadata', () => {
        const m = player.ruffle().metadata;
        player.style.width = m.width + 'px';
        player.style.height = m.height + 'px';
        resolve({ width: m.width, height: m.height });
    });
    player.addEventListener('error', (e) => reject(String(e)));
    document.getElementById('stage').appendChild(player);
    player.ruffle().load(url);
});
</script>
<script src="/ruffle/ruffle.js"></script></body></html>`;

const types = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.swf': 'application/x-shockwave-flash' };
const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0]);
    let file = null;
    if (url === '/') {
        res.writeHead(200, { 'content-type': 'text/html' });
        res.end(page);
        return;
    } else if (url.startsWith('/ruffle/')) {
        file = path.join(ruffleDir, path.basename(url));
    } else if (url.startsWith('/movie/')) {
        file = movies[Number(url.slice('/movie/'.length))];
    }
    if (!file || !fs.existsSync(file)) {
        res.writeHead(404);
        res.end();
        return;
    }
    res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
let failed = 0;
try {
    for (let i = 0; i < movies.length; ++i) {
        const name = path.basename(movies[i], '.swf');
        const context = await browser.newContext({ deviceScaleFactor: 1, viewport: { width: 1200, height: 900 } });
        const tab = await context.newPage();
        try {
            await tab.goto(base);
            const size = await tab.evaluate((url) => window.loadMovie(url), `/movie/${i}`);
            await tab.waitForTimeout(1500);
            await tab.screenshot({
                path: path.join(outDir, name + '.png'),
                clip: { x: 0, y: 0, width: size.width, height: size.height },
            });
            console.log(`${name}: ${size.width}x${size.height}`);
        } catch (e) {
            console.error(`${name}: ${e}`);
            failed++;
        } finally {
            await context.close();
        }
    }
} finally {
    await browser.close();
    server.close();
}
process.exit(failed ? 1 : 0);
