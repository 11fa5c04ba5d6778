// harness.mjs -- plays SWF movies in Ruffle inside headless Chromium.
//
// A long-lived process: it starts one HTTP server on 127.0.0.1 (a free port)
// and one browser, prints {"ready":true,...} on stdout, then answers one JSON
// line per request read from stdin, in order, and exits when stdin closes.
//
// Request:  {"swf": "/abs/movie.swf", "frames": 2, "probes": [[x, y], ...],
//            "screenshot": "/abs/shot.png",         (optional)
//            "companions": [{"name": "lib.swf", "swf": "/abs/lib.swf"}],  (optional)
//            "realTime": true,                      (optional, see below)
//            "steps": [...]}                        (optional, see below)
//
// The movie is served as /movie/<n>/movie.swf and each companion file beside
// it as /movie/<n>/<name>; the player resolves the movie's relative URLs (an
// ImportAssets file name, a loadMovie target) against /movie/<n>/, so that
// "lib.swf" finds the companion of that name.
//
// Answer:   {"ok": true, "traces": [...], "errors": [...], "warnings": [...],
//            "pixels": [[r, g, b, a], ...], "width": W, "height": H,
//            "rate": fps, "frameCount": n, "framesRun": k}
//        or {"ok": false, "problem": "what went wrong", ...what was gathered}
//
// Steps run in order after the first `frames` frames, through Playwright's
// mouse and keyboard, before the final screenshot:
//   {"move": [x, y]}   the pointer to a stage point
//   {"down": true}     the left button pressed where the pointer is
//   {"up": true}       and released
//   {"key": "a"}       a key pressed and released (Playwright's key names:
//                      "a", "Enter", "ArrowLeft", ...)
//   {"frames": n}      n more frames (the player draws what the input
//                      changed in the next frame)
//   {"probe": [[x, y], ...]}  reads those stage pixels now
// The pixels of the probe steps come first in the answer, in order, then
// those of the final probes; framesRun counts every frame.
//
// Frames are pumped by hand: the page's requestAnimationFrame is replaced, and
// every pump hands the player one animation frame whose timestamp is exactly
// one frame period after the last one, so one pump runs one movie frame
// whatever the load of the machine. Probes are stage pixels (x right, y down,
// origin at the top left of the stage); the stage is shown at one CSS pixel
// per movie pixel.
//
// A movie with a sound stream keeps its timeline in step with the audio it
// plays, which runs in real time: with "realTime" the pumps are also spaced
// one frame period apart on the clock, so the stream keeps up.
//
// Every wait is bounded: a request that takes longer than its budget answers
// with a problem, and the page is thrown away (the browser is restarted when
// even that does not finish in time).

import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const ruffleDir = path.join(here, 'node_modules', '@ruffle-rs', 'ruffle');

const kLaunchTimeoutMs = 30000;
const kLoadTimeoutMs = 30000;       // page, Ruffle's wasm and the movie
const kRequestTimeoutMs = 90000;    // the whole of one request
const kCloseTimeoutMs = 5000;
const kMaxFrames = 10000;
const kFrameWaitMs = 10000;      // for the player to ask for its next frame
const kMaxStageSide = 4096;         // larger stages are cut to this in the screenshot
const kTwipsPerPixel = 20;

// ---------------------------------------------------------------------------
// Small helpers

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    if (!dir) continue;
    const candidate = path.join(dir, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not in this directory
    }
  }
  return null;
}

// Reads what the player needs from the SWF header: stage size, rate, frames.
// Throws with a readable message on anything that is not a usable SWF file.
export function readSwfHeader(bytes) {
  if (bytes.length < 8) throw new Error(`not an SWF file: only ${bytes.length} bytes`);
  const sig = bytes.toString('latin1', 0, 3);
  let body;
  if (sig === 'FWS') {
    body = bytes.subarray(8);
  } else if (sig === 'CWS') {
    try {
      body = zlib.inflateSync(bytes.subarray(8));
    } catch (e) {
      throw new Error(`compressed SWF body does not inflate: ${e.message}`);
    }
  } else {
    throw new Error(`not an SWF file: signature ${JSON.stringify(sig)}`);
  }
  // RECT: 5-bit width, then xmin xmax ymin ymax as signed fields of that width.
  if (body.length < 1) throw new Error('SWF header ends before the frame rectangle');
  const nbits = body[0] >> 3;
  const rectBytes = Math.ceil((5 + 4 * nbits) / 8);
  if (body.length < rectBytes + 4) throw new Error('SWF header ends inside the frame rectangle');
  let bitPos = 5;
  const readSBits = (n) => {
    let v = 0;
    for (let i = 0; i < n; ++i, ++bitPos) {
      v = v * 2 + ((body[bitPos >> 3] >> (7 - (bitPos & 7))) & 1);
    }
    if (n > 0 && v >= 2 ** (n - 1)) v -= 2 ** n;
    return v;
  };
  const xmin = readSBits(nbits), xmax = readSBits(nbits);
  const ymin = readSBits(nbits), ymax = readSBits(nbits);
  const rate = body.readUInt16LE(rectBytes) / 256;
  const frameCount = body.readUInt16LE(rectBytes + 2);
  return {
    version: bytes[3],
    width: (xmax - xmin) / kTwipsPerPixel,
    height: (ymax - ymin) / kTwipsPerPixel,
    rate,
    frameCount,
  };
}

// Decodes the 8-bit, non-interlaced RGB or RGBA PNG files that Chromium's
// screenshots are; returns {width, height, rgba}.
export function decodePng(buf) {
  const signature = '89504e470d0a1a0a';
  if (buf.toString('hex', 0, 8) !== signature) throw new Error('screenshot is not a PNG file');
  let pos = 8, width = 0, height = 0, colorType = -1, depth = 0, interlace = 0;
  const idat = [];
  while (pos + 8 <= buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      colorType = data[9];
      interlace = data[12];
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    pos += 12 + len;
  }
  const channels = colorType === 6 ? 4 : colorType === 2 ? 3 : 0;
  if (depth !== 8 || channels === 0 || interlace !== 0) {
    throw new Error(`unsupported screenshot PNG (depth ${depth}, colour type ${colorType})`);
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error('screenshot PNG data is truncated');
  const img = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = img.subarray(y * stride, (y + 1) * stride);
    const prev = y > 0 ? img.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = prev ? prev[i] : 0;
      const c = prev && i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) >> 1; break;
        case 4: {
          const p = a + b - c;
          const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`bad PNG filter ${filter}`);
      }
      out[i] = v & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    rgba[p * 4] = img[p * channels];
    rgba[p * 4 + 1] = img[p * channels + 1];
    rgba[p * 4 + 2] = img[p * channels + 2];
    rgba[p * 4 + 3] = channels === 4 ? img[p * channels + 3] : 255;
  }
  return { width, height, rgba };
}

// ---------------------------------------------------------------------------
// The page: Ruffle on a white page, requestAnimationFrame under our control.

const kPage = `<!doctype html>
<html><head><meta charset="utf-8">
<style>
  html, body { margin: 0; padding: 0; background: #fff; overflow: hidden; }
  #stage { position: absolute; left: 0; top: 0; }
</style>
<script>
(() => {
  const realRequest = window.requestAnimationFrame.bind(window);
  const realCancel = window.cancelAnimationFrame.bind(window);
  const pending = new Map();
  let nextId = 1, manual = false, clock = 0;
  window.requestAnimationFrame = (cb) => {
    if (!manual) return realRequest(cb);
    const id = -(nextId++);
    pending.set(id, cb);
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    if (id < 0) pending.delete(id); else realCancel(id);
  };
  // Ruffle logs "%cLEVEL%c file:line%c text" with three CSS arguments; keep
  // the level and the text. Other console errors and warnings count too.
  const log = [];
  const ruffleLine = /^%c(ERROR|WARN|INFO|DEBUG|TRACE)%c[^%]*%c ?([\\s\\S]*)$/;
  const levels = { error: 'ERROR', warn: 'WARN' };
  for (const name of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[name].bind(console);
    console[name] = (...args) => {
      try {
        const m = typeof args[0] === 'string' ? ruffleLine.exec(args[0]) : null;
        if (m) log.push({ level: m[1], text: m[2] });
        else if (levels[name]) log.push({ level: levels[name], text: args.map(String).join(' ') });
      } catch (e) {
        log.push({ level: 'ERROR', text: 'unreadable console message: ' + e });
      }
      original(...args);
    };
  }
  // The movie's own loads (its file, the files it imports) are counted while
  // they are in flight and handed to the player only whole, so that a load
  // that has ended is all the player waits for; the frames below are pumped
  // only between loads.
  let inFlight = 0;
  const fetched = new Set();  // URLs whose loads have ended
  const realFetch = window.fetch.bind(window);
  window.fetch = async (...args) => {
    ++inFlight;
    const url = String(args[0] instanceof Request ? args[0].url : args[0]);
    try {
      const response = await realFetch(...args);
      const body = await response.arrayBuffer();
      const whole = new Response(body, {
        status: response.status, statusText: response.statusText, headers: response.headers,
      });
      Object.defineProperty(whole, 'url', { value: response.url });
      Object.defineProperty(whole, 'redirected', { value: response.redirected });
      return whole;
    } finally {
      --inFlight;
      fetched.add(new URL(url, document.baseURI).href);
    }
  };
  // A task of its own, without the clamping of nested timers.
  const nextTask = () => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });
  window.__tulo = {
    traces: [],
    log,
    // Forgets the last movie: its player, its frame requests, its traces.
    reset() {
      const old = document.getElementById('player');
      if (old) old.remove();
      pending.clear();
      fetched.clear();
      manual = false;
      this.traces = [];
      log.length = 0;
    },
    manual() { manual = true; clock = performance.now(); },
    // Runs n animation frames, each one period after the last. Before each it
    // lets the page's tasks run and waits (at most waitMs) for the loads in
    // flight to end and for the player to ask for a frame; from the second
    // frame on it also waits for the loads of the URLs in "expected" (the
    // files the movie loads as it starts: the first frame asks for them,
    // and the player runs it once they are there).  With realTime it also
    // waits for the period to pass on the clock.  Returns how many frames
    // were run.
    async pump(n, period, waitMs, expected, realTime) {
      let served = 0;
      const ready = (i) => pending.size > 0 && inFlight === 0 &&
                           (i === 0 || expected.every((u) => fetched.has(u)));
      for (let i = 0; i < n; ++i) {
        if (realTime && i > 0) await new Promise((resolve) => setTimeout(resolve, period));
        await nextTask();
        const deadline = performance.now() + waitMs;
        while (!ready(i) && performance.now() < deadline) {
          await new Promise((resolve) => setTimeout(resolve, 1));
        }
        if (!ready(i)) break;
        // What the player does with a file it has received runs in tasks
        // of its own; let them run first.
        for (let t = 0; t < 3; ++t) await nextTask();
        clock += period;
        const due = [...pending.values()];
        pending.clear();
        for (const cb of due) {
          try {
            cb(clock);
          } catch (e) {
            log.push({ level: 'ERROR', text: 'frame callback failed: ' + e });
          }
        }
        ++served;
      }
      return served;
    },
  };
})();
</script>
<script src="/ruffle/ruffle.js"></script>
</head><body><div id="stage"></div></body></html>`;

async function loadMovie({ url, base, width, height }) {
  // Runs inside the page.
  window.__tulo.reset();
  const ruffle = window.RufflePlayer.newest();
  const player = ruffle.createPlayer();
  player.id = 'player';
  player.style.width = `${width}px`;
  player.style.height = `${height}px`;
  player.style.display = 'block';
  document.getElementById('stage').appendChild(player);
  const metadata = new Promise((resolve) => {
    player.addEventListener('loadedmetadata', () => resolve(), { once: true });
  });
  await player.ruffle().load({
    url,
    base,
    autoplay: 'off',
    splashScreen: false,
    unmuteOverlay: 'hidden',
    letterbox: 'off',
    warnOnUnsupportedContent: false,
    contextMenu: 'off',
    menu: false,
    openUrlMode: 'deny',
    logLevel: 'info',
    maxExecutionDuration: 3,
    allowScriptAccess: false,
    backgroundColor: null,
  });
  player.ruffle().traceObserver = (text) => window.__tulo.traces.push(String(text));
  // Without a GPU the player opens a notice on the first mouse-over, which
  // covers the stage and takes the clicks meant for the movie.
  const style = document.createElement('style');
  style.textContent = '#hardware-acceleration-modal { display: none !important; }';
  player.shadowRoot.appendChild(style);
  await metadata;
  return true;
}

// ---------------------------------------------------------------------------
// Server and browser

let movieBytes = new Map();   // URL path -> bytes of a movie being played
let movieCounter = 0;

function startServer() {
  const types = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.map': 'application/json' };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname === '/favicon.ico') {
      res.writeHead(204);
      res.end();
      return;
    }
    if (url.pathname === '/') {
      res.writeHead(200, { 'content-type': 'text/html', 'cache-control': 'no-store' });
      res.end(kPage);
      return;
    }
    if (movieBytes.has(url.pathname)) {
      res.writeHead(200, { 'content-type': 'application/x-shockwave-flash', 'cache-control': 'no-store' });
      res.end(movieBytes.get(url.pathname));
      return;
    }
    if (url.pathname.startsWith('/ruffle/')) {
      const name = path.basename(url.pathname);
      const file = path.join(ruffleDir, name);
      if (name && fs.existsSync(file)) {
        // Ruffle's files never change under a version: let the browser keep
        // them (and its compiled wasm) across movies.
        res.writeHead(200, {
          'content-type': types[path.extname(name)] || 'application/octet-stream',
          'cache-control': 'public, max-age=86400, immutable',
        });
        fs.createReadStream(file).pipe(res);
        return;
      }
    }
    res.writeHead(404, { 'content-type': 'text/plain' });
    res.end('not found');
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

const kMarker = '__tulo_marker__';

// One browser with one page that plays the movies one after the other; the
// page (and with it Ruffle's compiled wasm) is kept between movies and thrown
// away after any failure.
class Browser {
  constructor(executable, origin) {
    this.executable = executable;
    this.origin = origin;
    this.context = null;
    this.userDataDir = null;
    this.page = null;
    this.sink = null;         // answer that receives the page's console lines
    this.markers = new Map(); // marker text -> resolve function
    this.mouseDown = false;   // a step pressed the mouse button and none released it
  }

  async start() {
    this.userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tulo-player-'));
    this.context = await withTimeout(chromium.launchPersistentContext(this.userDataDir, {
      executablePath: this.executable,
      headless: true,
      args: [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--autoplay-policy=no-user-gesture-required', '--mute-audio',
      ],
      viewport: { width: 800, height: 600 },
      deviceScaleFactor: 1,
      timeout: kLaunchTimeoutMs,
    }), kLaunchTimeoutMs + 5000, 'starting the browser');
  }

  async openPage() {
    const page = await this.context.newPage();
    page.on('console', (msg) => this.onConsole(msg));
    page.on('pageerror', (err) => {
      if (this.sink) this.sink.errors.push(`page error: ${err.message}`);
    });
    page.on('crash', () => {
      if (this.sink) this.sink.errors.push('the page crashed');
    });
    page.on('requestfailed', (req) => {
      if (this.sink) this.sink.errors.push(`request failed: ${req.url()}`);
    });
    page.on('response', (res) => {
      if (this.sink && res.status() >= 400) this.sink.errors.push(`HTTP ${res.status()} for ${res.url()}`);
    });
    await page.goto(`${this.origin}/`, { timeout: kLoadTimeoutMs, waitUntil: 'load' });
    this.page = page;
  }

  // The page's console only carries the markers to us; its log lines are
  // gathered inside the page, in order and with their exact text.
  onConsole(msg) {
    const text = String(msg.text());
    if (process.env.TULO_HARNESS_DEBUG) process.stderr.write(`console: ${text}\n`);
    const resolve = this.markers.get(text);
    if (resolve) {
      this.markers.delete(text);
      resolve();
    }
  }

  // Logs a marker in the page and waits until it comes back through the
  // console: every line the page logged before it has then been seen.
  async syncConsole(name) {
    const text = `${kMarker} ${name} ${++movieCounter}`;
    const seen = new Promise((resolve) => this.markers.set(text, resolve));
    await this.page.evaluate((t) => console.log(t), text);
    await withTimeout(seen, kCloseTimeoutMs, 'reading the console');
  }

  async dropPage() {
    const page = this.page;
    this.page = null;
    this.mouseDown = false;
    this.markers.clear();
    if (page) await withTimeout(page.close(), kCloseTimeoutMs, 'closing the page');
  }

  async stop() {
    const ctx = this.context;
    this.context = null;
    this.page = null;
    if (ctx) {
      try {
        await withTimeout(ctx.close(), kCloseTimeoutMs, 'closing the browser');
      } catch {
        // the browser process ends with us anyway
      }
    }
    if (this.userDataDir) {
      fs.rmSync(this.userDataDir, { recursive: true, force: true });
      this.userDataDir = null;
    }
  }
}

// A request refused before the page was touched: the page stays in use.
class RequestError extends Error {}

// Checks the steps of a request before the page is touched.
function checkSteps(steps) {
  const point = (p) => Array.isArray(p) && p.length === 2 && p.every((v) => Number.isFinite(Number(v)));
  let frames = 0;
  for (const step of steps) {
    if (typeof step !== 'object' || step === null) throw new RequestError('a step is not an object');
    if ('move' in step) {
      if (!point(step.move)) throw new RequestError('move takes [x, y]');
    } else if ('frames' in step) {
      if (!Number.isInteger(step.frames) || step.frames < 1) throw new RequestError('frames of a step must be 1 or more');
      frames += step.frames;
    } else if ('key' in step) {
      if (typeof step.key !== 'string' || !step.key) throw new RequestError('key takes a key name');
    } else if ('probe' in step) {
      if (!Array.isArray(step.probe) || !step.probe.every(point)) throw new RequestError('probe takes [[x, y], ...]');
    } else if (!('down' in step) && !('up' in step)) {
      throw new RequestError(`unknown step ${JSON.stringify(step)}`);
    }
  }
  return frames;
}

// The colours at the probe points of a screenshot of the stage; null for a
// point outside it.
function probeScreenshot(png, probes) {
  const image = decodePng(png);
  return probes.map((p) => {
    const x = Math.floor(Number(p[0])), y = Math.floor(Number(p[1]));
    if (!(x >= 0 && y >= 0 && x < image.width && y < image.height)) return null;
    const i = (y * image.width + x) * 4;
    return [image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]];
  });
}

async function play(browser, request, answer) {
  const frames = request.frames;
  if (!Number.isInteger(frames) || frames < 1 || frames > kMaxFrames) {
    throw new RequestError(`frames must be a whole number from 1 to ${kMaxFrames}`);
  }
  const probes = Array.isArray(request.probes) ? request.probes : [];
  const steps = Array.isArray(request.steps) ? request.steps : [];
  const stepFrames = checkSteps(steps);
  if (frames + stepFrames > kMaxFrames) throw new RequestError(`more than ${kMaxFrames} frames in all`);
  let bytes, header;
  try {
    bytes = fs.readFileSync(request.swf);
    header = readSwfHeader(bytes);
  } catch (e) {
    throw new RequestError(`${request.swf}: ${e.message}`);
  }
  answer.width = header.width;
  answer.height = header.height;
  answer.rate = header.rate;
  answer.frameCount = header.frameCount;
  const width = Math.max(1, Math.min(kMaxStageSide, Math.ceil(header.width)));
  const height = Math.max(1, Math.min(kMaxStageSide, Math.ceil(header.height)));
  // A rate of 0 runs as fast as the player can; any period does then.
  const period = 1000 / (header.rate > 0 ? header.rate : 60) + 1e-6;

  const movieDir = `/movie/${++movieCounter}`;
  const moviePath = `${movieDir}/movie.swf`;
  const files = new Map([[moviePath, bytes]]);
  for (const c of Array.isArray(request.companions) ? request.companions : []) {
    const name = String(c && c.name);
    if (!/^[A-Za-z0-9._-]+$/.test(name) || name.startsWith('.') || files.has(`${movieDir}/${name}`)) {
      throw new RequestError(`companion name ${JSON.stringify(name)} is not a plain file name of its own`);
    }
    try {
      files.set(`${movieDir}/${name}`, fs.readFileSync(String(c.swf)));
    } catch (e) {
      throw new RequestError(`${c.swf}: ${e.message}`);
    }
  }
  for (const [p, b] of files) movieBytes.set(p, b);
  try {
    if (!browser.page) await browser.openPage();
    const page = browser.page;
    await page.setViewportSize({ width: Math.max(width, 64), height: Math.max(height, 64) });
    await browser.syncConsole('begin');
    browser.sink = answer;
    await withTimeout(page.evaluate(loadMovie, {
      url: `${browser.origin}${moviePath}`, base: `${browser.origin}${movieDir}/`, width, height,
    }),
                      kLoadTimeoutMs, 'loading the movie');
    await page.evaluate(() => {
      window.__tulo.manual();
      document.getElementById('player').ruffle().resume();
    });
    const expected = [...files.keys()].filter((p) => p !== moviePath).map((p) => `${browser.origin}${p}`);
    const pump = (n) => withTimeout(
      page.evaluate(([k, p, w, e, r]) => window.__tulo.pump(k, p, w, e, r),
                    [n, period, kFrameWaitMs, expected, request.realTime === true]),
      kRequestTimeoutMs, 'running the frames');
    const screenshot = () => page.screenshot({
      clip: { x: 0, y: 0, width, height }, timeout: kLoadTimeoutMs, animations: 'allow',
    });
    answer.framesRun = await pump(frames);
    const stepPixels = [];
    for (const step of steps) {
      if ('move' in step) await page.mouse.move(Number(step.move[0]), Number(step.move[1]));
      else if ('down' in step) {
        await page.mouse.down();
        browser.mouseDown = true;
      } else if ('up' in step) {
        await page.mouse.up();
        browser.mouseDown = false;
      }
      else if ('key' in step) await page.keyboard.press(step.key);
      else if ('frames' in step) answer.framesRun += await pump(step.frames);
      else if ('probe' in step) stepPixels.push(...probeScreenshot(await screenshot(), step.probe));
    }
    if (answer.framesRun !== frames + stepFrames) {
      answer.errors.push(`the player ran ${answer.framesRun} of ${frames + stepFrames} frames`);
    }
    const seen = await page.evaluate(() => ({ traces: window.__tulo.traces, log: window.__tulo.log }));
    answer.traces = seen.traces;
    for (const { level, text } of seen.log) {
      if (level === 'ERROR') answer.errors.push(text);
      else if (level === 'WARN') answer.warnings.push(text);
    }
    const png = await screenshot();
    if (request.screenshot) fs.writeFileSync(request.screenshot, png);
    answer.pixels = [...stepPixels, ...probeScreenshot(png, probes)];
    await browser.syncConsole('end');
  } finally {
    browser.sink = null;
    for (const p of files.keys()) movieBytes.delete(p);
    // The page stays for the next movie: a button left pressed would be
    // pressed there from the start.
    if (browser.mouseDown && browser.page) {
      browser.mouseDown = false;
      await browser.page.mouse.up();
    }
  }
}

async function main() {
  const executable = process.env.TULO_CHROMIUM || findOnPath('chromium') || findOnPath('chromium-browser');
  const fail = (problem) => {
    process.stdout.write(`${JSON.stringify({ ready: false, problem })}\n`);
    process.exit(1);
  };
  if (!executable) fail('chromium is not on PATH (install the Debian package chromium)');
  if (!fs.existsSync(path.join(ruffleDir, 'ruffle.js'))) {
    fail(`Ruffle is not installed in ${ruffleDir} (run npm install in ${here})`);
  }
  const server = await startServer();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = new Browser(executable, origin);
  try {
    await browser.start();
  } catch (e) {
    await browser.stop();
    fail(`cannot start ${executable}: ${e.message}`);
  }
  process.stdout.write(`${JSON.stringify({ ready: true, origin, browser: executable })}\n`);

  let closing = false;
  const shutdown = async (code) => {
    if (closing) return;
    closing = true;
    await browser.stop();
    server.close();
    process.exit(code);
  };
  process.on('SIGTERM', () => shutdown(0));
  process.on('SIGINT', () => shutdown(0));

  const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
  for await (const line of lines) {
    if (!line.trim()) continue;
    const answer = { ok: false, traces: [], errors: [], warnings: [], pixels: [] };
    try {
      let request;
      try {
        request = JSON.parse(line);
      } catch (e) {
        throw new RequestError(`request is not JSON: ${e.message}`);
      }
      if (typeof request !== 'object' || request === null) throw new RequestError('request is not an object');
      answer.id = request.id;
      await withTimeout(play(browser, request, answer), kRequestTimeoutMs + 10000, 'playing the movie');
      answer.ok = true;
    } catch (e) {
      answer.problem = e.message;
      if (e instanceof RequestError) {
        process.stdout.write(`${JSON.stringify(answer)}\n`);
        continue;
      }
      // The page is in doubt after a failure: the next movie gets a new one,
      // or a new browser if even closing the page does not finish.
      try {
        await browser.dropPage();
      } catch {
        await browser.stop();
        try {
          await browser.start();
        } catch (e2) {
          answer.problem += `; browser restart failed: ${e2.message}`;
          process.stdout.write(`${JSON.stringify(answer)}\n`);
          return shutdown(1);
        }
      }
    }
    process.stdout.write(`${JSON.stringify(answer)}\n`);
  }
  return shutdown(0);
}

main().catch((e) => {
  process.stdout.write(`${JSON.stringify({ ready: false, problem: `harness failed: ${e.message}` })}\n`);
  process.exit(1);
});
