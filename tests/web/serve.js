'use strict';
// A small static server for the site, on 127.0.0.1 only: compressed as a real host would
// serve it (gzip when asked), with the right types for wasm and the manifest.
//   node tests/web/serve.js [SITE] [--port N] [--no-store]
// --no-store sends Cache-Control: no-store, so only the service worker can answer offline.
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.json': 'application/json',
};

// Serves `state.dir` (changeable, so a test can swap in a rebuilt site); resolves to the
// server with its address.
function serve(state, port = 0) {
  const packed = new Map();  // file -> [mtime, gzipped]: compressed once per version
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (state.log) state.log.push(req.url + ' from ' + state.dir);
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(state.dir, path.normalize(name).replace(/^([/\\.])+/, ''));
    if (!file.startsWith(path.resolve(state.dir) + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const etag = '"' + require('crypto').createHash('sha1').update(body).digest('hex') + '"';
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': state.noStore ? 'no-store' : 'no-cache',
      };
      if (!state.noStore) {
        headers.ETag = etag;
        if (req.headers['if-none-match'] === etag) {
          res.writeHead(304, headers).end();
          return;
        }
      }
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && !file.endsWith('.png')) {
        const mtime = fs.statSync(file).mtimeMs;
        const hit = packed.get(file);
        if (!hit || hit[0] !== mtime || hit[2] !== body.length) {
          packed.set(file, [mtime, zlib.gzipSync(body, { level: 9 }), body.length]);
        }
        body = packed.get(file)[1];
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise((resolve) => {
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: 'http://127.0.0.1:' + server.address().port + '/' });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  const state = { dir: path.resolve(args.find((a) => !a.startsWith('--')) || 'build/web/site'),
                  noStore: args.includes('--no-store') };
  const at = args.indexOf('--port');
  serve(state, at >= 0 ? Number(args[at + 1]) : 8080).then(({ url }) => {
    console.log('serving ' + state.dir + ' at ' + url);
  });
}
