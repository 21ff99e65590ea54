// A small client of the Chrome DevTools protocol over --remote-debugging-pipe: the browser reads commands
// from its fd 3 and writes answers and events to its fd 4, one JSON message each, ended by a NUL byte.
// Every wait has a timeout, and the browser is killed when the client closes or the process exits.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const kDefaultTimeoutMs = 30000;

// A promise that rejects with `message` after `ms`, and the timer's cancel.
function withTimeout(promise, ms, message) {
    let timer;
    const timeout = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`${message} (timed out after ${ms} ms)`)), ms);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The browsers still running, killed if the process leaves without closing them.
const running = new Set();
process.on('exit', () => {
    for (const child of running) child.kill('SIGKILL');
});

export class Browser {
    // Starts the browser; `executable` defaults to RC_CHROMIUM or chromium-headless-shell.
    static async launch({ executable, extraArgs = [], timeoutMs = kDefaultTimeoutMs } = {}) {
        const exe = executable || process.env.RC_CHROMIUM || 'chromium-headless-shell';
        const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'rc-chromium-'));
        const args = [
            '--no-sandbox',
            '--use-angle=swiftshader',
            '--enable-unsafe-swiftshader',
            '--remote-debugging-pipe',
            `--user-data-dir=${userDataDir}`,
            '--no-first-run',
            '--no-default-browser-check',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--mute-audio',
            // The tests run many frames as fast as they can; a page in the background must not be slowed.
            '--disable-background-timer-throttling',
            '--disable-renderer-backgrounding',
            '--disable-backgrounding-occluded-windows',
            ...extraArgs,
            'about:blank',
        ];
        const child = spawn(exe, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
        running.add(child);
        const browser = new Browser(child, userDataDir);
        const started = new Promise((resolve, reject) => {
            child.once('error', (e) =>
                reject(new Error(`cannot start the browser '${exe}': ${e.message} (scripts/setup-deps web)`)),
            );
            child.once('spawn', resolve);
        });
        await withTimeout(started, timeoutMs, `starting '${exe}'`);
        const version = await browser.send('Browser.getVersion', {}, { timeoutMs });
        browser.version = version.product;
        return browser;
    }

    constructor(child, userDataDir) {
        this.child = child;
        this.userDataDir = userDataDir;
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = new Set();
        this.stderr = '';
        this.exited = false;
        this.exitPromise = new Promise((resolve) => child.once('exit', resolve));
        child.stderr.on('data', (d) => {
            this.stderr = (this.stderr + d.toString()).slice(-8000);
        });
        child.once('exit', (code, signal) => {
            this.exited = true;
            running.delete(child);
            const why = new Error(
                `the browser exited (${signal || `code ${code}`}); its last output:\n${this.stderr.trim()}`,
            );
            for (const { reject } of this.pending.values()) reject(why);
            this.pending.clear();
        });
        this.writer = child.stdio[3];
        this.writer.on('error', () => {});
        let buffered = Buffer.alloc(0);
        child.stdio[4].on('data', (chunk) => {
            buffered = Buffer.concat([buffered, chunk]);
            let end;
            while ((end = buffered.indexOf(0)) >= 0) {
                const text = buffered.subarray(0, end).toString('utf8');
                buffered = buffered.subarray(end + 1);
                this.dispatch(JSON.parse(text));
            }
        });
    }

    dispatch(message) {
        if (message.id !== undefined) {
            const waiter = this.pending.get(message.id);
            if (!waiter) return;
            this.pending.delete(message.id);
            if (message.error) {
                waiter.reject(new Error(`${waiter.method}: ${message.error.message} (${message.error.code})`));
            } else {
                waiter.resolve(message.result);
            }
            return;
        }
        for (const listener of [...this.listeners]) listener(message);
    }

    // Sends a command (to a page's session when `sessionId` is given) and resolves to its result.
    send(method, params = {}, { sessionId, timeoutMs = kDefaultTimeoutMs } = {}) {
        if (this.exited) return Promise.reject(new Error(`${method}: the browser is not running`));
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId) message.sessionId = sessionId;
        const answer = new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
        this.writer.write(JSON.stringify(message) + '\0');
        return withTimeout(answer, timeoutMs, method).finally(() => this.pending.delete(id));
    }

    // Calls `listener(message)` for every event; returns the function that removes it.
    onEvent(listener) {
        this.listeners.add(listener);
        return () => this.listeners.delete(listener);
    }

    // Opens a page in a browser context of its own: fresh storage, kept across its reloads.
    async newPage({ timeoutMs = kDefaultTimeoutMs } = {}) {
        const { browserContextId } = await this.send('Target.createBrowserContext', {}, { timeoutMs });
        const { targetId } = await this.send(
            'Target.createTarget',
            { url: 'about:blank', browserContextId },
            { timeoutMs },
        );
        const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true }, { timeoutMs });
        const page = new Page(this, { browserContextId, targetId, sessionId });
        await page.init(timeoutMs);
        return page;
    }

    async close() {
        if (!this.exited) {
            this.send('Browser.close', {}, { timeoutMs: 3000 }).catch(() => {});
            const closed = await Promise.race([this.exitPromise.then(() => true), sleep(3000).then(() => false)]);
            if (!closed) {
                this.child.kill('SIGKILL');
                await this.exitPromise;
            }
        }
        fs.rmSync(this.userDataDir, { recursive: true, force: true });
    }
}

// Console messages as text: the arguments of one console call joined by spaces, as the console shows them.
function consoleText(args) {
    return args
        .map((a) => {
            if (a.type === 'string') return a.value;
            if ('value' in a) return String(a.value);
            if ('unserializableValue' in a) return a.unserializableValue;
            return a.description ?? `[${a.type}]`;
        })
        .join(' ');
}

export class Page {
    constructor(browser, { browserContextId, targetId, sessionId }) {
        this.browser = browser;
        this.browserContextId = browserContextId;
        this.targetId = targetId;
        this.sessionId = sessionId;
        this.console = []; // {type, text}, in the order the page printed them
        this.errors = []; // uncaught exceptions of the page
        this.crashed = false;
        this.waiters = new Set();
        this.removeListener = browser.onEvent((m) => {
            if (m.sessionId !== sessionId) return;
            if (m.method === 'Runtime.consoleAPICalled') {
                this.console.push({ type: m.params.type, text: consoleText(m.params.args) });
            } else if (m.method === 'Runtime.exceptionThrown') {
                const d = m.params.exceptionDetails;
                this.errors.push(d.exception?.description || d.text);
            } else if (m.method === 'Inspector.targetCrashed') {
                this.crashed = true;
            }
            for (const waiter of [...this.waiters]) waiter(m);
        });
    }

    async init(timeoutMs) {
        await this.send('Page.enable', {}, timeoutMs);
        await this.send('Runtime.enable', {}, timeoutMs);
        await this.send('Inspector.enable', {}, timeoutMs).catch(() => {});
    }

    send(method, params = {}, timeoutMs = kDefaultTimeoutMs) {
        return this.browser.send(method, params, { sessionId: this.sessionId, timeoutMs });
    }

    // Resolves to the first event `method` of this page (matching `predicate`) after the call.
    waitForEvent(method, { predicate = () => true, timeoutMs = kDefaultTimeoutMs } = {}) {
        let remove;
        const seen = new Promise((resolve) => {
            const waiter = (m) => {
                if (m.method === method && predicate(m.params)) resolve(m.params);
            };
            this.waiters.add(waiter);
            remove = () => this.waiters.delete(waiter);
        });
        return withTimeout(seen, timeoutMs, `waiting for ${method}`).finally(remove);
    }

    // Loads `url` and waits for its load event; the console and errors start empty.
    async goto(url, timeoutMs = kDefaultTimeoutMs) {
        this.console = [];
        this.errors = [];
        const loaded = this.waitForEvent('Page.loadEventFired', { timeoutMs });
        const result = await this.send('Page.navigate', { url }, timeoutMs);
        if (result.errorText) {
            loaded.catch(() => {});
            throw new Error(`cannot open ${url}: ${result.errorText}`);
        }
        await loaded;
    }

    async reload(timeoutMs = kDefaultTimeoutMs) {
        this.console = [];
        this.errors = [];
        const loaded = this.waitForEvent('Page.loadEventFired', { timeoutMs });
        await this.send('Page.reload', { ignoreCache: true }, timeoutMs);
        await loaded;
    }

    // The value of a JavaScript expression (awaited when it is a promise); a thrown error is rethrown here.
    async evaluate(expression, timeoutMs = kDefaultTimeoutMs) {
        const r = await this.send(
            'Runtime.evaluate',
            { expression, awaitPromise: true, returnByValue: true },
            timeoutMs,
        );
        if (r.exceptionDetails) {
            const d = r.exceptionDetails;
            throw new Error(`${expression}: ${d.exception?.description || d.text}`);
        }
        return r.result.value;
    }

    // Polls `expression` until it is truthy and returns its value; on timeout the error names `what` and
    // the last value of `describe` (an expression that tells where the page stands).
    async waitFor(expression, { timeoutMs = kDefaultTimeoutMs, intervalMs = 50, what, describe } = {}) {
        const deadline = Date.now() + timeoutMs;
        for (;;) {
            if (this.crashed) throw new Error(`the page crashed while waiting for ${what || expression}`);
            const value = await this.evaluate(expression, Math.max(1000, deadline - Date.now()));
            if (value) return value;
            if (Date.now() >= deadline) {
                let state = '';
                if (describe) state = await this.evaluate(describe).catch((e) => e.message);
                throw new Error(
                    `timed out after ${timeoutMs} ms waiting for ${what || expression}` +
                        (state ? ` (${typeof state === 'string' ? state : JSON.stringify(state)})` : ''),
                );
            }
            await sleep(intervalMs);
        }
    }

    // A PNG of the page's viewport (or of `clip` in CSS pixels) as a Buffer.
    async screenshot({ clip, timeoutMs = kDefaultTimeoutMs } = {}) {
        const params = { format: 'png' };
        if (clip) params.clip = { ...clip, scale: 1 };
        const { data } = await this.send('Page.captureScreenshot', params, timeoutMs);
        return Buffer.from(data, 'base64');
    }

    // The viewport of a device: CSS size, pixel ratio, whether it is a phone (mobile viewport), and whether it
    // has a touch screen (as a phone has).
    async emulateDevice({ width, height, deviceScaleFactor = 1, mobile = false, touch = mobile }) {
        const landscape = width > height;
        await this.send('Emulation.setDeviceMetricsOverride', {
            width,
            height,
            deviceScaleFactor,
            mobile,
            screenWidth: width,
            screenHeight: height,
            screenOrientation: mobile
                ? { type: landscape ? 'landscapePrimary' : 'portraitPrimary', angle: landscape ? 90 : 0 }
                : undefined,
        });
        await this.send('Emulation.setTouchEmulationEnabled', { enabled: touch, maxTouchPoints: 5 });
    }

    // One touch event: type is touchStart, touchMove, touchEnd or touchCancel; `points` the touches still
    // down after it, each {id, x, y} in CSS pixels.
    touch(type, points) {
        const touchPoints = points.map(({ id, x, y }) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 }));
        return this.send('Input.dispatchTouchEvent', { type, touchPoints });
    }

    async close() {
        this.removeListener();
        await this.browser.send('Target.closeTarget', { targetId: this.targetId }).catch(() => {});
        await this.browser
            .send('Target.disposeBrowserContext', { browserContextId: this.browserContextId })
            .catch(() => {});
    }
}
