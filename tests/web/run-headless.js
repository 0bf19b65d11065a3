'use strict';
// Runs the site's own game (tumblewick.js + .wasm + .data) headless under Node, the way the
// desktop binary runs with --headless, and writes its trace to a host file.
//   node --no-experimental-fetch tests/web/run-headless.js SITE TRACE-OUT [game options]
// Files named after --input, --missions or --replay are copied into the game's memory file
// system first; the trace and the data folder live there too.
const fs = require('fs');
const path = require('path');

const [site, traceOut, ...options] = process.argv.slice(2);
if (!site || !traceOut) {
  console.error('usage: run-headless.js SITE TRACE-OUT [game options]');
  process.exit(2);
}
const siteDir = path.resolve(site);
const traceFile = path.resolve(traceOut);
const copied = [];
const args = ['--headless', '--data-dir', '/data', '--trace', '/trace.jsonl'];
for (let i = 0; i < options.length; ++i) {
  args.push(options[i]);
  if (['--input', '--missions', '--replay'].includes(options[i]) && i + 1 < options.length) {
    const host = path.resolve(options[++i]);
    const inGame = '/host-' + copied.length + '-' + path.basename(host);
    copied.push([host, inGame]);
    args.push(inGame);
  }
}

let status = 0;
let saved = false;
function saveTrace() {
  if (saved) return;
  saved = true;
  try {
    fs.writeFileSync(traceFile, Module.FS.readFile('/trace.jsonl'));
  } catch (e) {
    console.error('run-headless: no trace was written: ' + e);
    status = status || 1;
  }
}
global.Module = {
  preRun: [() => {
    for (const [host, inGame] of copied) Module.FS.writeFile(inGame, fs.readFileSync(host));
  }],
  postRun: [saveTrace],
  print: (line) => console.log(line),
  printErr: (line) => console.error(line),
  // The game ends its process once everything is saved; the exception unwinds the wasm.
  quit: (code, toThrow) => {
    status = code;
    saveTrace();
    throw toThrow;
  },
};
// The game reads its arguments, and its packed files, as a Node program would.
process.argv = [process.argv[0], path.join(siteDir, 'tumblewick.js'), ...args];
process.chdir(siteDir);
// Run as a page's script, so that it finds the Module above; Node's own require and folder
// names are what its Node branch asks for.
const script = path.join(siteDir, 'tumblewick.js');
global.require = require;
global.__dirname = siteDir;
global.__filename = script;
require('vm').runInThisContext(fs.readFileSync(script, 'utf8'), { filename: script });
process.on('exit', () => { process.exitCode = status; });
