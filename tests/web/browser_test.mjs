// The browser build in a real browser: Debian's Chromium, headless, driven
// through puppeteer-core, the site served from 127.0.0.1. Compares what the
// page shows and plays with what the headless backend and zerla-replay give
// for the same input, and prints a few figures on the way.
//
//   node tests/web/browser_test.mjs --site DIR --game DIR --tools DIR [--chromium PATH]
//
// Ends with "N passed, N failed"; the exit status is 1 when a check failed.
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const require = createRequire(path.join(root, 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const site = path.resolve(option('--site', 'build-web/site'));
const gameDir = path.resolve(option('--game', 'build/game'));
const toolsDir = path.resolve(option('--tools', 'build/tools'));
const chromium = option('--chromium', '/usr/bin/chromium');

const TitleFrame = 150;       // a title frame to compare, well before attract mode
const World = { Water: 0, Title: 3 };
const Demo = { Off: 0, Recording: 1, Playback: 2 };

// ---------------------------------------------------------------------------
// A static server of our own: the MIME types a module script and streaming
// WebAssembly need, nothing else.
const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.txt': 'text/plain; charset=utf-8', '.data': 'application/octet-stream',
};
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---------------------------------------------------------------------------
// The references, from the native tools in a scratch copy of the game folder
// (no player's files in it, as in a fresh browser).
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zerla-web-test-'));
fs.symlinkSync(path.join(gameDir, 'data.lzs'), path.join(scratch, 'data.lzs'));
fs.symlinkSync(path.join(gameDir, 'Data'), path.join(scratch, 'Data'));

function headlessTitleFrame(n) {
  const shots = path.join(scratch, 'shots');
  fs.mkdirSync(shots, { recursive: true });
  execFileSync(path.join(toolsDir, 'zerla-headless'), ['--frames', String(n + 1), '--shots', shots, '--every', String(n)],
    { cwd: scratch, stdio: ['ignore', 'ignore', 'pipe'] });
  const tga = fs.readFileSync(path.join(shots, `frame${String(n).padStart(6, '0')}.tga`));
  const pixels = new Uint16Array(320 * 240);
  for (let i = 0; i < pixels.length; i++) pixels[i] = tga[18 + 2 * i] | (tga[19 + 2 * i] << 8);
  return pixels;
}

function replay(demo) {
  const out = execFileSync(path.join(toolsDir, 'zerla-replay'), ['--turbo', '--data', scratch, demo],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  const m = /frames=(\d+) score=(\d+)/.exec(out);
  return { frames: Number(m[1]), score: Number(m[2]) };
}

// ---------------------------------------------------------------------------
const results = [];
const figures = [];
async function check(name, body) {
  try {
    const detail = await body();
    results.push(true);
    console.log(`PASS ${name}${detail ? ': ' + detail : ''}`);
  } catch (e) {
    results.push(false);
    console.log(`FAIL ${name}: ${e.message}`);
  }
}
function expect(ok, text) { if (!ok) throw new Error(text); }
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(page, expr, ms, what, ...args) {
  try {
    await page.waitForFunction(expr, { timeout: ms, polling: 50 }, ...args);
  } catch (e) {
    throw new Error(`${what} not within ${ms / 1000} s`);
  }
}
async function hold(page, code, ms = 150) {
  await page.keyboard.down(code);
  await sleep(ms);
  await page.keyboard.up(code);
}
const state = (page) => page.evaluate(() => window.zerlaTest.game());

const server = await serve(site);
const address = `http://127.0.0.1:${server.address().port}/`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zerla-web-profile-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 768 });
const errors = [];
page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
page.on('pageerror', (e) => errors.push(String(e)));
// A reload cuts what is still loading short (ERR_ABORTED): not the page's fault.
page.on('requestfailed', (r) => {
  const why = r.failure() ? r.failure().errorText : '';
  if (why !== 'net::ERR_ABORTED') errors.push(`request failed: ${r.url()} ${why}`);
});
page.on('response', (r) => { if (r.status() >= 400) errors.push(`HTTP ${r.status()}: ${r.url()}`); });
// The frame to keep is named before the page runs; a pretend gamepad in the
// standard layout, its buttons pressed from the test.
await page.evaluateOnNewDocument((n) => {
  window.zerlaCatchFrames = [n];
  window.zerlaCaught = {};
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
  window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons };
  navigator.getGamepads = () => [window.testPad];
}, TitleFrame);

try {
  await check('the page loads and shows the title picture', async () => {
    await page.goto(address, { waitUntil: 'load' });
    await until(page, () => window.zerlaTest && window.zerlaTest.flips() > 0, 30000, 'a first picture');
    const ms = await page.evaluate(() => window.zerlaTest.firstPictureMs());
    const s = await state(page);
    expect(s[0] === World.Title, `world ${s[0]}, not the title`);
    // Seen, not covered, and scaled by a whole step with crisp pixels.
    const shown = await page.evaluate(() => {
      const c = document.getElementById('screen'), r = c.getBoundingClientRect();
      return { top: document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === c,
        w: r.width, h: r.height, rendering: getComputedStyle(c).imageRendering };
    });
    expect(shown.top, 'something covers the picture');
    expect(shown.w % 320 === 0 && shown.w / 320 === shown.h / 240 && shown.w >= 640,
      `the picture is ${shown.w}x${shown.h}`);
    expect(['pixelated', 'crisp-edges'].includes(shown.rendering), `image-rendering ${shown.rendering}`);
    figures.push(`first title picture ${ms.toFixed(0)} ms after the page was opened`);
  });

  await check(`title frame ${TitleFrame} equals the headless backend's, pixel for pixel`, async () => {
    await until(page, (n) => window.zerlaCaught[n], 30000, `frame ${TitleFrame}`, TitleFrame);
    const rgba = await page.evaluate((n) => window.zerlaCaught[n], TitleFrame);
    const want = headlessTitleFrame(TitleFrame);
    let differ = 0, first = -1;
    for (let i = 0; i < want.length; i++) {
      const r = rgba[4 * i] >> 3, g = rgba[4 * i + 1] >> 3, b = rgba[4 * i + 2] >> 3;
      if (((r << 10) | (g << 5) | b) !== want[i]) {
        if (first < 0) first = i;
        differ++;
      }
    }
    expect(differ === 0, `${differ} pixels differ, the first at x=${first % 320} y=${Math.floor(first / 320)}`);
    return '76800 pixels equal';
  });

  // Figures, not checks: a shared machine says little about speed.
  {
    const t0 = Date.now();
    const f0 = await page.evaluate(() => window.zerlaTest.flips());
    const m0 = await page.metrics();
    await sleep(10000);
    const f1 = await page.evaluate(() => window.zerlaTest.flips());
    const m1 = await page.metrics();
    const seconds = (Date.now() - t0) / 1000;
    figures.push(`title: ${((f1 - f0) / seconds).toFixed(2)} frames a second over ${seconds.toFixed(1)} s, ` +
      `main thread ${((m1.TaskDuration - m0.TaskDuration) * 100 / seconds).toFixed(1)} % of a core`);
  }

  await check('the keys the game uses leave the page where it is', async () => {
    await page.focus('#screen');
    const scrollable = await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight);
    expect(scrollable, 'the page is too short to scroll at all');
    for (const key of ['ArrowDown', 'Space', 'PageDown', 'End', 'ArrowRight']) await hold(page, key, 60);
    const y = await page.evaluate(() => scrollY);
    expect(y === 0, `the page scrolled to ${y}`);
  });

  await check('Alt+Enter shows the picture on the whole screen and back', async () => {
    const enter = async () => {
      await page.keyboard.down('AltLeft');
      await hold(page, 'Enter', 60);
      await page.keyboard.up('AltLeft');
    };
    await enter();
    await until(page, () => document.fullscreenElement && document.fullscreenElement.id === 'box', 5000, 'full screen');
    await until(page, () => document.getElementById('screen').getBoundingClientRect().width ===
      320 * Math.floor(Math.min(innerWidth / 320, innerHeight / 240)), 5000, 'the picture filling the screen');
    await enter();
    await until(page, () => !document.fullscreenElement, 5000, 'the page again');
  });

  await check('D plays a built-in demo to the score and frame count zerla-replay gives', async () => {
    await page.focus('#screen');
    await hold(page, 'KeyD');
    await until(page, () => { const g = window.zerlaTest.game(); return g[5] === 2 && g[0] !== 3; }, 10000, 'a demo');
    const s = await state(page);
    // Which demo: the one whose header names this world and stage.
    const demos = ['level15.dmo', 'dj.dmo', 'level7.dmo'].map((n) => path.join(gameDir, 'Data', n));
    const demo = demos.find((d) => { const h = fs.readFileSync(d); return h[0] === s[0] && h[1] === s[1]; });
    expect(demo, `no built-in demo starts in world ${s[0]} stage ${s[1]}`);
    const want = replay(demo);
    await until(page, () => window.zerlaTest.game()[5] === 0, 180000, 'the end of the demo');
    const got = await state(page);
    expect(got[4] === want.frames && got[2] === want.score,
      `page: ${got[4]} frames, score ${got[2]}; zerla-replay: ${want.frames} frames, score ${want.score}`);
    return `${path.basename(demo)}: ${want.frames} frames, score ${want.score}`;
  });

  await check('sound runs and is not silent after the first key', async () => {
    await page.evaluate(() => window.zerlaTest.resetPeak());
    await until(page, () => window.zerlaTest.audioState() === 'running', 5000, 'a running audio context');
    await until(page, () => window.zerlaTest.peak() > 0.01, 5000, 'sound above -40 dB');
    return `peak ${(await page.evaluate(() => window.zerlaTest.peak())).toFixed(3)}`;
  });

  await check('1 starts a game', async () => {
    await until(page, () => window.zerlaTest.game()[0] === 3, 10000, 'the title');
    await hold(page, 'Digit1');
    await until(page, () => { const g = window.zerlaTest.game(); return g[0] === 0 && g[1] === 1 && g[4] > 20; },
      10000, 'stage 1 running');
    const t0 = Date.now(), m0 = await page.metrics(), f0 = await page.evaluate(() => window.zerlaTest.flips());
    await sleep(5000);
    const seconds = (Date.now() - t0) / 1000, m1 = await page.metrics();
    const f1 = await page.evaluate(() => window.zerlaTest.flips());
    figures.push(`stage 1 (standing): ${((f1 - f0) / seconds).toFixed(2)} frames a second, main thread ` +
      `${((m1.TaskDuration - m0.TaskDuration) * 100 / seconds).toFixed(1)} % of a core`);
    figures.push('effect latency: ' + await page.evaluate(() => window.zerlaTest.audioLatency()));
    await hold(page, 'Escape');
    await until(page, () => window.zerlaTest.game()[0] === 3, 10000, 'the title after Escape');
  });

  await check('the South button of a standard gamepad starts a game, the d-pad walks', async () => {
    await until(page, () => window.zerlaTest.game()[0] === 3, 10000, 'the title');
    const press = (i, on) => page.evaluate((b, v) => { window.testPad.buttons[b].pressed = v; }, i, on);
    await press(0, true);
    await sleep(150);
    await press(0, false);
    await until(page, () => { const g = window.zerlaTest.game(); return g[0] === 0 && g[4] > 20; }, 10000, 'stage 1');
    const x0 = await page.evaluate(() => window.zerlaTest.heroineX());
    await press(15, true);
    await sleep(1000);
    await press(15, false);
    const x1 = await page.evaluate(() => window.zerlaTest.heroineX());
    expect(x1 > x0, `the heroine stood at ${x0}, then at ${x1}`);
    await hold(page, 'Escape');
    await until(page, () => window.zerlaTest.game()[0] === 3, 10000, 'the title after Escape');
  });

  await check('the screenshot key offers the picture as a PNG download', async () => {
    const downloads = path.join(scratch, 'downloads');
    fs.mkdirSync(downloads, { recursive: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await until(page, () => window.zerlaTest.game()[0] === 3, 10000, 'the title');
    await hold(page, 'NumpadMultiply');
    const file = path.join(downloads, 'zerla-realms.png');
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await sleep(100);
    expect(fs.existsSync(file), 'no zerla-realms.png downloaded');
    const png = fs.readFileSync(file);
    expect(png.subarray(1, 4).toString() === 'PNG', 'not a PNG');
    const w = png.readUInt32BE(16), h = png.readUInt32BE(20);
    expect(w === 320 && h === 240, `${w}x${h}`);
  });

  await check('a recording saved in the browser survives a reload', async () => {
    await hold(page, 'KeyR');
    await hold(page, 'Digit1');
    await until(page, () => { const g = window.zerlaTest.game(); return g[5] === 1 && g[4] > 100; }, 15000,
      'a recorded stage');
    await hold(page, 'Escape');
    await until(page, () => window.zerlaTest.game()[0] === 3 && !window.zerlaTest.savesPending() &&
      window.zerlaTest.saved() > 0, 10000, 'the recording saved');
    const size = await page.evaluate(() => window.zerlaTest.fileSize('/save/zerla-realms/RECORD.DMO'));
    expect(size > 2, `RECORD.DMO has ${size} bytes`);
    await page.reload({ waitUntil: 'load' });
    await until(page, () => window.zerlaTest && window.zerlaTest.flips() > 0, 30000, 'the page again');
    const again = await page.evaluate(() => window.zerlaTest.fileSize('/save/zerla-realms/RECORD.DMO'));
    expect(again === size, `after the reload RECORD.DMO has ${again} bytes, before ${size}`);
    await page.focus('#screen');
    await hold(page, 'KeyU');
    await until(page, () => { const g = window.zerlaTest.game(); return g[5] === 2 && g[0] === 0; }, 10000,
      'the recording played back');
    return `${size} bytes kept`;
  });

  await check('a name entered in the hall of fame is still there after a reload', async () => {
    const file = '/save/zerla-realms/ZerlaRealms.hi';
    await until(page, () => window.zerlaTest.game()[0] === 3, 10000, 'the title');
    await hold(page, 'Digit1');
    await until(page, () => { const g = window.zerlaTest.game(); return g[0] === 0 && g[4] > 20; }, 10000, 'stage 1');
    await page.evaluate(() => window.zerlaTest.setScore(987650));
    // Give up every life: the last one ends the game and opens the name entry.
    for (let life = 0; life < 4; life++) {
      await hold(page, 'Delete');
      if (life < 3)
        await until(page, (lives) => { const g = window.zerlaTest.game(); return g[3] < lives && g[4] > 20; },
          15000, `life ${life + 2}`, 4 - life);
    }
    await until(page, () => window.zerlaTest.game()[6] === 987650, 20000, 'the name entry');
    for (const key of ['KeyW', 'KeyE', 'KeyB', 'Digit2', 'Digit3']) await hold(page, key);
    const saved = await page.evaluate(() => window.zerlaTest.saved());
    await hold(page, 'Enter');
    await until(page, (n) => window.zerlaTest.saved() > n && !window.zerlaTest.savesPending(), 10000,
      'the table saved', saved);
    await page.reload({ waitUntil: 'load' });
    await until(page, () => window.zerlaTest && window.zerlaTest.flips() > 0, 30000, 'the page again');
    const text = await page.evaluate((f) => window.zerlaTest.readText(f), file);
    expect(/WEB23/.test(text) && /987650/.test(text), `the table after the reload: ${JSON.stringify(text.slice(0, 200))}`);
    const best = await page.evaluate(() => window.zerlaTest.game()[6]);
    expect(best === 987650, `the game read ${best} as the best score`);
  });

  await check('a stage file given to the page is played in place of stage 1', async () => {
    // A built-in stage's source as a player's own: no stage number or length.
    const source = path.join(scratch, 'own.stage'), stage = path.join(scratch, 'own.lvl');
    const text = fs.readFileSync(path.join(root, 'content', 'stages', 'stage03.stage'), 'utf8');
    fs.writeFileSync(source, text.split('\n').filter((l) => !/^(stage|length|world) /.test(l)).join('\n'));
    execFileSync(path.join(toolsDir, 'zerla-stagec'), [source, '-o', stage], { stdio: ['ignore', 'ignore', 'pipe'] });
    const input = await page.$('#stage-file');
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), input.uploadFile(stage)]);
    await until(page, () => window.zerlaTest && window.zerlaTest.flips() > 0, 30000, 'the page again');
    expect((await state(page))[7] === 1, 'the game did not take the stage');
    expect(/own\.lvl/.test(await page.evaluate(() => window.zerlaTest.notes())), 'the page does not say so');
    await page.focus('#screen');
    await hold(page, 'Digit1');
    await until(page, () => { const g = window.zerlaTest.game(); return g[1] === 1 && g[4] > 20; }, 10000, 'the stage');
  });

  await check('a bad stage file gets the desktop\'s error', async () => {
    const bad = path.join(scratch, 'toolong.lvl');
    fs.writeFileSync(bad, Buffer.alloc(20000, 7));
    const input = await page.$('#stage-file');
    const before = errors.length;
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), input.uploadFile(bad)]);
    await until(page, () => window.zerlaTest && window.zerlaTest.ended(), 30000, 'the game ending');
    const text = await page.evaluate(() => window.zerlaTest.notes());
    expect(/Unable to load external level: \/stage\/toolong\.lvl/.test(text), `the page says: ${text}`);
    errors.splice(before);  // the refusal is meant
  });

  await check('settings asking for SID music play the XM music, with one note', async () => {
    const logs = [];
    const listen = (m) => { if (m.type() === 'log') logs.push(m.text()); };
    await page.reload({ waitUntil: 'load' });
    await until(page, () => window.zerlaTest && window.zerlaTest.flips() > 0, 30000, 'the page');
    // Rate 44100, no 2x, SID on, and a tune's path.
    await page.evaluate(() => {
      Module.FS.writeFile('/save/zerla-realms/ZerlaRealms.ini', new Uint8Array([0, 0, 1, ...new TextEncoder().encode('Data/zerla.sid')]));
    });
    await until(page, () => !window.zerlaTest.savesPending(), 10000, 'the settings saved');
    page.on('console', listen);
    await page.reload({ waitUntil: 'load' });
    await until(page, () => window.zerlaTest && window.zerlaTest.flips() > 0, 30000, 'the page again');
    await page.focus('#screen');
    await hold(page, 'ShiftLeft');
    await until(page, () => window.zerlaTest.audioState() === 'running' && window.zerlaTest.peak() > 0.01, 8000,
      'the title music');
    page.off('console', listen);
    const notes = logs.filter((t) => /SID music/.test(t));
    expect(notes.length === 1, `${notes.length} notes about SID music: ${JSON.stringify(logs)}`);
    await page.evaluate(() => Module.FS.unlink('/save/zerla-realms/ZerlaRealms.ini'));
  });

  await check('Escape on the title ends the game in a still picture', async () => {
    await page.reload({ waitUntil: 'load' });
    await until(page, () => window.zerlaTest && window.zerlaTest.flips() > 30, 30000, 'the title');
    expect((await state(page))[7] === 0, 'the bad stage is still there after a reload');
    await page.focus('#screen');
    await hold(page, 'Escape');
    await until(page, () => window.zerlaTest.ended(), 10000, 'the end');
    const f0 = await page.evaluate(() => window.zerlaTest.flips());
    const cpu0 = await page.metrics();
    await sleep(1000);
    const f1 = await page.evaluate(() => window.zerlaTest.flips());
    const cpu1 = await page.metrics();
    expect(f1 === f0, `${f1 - f0} frames after the end`);
    return `${((cpu1.TaskDuration - cpu0.TaskDuration) * 100).toFixed(1)} % of a core after the end`;
  });

  await check('a browser without WebAssembly is told so', async () => {
    const bare = await browser.newPage();
    await bare.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await bare.goto(address, { waitUntil: 'load' });
    const text = await bare.evaluate(() => document.getElementById('status').textContent);
    await bare.close();
    expect(/WebAssembly/.test(text), `the page says: ${text}`);
  });

  await check('the page logged no error', async () => {
    expect(errors.length === 0, errors.slice(0, 5).join(' | '));
  });
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(scratch, { recursive: true, force: true });
}

// Figures.
let raw = 0, packed = 0;
for (const name of fs.readdirSync(site)) {
  const bytes = fs.readFileSync(path.join(site, name));
  raw += bytes.length;
  packed += zlib.gzipSync(bytes, { level: 9 }).length;
}
figures.push(`site ${(raw / 1e6).toFixed(2)} MB, ${(packed / 1e6).toFixed(2)} MB gzip-compressed`);
for (const f of figures) console.log('figure: ' + f);

const passed = results.filter((r) => r).length;
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(results.length === passed ? 0 : 1);
