// The browser page driven in Debian's Chromium: what a player does, and the
// files the page gives compared byte for byte with what ridewright-cli
// writes for the same steps.
//
// RIDEWRIGHT_WEB_BUILD: the built page (build-web/); RIDEWRIGHT_CLI: the
// native tool; RIDEWRIGHT_CHROMIUM (optional): the browser, /usr/bin/chromium
// unless given; RIDEWRIGHT_SHOTS (optional): a folder for the screenshots.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = process.env.RIDEWRIGHT_WEB_BUILD;
const cli = process.env.RIDEWRIGHT_CLI;
const shots = process.env.RIDEWRIGHT_SHOTS;
assert.ok(pageDir && cli, 'RIDEWRIGHT_WEB_BUILD and RIDEWRIGHT_CLI must be set');
const realDesign = path.join(here, '..', 'data', 'wooden-simple.TD4');

// ---- files, made by the tool where the tool can make them ----
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ridewright-web-'));
const file = (...parts) => path.join(work, ...parts);
const read = (p) => fs.readFileSync(p);
const tool = (...args) => {
  const r = spawnSync(cli, args, { encoding: 'utf8' });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
};

// A decoded design of the original layout: the head bytes given, the track
// pairs from byte 56, the end marker and some scenery, padded to the size the
// game saves so that opening it has nothing to say about its size.
function decodedDesign(head, track, size = 8058) {
  const b = new Uint8Array(size);
  for (const [at, value] of head) b[at] = value;
  b.set(track, 56);
  b.set([255, 0], 56 + track.length);
  for (let i = 0; i < 20; i++) b[58 + track.length + i] = 16 + i;
  return b;
}

function encoded(name, decoded) {
  fs.writeFileSync(file(name + '.bin'), decoded);
  const r = tool('encode', file(name + '.bin'), file(name));
  assert.equal(r.status, 0, r.stderr);
  fs.rmSync(file(name + '.bin'));
  return file(name);
}

// A copy of a design as an editor leaves it: the trailer no longer matches,
// so the game did not save it.
function staleCopy(from, to) {
  const bytes = read(from);
  bytes[bytes.length - 1] ^= 0x5a;
  fs.writeFileSync(to, bytes);
}

let server;
let browser;
let baseUrl;

before(async () => {
  fs.mkdirSync(file('real'));
  fs.copyFileSync(realDesign, file('real', 'wooden-simple.TD4'));
  assert.equal(tool('make-preview', file('real', 'wooden-simple.TD4')).status, 0);
  fs.mkdirSync(file('gen'));
  encoded('gen/loop.TD4', decodedDesign([[0, 52], [6, 1]], [16, 0x10, 0, 0, 81, 0x80, 212, 17]));
  fs.mkdirSync(file('edited'));
  staleCopy(file('gen', 'loop.TD4'), file('edited', 'loop.TD4'));
  encoded('gen/fast.TD4', decodedDesign([[0, 52], [1, 2], [6, 6], [40, 10]], [16, 0]));
  encoded('gen/maze.TD4', decodedDesign([[0, 20]], [0, 0, 1, 0]));
  encoded('gen/strange.TD4', decodedDesign([[0, 52], [1, 250], [6, 1]], [16, 0]));
  encoded('td6.TD4', decodedDesign([[7, 0x08]], [], 24735));
  fs.copyFileSync(file('td6.TD4'), file('gen', 'second-game.TD6'));
  fs.writeFileSync(file('notes.TD4'), 'These are my notes about a coaster, not a design.\n');
  fs.writeFileSync(file('huge.TD4'), Buffer.alloc(2 * 1024 * 1024, 7));

  server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const target = path.join(pageDir, name);
    if (!target.startsWith(path.resolve(pageDir)) || !fs.existsSync(target) || fs.statSync(target).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.svg': 'image/svg+xml' };
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
    res.end(fs.readFileSync(target));
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  baseUrl = `http://127.0.0.1:${server.address().port}/`;
  const root = process.getuid && process.getuid() === 0;
  browser = await chromium.launch({ executablePath: process.env.RIDEWRIGHT_CHROMIUM || '/usr/bin/chromium', args: root ? ['--no-sandbox'] : [] });
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// Without file access unless asked for, as in Firefox and Safari: Save
// downloads.
async function openPage(width = 1024, height = 800, { fileAccess = false, locale } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, acceptDownloads: true, locale });
  // The page's module, for the tests that weigh its memory.
  await context.addInitScript(() => {
    Object.defineProperty(window, 'createRidewright', {
      configurable: true,
      set(create) {
        Object.defineProperty(window, 'createRidewright', {
          configurable: true, writable: true,
          value: (...args) => create(...args).then((module) => { window.ridewrightModule = module; return module; }),
        });
      },
    });
  });
  if (!fileAccess) {
    await context.addInitScript(() => {
      for (const name of ['showOpenFilePicker', 'showSaveFilePicker', 'showDirectoryPicker']) window[name] = undefined;
    });
  }
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(baseUrl);
  await page.waitForSelector('body[data-ready="true"]');
  return { page, context, problems };
}

const status = (page) => page.locator('#status').textContent();

// Picks files with Open (or a folder with Open Folder) and waits until the
// page has answered: opened, refused or listed them.
async function pick(page, ...paths) {
  await choose(page, '#open-input', paths);
}

async function choose(page, input, paths) {
  const opens = Number((await page.locator('body').getAttribute('data-opens')) || 0);
  await page.locator(input).setInputFiles(paths);
  await page.waitForFunction((n) => Number(document.body.dataset.opens || 0) > n, opens);
}

// The dialog's text, then it is closed with its first shown button. A box
// that follows at once opens the dialog again before a closed one is seen:
// its words are the sign that this one was answered.
async function dialogText(page) {
  await page.waitForSelector('#dialog[open]');
  const text = await page.locator('#dialog-text').textContent();
  await page.keyboard.press('Enter');
  await page.waitForFunction((shown) => !document.getElementById('dialog').open
    || document.getElementById('dialog-text').textContent !== shown, text);
  return text;
}

// Saves and gives each downloaded file by name.
async function save(page, count) {
  const downloads = [];
  const collect = (d) => downloads.push(d);
  page.on('download', collect);
  await page.keyboard.press('Control+s');
  await page.waitForFunction(() => /saved$/.test(document.getElementById('status').textContent));
  while (downloads.length < count) await page.waitForTimeout(20);
  page.off('download', collect);
  const files = {};
  for (const d of downloads) files[d.suggestedFilename()] = read(await d.path());
  return files;
}

describe('one design', () => {
  test('opens with its preview, and a mirror saves what the tool writes', async () => {
    const { page, context, problems } = await openPage();
    await pick(page, file('real', 'wooden-simple.TD4'), file('real', 'wooden-simple.TP4'));
    assert.equal(await status(page), 'wooden-simple.TD4 loaded; needs the first expansion pack');
    assert.equal(await page.title(), 'Ridewright - wooden-simple.TD4');
    assert.equal(await page.locator('#ride-type option:checked').textContent(), 'Wooden Roller Coaster');

    await page.locator('#mirror').click();
    assert.equal(await status(page), 'Mirror version done');
    assert.equal(await page.title(), 'Ridewright - wooden-simpleMirror.TD4*');
    const saved = await save(page, 2);
    assert.equal(await status(page), 'wooden-simpleMirror.TD4 saved');

    fs.mkdirSync(file('mirrored'));
    assert.equal(tool('mirror', file('real', 'wooden-simple.TD4'), '-d', file('mirrored')).status, 0);
    assert.deepEqual(Object.keys(saved).sort(), ['wooden-simpleMirror.TD4', 'wooden-simpleMirror.TP4']);
    assert.ok(saved['wooden-simpleMirror.TD4'].equals(read(file('mirrored', 'wooden-simpleMirror.TD4'))));
    assert.ok(saved['wooden-simpleMirror.TP4'].equals(read(file('mirrored', 'wooden-simpleMirror.TP4'))));
    assert.equal(await page.title(), 'Ridewright - wooden-simpleMirror.TD4');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('convert, high speed, undo and redo save what the tool writes', async () => {
    const cases = [
      { name: 'convert', design: file('real', 'wooden-simple.TD4'), press: '#convert', status: 'Converted to the original game\'s layout; loads in every edition' },
      { name: 'high-speed', design: file('gen', 'fast.TD4'), press: '#high-speed' },
    ];
    for (const c of cases) {
      const { page, context } = await openPage();
      await pick(page, c.design);
      const before = await page.locator('#speed').inputValue();
      await page.locator(c.press).click();
      if (c.status) assert.equal(await status(page), c.status, c.name);
      assert.match(await page.title(), /\*$/, c.name);

      // Undone, the design is as opened; redone, as the command left it.
      await page.keyboard.press('Control+z');
      assert.doesNotMatch(await page.title(), /\*$/, c.name);
      assert.equal(await page.locator('#speed').inputValue(), before, c.name);
      await page.keyboard.press('Control+y');
      assert.match(await page.title(), /\*$/, c.name);

      const out = file(`${c.name}-out`);
      fs.mkdirSync(out);
      const r = tool(c.name, c.design, '-d', out);
      assert.equal(r.status, 0, r.stderr);
      const saved = await save(page, 1);
      const name = path.basename(c.design);
      assert.ok(saved[name].equals(read(path.join(out, name))), c.name);
      await context.close();
    }
  });

  test('lists, speed keys, statistics and the plan follow the session', async () => {
    const { page, context, problems } = await openPage();
    await pick(page, file('gen', 'fast.TD4'));
    // The same lists, in the same order, as the tool says opening offers.
    // The tool gives each entry's code beside the name the rules give it; the
    // page tells entries of one name apart, as the window does.
    const sections = {};
    let current = null;
    for (const line of tool('choices', file('gen', 'fast.TD4')).stdout.split('\n')) {
      if (/^[A-Z].*:$/.test(line)) sections[current = line] = [];
      else if (current && line.trim()) {
        const [, code, name] = line.match(/^[* ] *(\d+) (.*)$/);
        sections[current].push({ code: Number(code), name });
      }
    }
    const lists = [['#ride-type', 'Ride types:'], ['#vehicle', 'Vehicles:'], ['#mode', 'Operating modes:']];
    for (const [select, heading] of lists) {
      const shown = await page.locator(`${select} option`).allTextContents();
      const entries = sections[heading];
      assert.equal(shown.length, entries.length, heading);
      assert.equal(new Set(shown).size, shown.length, `${heading} has two entries alike`);
      entries.forEach(({ name }, i) => {
        if (entries.filter((e) => e.name === name).length === 1) assert.equal(shown[i], name, heading);
        else assert.ok(shown[i].startsWith(`${name} (`), `${heading} ${shown[i]}`);
      });
      assert.equal(await page.locator(select).getAttribute('title'),
        await page.locator(`${select} option:checked`).textContent(), `${heading}: the closed list's tooltip`);
    }
    const corkscrewTrain = sections['Vehicles:'].findIndex((e) => e.code === 31);
    assert.equal((await page.locator('#vehicle option').allTextContents())[corkscrewTrain],
      'Roller Coaster Train (Steel Corkscrew Roller Coaster)');

    const rideType = () => page.locator('#ride-type option:checked').textContent();
    const opened = await rideType();
    const other = (await page.locator('#ride-type').evaluate((s) => s.selectedIndex)) === 1 ? 2 : 1;
    await page.locator('#ride-type').selectOption({ index: other });
    assert.notEqual(await rideType(), opened);
    assert.match(await page.title(), /\*$/);
    await page.keyboard.press('Control+z');
    assert.equal(await rideType(), opened);

    if (await page.locator('#speed-field').isVisible()) {
      const speed = Number(await page.locator('#speed').inputValue());
      await page.locator('#speed').focus();
      await page.keyboard.press('ArrowUp');
      const oneUp = Number(await page.locator('#speed').inputValue());
      await page.keyboard.press('PageUp');
      assert.ok(Number(await page.locator('#speed').inputValue()) > oneUp && oneUp > speed);
      // Page Up's ten steps are one change to undo.
      await page.keyboard.press('Control+z');
      assert.equal(Number(await page.locator('#speed').inputValue()), oneUp);
      await page.keyboard.press('Control+z');
      assert.equal(Number(await page.locator('#speed').inputValue()), speed);
    }

    await page.locator('#tab-statistics').click();
    const lines = (await page.locator('#stats-text').textContent()).split('\n');
    const info = tool('info', file('gen', 'fast.TD4')).stdout.trimEnd().split('\n');
    assert.deepEqual(lines.slice(0, info.length), info);
    assert.match(lines.at(-1), /^Loads in: RollerCoaster Tycoon/);

    await page.locator('#tab-plan').click();
    assert.match(await page.locator('#circuit').textContent(), /tiles|does not return/);
    const lit = await page.evaluate(() => {
      const c = document.getElementById('picture-canvas');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] > 200 && d[i + 1] > 200) n++;
      return n;
    });
    assert.ok(lit > 0, 'the plan draws a track line');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('previews: drawn from the track, imported and exported as the tool makes them', async () => {
    const { page, context } = await openPage();
    fs.mkdirSync(file('pv'));
    fs.copyFileSync(realDesign, file('pv', 'wooden-simple.TD4'));
    await pick(page, file('pv', 'wooden-simple.TD4'));
    assert.equal(await page.locator('#export-preview').isDisabled(), true);

    // Track view turned: Turn Left from the first view is the last, Turn
    // Right goes on in order. Turned right once, then made the preview: the
    // tool's view 1.
    await page.locator('#tab-track').click();
    await page.keyboard.press('[');
    assert.equal(await status(page), 'View 4 of 4');
    await page.locator('#turn-right').click();
    assert.equal(await status(page), 'View 1 of 4');
    await page.keyboard.press(']');
    assert.equal(await status(page), 'View 2 of 4');

    // Drawn at the size it is shown, closer with each zoom, and turned by a
    // finger dragged sideways; the preview is still the tool's view.
    const canvasSize = () => page.evaluate(() => [document.getElementById('picture-canvas').width, document.getElementById('picture-canvas').height]);
    const trackPixels = () => page.evaluate(() => {
      const c = document.getElementById('picture-canvas');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const back = [data[0], data[1], data[2]];
      let lit = 0;
      for (let i = 0; i < data.length; i += 4) if (data[i] !== back[0] || data[i + 1] !== back[1] || data[i + 2] !== back[2]) lit++;
      return lit;
    });
    const [shownWidth] = await canvasSize();
    assert.ok(shownWidth >= 254, `drawn ${shownWidth} wide`);
    const before = await trackPixels();
    await page.locator('#zoom-in').click();
    await page.keyboard.press('+');
    assert.equal(await status(page), 'Zoom 156%');
    assert.ok(await trackPixels() > before, 'closer, the track takes more of the picture');
    await page.keyboard.press('-');
    await page.locator('#zoom-out').click();
    await page.locator('#zoom-out').click();
    assert.equal(await page.locator('#picture-canvas').getAttribute('data-zoom'), '1');
    const box = await page.locator('#picture-canvas').boundingBox();
    await page.evaluate(({ x, y }) => {
      const c = document.getElementById('picture-canvas');
      const at = (type, dx) => c.dispatchEvent(new PointerEvent(type, { pointerId: 7, pointerType: 'touch', clientX: x + dx, clientY: y, bubbles: true }));
      at('pointerdown', 0);
      for (const dx of [30, 60, 90]) at('pointermove', dx);
      at('pointerup', 90);
    }, { x: box.x + 20, y: box.y + box.height / 2 });
    assert.equal(await status(page), 'View 3 of 4');
    await page.keyboard.press('[');
    assert.equal(await status(page), 'View 2 of 4');
    await page.locator('#make-preview').click();
    assert.equal(await status(page), 'Preview picture drawn from the track');
    assert.equal(await page.locator('#tab-preview').getAttribute('aria-selected'), 'true');
    let saved = await save(page, 2);
    fs.mkdirSync(file('pv-tool'));
    assert.equal(tool('make-preview', file('pv', 'wooden-simple.TD4'), '--view', '1', '-d', file('pv-tool')).status, 0);
    assert.ok(saved['wooden-simple.TP4'].equals(read(file('pv-tool', 'wooden-simple.TP4'))));

    // A picture imported through the browser's decoder maps to the palette as
    // the tool maps the same PNG.
    const png = file('pv-tool', 'picture.png');
    assert.equal(tool('plan', file('pv', 'wooden-simple.TD4'), '-o', png).status, 0);
    // The browser decodes the picture in the background.
    await page.locator('#picture-input').setInputFiles(png);
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Preview picture imported'));
    assert.equal(await status(page), 'Preview picture imported from picture.png');
    saved = await save(page, 2);
    assert.equal(tool('import-preview', png, '-o', file('pv-tool', 'imported.TP4')).status, 0);
    assert.ok(saved['wooden-simple.TP4'].equals(read(file('pv-tool', 'imported.TP4'))));

    // Transparency too: the browser hands over its alpha and the core lays
    // it over black, as the tool and the window do (tests/data/README.md).
    const transparent = path.join(here, '..', 'data', 'transparent.png');
    await page.locator('#picture-input').setInputFiles(transparent);
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Preview picture imported from transparent.png');
    saved = await save(page, 2);
    assert.equal(tool('import-preview', transparent, '-o', file('pv-tool', 'transparent.TP4')).status, 0);
    assert.ok(saved['wooden-simple.TP4'].equals(read(file('pv-tool', 'transparent.TP4'))));

    // Exported, the preview's pixels are the tool's PNG's pixels.
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#export-preview').click()]);
    assert.equal(download.suggestedFilename(), 'wooden-simple.png');
    fs.writeFileSync(file('pv-tool', 'wooden-simple.TP4'), saved['wooden-simple.TP4']);
    assert.equal(tool('preview', file('pv-tool', 'wooden-simple.TP4'), '-o', file('pv-tool', 'tool.png')).status, 0);
    const pixelsOf = (bytes) => page.evaluate(async (b64) => {
      const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const c = document.createElement('canvas');
      c.width = bitmap.width;
      c.height = bitmap.height;
      const ctx = c.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      return [c.width, c.height, Array.from(ctx.getImageData(0, 0, c.width, c.height).data).join(',')];
    }, bytes.toString('base64'));
    assert.deepEqual(await pixelsOf(read(await download.path())), await pixelsOf(read(file('pv-tool', 'tool.png'))));
    await context.close();
  });

  // A page of its own: past five saves in one page, the Chromium these
  // tests drive has been seen to stop delivering the page's downloads.
  test('pictures of every kind the other fronts read are imported as the tool imports them', async () => {
    const { page, context } = await openPage();
    fs.mkdirSync(file('kinds'));
    fs.copyFileSync(realDesign, file('kinds', 'wooden-simple.TD4'));
    await pick(page, file('kinds', 'wooden-simple.TD4'));
    // GIF and BMP, through the browser's decoders, with the fitting and
    // dithering chosen beside the button: the tool's previews with the same
    // flags. The picture chooser offers the kinds every front reads.
    assert.equal(await page.locator('#picture-input').getAttribute('accept'), '.png,.jpg,.jpeg,.gif,.bmp');
    const imports = [
      ['bands.gif', 'fill', true, ['--fill', '--dither']],
      ['bands.bmp', 'fit', true, ['--dither']],
      ['bands.bmp', 'fill', false, ['--fill']],
    ];
    for (const [name, fitting, dither, flags] of imports) {
      const picture = path.join(here, '..', 'data', name);
      await page.locator('#import-fitting').selectOption(fitting);
      await page.locator('#import-dither').setChecked(dither);
      await page.locator('#picture-input').setInputFiles(picture);
      await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Preview picture imported'));
      assert.equal(await status(page), `Preview picture imported from ${name}`);
      const saved = await save(page, 2);
      const out = file('kinds', `${name}-${fitting}-${dither}.TP4`);
      assert.equal(tool('import-preview', picture, '-o', out, ...flags).status, 0);
      assert.ok(saved['wooden-simple.TP4'].equals(read(out)), `${name} ${flags.join(' ')}`);
    }
    // A WebP, which the browser reads and the window and the tool do not:
    // refused in the window's words, nothing changed.
    const webp = await page.evaluate(async () => {
      const c = document.createElement('canvas');
      c.width = 8;
      c.height = 8;
      c.getContext('2d').fillRect(0, 0, 8, 8);
      const blob = await new Promise((resolve) => c.toBlob(resolve, 'image/webp'));
      return Array.from(new Uint8Array(await blob.arrayBuffer()));
    });
    assert.equal(String.fromCharCode(...webp.slice(8, 12)), 'WEBP');
    await page.locator('#picture-input').setInputFiles({ name: 'photo.webp', mimeType: 'image/webp', buffer: Buffer.from(webp) });
    assert.equal(await dialogText(page), 'Cannot read the picture photo.webp.');
    assert.equal(await page.locator('#title').textContent(), 'Ridewright - wooden-simple.TD4');

    await context.close();
  });
});

describe('refusals and notices', () => {
  test('files the window refuses are refused in its words', async () => {
    const { page, context } = await openPage();
    const cases = [
      [file('td6.TD4'), 'td6.TD4 is a RollerCoaster Tycoon 2 track design (.TD6). Ridewright edits designs of the first game (.TD4).'],
      [file('notes.TD4'), 'notes.TD4 is not a track design (damaged or another kind of file).'],
      [file('huge.TD4'), 'Cannot open file huge.TD4.\nFile too large (2,097,152 bytes; at most 1,048,576 are read)'],
    ];
    for (const [p, words] of cases) {
      await pick(page, p);
      assert.equal(await dialogText(page), words);
      assert.equal(await page.locator('#save').isDisabled(), true, p);
    }
    // A preview alone names the design that is not beside it.
    fs.mkdirSync(file('lone'));
    fs.copyFileSync(file('real', 'wooden-simple.TP4'), file('lone', 'alone.TP4'));
    await pick(page, file('lone', 'alone.TP4'));
    assert.equal(await dialogText(page), 'alone.TP4 is a preview picture; the design alone.TD4 is not beside it.');

    // Opened, a track no ride type takes says why, as the window does,
    // when the file was edited by hand.
    await pick(page, file('edited', 'loop.TD4'));
    assert.equal(await dialogText(page), 'This ride can not be built on flat ground.\n'
      + 'Piece 3 (left quarter turn 5 tiles covered) is listed for no ride type.');
    assert.equal(await dialogText(page), 'loop.TD4\'s checksum matches no edition of the game; saving writes a correct one.');
    assert.deepEqual(await page.locator('#ride-type option').allTextContents(), ['Wooden Twister Roller Coaster (this design\'s)']);
    assert.equal(await page.locator('#unlisted').isVisible(), false);
    // As the game saved it, the game built it: no box, the ride type its
    // own, and a line under the lists for what the tables lack.
    await pick(page, file('gen', 'loop.TD4'));
    assert.equal(await page.locator('#dialog[open]').count(), 0);
    assert.match(await status(page), /^loop\.TD4 loaded/);
    assert.deepEqual(await page.locator('#ride-type option').allTextContents(), ['Wooden Twister Roller Coaster']);
    assert.equal(await page.locator('#unlisted').textContent(),
      'Piece 3 (covered piece) is not in Ridewright\'s tables for other ride types');
    assert.equal(await page.locator('#unlisted').isVisible(), true);
    await page.locator('#tab-statistics').click();
    assert.equal(await page.locator('#unlisted').isVisible(), false);
    await page.locator('#tab-editing').click();
    assert.equal(await page.locator('#unlisted').isVisible(), true);

    // A maze is opened and cannot be mirrored; a code no game has is named.
    await pick(page, file('gen', 'maze.TD4'));
    assert.equal(await page.locator('#vehicle-field').isVisible(), false);
    await page.locator('#mirror').click();
    assert.equal(await dialogText(page), 'Sorry... unable to change Mazes');
    // A file the browser cannot decode is refused in the words the window uses.
    await page.locator('#picture-input').setInputFiles(file('notes.TD4'));
    assert.equal(await dialogText(page), 'Cannot read the picture notes.TD4.');
    assert.equal(await page.locator('#undo').isDisabled(), true);
    await pick(page, file('gen', 'strange.TD4'));
    assert.match(await dialogText(page), /^This design's vehicle \(code 250\) is not one Ridewright knows; saving will store .+ instead\.$/);
    await context.close();
  });

  test('a design dropped with its preview opens with it', async () => {
    const { page, context } = await openPage();
    const files = [['wooden-simple.TD4', read(file('real', 'wooden-simple.TD4'))], ['wooden-simple.TP4', read(file('real', 'wooden-simple.TP4'))]];
    await page.evaluate((dropped) => {
      const data = new DataTransfer();
      for (const [name, b64] of dropped) {
        data.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name));
      }
      document.getElementById('drop-zone').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, files.map(([name, bytes]) => [name, bytes.toString('base64')]));
    await page.waitForFunction(() => document.body.dataset.opens === '1');
    assert.equal(await status(page), 'wooden-simple.TD4 loaded; needs the first expansion pack');
    assert.equal(await page.locator('#export-preview').isDisabled(), false);
    await context.close();
  });

  test('an unsaved change is kept unless the player abandons it', async () => {
    const { page, context } = await openPage();
    await pick(page, file('gen', 'fast.TD4'));
    await page.locator('#mirror').click();
    await page.locator('#open-input').setInputFiles(realDesign);
    await page.waitForSelector('#dialog[open]');
    assert.equal(await page.locator('#dialog-text').textContent(), 'Abandon changes to fastMirror.TD4 ?');
    await page.locator('#dialog-no').click();
    assert.equal(await page.title(), 'Ridewright - fastMirror.TD4*');
    await page.locator('#open-input').setInputFiles(realDesign);
    await page.locator('#dialog-yes').click();
    await page.waitForFunction(() => document.title === 'Ridewright - wooden-simple.TD4');
    await context.close();
  });
});

// Clicks a column's heading and waits for the rows in their new order.
async function sortBy(page, key) {
  const sorts = Number((await page.locator('body').getAttribute('data-sorts')) || 0);
  await page.locator(`th button[data-key="${key}"]`).click();
  await page.waitForFunction((n) => Number(document.body.dataset.sorts || 0) > n, sorts);
}

describe('many designs', () => {
  test('a table like the tool\'s scan, sorted by its headers, opens a row', async () => {
    const { page, context } = await openPage();
    await choose(page, '#folder-input', file('gen'));
    const names = () => page.locator('#collection-table tbody .open-row').allTextContents();
    const all = ['fast.TD4', 'loop.TD4', 'maze.TD4', 'second-game.TD6', 'strange.TD4'];
    assert.deepEqual(await names(), all);
    assert.equal(await status(page), '4 designs listed, 1 file refused');
    const scan = tool('scan', '--csv', file('gen')).stdout;
    for (const row of await page.locator('#collection-table tbody tr:not(.spacer)').all()) {
      const cells = await row.locator('td').allTextContents();
      if (cells[1] === 'second-game.TD6') {
        // Its reason across the row, not in a column.
        assert.deepEqual(cells.slice(2), ['second-game.TD6 is a RollerCoaster Tycoon 2 track design (.TD6). '
          + 'Ridewright edits designs of the first game (.TD4).']);
        assert.equal(await row.locator('td.refused').getAttribute('colspan'), '12');
        continue;
      }
      assert.ok(scan.includes(cells[2]), `${cells[1]}: ride type ${cells[2]} as the scan has it`);
    }
    await page.waitForFunction(() => document.querySelectorAll('#collection-table canvas.thumb[data-drawn]').length === 4);

    await sortBy(page, 'name');
    assert.deepEqual(await names(), [...all].reverse());
    await sortBy(page, 'elements');
    const elements = (await page.locator('#collection-table tbody tr td:nth-child(7)').allTextContents()).filter(Boolean);
    assert.equal(elements.length, 4);
    assert.deepEqual(elements.map(Number), [...elements.map(Number)].sort((a, b) => a - b));

    await page.locator('#collection-table tbody .open-row', { hasText: 'fast.TD4' }).click();
    await page.waitForFunction(() => document.title === 'Ridewright - fast.TD4');
    assert.match(await status(page), /^fast\.TD4 loaded; needs /);

    // A folder of files that are all refused lists no design.
    fs.mkdirSync(file('refused'));
    fs.copyFileSync(file('notes.TD4'), file('refused', 'notes.TD4'));
    fs.copyFileSync(file('td6.TD4'), file('refused', 'td6.TD4'));
    await choose(page, '#folder-input', file('refused'));
    assert.equal(await status(page), 'No design listed; 2 files refused');
    await context.close();
  });
});

describe('the page itself', () => {
  test('works offline once loaded', async () => {
    const { page, context } = await openPage();
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    await pick(page, file('gen', 'fast.TD4'));
    assert.match(await status(page), /^fast\.TD4 loaded; needs /);
    await context.close();
  });

  test('fits a phone and a desktop', async () => {
    const pictures = [];
    for (const [width, height, view] of [[1100, 700, '#tab-preview'], [320, 640, '#tab-editing']]) {
      const { page, context } = await openPage(width, height);
      await pick(page, file('real', 'wooden-simple.TD4'), file('real', 'wooden-simple.TP4'));
      await page.locator(view).click();
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(overflow <= 0, `${width} px: ${overflow} px too wide`);
      // Every control can be reached and read: none is cut off at the side.
      const cut = await page.evaluate(() => [...document.querySelectorAll('button:not([hidden]), select')]
        .filter((e) => e.offsetParent && e.getBoundingClientRect().right > window.innerWidth + 0.5).map((e) => e.id));
      assert.deepEqual(cut, [], `${width} px`);
      pictures.push(await page.screenshot());
      await context.close();
    }
    if (shots) {
      // Both side by side, for the README.
      const { page, context } = await openPage(1100 + 320 + 24, 700);
      const [wide, narrow] = pictures.map((p) => 'data:image/png;base64,' + p.toString('base64'));
      await page.setContent(`<body style="margin:0;background:#555;display:flex;gap:24px;align-items:flex-start">
        <img src="${wide}"><img src="${narrow}"></body>`);
      await page.waitForFunction(() => [...document.images].every((i) => i.complete));
      fs.mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: path.join(shots, 'web.png') });
      await context.close();
    }
  });
});

describe('the installed page', () => {
  test('installs with no installability errors and opens the designs it is launched with', async () => {
    // A profile of its own: installing is refused in the incognito-like
    // contexts the other tests use.
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ridewright-profile-'));
    const root = process.getuid && process.getuid() === 0;
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: process.env.RIDEWRIGHT_CHROMIUM || '/usr/bin/chromium', args: root ? ['--no-sandbox'] : [],
    });
    try {
      const page = context.pages()[0] || await context.newPage();
      await page.goto(baseUrl);
      await page.waitForSelector('body[data-ready="true"]');
      await page.evaluate(() => navigator.serviceWorker.ready);
      const cdp = await context.newCDPSession(page);
      assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);

      await cdp.send('PWA.install', { manifestId: baseUrl });
      const handlers = (await cdp.send('PWA.getOsAppState', { manifestId: baseUrl })).fileHandlers;
      const extensions = handlers.flatMap((h) => h.accepts.flatMap((a) => a.fileExtensions)).sort();
      assert.deepEqual(extensions, ['.TD4', '.TP4', '.td4', '.tp4']);

      // Double-clicked in the file manager: a design and its preview.
      const launched = context.waitForEvent('page');
      await cdp.send('PWA.launchFilesInApp', { manifestId: baseUrl, files: [file('real', 'wooden-simple.TD4'), file('real', 'wooden-simple.TP4')] });
      const app = await launched;
      await app.waitForFunction(() => document.body.dataset.opens === '1');
      assert.equal(await app.title(), 'Ridewright - wooden-simple.TD4');
      assert.equal(await app.locator('#status').textContent(), 'wooden-simple.TD4 loaded; needs the first expansion pack');
      assert.equal(await app.locator('#export-preview').isDisabled(), false);
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  test('opened from a file address, says how to open it', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto('file://' + path.join(path.resolve(pageDir), 'index.html'));
    await page.waitForSelector('body[data-ready="file"]');
    assert.equal(await page.locator('#file-address').isVisible(), true);
    assert.match(await page.locator('#file-address').textContent(), /python3 -m http\.server 8000/);
    assert.equal(await page.locator('#open').isVisible(), false);
    await context.close();
  });
});

// The origin's private file system stands in for the player's folders: the
// page reads and writes it through the same handles, and the choosers,
// which a test cannot click, give its folder and files.
async function withPrivateFolder(page, files) {
  await page.evaluate(async (given) => {
    const root = await navigator.storage.getDirectory();
    const tracks = await root.getDirectoryHandle('Tracks', { create: true });
    for (const [name, b64] of given) {
      const out = await (await tracks.getFileHandle(name, { create: true })).createWritable();
      await out.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
      await out.close();
    }
    window.picks = [];
    window.writes = [];
    const createWritable = FileSystemFileHandle.prototype.createWritable;
    FileSystemFileHandle.prototype.createWritable = function (...args) {
      window.writes.push(this.name);
      if (window.failWrites) return Promise.reject(new DOMException('The disk is full', 'QuotaExceededError'));
      return createWritable.apply(this, args);
    };
    window.showDirectoryPicker = async (options) => {
      window.picks.push(['folder', options.startIn && options.startIn.name]);
      return tracks;
    };
    window.showSaveFilePicker = async (options) => {
      window.picks.push(['save', options.suggestedName]);
      return tracks.getFileHandle(options.suggestedName, { create: true });
    };
    // Open gives the files named in window.chosen.
    window.showOpenFilePicker = async (options) => {
      window.picks.push(['open', options.startIn && options.startIn.name]);
      return Promise.all(window.chosen.map((name) => tracks.getFileHandle(name)));
    };
  }, files.map(([name, bytes]) => [name, bytes.toString('base64')]));
}

const privateFile = (page, name) => page.evaluate(async (n) => {
  const tracks = await (await navigator.storage.getDirectory()).getDirectoryHandle('Tracks');
  const bytes = new Uint8Array(await (await (await tracks.getFileHandle(n)).getFile()).arrayBuffer());
  let text = '';
  for (const b of bytes) text += String.fromCharCode(b);
  return btoa(text);
}, name).then((b64) => Buffer.from(b64, 'base64'));

describe('file access', () => {
  test('Save writes beside the design in its folder, asking before a preview is replaced', async () => {
    const { page, context, problems } = await openPage(1024, 800, { fileAccess: true });
    await withPrivateFolder(page, [['wooden-simple.TD4', read(file('real', 'wooden-simple.TD4'))],
      ['wooden-simple.TP4', read(file('real', 'wooden-simple.TP4'))]]);
    const saveOnce = async () => {
      const saves = Number((await page.locator('body').getAttribute('data-saves')) || 0);
      await page.evaluate(() => { window.writes = []; });
      await page.keyboard.press('Control+s');
      return saves;
    };
    const saved = async (saves) => {
      await page.waitForFunction((n) => Number(document.body.dataset.saves || 0) > n, saves);
      return page.evaluate(() => window.writes);
    };

    // The folder holds one design: it opens, its preview found beside it.
    await page.locator('#open-folder').click();
    await page.waitForFunction(() => document.body.dataset.opens === '1');
    assert.equal(await status(page), 'wooden-simple.TD4 loaded; needs the first expansion pack');
    assert.equal(await page.locator('#export-preview').isDisabled(), false);

    // Mirrored: both files, under the mirror's names, as the tool writes them.
    await page.locator('#mirror').click();
    assert.deepEqual(await saved(await saveOnce()), ['wooden-simpleMirror.TD4', 'wooden-simpleMirror.TP4']);
    assert.equal(await status(page), 'wooden-simpleMirror.TD4 saved');
    fs.mkdirSync(file('fsa-mirror'));
    assert.equal(tool('mirror', file('real', 'wooden-simple.TD4'), '-d', file('fsa-mirror')).status, 0);
    for (const name of ['wooden-simpleMirror.TD4', 'wooden-simpleMirror.TP4']) {
      assert.ok((await privateFile(page, name)).equals(read(file('fsa-mirror', name))), name);
    }
    assert.ok((await privateFile(page, 'wooden-simple.TD4')).equals(read(file('real', 'wooden-simple.TD4'))));

    // A new preview over the one there: asked first; kept, the design alone.
    await page.locator('#make-preview').click();
    let saves = await saveOnce();
    await page.waitForSelector('#dialog[open]');
    assert.equal(await page.locator('#dialog-text').textContent(), 'Overwrite wooden-simpleMirror.TP4 ?');
    await page.locator('#dialog-no').click();
    assert.deepEqual(await saved(saves), ['wooden-simpleMirror.TD4']);
    assert.match(await status(page), /^wooden-simpleMirror\.TD4 saved without its preview picture/);
    assert.ok((await privateFile(page, 'wooden-simpleMirror.TP4')).equals(read(file('fsa-mirror', 'wooden-simpleMirror.TP4'))));
    saves = await saveOnce();
    await page.waitForSelector('#dialog[open]');
    await page.locator('#dialog-yes').click();
    assert.deepEqual(await saved(saves), ['wooden-simpleMirror.TD4', 'wooden-simpleMirror.TP4']);
    assert.equal(tool('make-preview', file('fsa-mirror', 'wooden-simpleMirror.TD4'), '--view', '0', '--force').status, 0);
    assert.ok((await privateFile(page, 'wooden-simpleMirror.TP4')).equals(read(file('fsa-mirror', 'wooden-simpleMirror.TP4'))));
    // Nothing new: the preview is left alone.
    assert.deepEqual(await saved(await saveOnce()), ['wooden-simpleMirror.TD4']);

    // A write that fails is a failed save: the change stays unsaved, and
    // still undoes.
    await page.locator('#mirror').click();
    await page.evaluate(() => { window.failWrites = true; });
    saves = await saveOnce();
    await page.waitForSelector('#dialog[open]');
    assert.equal(await page.locator('#dialog-text').textContent(), 'Overwrite wooden-simple.TP4 ?');
    await page.locator('#dialog-yes').click();
    await page.waitForFunction(() => document.querySelector('#dialog[open] #dialog-text')?.textContent.startsWith('Cannot'));
    assert.equal(await page.locator('#dialog-text').textContent(), 'Cannot save wooden-simple.TD4.\nThe disk is full');
    await page.locator('#dialog-ok').click();
    await saved(saves);
    assert.match(await page.title(), /\*$/);
    await page.evaluate(() => { window.failWrites = false; });
    await page.keyboard.press('Control+z');
    assert.equal(await page.title(), 'Ridewright - wooden-simpleMirror.TD4');

    // The folder is remembered: the next visit's choosers start there, and a
    // design opened on its own from it finds its preview there and saves
    // its new one beside it, without a chooser for the preview.
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    await withPrivateFolder(page, []);
    await page.evaluate(() => { window.chosen = ['wooden-simple.TD4']; });
    await page.locator('#open').click();
    await page.waitForFunction(() => document.body.dataset.opens === '1');
    assert.equal(await page.locator('#export-preview').isDisabled(), false);
    await page.locator('#make-preview').click();
    saves = await saveOnce();
    await page.waitForSelector('#dialog[open]');
    assert.equal(await page.locator('#dialog-text').textContent(), 'Overwrite wooden-simple.TP4 ?');
    await page.locator('#dialog-yes').click();
    assert.deepEqual(await saved(saves), ['wooden-simple.TD4', 'wooden-simple.TP4']);
    await page.locator('#open-folder').click();
    await page.waitForFunction(() => document.body.dataset.opens === '2');
    assert.deepEqual(await page.evaluate(() => window.picks),
      [['open', 'Tracks'], ['save', 'wooden-simple.TD4'], ['folder', 'Tracks']]);
    assert.equal(await status(page), '2 designs listed');
    assert.deepEqual(problems, []);
    await context.close();
  });
});

// A folder of count designs for the table: copies of the generated ones and
// the real one, every fifth with a preview beside it.
function manyDesigns(name, count) {
  const folder = file(name);
  if (fs.existsSync(folder)) return folder;
  fs.mkdirSync(folder);
  const sources = [file('gen', 'fast.TD4'), file('gen', 'loop.TD4'), file('gen', 'maze.TD4'), file('real', 'wooden-simple.TD4'), file('notes.TD4')];
  for (let i = 0; i < count; i++) {
    const stem = `design ${String(i).padStart(5, '0')}`;
    fs.copyFileSync(sources[i % sources.length], path.join(folder, stem + '.TD4'));
    if (i % 5 === 3) fs.copyFileSync(file('real', 'wooden-simple.TP4'), path.join(folder, stem + '.TP4'));
  }
  return folder;
}

describe('many designs at once', () => {
  test('opening a folder of 1,000 designs again costs no more memory', async () => {
    const folder = manyDesigns('thousand', 1000);
    const { page, context } = await openPage();
    const cdp = await context.newCDPSession(page);
    const weigh = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      const heap = await cdp.send('Runtime.getHeapUsage');
      const wasm = await page.evaluate(() => window.ridewrightModule.HEAP8.length);
      return { js: heap.usedSize, stores: heap.backingStorageSize, wasm, total: heap.usedSize + (heap.backingStorageSize || 0) + wasm };
    };
    const weights = [];
    for (let i = 0; i < 5; i++) {
      await choose(page, '#folder-input', folder);
      assert.equal(await status(page), '800 designs listed, 200 files refused');
      weights.push(await weigh());
    }
    assert.ok(weights[4].total <= weights[0].total * 1.1, JSON.stringify(weights));
    await context.close();
  });

  test('10,000 designs are listed and sorted without holding the page', async () => {
    const { page, context, problems } = await openPage();
    // Dropped, made in the page: the chooser's way in would have Chromium
    // build ten thousand files in one of the page's tasks before the page
    // sees any of them.
    const sources = ['fast.TD4', 'loop.TD4', 'maze.TD4'].map((n) => read(file('gen', n)))
      .concat([read(file('real', 'wooden-simple.TD4')), read(file('notes.TD4'))]);
    await page.evaluate(async ([given, preview]) => {
      const bytes = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const designs = given.map(bytes);
      const picture = bytes(preview);
      window.dropped = new DataTransfer();
      for (let i = 0; i < 10000; i++) {
        const stem = `design ${String(i).padStart(5, '0')}`;
        window.dropped.items.add(new File([designs[i % designs.length]], stem + '.TD4'));
        if (i % 5 === 3) window.dropped.items.add(new File([picture], stem + '.TP4'));
      }
    }, [sources.map((b) => b.toString('base64')), read(file('real', 'wooden-simple.TP4')).toString('base64')]);
    // Watched from a task after the one that made the files.
    await page.evaluate(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const task of list.getEntries()) window.longTasks.push(Math.round(task.duration));
      }).observe({ type: 'longtask' });
    });
    await page.evaluate(() => document.getElementById('drop-zone').dispatchEvent(
      new DragEvent('drop', { dataTransfer: window.dropped, bubbles: true, cancelable: true })));
    await page.waitForFunction(() => document.body.dataset.opens === '1', null, { timeout: 300000 });
    assert.equal(await status(page), '8000 designs listed, 2000 files refused');
    // Only the rows in view are drawn, each one line.
    const drawn = await page.locator('#collection-table tbody tr:not(.spacer)').count();
    assert.ok(drawn > 0 && drawn < 60, `${drawn} rows drawn`);
    const heights = await page.locator('#collection-table tbody tr:not(.spacer)').evaluateAll((rows) => rows.map((r) => r.getBoundingClientRect().height));
    assert.ok(heights.every((h) => Math.abs(h - heights[1]) <= 1 && h < 64), heights.join(' '));
    // A plan for every design in view, none for the refused (every fifth
    // from the fifth).
    await page.waitForFunction(() => [...document.querySelectorAll('#collection-table tbody tr:not(.spacer)')].every((tr) => {
      const n = Number(tr.querySelector('.open-row').textContent.match(/\d+/)[0]);
      return (n % 5 === 4) === !tr.querySelector('canvas.thumb[data-drawn]');
    }));
    for (const key of ['rideType', 'excitement', 'name']) await sortBy(page, key);
    // By name again, and scrolled to the end: the last rows are drawn, the
    // last one last.
    assert.equal(await page.locator('#collection-table tbody .open-row').first().textContent(), 'design 00000.TD4');
    await page.locator('#table-scroll').evaluate((e) => { e.scrollTop = e.scrollHeight; });
    await page.waitForFunction(() => [...document.querySelectorAll('#collection-table .open-row')].at(-1)?.textContent === 'design 09999.TD4');
    const last = await page.locator('#collection-table tbody .open-row').last().boundingBox();
    const box = await page.locator('#table-scroll').boundingBox();
    assert.ok(last.y + last.height <= box.y + box.height + 1 && last.y >= box.y, 'the last row is in view');
    await page.waitForTimeout(200);
    assert.deepEqual(await page.evaluate(() => window.longTasks.filter((d) => d > 50)), []);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('keys, numbers and small screens', () => {
  test('views by keys the browser lets through and by arrow keys on the tabs, numbers in one format', async () => {
    // A German browser writes 7,70; the page writes 7.70 everywhere, as the
    // tool and the table do.
    const { page, context } = await openPage(1024, 800, { locale: 'de-DE' });
    assert.equal(await page.evaluate(() => (7.7).toLocaleString()), '7,7');
    await pick(page, file('gen', 'fast.TD4'));
    const selected = () => page.locator('[role=tab][aria-selected=true]').getAttribute('id');
    await page.keyboard.press('Control+5');
    assert.equal(await selected(), 'tab-plan');
    await page.keyboard.press('Control+1');
    assert.equal(await selected(), 'tab-statistics');
    const info = tool('info', file('gen', 'fast.TD4')).stdout.trimEnd().split('\n');
    assert.ok(info.some((l) => /\d\.\d/.test(l)), 'the statistics have decimals');
    assert.deepEqual((await page.locator('#stats-text').textContent()).split('\n').slice(0, info.length), info);

    // One tab stop for the tabs; the arrows, Home and End move among them.
    await page.locator('#tab-statistics').focus();
    const moves = [['ArrowRight', 'tab-preview'], ['ArrowRight', 'tab-plan'], ['End', 'tab-track'], ['ArrowRight', 'tab-editing'],
      ['ArrowLeft', 'tab-track'], ['Home', 'tab-editing']];
    for (const [key, tab] of moves) {
      await page.keyboard.press(key);
      assert.equal(await selected(), tab, key);
      assert.equal(await page.evaluate(() => document.activeElement.id), tab, key);
    }
    assert.deepEqual(await page.locator('[role=tab]').evaluateAll((tabs) => tabs.map((t) => t.tabIndex)), [0, -1, -1, -1, -1]);
    await context.close();
  });

  test('on a phone the tools are a menu and the design comes first', async () => {
    const { page, context } = await openPage(360, 740);
    await pick(page, file('real', 'wooden-simple.TD4'), file('real', 'wooden-simple.TP4'));
    assert.equal(await page.locator('#mirror').isVisible(), false);
    const top = (await page.locator('#ride-type').boundingBox()).y;
    assert.ok(top < 300, `the ride type list starts ${top} px down`);
    await page.locator('#tools-menu').click();
    assert.equal(await page.locator('#tools-menu').getAttribute('aria-expanded'), 'true');
    await page.locator('#mirror').click();
    assert.equal(await status(page), 'Mirror version done');
    await context.close();
  });

  test('a list too narrow for its entry writes it whole beneath, mark and all', async () => {
    const entry = 'Wooden Twister Roller Coaster (this design\'s)';
    for (const [width, written] of [[320, true], [1024, false]]) {
      const { page, context } = await openPage(width, 740);
      await pick(page, file('edited', 'loop.TD4'));
      await dialogText(page);
      await dialogText(page);
      assert.equal(await page.locator('#ride-type option:checked').textContent(), entry);
      assert.equal(await page.locator('#ride-type-whole').isVisible(), written, `${width} px`);
      if (written) assert.equal(await page.locator('#ride-type-whole').textContent(), entry);
      await context.close();
    }
  });
});
