#!/usr/bin/env node
// Browser figures, printed, not judged: the page's download size (each file, its .gz and .br, and
// the bytes before the first frame for a 1x and a 2x player against their goals), the time from
// navigation to the first drawn main-menu frame in headless Chromium at device pixel ratios 1 and
// 2 (median of 5 fresh loads each) and once each on an emulated 4 Mbit/s, 100 ms connection,
// and the frame time in play at the spawn caps in the page against the native sim on this machine
// (the same seeded script, logic alone on both sides), the same frames drawn in the page (every
// timed frame drawn and finished before the next, so the GPU process's work is in the time): on
// the renderer the page chooses itself (headless Chromium's WebGL is SwiftShader, drawn by the
// CPU, so at a device pixel ratio of 1 that is SDL's software renderer into a 2D canvas), on
// WebGL asked for by the address, and in a browser without WebGL; and the logic frames per second
// the page's own loop keeps up in real time there, on its own choice.
// With --screen-bench build/bench/bench_screen, each round also times a native OpenGL play frame
// (level 30, the sea at its cap, in an 800 x 480 window of an Xvfb) and the drawn page frame is
// put against it.
// usage: frame_time.js --web BUILD_WEB_DIR --sim DEEPFEAST_SIM [--chromium PATH] [--screen-bench BENCH_SCREEN]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { execFileSync } = require("child_process");
const { arg, findChromium, serve } = require(path.join(__dirname, "..", "..", "tests", "web", "web_support.js"));

const webDir = arg("--web") && path.resolve(arg("--web"));
const screenBench = arg("--screen-bench");
const simPath = arg("--sim");
if (!webDir || !simPath) {
  console.error("usage: frame_time.js --web BUILD_WEB_DIR --sim DEEPFEAST_SIM [--chromium PATH] [--screen-bench BENCH_SCREEN]");
  process.exit(2);
}
const { chromium } = require(path.join(webDir, "npm", "node_modules", "playwright-core"));

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Level 20 of the normal campaign as the selection screens leave it, 30 s of play to fill the
// sea to its caps, then the measured frames.
const LEVEL = 20;
const SETUP = ["store level_count 40", "set fish_type 1", "set CAOZUO_TYPE 1", `set BG_INDEX ${Math.floor((LEVEL - 1) / 10) + 1}`,
  "set level_count 40", `set level ${LEVEL}`, "set fishLife 3", "set Loading_type 1", "run LoadingLayer", "frames 100", "frames 1800", "dump"];
const MEASURED = 1200;

// The sim's process start and setup are timed alone and taken off.
function nativeFrameMs() {
  const store = path.join(os.tmpdir(), `deepfeast-bench-${process.pid}.txt`);
  const time = (lines) => {
    fs.rmSync(store, { force: true });
    const t0 = process.hrtime.bigint();
    execFileSync(simPath, ["--null-render", "--seed", "1", "--store", store], { input: lines.join("\n") + "\n" });
    return Number(process.hrtime.bigint() - t0) / 1e6;
  };
  const setup = [], whole = [];
  for (let i = 0; i < 5; i++) {
    setup.push(time(SETUP));
    whole.push(time([...SETUP, `frames ${MEASURED}`, "dump"]));
  }
  fs.rmSync(store, { force: true });
  return (median(whole) - median(setup)) / MEASURED;
}

(async () => {
  const site = path.join(webDir, "site");
  console.log("download (the site's own .gz and .br copies, as a server that sends them gives them):");
  const sizes = {};
  for (const f of fs.readdirSync(site).sort()) {
    if (/\.(gz|br)$/.test(f)) continue;
    const size = (name) => (fs.existsSync(path.join(site, name)) ? fs.statSync(path.join(site, name)).size : NaN);
    sizes[f] = [size(f), size(f + ".gz"), size(f + ".br")];
    console.log(`  ${f.padEnd(26)} ${String(sizes[f][0]).padStart(9)} bytes, ${String(sizes[f][1]).padStart(9)} gzip, ${String(sizes[f][2]).padStart(9)} brotli`);
  }
  // Before its first frame a page fetches the page, its code, the sounds and the main menu's part
  // of its pack; the rest of the pack follows.
  const FIRST = ["index.html", "deepfeast.js", "deepfeast.wasm", "deepfeast-common.data"];
  const GOAL = { 1: 4e6, 2: 6e6 };
  for (const scale of [1, 2]) {
    const files = [...FIRST, `deepfeast-${scale}x-menu.data`];
    const sum = (i) => files.reduce((t, f) => t + sizes[f][i], 0);
    const all = [...files, `deepfeast-${scale}x-rest.data`];
    const whole = (i) => all.reduce((t, f) => t + sizes[f][i], 0);
    console.log(`  first frame, a ${scale}x player: ${sum(0)} bytes, ${sum(1)} gzip, ${sum(2)} brotli (goal ${GOAL[scale] / 1e6} MB: ${sum(1) <= GOAL[scale] ? "met" : "NOT met"} with gzip); the whole visit ${whole(1)} gzip`);
  }

  const release = await serve(site);
  const test = await serve(path.join(webDir, "test-site"));
  const root = process.getuid && process.getuid() === 0;
  const browser = await chromium.launch({
    executablePath: findChromium(), headless: true,
    args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", ...(root ? ["--no-sandbox"] : [])],
  });
  try {
    // At a device pixel ratio of 1 the page takes the 1x pack, at 2 the 2x pack.
    for (const scale of [1, 2]) {
      const firsts = [];
      for (let i = 0; i < 5; i++) {
        const context = await browser.newContext({ viewport: { width: 800, height: 480 }, deviceScaleFactor: scale });
        const page = await context.newPage();
        await page.goto(`http://127.0.0.1:${release.address().port}/`);
        await page.waitForFunction(() => window.dfFirstFrameMs > 0, null, { timeout: 60000 });
        firsts.push(await page.evaluate(() => window.dfFirstFrameMs));
        await context.close();
      }
      console.log(`navigation to the first main-menu frame at ${scale}x: median ${median(firsts).toFixed(0)} ms (${firsts.map((x) => x.toFixed(0)).join(", ")})`);
    }

    // A phone's connection, emulated: 4 Mbit/s down, 1 Mbit/s up, 100 ms latency, the files sent
    // gzip-compressed from their .gz copies (Chromium asks for brotli over https only).
    const slow = await serve(site, { precompressed: true });
    for (const scale of [1, 2]) {
      const context = await browser.newContext({ viewport: { width: 800, height: 480 }, deviceScaleFactor: scale });
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions",
        { offline: false, latency: 100, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8 });
      let bytes = 0;
      cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
      await page.goto(`http://127.0.0.1:${slow.address().port}/`);
      await page.waitForFunction(() => window.dfFirstFrameMs > 0, null, { timeout: 120000, polling: 50 });
      const ms = await page.evaluate(() => window.dfFirstFrameMs);
      const atFirst = bytes;
      await page.waitForFunction(() => window.dfReady === true, null, { timeout: 300000, polling: 200 });
      const ready = await page.evaluate(() => performance.now());
      console.log(`at 4 Mbit/s and 100 ms, ${scale}x: first main-menu frame after ${(ms / 1000).toFixed(1)} s (${(atFirst / 1e6).toFixed(2)} MB on the wire by then), every picture in after ${(ready / 1000).toFixed(1)} s (${(bytes / 1e6).toFixed(2)} MB)`);
      await context.close();
    }
    slow.close();

    // Each timing on a fresh page, so each starts from the same fresh store and frame 0.
    // drawing: 0 logic alone, 2 every frame drawn and finished (the test hook's df_test_drawing);
    // renderer: the page's own choice ("auto") or one asked for by its address.
    const timed = async (drawing, on = browser, renderer = "auto") => {
      const context = await on.newContext({ viewport: { width: 800, height: 480 } });
      const page = await context.newPage();
      await page.goto(`http://127.0.0.1:${test.address().port}/?manual&seed=1&renderer=${renderer}`);
      await page.waitForFunction(() => window.dfReady === true, null, { timeout: 60000 });
      const r = await page.evaluate(([setup, n, draw]) => {
        const run = (text, seed) => Module.ccall("df_test_run", "string", ["string", "number"], [text, seed]);
        const d = JSON.parse(run(setup, 1).trim().split("\n").pop());
        Module.ccall("df_test_drawing", null, ["number"], [draw]);
        const stats = () => JSON.parse(Module.ccall("df_test_render_stats", "string", [], []));
        const s0 = stats();
        const t0 = performance.now();
        run(`frames ${n}\n`, -1);
        const ms = (performance.now() - t0) / n;
        const s1 = stats();
        const perFrame = (k) => (s1[k] - s0[k]) / n;
        const draws = { geometry: perFrame("geometryCalls"), copy: perFrame("copyCalls"), fill: perFrame("fillCalls") };
        Module.ccall("df_test_drawing", null, ["number"], [1]);
        const e = JSON.parse(run("dump\n", -1));
        return { ms, draws, renderer: window.dfRenderer, enemies: (d.enemies || []).length, endEnemies: (e.enemies || []).length, endFrame: e.frame,
          playing: e.scene === "GameLayer" && !e.paused && e.dialogs.length === 0 };
      }, [SETUP.join("\n") + "\n", MEASURED, drawing]);
      await context.close();
      return r;
    };
    // A native OpenGL play frame drawn and presented, from bench_screen in an Xvfb of its own.
    const nativeGlMs = () => {
      const out = execFileSync("xvfb-run", ["-a", "-s", "-screen 0 1024x768x24", screenBench, "--play-frame", "opengl"]).toString();
      const m = out.match(/frame ([0-9.]+)/);
      return m ? Number(m[1]) : NaN;
    };
    const logic = [], drawn = [], drawnGl = [], nativeGl = [];
    let info, draws, drawsGl, chosen;
    // In turns, so a change in the machine's load weighs on each alike.
    for (let i = 0; i < 5; i++) {
      info = await timed(0);
      logic.push(info.ms);
      const d = await timed(2);
      drawn.push(d.ms);
      draws = d.draws;
      chosen = d.renderer;
      const g = await timed(2, browser, "opengl");
      drawnGl.push(g.ms);
      drawsGl = g.draws;
      if (screenBench) nativeGl.push(nativeGlMs());
    }
    // Without WebGL the page draws with SDL's software renderer into a 2D canvas.
    const noGL = await chromium.launch({
      executablePath: findChromium(), headless: true,
      args: ["--headless", "--disable-gpu", "--disable-webgl", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", ...(root ? ["--no-sandbox"] : [])],
    });
    const software = [];
    try {
      for (let i = 0; i < 3; i++) software.push((await timed(2, noGL)).ms);
    } finally {
      await noGL.close();
    }
    // The real page's loop at the caps: the setup runs through the hook, then the page's own
    // animation frames step the game for 5 s of wall time.
    const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${test.address().port}/?seed=1`);
    await page.waitForFunction(() => window.dfReady === true, null, { timeout: 60000 });
    const live = await page.evaluate(async (setup) => {
      const dump = () => JSON.parse(Module.ccall("df_test_dump", "string", [], []));
      Module.ccall("df_test_run", "string", ["string", "number"], [setup, 1]);
      await new Promise((r) => setTimeout(r, 1000)); // the setup's one drawn frame reaches the screen
      const a = dump(), t0 = performance.now();
      await new Promise((r) => setTimeout(r, 5000));
      const b = dump(), t1 = performance.now();
      return { fps: ((b.frame - a.frame) * 1000) / (t1 - t0), enemies: (b.enemies || []).length, scene: b.scene };
    }, SETUP.join("\n") + "\n");
    await context.close();
    const native = nativeFrameMs();
    console.log(`play at the caps: level ${LEVEL}, ${info.enemies} enemies at the start, ${info.endEnemies} at frame ${info.endFrame} (${info.playing ? "still playing" : "no longer in play"}); ${MEASURED} frames, median of 5`);
    console.log(`  native sim, logic:       ${native.toFixed(3)} ms per frame`);
    console.log(`  page, logic:             ${median(logic).toFixed(3)} ms per frame (${(median(logic) / native).toFixed(2)} x native)`);
    console.log(`  page, drawn:             ${median(drawn).toFixed(3)} ms per frame on the page's own choice (${chosen}), every frame drawn and finished (${(median(drawn) - median(logic)).toFixed(3)} ms of it drawing)`);
    console.log(`  page, drawn on WebGL:    ${median(drawnGl).toFixed(3)} ms per frame (?renderer=opengl)`);
    console.log(`  page, drawn in software: ${median(software).toFixed(3)} ms per frame without WebGL, every frame drawn into the 2D canvas (median of 3)`);
    if (screenBench)
      console.log(`  native OpenGL play frame: ${median(nativeGl).toFixed(3)} ms (level 30 at its cap, bench_screen); page drawn ${(median(drawn) / median(nativeGl)).toFixed(2)} x (goal <= 1.5 x), on WebGL ${(median(drawnGl) / median(nativeGl)).toFixed(2)} x`);
    const drawCalls = (d) => `${d.geometry.toFixed(1)} batched geometry (one per run of one picture), ${d.copy.toFixed(1)} single copies, ${d.fill.toFixed(1)} fills`;
    console.log(`  page, draws per drawn frame: ${drawCalls(draws)} on ${chosen}; ${drawCalls(drawsGl)} on WebGL`);
    console.log(`  page in real time:       ${live.fps.toFixed(1)} logic frames per second over 5 s (60 is full speed), ${live.enemies} enemies on ${live.scene}`);
  } finally {
    await browser.close();
    release.close();
    test.close();
  }
})();
