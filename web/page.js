'use strict';
// The page around the game: fits the canvas, keeps the data folder in the browser's storage,
// passes the address's options to the game, and makes the browser's back, visibility and
// sound behave as the game expects. Loaded before tumblewick.js, which reads `Module`.
(function () {
  const DATA = '/data';
  const SYNC_MS = 500;  // a committed write reaches the browser's storage within a second
  const LOCK = 'tumblewick-data';
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const notice = document.getElementById('notice');
  const params = new URLSearchParams(location.search);

  // --- The canvas: the largest 9:16 box inside the safe area, centred, in CSS pixels. SDL
  // sizes its drawing buffer from this box times the device pixel ratio.
  function fit() {
    const w = stage.clientWidth;
    const h = stage.clientHeight;
    let cw = w;
    let ch = (w * 16) / 9;
    if (ch > h) {
      ch = h;
      cw = (h * 9) / 16;
    }
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = (w - cw) / 2 + 'px';
    canvas.style.top = (h - ch) / 2 + 'px';
  }
  fit();
  // Registered before SDL's own resize handler, which then reads the new size.
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);

  // --- Messages on the page. The storage warning is said once.
  let warned = false;
  function show(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }
  function warnNotKept(why) {
    if (warned) return;
    warned = true;
    console.warn('tumblewick: browser storage refused: ' + why);
    show('This browser window does not keep data: your progress will not be kept.');
    setTimeout(() => { if (notice.textContent.startsWith('This browser window')) show(''); }, 8000);
  }

  // --- The game's options from the address: ?trace sends each trace line to the console,
  // ?seed=5 is --seed 5, ?autoplay is --autoplay.
  const args = ['--assets', '/assets', '--data-dir', DATA];
  for (const [key, value] of params) {
    if (!/^[a-z][a-z0-9-]*$/.test(key)) continue;
    if (key === 'trace' && value === '') {
      args.push('--trace', '/dev/stdout');
    } else {
      args.push('--' + key);
      if (value !== '') args.push(value);
    }
  }

  // --- The data folder: IndexedDB behind the game's file system, synced after every save.
  let storageOk = true;
  let syncing = false;
  let again = false;
  let started = false;
  function sync() {
    if (!started || !storageOk) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    const done = (err) => {
      syncing = false;
      if (err) {
        storageOk = false;
        warnNotKept(String(err && (err.message || err.name || err)));
        return;
      }
      if (again) {
        again = false;
        sync();
      }
    };
    try {
      Module.FS.syncfs(false, done);
    } catch (e) {
      done(e);
    }
  }

  // One tab holds the data folder at a time, so a tab never writes an older level or best
  // over another's: a second tab waits, and starts with what the first one saved.
  function holdData() {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve();
    return new Promise((resolve) => {
      navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
        if (lock) {
          resolve();
          return new Promise(() => {});  // held while the page lives
        }
        show('Tumblewick is open in another tab. It starts here when that tab is closed.');
        return navigator.locks.request(LOCK, () => {
          show('');
          resolve();
          return new Promise(() => {});
        });
      }).catch(() => resolve());
    });
  }

  function mountData() {
    const fs = Module.FS;
    fs.mkdir(DATA);
    fs.mount(fs.filesystems.IDBFS, {}, DATA);
    Module.addRunDependency('tumblewick-data');
    const loaded = (err) => {
      if (err) {
        storageOk = false;
        warnNotKept(String(err && (err.message || err.name || err)));
      }
      started = true;
      Module.removeRunDependency('tumblewick-data');
    };
    holdData().then(() => {
      // Without IndexedDB (some private windows) the folder stays in memory only.
      if (!window.indexedDB) {
        loaded('no IndexedDB');
        return;
      }
      try {
        fs.syncfs(true, loaded);
      } catch (e) {
        loaded(e);
      }
    });
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().catch(() => {});
    }
  }
  setInterval(sync, SYNC_MS);
  window.addEventListener('pagehide', sync);

  // --- Sound: browsers start it at the first touch (SDL resumes its audio context then);
  // it stops while the page is hidden.
  function audio() {
    const sdl = Module.SDL2;
    return sdl && sdl.audioContext ? sdl.audioContext : null;
  }
  document.addEventListener('visibilitychange', () => {
    const ctx = audio();
    if (document.visibilityState === 'hidden') {
      sync();
      if (ctx && ctx.state === 'running') ctx.suspend();
    } else if (ctx && ctx.state === 'suspended' && navigator.userActivation &&
               navigator.userActivation.hasBeenActive) {
      ctx.resume();
    }
  });

  // --- Back: the browser's back button and Android's back gesture are the game's Back key.
  // An entry of our own sits on the history; going back from it presses Escape in the game
  // and puts the entry back at the next touch (browsers skip entries pushed without one).
  let armed = false;
  function arm() {
    if (armed) return;
    armed = true;
    history.pushState({ tumblewick: 'play' }, '');
  }
  function pressBack() {
    for (const type of ['keydown', 'keyup']) {
      window.dispatchEvent(new KeyboardEvent(type, {
        key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true, cancelable: true,
      }));
    }
  }
  window.addEventListener('popstate', () => {
    if (!armed) return;
    armed = false;
    pressBack();
  });
  for (const type of ['pointerdown', 'touchstart', 'keydown']) {
    window.addEventListener(type, (e) => { if (e.isTrusted) arm(); }, { capture: true, passive: true });
  }
  // No long-press menu or double-tap zoom where the browser ignores the CSS.
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  // --- A new build: the service worker caches the whole site under the build's version, and
  // the new one takes over once this page has loaded every file it needs.
  function takeNewVersion(reg) {
    const hand = (w) => { if (w) w.postMessage('activate'); };
    reg.update().catch(() => {});  // look for a new build at every start (offline: none)
    hand(reg.waiting);
    reg.addEventListener('updatefound', () => {
      const w = reg.installing;
      if (w) w.addEventListener('statechange', () => { if (w.state === 'installed') hand(w); });
    });
  }
  let registration = null;
  let mainReturned = false;
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').then((reg) => {
      registration = reg;
      if (Module.calledRun) takeNewVersion(reg);
    }).catch((err) => console.warn('tumblewick: no offline copy: ' + err));
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [mountData],
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    onRuntimeInitialized: () => { if (registration) takeNewVersion(registration); },
    // The game ends its process once everything is saved (the window was closed, --frames
    // ran out): the page stays, and says so.
    // (main itself returns at once, leaving the frames to the browser: not an end.)
    quit: (status, toThrow) => {
      if (status !== 0 || mainReturned) Module.onGameEnd(status);
      throw toThrow;
    },
    postRun: [() => { mainReturned = true; }],
    onGameEnd: (status) => {
      sync();
      show(status === 0 ? 'The game has ended. Reload the page to play again.'
                        : 'The game stopped (status ' + status + '). Reload the page to play again.');
    },
  };
})();
