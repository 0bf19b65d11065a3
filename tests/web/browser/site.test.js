'use strict';
// The site in Debian's chromium, driven through playwright-core: what a phone player does,
// checked through the game's own trace lines (?trace sends them to the console).
//   SITE=build/web/site SHOTS=build/web/shots node --test tests/web/browser/site.test.js
const { test: nodeTest, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');

const SITE = path.resolve(process.env.SITE || 'build/web/site');
const SHOTS = path.resolve(process.env.SHOTS || 'build/web/shots');
const CANVAS = { w: 540, h: 960 };
// Centres and corners of the game's controls on its 540x960 canvas.
const AT = {
  play: [270, 704],             // the menu's Play button
  briefingPlay: [270, 624],     // the briefing's Play
  introPlay: [270, 664],        // an introduction page's Tap to play
  settings: [508, 34],          // the settings button, near the top right corner
  minus: [66, 930],             // the level entry's minus, near the bottom left corner
};
const PHONE = {
  viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true,
  hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
             'Chrome/156.0.0.0 Mobile Safari/537.36',
};

// Every test with a limit, so that a page that never shows a line fails instead of hanging.
function test(name, fn, timeout = 90000) {
  return nodeTest(name, { timeout }, fn);
}

let browser;
let site;
const state = { dir: SITE, noStore: false };
const profiles = [];

before(async () => {
  site = await serve(state);
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  fs.mkdirSync(SHOTS, { recursive: true });
});

after(async () => {
  await browser.close();
  site.server.closeAllConnections();  // the browser's kept-alive sockets would hold the run
  site.server.close();
  for (const dir of profiles) fs.rmSync(dir, { recursive: true, force: true });
});

// A page with its trace lines and errors collected.
async function open(context, query = '?trace') {
  const page = await context.newPage();
  const lines = [];
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'log') lines.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(site.url + query);
  return { page, lines, errors };
}

// Waits for a trace line that has every field of `want`; returns it parsed.
async function line(run, want, timeout = 20000) {
  const end = Date.now() + timeout;
  for (let seen = 0; ; ) {
    for (; seen < run.lines.length; ++seen) {
      let j;
      try { j = JSON.parse(run.lines[seen]); } catch { continue; }
      if (Object.entries(want).every(([k, v]) => j[k] === v)) return j;
    }
    if (Date.now() > end) {
      assert.fail('no trace line ' + JSON.stringify(want) + ' in ' + timeout + ' ms; last lines:\n' +
                  run.lines.slice(-8).join('\n'));
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Taps a point of the game's canvas where the player sees it.
async function tap(run, [x, y]) {
  const box = await run.page.locator('#canvas').boundingBox();
  const px = box.x + (x / CANVAS.w) * box.width;
  const py = box.y + (y / CANVAS.h) * box.height;
  if (await run.page.evaluate(() => navigator.maxTouchPoints > 0)) {
    await run.page.touchscreen.tap(px, py);
  } else {
    await run.page.mouse.click(px, py);
  }
}

// The menu is up and its two-second cover over the buttons has gone.
async function menu(run) {
  await line(run, { event: 'scene', name: 'MainMenu' });
  await run.page.waitForTimeout(2600);
}

async function persistentProfile() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tw-profile-'));
  profiles.push(dir);
  return dir;
}

// The stored settings as the game wrote them to IndexedDB (through the data folder).
async function storedSettings(page) {
  const files = await page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('/data');
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const out = {};
      const store = req.result.transaction('FILE_DATA').objectStore('FILE_DATA');
      const all = store.openCursor();
      all.onsuccess = () => {
        const c = all.result;
        if (!c) return resolve(out);
        if (c.value.contents) out[c.key] = Array.from(c.value.contents);
        c.continue();
      };
    };
  }));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tw-idb-'));
  try {
    // The file and its log; not the log's index, which SQLite makes again from the log.
    for (const [key, bytes] of Object.entries(files)) {
      if (key === '/data/settings.db' || key === '/data/settings.db-wal') {
        fs.writeFileSync(path.join(dir, path.basename(key)), Buffer.from(bytes));
      }
    }
    if (!fs.existsSync(path.join(dir, 'settings.db'))) return {};
    const text = execFileSync('sqlite3', [path.join(dir, 'settings.db'),
                                          'SELECT key, value FROM settings'], { encoding: 'utf8' });
    return Object.fromEntries(text.trim().split('\n').filter(Boolean)
      .map((l) => l.split('|')).map(([k, v]) => [k, Number(v)]));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('the menu appears, drawn, with its scene line, and the page logs no error', async () => {
  const context = await browser.newContext(PHONE);
  const run = await open(context);
  await menu(run);
  const shot = await run.page.screenshot({ path: path.join(SHOTS, 'phone-menu.png') });
  // A blank or one-colour page packs to a few kilobytes; the menu's art does not.
  assert.ok(shot.length > 40000, 'the screenshot is ' + shot.length + ' bytes: blank?');
  assert.deepEqual(run.errors, []);
  await context.close();
});

// From the menu into level 1's run, by taps as a player makes them: the menu's Play, the
// briefing's, then the introduction page's.
async function playLevelOne(run) {
  await tap(run, AT.play);
  await line(run, { event: 'button', name: 'Tap_To_Play_Button' });
  await line(run, { event: 'scene', name: 'Scene with downsize images' });
  await run.page.waitForTimeout(800);
  await tap(run, AT.briefingPlay);
  await line(run, { event: 'button', name: 'InGame_Play_Button' });
  await run.page.waitForTimeout(800);
  await tap(run, AT.introPlay);
  await line(run, { event: 'button', name: 'Tap_To_Play_1' });
}

test('taps on the menu and the introduction start a run, which ends with its end panel',
  async () => {
    const context = await browser.newContext(PHONE);
    const run = await open(context, '?trace&seed=7');
    await menu(run);
    await playLevelOne(run);
    await line(run, { event: 'game_over' }, 30000);
    await line(run, { event: 'panel', name: 'Mission_Finished_GUI_Panel', shown: true });
    await run.page.screenshot({ path: path.join(SHOTS, 'phone-end.png') });
    assert.deepEqual(run.errors, []);
    await context.close();
  });

test('a hidden page pauses the run', async () => {
  const context = await browser.newContext(PHONE);
  const run = await open(context, '?trace&seed=7');
  await menu(run);
  await playLevelOne(run);
  // The tab goes to the background (the page keeps drawing here, so the pause is seen).
  await run.page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await line(run, { event: 'panel', name: 'Pause_Pannel', shown: true });
  assert.deepEqual(run.errors, []);
  await context.close();
});

test('the back button is the game\'s Back: it opens the quit confirmation', async () => {
  const context = await browser.newContext(PHONE);
  const run = await open(context);
  await menu(run);
  await tap(run, [270, 500]);  // a touch on nothing: browsers only keep history after one
  await run.page.waitForTimeout(200);
  await run.page.goBack({ waitUntil: 'commit' }).catch(() => {});
  await line(run, { event: 'panel', name: 'Quit_Pannel', shown: true });
  assert.ok(run.page.url().startsWith(site.url), 'the page was left: ' + run.page.url());
  await context.close();
});

for (const [name, options] of [
  ['DPR 1 portrait', { viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 }],
  ['DPR 3 portrait', { viewport: { width: 393, height: 852 }, deviceScaleFactor: 3 }],
  ['DPR 1 landscape', { viewport: { width: 960, height: 540 }, deviceScaleFactor: 1 }],
  ['DPR 3 landscape', { viewport: { width: 852, height: 393 }, deviceScaleFactor: 3 }],
]) {
  test('taps near the corners trace their buttons at ' + name, async () => {
    const context = await browser.newContext({ ...options, isMobile: true, hasTouch: true });
    const run = await open(context);
    await menu(run);
    await tap(run, AT.minus);
    await line(run, { event: 'button', name: 'Minus_Button' });
    await tap(run, AT.settings);
    await line(run, { event: 'button', name: 'Settings_Button' });
    if (name === 'DPR 3 landscape') {
      await run.page.screenshot({ path: path.join(SHOTS, 'landscape-settings.png') });
    }
    assert.deepEqual(run.errors, []);
    await context.close();
  });
}

test('the level and the best survive a reload and a closed and reopened browser', async () => {
  const profile = await persistentProfile();
  let context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', args: ['--no-sandbox'], ...PHONE });
  // Until every write is in browser storage (half a second apart; more on a loaded machine).
  async function settled(page, want) {
    const started = Date.now();
    let saved = await storedSettings(page);
    while (Object.entries(want).some(([k, v]) => saved[k] !== v) && Date.now() - started < 4000) {
      await page.waitForTimeout(100);
      saved = await storedSettings(page);
    }
    return saved;
  }
  // Level 5 stored as winning would; then the bot plays endless (the level becomes endless's
  // 100) and sets a best.
  let run = await open(context, '?trace&level=5');
  await line(run, { event: 'scene', name: 'Scene with downsize images' });
  assert.equal((await settled(run.page, { Current_Level: 4 })).Current_Level, 4);
  await run.page.close();
  run = await open(context, '?trace&seed=7&level=endless&bot&skill=0');
  const over = await line(run, { event: 'game_over' }, 150000);
  assert.ok(over.score > 0, 'the bot scored nothing');
  const saved = await settled(run.page, { HighScore: over.score, Current_Level: 100 });
  assert.equal(saved.HighScore, over.score);
  assert.equal(saved.Current_Level, 100);
  await run.page.reload();
  await line(run, { event: 'scene', name: 'Scene with downsize images' });
  assert.equal((await storedSettings(run.page)).HighScore, over.score);
  await context.close();
  context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', args: ['--no-sandbox'], ...PHONE });
  run = await open(context);
  await menu(run);
  const kept = await storedSettings(run.page);
  assert.equal(kept.Current_Level, 100);
  assert.equal(kept.HighScore, over.score);
  await context.close();
}, 280000);

test('two tabs keep the higher level: the second waits for the first', async () => {
  const context = await browser.newContext(PHONE);
  const first = await open(context, '?trace&level=9');
  await line(first, { event: 'scene', name: 'Scene with downsize images' });
  const second = await open(context);
  await second.page.waitForTimeout(1500);
  assert.equal(second.lines.length, 0, 'the second tab started while the first held the data');
  assert.match(await second.page.locator('#notice').innerText(), /another tab/);
  await first.page.waitForTimeout(1200);  // its level is saved within a second
  await first.page.close({ runBeforeUnload: true });
  // The second tab starts from what the first saved, and what it saves keeps it.
  await menu(second);
  assert.equal((await storedSettings(second.page)).Current_Level, 8);
  await context.close();
});

test('where the browser refuses storage the game plays on and says so once', async () => {
  const context = await browser.newContext(PHONE);
  // As in a private window that offers no IndexedDB.
  await context.addInitScript(() => { delete window.indexedDB; });
  const run = await open(context);
  await menu(run);
  const notice = run.page.locator('#notice');
  assert.match(await notice.innerText(), /progress will not be kept/);
  await tap(run, AT.play);
  await line(run, { event: 'button', name: 'Tap_To_Play_Button' });
  await context.close();
});

test('offline, a reload starts the game from the service worker alone', async () => {
  state.noStore = true;
  try {
    const context = await browser.newContext(PHONE);
    const run = await open(context);
    await menu(run);
    await run.page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    const fromNetwork = [];
    run.page.on('response', (r) => { if (!r.fromServiceWorker()) fromNetwork.push(r.url()); });
    run.lines.length = 0;
    await run.page.reload();
    await line(run, { event: 'scene', name: 'MainMenu' });
    assert.deepEqual(fromNetwork, []);
    await context.close();
  } finally {
    state.noStore = false;
  }
});

test('a rebuilt site replaces every file at the next start', async () => {
  const rebuilt = fs.mkdtempSync(path.join(os.tmpdir(), 'tw-rebuilt-'));
  profiles.push(rebuilt);
  fs.cpSync(SITE, rebuilt, { recursive: true });
  // Another build: a changed script and the worker's version, as scripts/build-web makes it.
  fs.appendFileSync(path.join(rebuilt, 'page.js'), '\n// rebuilt\n');
  const sw = fs.readFileSync(path.join(rebuilt, 'sw.js'), 'utf8')
    .replace(/const VERSION = '[^']*'/, "const VERSION = 'rebuilt'");
  fs.writeFileSync(path.join(rebuilt, 'sw.js'), sw);
  const context = await browser.newContext(PHONE);
  state.log = [];
  try {
    let run = await open(context);
    await menu(run);
    await run.page.evaluate(() => navigator.serviceWorker.ready);
    state.log.push('--- rebuilt');
    state.dir = rebuilt;
    await run.page.close();
    run = await open(context);  // the old build starts, and fetches the new worker
    await line(run, { event: 'scene', name: 'MainMenu' });
    // Once this page has every file, the new worker takes over and drops the old cache.
    // The browser's own look for a new worker at this start (page.js asks for it too, but
    // headless Chromium does not always run it within the test's time).
    await run.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const end = Date.now() + 20000;
    while ((await run.page.evaluate(async () => (await caches.keys()).join())) !==
           'tumblewick-rebuilt') {
      assert.ok(Date.now() < end, 'the new build never took over:\n' + state.log.join('\n'));
      await run.page.waitForTimeout(200);
    }
    await run.page.close();
    run = await open(context);
    await line(run, { event: 'scene', name: 'MainMenu' });
    const served = await run.page.evaluate(async () => {
      const keys = await caches.keys();
      const cache = await caches.open('tumblewick-rebuilt');
      const urls = (await cache.keys()).map((r) => r.url);
      const hit = await cache.match(new URL('page.js', location.href).href);
      return { keys, urls, script: hit ? await hit.text() : '',
               live: await (await fetch('page.js')).text() };
    });
    assert.deepEqual(served.keys, ['tumblewick-rebuilt'], (state.log || []).join('\n'));
    assert.equal(served.urls.length, 10, served.urls.join(' '));
    assert.match(served.script, /\/\/ rebuilt/);
    assert.match(served.live, /\/\/ rebuilt/);
    await context.close();
  } finally {
    state.dir = SITE;
  }
});

test('Chromium finds the site installable', async () => {
  // Not in a throwaway context: Chromium installs nothing from an incognito window.
  const context = await chromium.launchPersistentContext(await persistentProfile(), {
    executablePath: '/usr/bin/chromium', args: ['--no-sandbox'], ...PHONE });
  const run = await open(context);
  await menu(run);
  await run.page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await context.newCDPSession(run.page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  await context.close();
});

test('the first visit transfers at most 2.5 MB, compressed', async () => {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });  // a first visit
  const bytes = new Map();
  cdp.on('Network.responseReceived', (e) => bytes.set(e.requestId, { url: e.response.url, n: 0 }));
  cdp.on('Network.loadingFinished', (e) => {
    if (bytes.has(e.requestId)) bytes.get(e.requestId).n = e.encodedDataLength;
  });
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(site.url + '?trace');
  await page.waitForFunction(() => document.readyState === 'complete');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(2000);
  const total = [...bytes.values()].reduce((sum, r) => sum + r.n, 0);
  const list = [...bytes.values()].map((r) => '  ' + r.url.replace(site.url, '') + ' ' + r.n);
  console.log('first visit: ' + total + ' bytes\n' + list.join('\n'));
  assert.ok(total <= 2.5e6, 'the first visit took ' + total + ' bytes');
  await context.close();
});
