// What the browser tests and the browser bench share: their command line, the Chromium they drive,
// the static server that gives it a site on 127.0.0.1, and touches on the test page's game.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

function arg(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

function findChromium() {
  const given = arg("--chromium", process.env.DF_CHROMIUM);
  if (given) return given;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error("no chromium on PATH (or give --chromium PATH)");
}

// Serves the files under `root` (nothing outside it) on a free port of 127.0.0.1, uncached; with
// `precompressed`, a file's .gz copy beside it where the browser takes gzip, as a server
// configured for pre-compressed files sends it.
function serve(root, { precompressed = false } = {}) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
    ".png": "image/png", ".webmanifest": "application/manifest+json" };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const rel = url.pathname === "/" ? "index.html" : path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, "");
    const file = path.join(root, rel);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" };
    let body = file;
    if (precompressed && /\bgzip\b/.test(req.headers["accept-encoding"] || "") && fs.existsSync(file + ".gz")) {
      body = file + ".gz";
      headers["Content-Encoding"] = "gzip";
    }
    res.writeHead(200, headers);
    fs.createReadStream(body).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// ---- What each browser test prints: its checks, counted, and the summary ----

const counts = { passed: 0, failed: 0 };

// "ok   NAME (detail)" or "FAIL NAME: detail", counted for finish().
function check(name, ok, detail) {
  if (ok) {
    counts.passed++;
    console.log(`ok   ${name}${detail ? " (" + detail + ")" : ""}`);
  } else {
    counts.failed++;
    console.log(`FAIL ${name}${detail ? ": " + detail : ""}`);
  }
}

// Says where the pictures are and how many checks passed, and exits: 1 when any failed.
function finish(outDir) {
  console.log(`pictures in ${outDir}`);
  console.log(`${counts.passed} passed, ${counts.failed} failed`);
  process.exit(counts.failed ? 1 : 0);
}

// What every Chromium of the tests runs with: headless, nothing fetched of its own, sound without a
// gesture, and no sandbox as root (which Chromium refuses otherwise); then `extra`.
function chromiumArgs(extra = []) {
  const root = process.getuid && process.getuid() === 0;
  return ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required",
    ...(root ? ["--no-sandbox"] : []), ...extra];
}

// ---- Driving the test page: its hook's dumps, and touches where the game draws things ----

// Design units (origin bottom left, 800 x 480) to the page's CSS pixels, through the game's scale
// mode (bars included).
async function toPage(page, x, y) {
  const box = await page.locator("#canvas").boundingBox();
  const v = JSON.parse(await page.evaluate(() => Module.ccall("df_test_viewport", "string", [], [])));
  const cssX = box.width / v.canvasWidth, cssY = box.height / v.canvasHeight;
  return { x: box.x + (v.x + x * v.scaleX) * cssX, y: box.y + (v.y + (480 - y) * v.scaleY) * cssY };
}

async function dump(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall("df_test_dump", "string", [], [])));
}

async function waitFor(page, what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const d = await dump(page);
    if (test(d)) return d;
    if (Date.now() > end) throw new Error(`waited ${timeoutMs} ms for ${what}; on ${d.scene} at frame ${d.frame}`);
    await page.waitForTimeout(100);
  }
}

async function tapItem(page, cdp, picture, timeoutMs = 5000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const at = await page.evaluate((p) => Module.ccall("df_test_item", "string", ["string"], [p]), picture);
    if (at) {
      const [x, y] = at.split(" ").map(Number);
      await tapAt(page, cdp, x, y);
      return;
    }
    if (Date.now() > end) throw new Error(`no "${picture}" to tap`);
    await page.waitForTimeout(100);
  }
}

async function touch(cdp, type, points) {
  await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })) });
}

async function tapAt(page, cdp, x, y) {
  const p = await toPage(page, x, y);
  await touch(cdp, "touchStart", [p]);
  await page.waitForTimeout(60);
  await touch(cdp, "touchEnd", []);
}

// "Classic", touch steering, the orca, the first area, level 1: each by a touch where it shows.
async function intoLevelOne(page, cdp) {
  await tapItem(page, cdp, "mainmenu/putongmoshi.png");
  await tapItem(page, cdp, "mainmenu/caozuo1.png");
  await waitFor(page, "the fish screen", (d) => d.scene === "XuanFishLayer" && !d.transition, 5000);
  await tapItem(page, cdp, "jing1.png");
  await waitFor(page, "the area screen", (d) => d.scene === "XuanBGLayer" && !d.transition, 5000);
  await tapAt(page, cdp, 400, 240);
  await waitFor(page, "the level screen", (d) => d.scene === "XuanGuanLayer" && !d.transition, 5000);
  await tapAt(page, cdp, 283, 240);
  return waitFor(page, "level 1", (x) => x.scene === "GameLayer", 10000);
}

module.exports = { arg, findChromium, serve, check, finish, chromiumArgs, toPage, dump, waitFor, tapItem, touch, tapAt, intoLevelOne };
