// Figures for the benchmark page (docs/benchmarks.md): the page's download sizes,
// its time to first interaction in Chromium, and the time to open a design
// in the page, in WebAssembly under node, and natively. Not a test.
//   node measure.mjs BUILD-WEB NATIVE-BUILD
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const [pageDir, nativeBuild] = process.argv.slice(2).map((p) => path.resolve(p));
const design = path.join(root, 'tests/data/wooden-simple.TD4');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(1) + ' KiB';

for (const name of ['ridewright.wasm', 'ridewright.js']) {
  const bytes = fs.readFileSync(path.join(pageDir, name));
  console.log(`${name}: ${kb(bytes.length)} raw, ${kb(zlib.gzipSync(bytes, { level: 9 }).length)} gzip -9`);
}

// Native: the same loop over the core built for this machine.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ridewright-measure-'));
const nativeTiming = path.join(work, 'open_timing');
execFileSync('c++', ['-O3', '-DNDEBUG', '-std=c++20', '-I', root, path.join(root, 'web/open_timing.cpp'),
  path.join(nativeBuild, 'libridewright_core.a'), '-lz', '-lpng', '-lturbojpeg', '-o', nativeTiming]);
const runs = (cmd, args) => median([1, 2, 3, 4, 5].map(() => Number(execFileSync(cmd, args, { encoding: 'utf8' }))));
console.log(`open, native: ${runs(nativeTiming, [design, '20000']).toFixed(2)} us`);
console.log(`open, wasm in node: ${runs('node', ['--no-experimental-fetch', path.join(pageDir, 'bench/open_timing.js'), design, '20000']).toFixed(2)} us`);

const server = http.createServer((req, res) => {
  const name = new URL(req.url, 'http://x').pathname.slice(1) || 'index.html';
  const file = path.join(pageDir, name);
  if (!fs.existsSync(file) || fs.statSync(file).isDirectory()) return res.writeHead(404).end();
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
  res.end(fs.readFileSync(file));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/`;
const root0 = process.getuid && process.getuid() === 0;
const browser = await chromium.launch({ executablePath: process.env.RIDEWRIGHT_CHROMIUM || '/usr/bin/chromium', args: root0 ? ['--no-sandbox'] : [] });

// A fresh context each time: nothing cached, no service worker.
const ready = [];
for (let i = 0; i < 7; i++) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
  ready.push(Number(await page.locator('body').getAttribute('data-ready-ms')));
  await context.close();
}
console.log(`page ready (navigation start to first interaction), median of 7: ${median(ready)} ms`);

const context = await browser.newContext();
const page = await context.newPage();
await page.goto(url);
await page.waitForSelector('body[data-ready="true"]');
const perOpen = await page.evaluate(async (bytes) => {
  const rw = await createRidewright();
  rw.workIn('/measure');
  rw.keepFile('wooden-simple.TD4', new Uint8Array(bytes));
  const session = new rw.Session();
  const times = [];
  for (let run = 0; run < 5; run++) {
    const start = performance.now();
    for (let i = 0; i < 5000; i++) session.openFile('wooden-simple.TD4');
    times.push(((performance.now() - start) * 1000) / 5000);
  }
  return times.sort((a, b) => a - b)[2];
}, [...fs.readFileSync(design)]);
console.log(`open in the page (through the binding), Chromium: ${perOpen.toFixed(2)} us`);
await browser.close();
server.close();
fs.rmSync(work, { recursive: true, force: true });
