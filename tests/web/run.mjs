#!/usr/bin/env node
// The browser tests: the web build's page (build/web) served on 127.0.0.1 and driven in headless Chromium
// through the DevTools protocol. One line of result per test, then "N passed, N failed"; exit 1 on a failure.
//
//   node tests/web/run.mjs [--web-dir DIR] [--native BIN] [--only REGEX] [--list]
//
// --native is the desktop build's rocketcity (default build/release/rocketcity, or RC_NATIVE_BIN): the
// transcripts and the frame time are compared with it. RC_CHROMIUM names the browser
// (chromium-headless-shell), RC_WEB_TEST_TIMEOUT the seconds a scene's autoplay run may take (300).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { Browser } from './lib/cdp.mjs';
import { decodePng } from './lib/png.mjs';
import { serveFolder } from './lib/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');

// --- Options ---------------------------------------------------------------------------------------------
const options = {
    webDir: path.join(root, 'build/web'),
    native: process.env.RC_NATIVE_BIN || path.join(root, 'build/release/rocketcity'),
    only: null,
    list: false,
};
for (let i = 2; i < process.argv.length; i++) {
    const arg = process.argv[i];
    const value = () => {
        if (i + 1 >= process.argv.length) usage(`${arg} needs a value`);
        return process.argv[++i];
    };
    if (arg === '--web-dir') options.webDir = path.resolve(value());
    else if (arg === '--native') options.native = path.resolve(value());
    else if (arg === '--only') options.only = new RegExp(value());
    else if (arg === '--list') options.list = true;
    else usage(`unknown argument '${arg}'`);
}
function usage(message) {
    console.error(`run.mjs: ${message}\nusage: node tests/web/run.mjs [--web-dir DIR] [--native BIN] [--only REGEX] [--list]`);
    process.exit(2);
}
const sceneTimeoutMs = 1000 * Number(process.env.RC_WEB_TEST_TIMEOUT || 300);
if (!(sceneTimeoutMs > 0)) usage(`RC_WEB_TEST_TIMEOUT must be a positive number of seconds, not '${process.env.RC_WEB_TEST_TIMEOUT}'`);

const kScenes = ['boot', 'menu', 'mission', 'mission-distance', 'mission-2d', 'shop', 'designer', 'demo', 'screenshots', 'sample'];
const kSeed = '1';
const kClock = '2026-12-23T10:00:00Z';
// The screen both sides of a transcript comparison play on (the native run's --screen, the page's viewport).
const kTranscriptScreen = '640x400';
const kPageFiles = ['index.html', 'rocketcity.js', 'rocketcity.wasm', 'rocketcity.data'];
// Budgets (docs/performance.md, "The browser build").
const kGzipBudgetBytes = 8 * 1000 * 1000;
const kFirstFrameBudgetMs = 3000;
const kFirstFrameMargin = 1.5; // software GL on a shared machine: the test fails only past budget x margin
const kFrameTimeBudgetRatio = 1.5;

// --- Transcripts -----------------------------------------------------------------------------------------
// The renderer's own lines: its name, and its warnings about what it draws (a sprite without an image). A
// native autoplay run draws nothing unless something asks for pictures, so it has none of them.
const kRendererLine = /^\[t=[0-9.]+ f=[0-9]+\] (info: Drawing with the .* renderer on |warning: renderer: )/;
const kExitLine = /^rocketcity: exit (-?[0-9]+)$/;

// What is compared of a transcript: the lines without the renderer's own, and the data folder's path
// (which differs by machine and by platform) written as DATA.
function normalise(lines) {
    return lines
        .filter((l) => !kRendererLine.test(l))
        .map((l) => l.replace(/(Took screenshot to: ).*?(\/screenshots\/)/, '$1DATA$2'));
}

// The first line where two transcripts differ, or null: {index, native, browser} (undefined past an end).
function firstDifference(native, browser) {
    for (let i = 0; i < Math.max(native.length, browser.length); i++) {
        if (native[i] !== browser[i]) return { index: i, native: native[i], browser: browser[i] };
    }
    return null;
}

// The known differences: "SCENE | first differing native line" (or "SCENE | (end)"); # starts a comment.
function readKnownDifferences(file) {
    const known = new Map();
    if (!fs.existsSync(file)) return known;
    fs.readFileSync(file, 'utf8')
        .split('\n')
        .forEach((raw, n) => {
            const line = raw.trim();
            if (!line || line.startsWith('#')) return;
            const bar = line.indexOf(' | ');
            if (bar < 0) throw new Error(`${file}:${n + 1}: expected "SCENE | native line", got '${line}'`);
            known.set(line.slice(0, bar).trim(), line.slice(bar + 3));
        });
    return known;
}
const knownDifferencesFile = path.join(here, 'known-differences.txt');

// The native run of a scene (stdout and stderr in one stream, as a terminal shows them), with its exit line.
const nativeRuns = new Map();
function nativeTranscript(scene) {
    if (nativeRuns.has(scene)) return nativeRuns.get(scene);
    if (!fs.existsSync(options.native)) {
        throw new Error(
            `the native build is missing: ${options.native} (cmake --preset release && cmake --build --preset release --target rocketcity)`,
        );
    }
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'rc-native-'));
    const outFile = path.join(dataDir, 'transcript.txt');
    const out = fs.openSync(outFile, 'w');
    let code = 0;
    try {
        execFileSync(
            options.native,
            ['run', scene, '--autoplay', '--seed', kSeed, '--clock', kClock, '--dump-prefs', '--screen', kTranscriptScreen,
                '--data-dir', path.join(dataDir, 'data')],
            { stdio: ['ignore', out, out], cwd: os.tmpdir(), timeout: sceneTimeoutMs },
        );
    } catch (e) {
        if (typeof e.status !== 'number') throw new Error(`native run of ${scene}: ${e.message}`);
        code = e.status;
    } finally {
        fs.closeSync(out);
    }
    const lines = fs.readFileSync(outFile, 'utf8').split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    lines.push(`rocketcity: exit ${code}`);
    fs.rmSync(dataDir, { recursive: true, force: true });
    nativeRuns.set(scene, lines);
    return lines;
}

// --- The page --------------------------------------------------------------------------------------------
let browser = null;
let server = null;

async function ensureBrowser() {
    if (!browser || browser.exited) browser = await Browser.launch();
    return browser;
}

function pageUrl(params) {
    return `${server.url}?${new URLSearchParams(params).toString()}`;
}

const kDescribe =
    'window.rocketcity ? JSON.stringify({state: rocketcity.state, frames: rocketcity.frames, ' +
    'last: (rocketcity.transcript || []).slice(-1)[0]}) : "window.rocketcity is not set"';

// Opens the page in a fresh browser context, waits for its first frame, and gives it to `body`.
async function withPage(params, body, { device } = {}) {
    const b = await ensureBrowser();
    const page = await b.newPage();
    try {
        if (device) await page.emulateDevice(device);
        await page.goto(pageUrl(params));
        await waitRunning(page);
        return await body(page);
    } finally {
        await page.close();
    }
}

async function waitRunning(page, timeoutMs = 60000) {
    await page.waitFor(
        'window.rocketcity && (rocketcity.state === "failed" || (rocketcity.state !== "loading" && rocketcity.firstFrameMs !== undefined))',
        { timeoutMs, what: 'the first frame', describe: kDescribe },
    );
    const state = await page.evaluate('rocketcity.state');
    if (state === 'failed') throw new Error(`the page failed to start: ${pageErrors(page)}`);
}

// Waits for the page's "rocketcity: exit N" and returns its index in the console; a page that fails first,
// or ends without printing it, is an error at once rather than at the timeout.
async function waitForExitLine(page, what) {
    const deadline = Date.now() + sceneTimeoutMs;
    let endedAt = null;
    for (;;) {
        const i = page.console.findIndex((m) => kExitLine.test(m.text));
        if (i >= 0) return i;
        const state = await page.evaluate('window.rocketcity ? rocketcity.state : "loading"');
        if (state === 'failed') throw new Error(`the page failed during ${what}: ${pageErrors(page)}`);
        if (state === 'ended') endedAt ??= Date.now();
        if (endedAt !== null && Date.now() - endedAt > 5000) {
            throw new Error(`${what} ended without printing "rocketcity: exit N"`);
        }
        if (page.crashed) throw new Error(`the page crashed during ${what}`);
        if (Date.now() > deadline) {
            throw new Error(`${what} did not end in ${sceneTimeoutMs / 1000} s (${await page.evaluate(kDescribe)})`);
        }
        await new Promise((r) => setTimeout(r, 100));
    }
}

function pageErrors(page) {
    const lines = page.console.filter((m) => m.type === 'error').map((m) => m.text);
    return [...page.errors, ...lines].slice(0, 5).join(' / ') || '(no error printed)';
}

// Waits until the page has stepped `count` more frames.
async function waitFrames(page, count, timeoutMs = 60000) {
    const start = await page.evaluate('rocketcity.frames');
    await page.waitFor(`rocketcity.frames >= ${start + count} || rocketcity.state !== "running"`, {
        timeoutMs,
        what: `${count} frames`,
        describe: kDescribe,
    });
    const state = await page.evaluate('rocketcity.state');
    if (state !== 'running') throw new Error(`the run stopped (${state}) while frames were awaited: ${pageErrors(page)}`);
}

async function widgets(page) {
    const list = await page.evaluate('rocketcity.widgets()');
    if (!Array.isArray(list)) throw new Error(`widgets() is not an array: ${JSON.stringify(list)}`);
    return list;
}

async function widgetNamed(page, name, timeoutMs = 20000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        const w = (await widgets(page)).find((v) => v.path === name || v.path.endsWith(`/${name}`));
        if (w) return w;
        if (Date.now() > deadline) throw new Error(`no widget named ${name} on screen after ${timeoutMs} ms`);
        await new Promise((r) => setTimeout(r, 100));
    }
}

const centre = (w) => ({ x: w.x + w.width / 2, y: w.y + w.height / 2 });

async function tap(page, w) {
    const p = centre(w);
    await page.touch('touchStart', [{ id: 9, ...p }]);
    await waitFrames(page, 3);
    await page.touch('touchEnd', []);
}

// The truck's world position from inspect(): {x, y, z}.
async function truckPosition(page) {
    const text = await page.evaluate('rocketcity.inspect("Truck")');
    const m = /localPosition = \(([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+)\)/.exec(text || '');
    if (!m) throw new Error(`inspect("Truck") shows no position: ${JSON.stringify(text).slice(0, 200)}`);
    return { x: Number(m[1]), y: Number(m[2]), z: Number(m[3]) };
}

// --- Pixels ----------------------------------------------------------------------------------------------
function pixel(img, x, y) {
    const i = (y * img.width + x) * 4;
    return [img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]];
}
const luminance = ([r, g, b]) => 0.299 * r + 0.587 * g + 0.114 * b;

// Colour statistics of a rectangle of an image (in image pixels, clipped).
function region(img, { x, y, width, height }) {
    const x0 = Math.max(0, Math.floor(x));
    const y0 = Math.max(0, Math.floor(y));
    const x1 = Math.min(img.width, Math.ceil(x + width));
    const y1 = Math.min(img.height, Math.ceil(y + height));
    const pixels = [];
    for (let j = y0; j < y1; j++) for (let i = x0; i < x1; i++) pixels.push(pixel(img, i, j));
    return pixels;
}

function colourCounts(pixels) {
    const counts = new Map();
    for (const [r, g, b] of pixels) {
        const key = (r << 16) | (g << 8) | b;
        counts.set(key, (counts.get(key) || 0) + 1);
    }
    return counts;
}

// Whether a label's rectangle shows text: glyph pixels far in brightness from the label's own background
// (its most common colour), at least a glyph's few strokes, with the background a clear majority (so that a
// label over busy scenery, where any brightness spread could pass, still needs a flat backing).
const kMinGlyphPixels = 6;
function showsText(pixels) {
    if (pixels.length < 16) return { ok: false, why: 'too small' };
    const counts = [...colourCounts(pixels).entries()].sort((a, b) => b[1] - a[1]);
    const bg = counts[0][0];
    const bgLum = luminance([(bg >> 16) & 255, (bg >> 8) & 255, bg & 255]);
    const glyphPixels = pixels.filter((p) => Math.abs(luminance(p) - bgLum) >= 60).length;
    const far = glyphPixels / pixels.length;
    // A one-digit label ("0") in a wide box covers well under a percent of it: count pixels, not shares.
    const ok = glyphPixels >= kMinGlyphPixels && far <= 0.6;
    return { ok, why: `${glyphPixels} glyph pixels (${(far * 100).toFixed(1)}%)` };
}

// --- The tests -------------------------------------------------------------------------------------------
const tests = [];
const test = (name, fn) => tests.push({ name, fn });

// a. Each scene's autoplay run prints the native transcript.
for (const scene of kScenes) {
    test(`transcript ${scene}`, async () => {
        const native = normalise(nativeTranscript(scene));
        const known = readKnownDifferences(knownDifferencesFile).get(scene);
        const b = await ensureBrowser();
        const page = await b.newPage();
        let lines;
        try {
            // The native run's screen: cameras and rays through the pointer follow its size. Small, as every
            // frame of a scripted run is drawn and software GL pays for every pixel.
            const [width, height] = kTranscriptScreen.split('x').map(Number);
            await page.emulateDevice({ width, height });
            await page.goto(pageUrl({ scene, autoplay: 1, seed: kSeed, clock: kClock, dumpPrefs: 1 }));
            const end = await waitForExitLine(page, `${scene}'s autoplay run`);
            lines = page.console.slice(0, end + 1).map((m) => m.text);
            if (page.errors.length) throw new Error(`uncaught error in the page: ${page.errors[0]}`);
        } finally {
            await page.close();
        }
        const d = firstDifference(native, normalise(lines));
        if (!d) {
            if (known !== undefined) {
                throw new Error(`identical now: remove "${scene}" from tests/web/known-differences.txt`);
            }
            return `identical (${native.length} lines)`;
        }
        const where = `line ${d.index + 1}: native ${JSON.stringify(d.native ?? '(end)')} vs browser ${JSON.stringify(d.browser ?? '(end)')}`;
        if (known !== undefined && known === (d.native ?? '(end)')) return `known difference, ${where}`;
        throw new Error(`differs at ${where}`);
    });
}

// b. The stored balance survives a reload: the mission's autoplay pays its score into the wallet and keeps
// the record, the durable write completes, and the page loaded again (without autoplay) starts with the same
// preferences and shows the balance.
test('reload keeps the stored balance', async () => {
    const b = await ensureBrowser();
    const page = await b.newPage();
    try {
        await page.goto(pageUrl({ scene: 'mission', autoplay: 1, seed: kSeed, clock: kClock }));
        const sample = 'JSON.stringify([performance.now(), window.rocketcity && rocketcity.state, ' +
            'window.rocketcity && rocketcity.prefs ? rocketcity.prefs() : null])';
        // The last moment seen before the final preferences: their change, and so its write, came later.
        let beforeChange = 0;
        let last = null;
        const deadline = Date.now() + sceneTimeoutMs;
        for (;;) {
            const now = JSON.parse(await page.evaluate(sample));
            if (last && now[2] !== last[2]) beforeChange = last[0];
            last = now;
            if (now[1] === 'ended' || now[1] === 'failed') break;
            if (Date.now() > deadline) throw new Error(`the mission's autoplay did not end (${now[1]})`);
            await new Promise((r) => setTimeout(r, 10));
        }
        const [, state, before] = last;
        if (state !== 'ended') throw new Error(`the mission's run failed: ${pageErrors(page)}`);
        const balance = /^shopcurrency = ([1-9][0-9]*)$/m.exec(before);
        if (!balance) throw new Error(`no balance stored by the mission's run: ${JSON.stringify(before)}`);
        const storage = await page.evaluate('rocketcity.storage');
        if (storage !== 'indexeddb') throw new Error(`storage is '${storage}': ${await page.evaluate('rocketcity.storageProblem')}`);
        await page.waitFor(`rocketcity.lastSyncMs !== undefined && rocketcity.lastSyncMs > ${beforeChange}`, {
            timeoutMs: 20000,
            what: 'a durable write after the last change',
            describe: 'String(rocketcity.lastSyncMs)',
        });
        await page.goto(pageUrl({ scene: 'mission', seed: kSeed, clock: kClock }));
        await waitRunning(page);
        await waitFrames(page, 5);
        const after = await page.evaluate('rocketcity.prefs()');
        if (after !== before) {
            throw new Error(`preferences after the reload differ:\n  before: ${JSON.stringify(before)}\n  after:  ${JSON.stringify(after)}`);
        }
        const ui = await page.evaluate('rocketcity.dumpUi()');
        if (!new RegExp(`WalletLabel \\[TextLabel\\] "${balance[1]}"`).test(ui)) {
            throw new Error(`the wallet does not show ${balance[1]} after the reload:\n${ui}`);
        }
        return before.split('\n').join(', ');
    } finally {
        await page.close();
    }
});

// b2. Without storage for the page (a private window, IndexedDB refused) the game says so on screen and
// plays on, its progress in memory.
test('no page storage: a notice, and the game plays on', async () => {
    const b = await ensureBrowser();
    const page = await b.newPage();
    try {
        await page.send('Page.addScriptToEvaluateOnNewDocument', {
            source: 'Object.defineProperty(window, "indexedDB", { get() { return undefined; } });',
        });
        await page.goto(pageUrl({ scene: 'mission', seed: kSeed, clock: kClock }));
        await waitRunning(page);
        const frames = await page.evaluate('rocketcity.frames');
        await waitFrames(page, 10);
        const state = JSON.parse(await page.evaluate(
            'JSON.stringify({storage: rocketcity.storage, problem: rocketcity.storageProblem, ' +
                'notice: document.getElementById("notice").textContent, ' +
                'shown: getComputedStyle(document.getElementById("notice")).display !== "none", state: rocketcity.state})',
        ));
        if (state.storage !== 'memory') throw new Error(`storage is '${state.storage}' without IndexedDB`);
        if (!state.shown || !/not kept/.test(state.notice)) throw new Error(`no notice on screen: ${JSON.stringify(state)}`);
        const later = await page.evaluate('rocketcity.frames');
        if (state.state !== 'running' || !(later > frames)) {
            throw new Error(`the game does not play on: ${JSON.stringify(state)}`);
        }
        return JSON.stringify(state.notice);
    } finally {
        await page.close();
    }
});

// c. A picture of the mission in play is a real scene with the HUD's labels readable on it.
test('mission screenshot shows the scene and the HUD', () =>
    withPage({ scene: 'mission', seed: kSeed, clock: kClock }, async (page) => {
        await waitFrames(page, 30);
        await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 1, y: 1 });
        const load = await widgetNamed(page, 'LoadButton');
        const p = centre(load);
        for (const type of ['mousePressed', 'mouseReleased']) {
            await page.send('Input.dispatchMouseEvent', { type, ...p, button: 'left', clickCount: 1 });
            await waitFrames(page, 2);
        }
        await widgetNamed(page, 'TimerLabel');
        await waitFrames(page, 120);
        const ui = await page.evaluate('rocketcity.dumpUi()');
        const list = await widgets(page);
        const img = decodePng(await page.screenshot());
        const canvas = await page.evaluate(
            '(() => { const r = document.querySelector("canvas").getBoundingClientRect(); return {x: r.x, y: r.y, width: r.width, height: r.height}; })()',
        );
        const scene = region(img, canvas);
        const counts = colourCounts(scene);
        const top = Math.max(...counts.values()) / scene.length;
        if (counts.size < 256 || top > 0.8) {
            throw new Error(`the canvas looks blank: ${counts.size} distinct colours, the commonest covers ${(top * 100).toFixed(0)}%`);
        }
        // The labels with text (dumpUi names them: `  Path [TextLabel] "text" ...`).
        const texts = new Map();
        for (const m of ui.matchAll(/^\s+(\S+) \[TextLabel\] "([^"]*)"/gm)) texts.set(m[1], m[2]);
        const labels = list.filter((w) => w.kind === 'TextLabel' && texts.get(w.path)?.trim());
        if (labels.length < 3) throw new Error(`fewer than 3 text labels on screen: ${labels.map((w) => w.path).join(', ')}`);
        const blank = [];
        for (const w of labels) {
            const r = showsText(region(img, w));
            if (!r.ok) blank.push(`${w.path} "${texts.get(w.path)}" (${r.why})`);
        }
        if (blank.length) throw new Error(`labels without visible text: ${blank.join('; ')}`);
        return `${counts.size} colours; ${labels.length} labels with text`;
    }, { device: { width: 1280, height: 800 } }));

// d. Two fingers: the gas pedal held while a second touch steers; the truck moves, then turns.
test('touch: gas held while a second finger steers', () =>
    withPage(
        { scene: 'mission', seed: kSeed, clock: kClock },
        async (page) => {
            await waitFrames(page, 30);
            await tap(page, await widgetNamed(page, 'LoadButton'));
            const gas = centre(await widgetNamed(page, 'Gas'));
            const left = centre(await widgetNamed(page, 'Left'));
            await waitFrames(page, 30);
            const p0 = await truckPosition(page);
            await page.touch('touchStart', [{ id: 1, ...gas }]);
            await waitFrames(page, 120);
            const p1 = await truckPosition(page);
            await page.touch('touchStart', [{ id: 1, ...gas }, { id: 2, ...left }]);
            await waitFrames(page, 90);
            const p2 = await truckPosition(page);
            await waitFrames(page, 60);
            const p3 = await truckPosition(page);
            await page.touch('touchEnd', []);
            const moved = Math.hypot(p1.x - p0.x, p1.z - p0.z);
            if (moved < 1) throw new Error(`the truck moved ${moved.toFixed(2)} m in 2 s of gas`);
            const heading = (a, b) => (Math.atan2(b.x - a.x, b.z - a.z) * 180) / Math.PI;
            let turn = Math.abs(heading(p2, p3) - heading(p0, p1)) % 360;
            if (turn > 180) turn = 360 - turn;
            if (Math.hypot(p3.x - p2.x, p3.z - p2.z) < 0.5 || turn < 10) {
                throw new Error(`the truck did not turn while steering: heading changed ${turn.toFixed(1)} deg ` +
                    `(${JSON.stringify([p0, p1, p2, p3])})`);
            }
            return `moved ${moved.toFixed(1)} m straight, then turned ${turn.toFixed(0)} deg`;
        },
        { device: { width: 844, height: 390, deviceScaleFactor: 2, mobile: true } },
    ));

// d2. With the tilt controls chosen, the device's tilt steers: a phone held sideways and tilted turns the
// truck that the gas drives (the page reads deviceorientation's beta in landscape, gamma upright).
test('tilt: the device tilted steers the truck', () =>
    withPage(
        { scene: 'mission', seed: kSeed, clock: kClock },
        async (page) => {
            await waitFrames(page, 30);
            await tap(page, await widgetNamed(page, 'LoadButton'));
            await tap(page, await widgetNamed(page, 'ControlsButton'));
            await tap(page, await widgetNamed(page, 'AccelerometerButton'));
            await widgetNamed(page, 'TiltHint');
            const gas = centre(await widgetNamed(page, 'Gas'));
            // Headless Chromium has no orientation sensor (nor one to override): the test sends the events
            // the page listens to.
            const orient = (beta, gamma) => page.evaluate(
                `window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', {alpha: 0, beta: ${beta}, gamma: ${gamma}})); 1`);
            await orient(0, 0);
            await waitFrames(page, 30);
            const p0 = await truckPosition(page);
            await page.touch('touchStart', [{ id: 1, ...gas }]);
            await waitFrames(page, 120);
            const p1 = await truckPosition(page);
            await orient(25, 0);
            await waitFrames(page, 90);
            const p2 = await truckPosition(page);
            await waitFrames(page, 60);
            const p3 = await truckPosition(page);
            await page.touch('touchEnd', []);
            const heading = (a, b) => (Math.atan2(b.x - a.x, b.z - a.z) * 180) / Math.PI;
            let turn = Math.abs(heading(p2, p3) - heading(p0, p1)) % 360;
            if (turn > 180) turn = 360 - turn;
            if (Math.hypot(p1.x - p0.x, p1.z - p0.z) < 1 || turn < 10) {
                throw new Error(`the truck did not turn by tilt: heading changed ${turn.toFixed(1)} deg ` +
                    `(${JSON.stringify([p0, p1, p2, p3])})`);
            }
            return `turned ${turn.toFixed(0)} deg tilted 25 deg`;
        },
        { device: { width: 844, height: 390, deviceScaleFactor: 2, mobile: true } },
    ));

// d3. The designer by touch: two fingers dragged pan its camera, spread apart they zoom it in.
test('designer: two fingers pan and pinch its camera', () =>
    withPage(
        { scene: 'designer', seed: kSeed, clock: kClock },
        async (page) => {
            await waitFrames(page, 30);
            const where = async () => {
                const m = /localPosition = \(([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+)\)/.exec(
                    await page.evaluate('rocketcity.inspect("Design Camera")'));
                if (!m) throw new Error('no Design Camera to inspect');
                return { x: Number(m[1]), y: Number(m[2]), z: Number(m[3]) };
            };
            const step = async (points) => {
                await page.touch('touchMove', points);
                await waitFrames(page, 2);
            };
            const p0 = await where();
            await page.touch('touchStart', [{ id: 1, x: 600, y: 300 }]);
            await page.touch('touchStart', [{ id: 1, x: 600, y: 300 }, { id: 2, x: 700, y: 300 }]);
            await waitFrames(page, 2);
            for (let i = 1; i <= 10; i++) await step([{ id: 1, x: 600 + 20 * i, y: 300 }, { id: 2, x: 700 + 20 * i, y: 300 }]);
            const p1 = await where();
            for (let i = 1; i <= 10; i++) await step([{ id: 1, x: 800 - 10 * i, y: 300 }, { id: 2, x: 900 + 10 * i, y: 300 }]);
            await page.touch('touchEnd', []);
            await waitFrames(page, 2);
            const p2 = await where();
            const panned = Math.hypot(p1.x - p0.x, p1.z - p0.z);
            const zoomed = Math.hypot(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z);
            if (panned < 5 || Math.abs(p1.y - p0.y) > 0.01) throw new Error(`the pan moved the camera ${panned.toFixed(2)} m (${JSON.stringify([p0, p1])})`);
            if (zoomed < 5) throw new Error(`the pinch moved the camera ${zoomed.toFixed(2)} m (${JSON.stringify([p1, p2])})`);
            return `panned ${panned.toFixed(0)} m, zoomed ${zoomed.toFixed(0)} m`;
        },
        { device: { width: 1280, height: 800, touch: true } },
    ));

// e. A phone, portrait then turned to landscape: the canvas fills the viewport, every widget stays on it.
test('phone viewport, portrait and landscape', () =>
    withPage(
        { scene: 'mission', seed: kSeed, clock: kClock },
        async (page) => {
            const report = [];
            for (const [width, height] of [[390, 844], [844, 390]]) {
                await page.emulateDevice({ width, height, deviceScaleFactor: 3, mobile: true });
                await waitFrames(page, 10);
                const c = await page.evaluate(
                    '(() => { const c = document.querySelector("canvas"); const r = c.getBoundingClientRect(); ' +
                        'return {x: r.x, y: r.y, width: r.width, height: r.height, vw: innerWidth, vh: innerHeight, bw: c.width, bh: c.height}; })()',
                );
                const off = (a, b) => Math.abs(a - b) > 1;
                if (c.vw !== width || c.vh !== height) throw new Error(`the viewport is ${c.vw}x${c.vh}, not ${width}x${height}`);
                if (off(c.x, 0) || off(c.y, 0) || off(c.width, width) || off(c.height, height)) {
                    throw new Error(`${width}x${height}: the canvas covers ${c.width}x${c.height} at (${c.x}, ${c.y})`);
                }
                // Controls must be wholly on screen to be touched; a label's box may reach past an edge (the
                // mission's wallet box does on every screen, its text does not), but not its centre.
                const kControls = ['Button', 'HoldButton', 'Slider'];
                const outside = (await widgets(page)).filter((w) => {
                    if (!(w.width > 0 && w.height > 0)) return true;
                    if (kControls.includes(w.kind)) {
                        return w.x < -1 || w.y < -1 || w.x + w.width > width + 1 || w.y + w.height > height + 1;
                    }
                    const cx = w.x + w.width / 2, cy = w.y + w.height / 2;
                    return cx < 0 || cy < 0 || cx > width || cy > height;
                });
                if (outside.length) {
                    throw new Error(`${width}x${height}: widgets outside the viewport: ` +
                        outside.map((w) => `${w.path} (${w.x}, ${w.y}, ${w.width}x${w.height})`).join(', '));
                }
                report.push(`${width}x${height} (canvas ${c.bw}x${c.bh} px)`);
            }
            return report.join(', ');
        },
        { device: { width: 390, height: 844, deviceScaleFactor: 3, mobile: true } },
    ));

// f. Load size, first frame and frame time against their budgets.
test('performance budgets', async () => {
    const figures = [];
    const broken = [];
    // The four files as a server would send them gzipped.
    let gzipTotal = 0;
    const sizes = kPageFiles.map((f) => {
        const file = path.join(options.webDir, f);
        const gz = zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
        gzipTotal += gz;
        return `${f} ${(gz / 1e6).toFixed(2)}`;
    });
    figures.push(`gzip ${(gzipTotal / 1e6).toFixed(2)} MB (${sizes.join(', ')})`);
    if (gzipTotal > kGzipBudgetBytes) broken.push(`gzip size ${gzipTotal} B > ${kGzipBudgetBytes} B`);

    // First frame: from navigation (performance.now() 0) to the first frame drawn, in a fresh context (no
    // cached files or compiled code); the median of three loads.
    const firsts = [];
    for (let i = 0; i < 3; i++) {
        firsts.push(await withPage({ scene: 'mission', seed: kSeed, clock: kClock }, (page) => page.evaluate('rocketcity.firstFrameMs')));
    }
    const firstFrame = [...firsts].sort((a, b) => a - b)[1];
    figures.push(`first frame ${firstFrame.toFixed(0)} ms (${firsts.map((v) => v.toFixed(0)).join(', ')})`);
    if (firstFrame > kFirstFrameBudgetMs * kFirstFrameMargin) {
        broken.push(`first frame ${firstFrame.toFixed(0)} ms > ${kFirstFrameBudgetMs} ms x ${kFirstFrameMargin}`);
    }

    // Frame time: the mission in play at 1280x800, one frame an animation frame: the launcher loaded and the
    // gas held, then frames measured after a warm-up, as the native run below plays them.
    const stats = await withPage(
        { scene: 'mission', seed: kSeed, clock: kClock },
        async (page) => {
            await waitFrames(page, 30);
            await tap(page, await widgetNamed(page, 'LoadButton'));
            await page.touch('touchStart', [{ id: 1, ...centre(await widgetNamed(page, 'Gas')) }]);
            await waitFrames(page, kWarm);
            await page.evaluate('rocketcity.frameStats(true)');
            await waitFrames(page, kMeasured, 120000);
            return page.evaluate('rocketcity.frameStats()');
        },
        { device: { width: 1280, height: 800, touch: true } },
    );
    // The browser's figure is the game's logic and its GL calls, the GPU's work going on in another process
    // (WebGL queues it). Natively the GL is a software one that draws inside those calls and the GPU's work
    // cannot be told apart, so the budget holds the browser to the whole native frame with its renderer; the
    // native logic alone (no renderer) is shown beside it, to show what submission costs in the browser.
    const browserMs = stats.stepMs + stats.submitMs;
    const nativeMs = nativeFrameMs('--render');
    const nativeLogicMs = nativeFrameMs('--headless');
    figures.push(`mission frame ${browserMs.toFixed(2)} ms (step ${stats.stepMs.toFixed(2)} + submit ${stats.submitMs.toFixed(2)}, ` +
        `${stats.frames} frames) vs native ${nativeMs.toFixed(2)} ms = ${(browserMs / nativeMs).toFixed(2)}x ` +
        `(native logic without a renderer ${nativeLogicMs.toFixed(3)} ms)`);
    if (browserMs > nativeMs * kFrameTimeBudgetRatio) {
        broken.push(`mission frame ${(browserMs / nativeMs).toFixed(2)}x native > ${kFrameTimeBudgetRatio}x`);
    }
    for (const f of figures) console.log(`     ${f}`);
    if (broken.length) throw new Error(`budgets broken: ${broken.join('; ')}`);
    return 'within budgets';
});

// The frames of the frame-time figure: those of the native run's input script below, from 0.5 s (the
// launcher loaded at once, the gas held from 1 s), then warm-up frames, then the measured ones.
const kWarm = 60;
const kMeasured = 300;
const kNativeInput = 'at 0.5\nclick LoadButton\nat 1\npress Gas\n';

// The native mission's frame with the renderer (offscreen, 1280x800), played as the browser's: the time of a
// run to the end of the measured frames less that of a run to their start, per measured frame, so that
// start-up counts for nothing; the best of three.
function nativeFrameMs(drawing = '--render') {
    if (!fs.existsSync(options.native)) throw new Error(`the native build is missing: ${options.native}`);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rc-native-'));
    const input = path.join(dir, 'input.txt');
    fs.writeFileSync(input, kNativeInput);
    const start = 60 + kWarm;
    const time = (frames) => {
        const dataDir = fs.mkdtempSync(path.join(dir, 'data-'));
        const t0 = process.hrtime.bigint();
        execFileSync(options.native, ['run', 'mission', '--seed', kSeed, '--clock', kClock, '--frames', String(frames),
            '--input', input, drawing, '--quiet', '--screen', '1280x800', '--data-dir', dataDir], { stdio: 'ignore', cwd: dir });
        return Number(process.hrtime.bigint() - t0) / 1e6;
    };
    let best = Infinity;
    try {
        // Without a renderer a frame costs microseconds: many more frames keep it above the start-up's noise.
        const measured = drawing === '--headless' ? 100 * kMeasured : kMeasured;
        for (let i = 0; i < 3; i++) best = Math.min(best, (time(start + measured) - time(start)) / measured);
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
    return best;
}

// --- Running ---------------------------------------------------------------------------------------------
async function main() {
    const selected = tests.filter((t) => !options.only || options.only.test(t.name));
    if (options.list) {
        for (const t of selected) console.log(t.name);
        return 0;
    }
    const missing = kPageFiles.filter((f) => !fs.existsSync(path.join(options.webDir, f)));
    if (missing.length) {
        console.error(`run.mjs: the web build is missing ${missing.join(', ')} in ${options.webDir} (cmake --build --preset web)`);
        return 1;
    }
    server = await serveFolder(options.webDir);
    let passed = 0;
    let failed = 0;
    try {
        const b = await ensureBrowser();
        console.log(`browser tests: ${b.version}, page ${options.webDir}, native ${options.native}`);
        for (const t of selected) {
            const start = Date.now();
            try {
                const detail = await t.fn();
                passed++;
                console.log(`ok   ${t.name}: ${detail} [${((Date.now() - start) / 1000).toFixed(1)} s]`);
            } catch (e) {
                failed++;
                console.log(`FAIL ${t.name}: ${e.message} [${((Date.now() - start) / 1000).toFixed(1)} s]`);
            }
        }
    } finally {
        if (browser) await browser.close();
        await server.close();
    }
    console.log(`${passed} passed, ${failed} failed`);
    return failed ? 1 : 0;
}

process.exitCode = await main();
