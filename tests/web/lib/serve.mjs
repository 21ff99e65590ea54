// A static server for the page's folder on 127.0.0.1 and a free port, for the browser tests.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.ico': 'image/x-icon',
};

// Resolves to {url, close()} once listening.
export function serveFolder(root) {
    const server = http.createServer((req, res) => {
        const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
        const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
        if (!file.startsWith(root + path.sep)) {
            res.writeHead(403).end();
            return;
        }
        fs.stat(file, (err, st) => {
            if (err || !st.isFile()) {
                res.writeHead(404, { 'Content-Type': 'text/plain' }).end(`not found: ${name}\n`);
                return;
            }
            res.writeHead(200, {
                'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                'Content-Length': st.size,
                'Cache-Control': 'no-cache',
            });
            fs.createReadStream(file).pipe(res);
        });
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            resolve({
                url: `http://127.0.0.1:${port}/`,
                close: () =>
                    new Promise((done) => {
                        server.close(done);
                        server.closeAllConnections();
                    }),
            });
        });
    });
}
