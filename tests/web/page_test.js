#!/usr/bin/env node
// The browser test: headless Chromium on the test page served from 127.0.0.1.
//  1. The same input script in the page (through its test hook) and in the native sim gives the
//     same dump fields at the same frames, and the canvas at the main menu and in play looks like
//     the sim's shots of those frames: at a device pixel ratio of 1 with the 1x pack, and of 2
//     with the 2x pack (against the sim's --pack 2x), each fetching only its own pictures.
//  1b. ?pack= forces a pack and a wrong value is ignored and logged; a 2x pack that cannot be
//     fetched leaves the 1x one, and a page whose pictures cannot be fetched says so.
//  1c. The page draws with WebGL unless the CPU draws WebGL at a device pixel ratio of 1;
//     ?renderer= chooses by hand and a wrong value is ignored and logged.
//  2. A player's visit in real time: the main menu, "Classic", the control, fish, area and level
//     screens by touch into level 1, a few seconds of play with two fingers, a skill used, the
//     game left, its replay verified by the native sim; after a reload of the page the used skill
//     is still used and the scores page watches the replay kept with the save.
//  3. The tilt scheme follows the browser's device motion events; a hidden tab is the background.
//  4. Without WebGL the page plays through the software renderer into level 1; without
//     WebAssembly it says what is missing.
//  5. The page's hook answers each script of tests/sim/script_replies.txt with the same words as
//     the sim (its own test holds the sim to the same table): one interpreter runs them both.
// usage: page_test.js --web BUILD_WEB_DIR --sim DEEPFEAST_SIM [--chromium PATH] [--out DIR]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { arg, findChromium, serve, check, finish, chromiumArgs, toPage, dump, waitFor, tapItem, touch, tapAt, intoLevelOne } = require("./web_support.js");

const webDir = arg("--web") && path.resolve(arg("--web"));
const simPath = arg("--sim");
const outDir = arg("--out", fs.mkdtempSync(path.join(os.tmpdir(), "deepfeast-web-")));
// The sim plays read-only where its save's folder is missing, so the folder is made first.
fs.mkdirSync(outDir, { recursive: true });
if (!webDir || !simPath) {
  console.error("usage: page_test.js --web BUILD_WEB_DIR --sim DEEPFEAST_SIM [--chromium PATH] [--out DIR]");
  process.exit(2);
}
const { chromium } = require(path.join(webDir, "npm", "node_modules", "playwright-core"));

// The fields that make the game's state; tree and audio are the drawing's and the speaker's.
const STATE_FIELDS = ["frame", "scene", "globals", "store", "player", "enemies", "bubbles", "mines", "play", "dialogs", "paused"];
// Two shots count as the same picture when at most this share of pixels differ by more than
// PIXEL_STEP in a channel (WebGL filters and blends its textures a little differently from SDL's
// software renderer) and the mean difference stays small.
const PIXEL_STEP = 48;
const MAX_DIFFERENT_SHARE = 0.03;
const MAX_MEAN_DIFF = 4.0;

// The first script: the main menu, then through the selection screens into level 1 and play with
// a held finger. Each part ends where a shot is compared.
const MENU_PART = ["store level_count 2", "run MainMenu", "frames 90", "dump"];
const PLAY_PART = [
  "press mainmenu/putongmoshi.png", "frames 10", "press mainmenu/caozuo1.png", "frames 60",
  "press jing1.png", "frames 60", "tap 400 240", "frames 60", "tap 283 240", "frames 182",
  "touch down 600 300", "frames 120", "touch move 250 140", "frames 120", "dump",
  "press gamemenu/sls_bright0.png", "frames 30", "touch up 250 140", "frames 6", "dump",
];

// The pack's pictures: deepfeast-common.data (sounds, font) and one of these pairs: what the main
// menu draws, then the rest.
const PICTURE_DATA = { 1: ["deepfeast-1x-menu.data", "deepfeast-1x-rest.data"], 2: ["deepfeast-2x-menu.data", "deepfeast-2x-rest.data"] };
const PACK_ROOT = { 1: "/assets", 2: "/assets@2x" };

function simRun(seed, scale) {
  const store = path.join(outDir, "sim-store.txt");
  fs.rmSync(store, { force: true });
  const script = [...MENU_PART, `shot ${path.join(outDir, `sim-menu@${scale}x.png`)}`, ...PLAY_PART.slice(0, 15),
    `shot ${path.join(outDir, `sim-play@${scale}x.png`)}`, ...PLAY_PART.slice(15)].join("\n") + "\n";
  // The page cannot close itself, so its main menu has no Exit: the sim draws the same menu.
  const args = ["--seed", String(seed), "--store", store, "--no-quit", ...(scale === 2 ? ["--pack", "2x"] : [])];
  const out = execFileSync(simPath, args, { input: script, maxBuffer: 1 << 28 });
  return out.toString().trim().split("\n").map((l) => JSON.parse(l));
}

async function pageRun(page, lines, seed) {
  const text = await page.evaluate(([script, s]) => Module.ccall("df_test_run", "string", ["string", "number"], [script, s]),
    [lines.join("\n") + "\n", seed]);
  const rows = text.trim().split("\n").filter(Boolean);
  const err = rows.find((r) => r.startsWith("error:"));
  if (err) throw new Error("page script: " + err);
  return rows.map((l) => JSON.parse(l));
}

// Node ids count the nodes made so far, and the page made its own main menu at start before
// the script's: they are not the game's state.
function firstDifference(a, b, where) {
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null))
    return `${where}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`;
  if (a && typeof a === "object") {
    const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
    for (const k of keys) {
      if (k === "id") continue;
      const d = firstDifference(a[k], b[k], `${where}.${k}`);
      if (d) return d;
    }
    return null;
  }
  return a === b ? null : `${where}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`;
}

// Compares two PNGs in the page's own 2D canvas: share of pixels off by more than PIXEL_STEP in
// any channel, and the mean channel difference.
async function comparePictures(page, pngA, pngB) {
  return page.evaluate(async ([a, b, step]) => {
    async function pixels(b64) {
      const img = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return { w: img.width, h: img.height, d: g.getImageData(0, 0, img.width, img.height).data };
    }
    const p = await pixels(a), q = await pixels(b);
    if (p.w !== q.w || p.h !== q.h) return { size: `${p.w}x${p.h} vs ${q.w}x${q.h}` };
    let off = 0, sum = 0;
    for (let i = 0; i < p.d.length; i += 4) {
      let worst = 0;
      for (let c = 0; c < 3; c++) {
        const d = Math.abs(p.d[i + c] - q.d[i + c]);
        sum += d;
        if (d > worst) worst = d;
      }
      if (worst > step) off++;
    }
    const n = p.d.length / 4;
    return { share: off / n, mean: sum / (n * 3) };
  }, [pngA.toString("base64"), pngB.toString("base64"), PIXEL_STEP]);
}

async function canvasShot(page, file) {
  // Two animation frames, so the picture the hook drew last is the one composited.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const png = await page.locator("#canvas").screenshot();
  fs.writeFileSync(file, png);
  return png;
}

// The data files a page asks the server for, by name.
function watchData(page) {
  const asked = [];
  page.on("request", (r) => {
    const name = new URL(r.url()).pathname.split("/").pop();
    if (name.endsWith(".data")) asked.push(name);
  });
  return asked;
}

async function pagePack(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall("df_test_pack", "string", [], [])));
}

// An 800 x 480 page at a device pixel ratio of `scale`, its console lines kept and its errors shown.
async function openPage(browser, scale) {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 }, deviceScaleFactor: scale });
  const page = await context.newPage();
  const logs = [];
  page.on("console", (m) => logs.push(m.text()));
  page.on("pageerror", (e) => console.log("page error:", e.message));
  return { context, page, logs };
}

// An 800 x 480 page at a device pixel ratio of `scale` (1 or 2) chooses its pack from the canvas
// and plays as the sim does with that pack.
async function sameGameAsTheSim(browser, base, scale) {
  const seed = 1;
  const sim = simRun(seed, scale);
  const { context, page } = await openPage(browser, scale);
  const asked = watchData(page);
  await page.goto(`${base}/?manual&seed=${seed}`);
  await page.waitForFunction(() => window.dfReady === true, null, { timeout: 60000 });

  const at = `at ${scale}x`;
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  const pack = await pagePack(page);
  check(`${at} the canvas has the device's pixels and the page draws with the ${scale}x pack`,
    canvas[0] === 800 * scale && canvas[1] === 480 * scale && pack.root === PACK_ROOT[scale] && pack.contentScale === scale,
    `canvas ${canvas.join(" x ")}, ${pack.root} at ${pack.contentScale}`);
  check(`${at} the page fetched only its own pictures`,
    asked.slice().sort().join(" ") === ["deepfeast-common.data", ...PICTURE_DATA[scale]].sort().join(" "), asked.join(", "));

  const menuDumps = await pageRun(page, MENU_PART, seed);
  const menuShot = await canvasShot(page, path.join(outDir, `page-menu@${scale}x.png`));
  const playDumps = await pageRun(page, PLAY_PART.slice(0, 15), -1);
  const playShot = await canvasShot(page, path.join(outDir, `page-play@${scale}x.png`));
  const skillDumps = await pageRun(page, PLAY_PART.slice(15), -1);
  const pageDumps = [...menuDumps, ...playDumps, ...skillDumps];

  check(`${at} page and sim dump as often`, pageDumps.length === sim.length, `${pageDumps.length} and ${sim.length}`);
  const names = ["main menu", "level 1 in play", "after a skill use"];
  for (let i = 0; i < Math.min(pageDumps.length, sim.length); i++) {
    let diff = null;
    for (const f of STATE_FIELDS) {
      diff = firstDifference(pageDumps[i][f], sim[i][f], f);
      if (diff) break;
    }
    check(`${at} same state as the sim: ${names[i]} (frame ${sim[i].frame}, ${(sim[i].enemies || []).length} enemies)`, !diff, diff || "");
    const missing = pageDumps[i].missing;
    check(`${at} every asset found: ${names[i]}`, Array.isArray(missing) && missing.length === 0, JSON.stringify(missing));
  }
  const last = pageDumps[pageDumps.length - 1];
  check(`${at} the script reached play and spent a skill`, last && last.scene === "GameLayer" && last.store.skill1_count === 2,
    last ? `${last.scene}, skill1_count ${last.store.skill1_count}` : "no dump");

  for (const [name, shot, simFile] of [["main menu", menuShot, `sim-menu@${scale}x.png`], ["play", playShot, `sim-play@${scale}x.png`]]) {
    const r = await comparePictures(page, shot, fs.readFileSync(path.join(outDir, simFile)));
    const ok = !r.size && r.share <= MAX_DIFFERENT_SHARE && r.mean <= MAX_MEAN_DIFF;
    check(`${at} canvas looks like the sim's shot: ${name}`, ok,
      r.size ? r.size : `${(100 * r.share).toFixed(2)}% of pixels off by > ${PIXEL_STEP}, mean difference ${r.mean.toFixed(2)}`);
  }
  await context.close();
}

// ?pack= over the canvas's choice, a value that is neither pack, and pictures that cannot be
// fetched: a 2x pack falls back to the 1x one, and without any pictures the page says so.
async function packChoices(browser, base) {
  const cases = [
    { name: "?pack=2x at 1x", scale: 1, query: "pack=2x", root: 2 },
    { name: "?pack=1x at 2x", scale: 2, query: "pack=1x", root: 1 },
    { name: "?pack=3x at 2x (ignored)", scale: 2, query: "pack=3x", root: 2, log: /ignoring the pack "3x"/ },
    { name: "?pack=%20 at 1x (ignored)", scale: 1, query: "pack=%20", root: 1, log: /ignoring the pack " "/ },
    { name: "the 2x pictures unreachable", scale: 2, query: "", block: { "deepfeast-2x-menu.data": "abort" }, root: 1,
      fetched: ["deepfeast-2x-menu.data", ...PICTURE_DATA[1]], log: /2x pack could not be fetched; drawing with the 1x pack/ },
    { name: "the 2x pictures not found", scale: 2, query: "", block: { "deepfeast-2x-menu.data": 404 }, root: 1,
      fetched: ["deepfeast-2x-menu.data", ...PICTURE_DATA[1]], log: /HTTP 404/ },
    { name: "no pictures at all", scale: 1, query: "pack=2x", block: { "deepfeast-2x-menu.data": 404, "deepfeast-1x-menu.data": "abort" },
      root: null, fetched: ["deepfeast-2x-menu.data", "deepfeast-1x-menu.data"] },
  ];
  for (const c of cases) {
    const { context, page, logs } = await openPage(browser, c.scale);
    for (const [file, how] of Object.entries(c.block || {}))
      await page.route(`**/${file}`, (r) => (how === "abort" ? r.abort() : r.fulfill({ status: how, body: "" })));
    const asked = watchData(page);
    await page.goto(`${base}/?manual&seed=1${c.query ? "&" + c.query : ""}`);
    const wanted = ["deepfeast-common.data", ...(c.fetched || PICTURE_DATA[c.root])];
    if (c.root === null) {
      await page.waitForFunction(() => /could not be downloaded/.test(document.getElementById("status").textContent), null, { timeout: 60000 });
      const text = await page.locator("#status").textContent();
      const started = await page.evaluate(() => window.dfReady === true);
      check(`${c.name}: the page says so`, !started && (await page.locator("#cover").isVisible()), text);
    } else {
      await page.waitForFunction(() => window.dfReady === true, null, { timeout: 60000 });
      const pack = await pagePack(page);
      const d = (await pageRun(page, MENU_PART, 1))[0];
      check(`${c.name}: the ${c.root}x pack draws the main menu`,
        pack.root === PACK_ROOT[c.root] && pack.contentScale === c.root && d.scene === "MainMenu" && d.missing.length === 0,
        `${pack.root} at ${pack.contentScale}, ${d.scene}, missing ${JSON.stringify(d.missing)}`);
    }
    check(`${c.name}: fetched ${wanted.join(", ")}`, asked.slice().sort().join(" ") === wanted.slice().sort().join(" "), asked.join(", "));
    if (c.log) check(`${c.name}: the console says why`, logs.some((l) => c.log.test(l)), logs.filter((l) => /deepfeast/.test(l)).join(" | "));
    await context.close();
  }
}

// How the page draws: on its own choice, WebGL unless the CPU draws it (as headless Chromium's
// SwiftShader does) at a device pixel ratio of 1, where SDL's software renderer is the faster;
// ?renderer= over that choice, and a value that is none of the three ignored and logged.
async function rendererChoices(browser, base) {
  const cases = [
    { name: "auto at 1x", scale: 1, query: "", auto: true },
    { name: "auto at 2x", scale: 2, query: "", want: "webgl" },
    { name: "?renderer=opengl at 1x", scale: 1, query: "renderer=opengl", want: "webgl" },
    { name: "?renderer=software at 2x", scale: 2, query: "renderer=software", want: "software" },
    { name: "?renderer=vulkan at 1x (ignored)", scale: 1, query: "renderer=vulkan", auto: true, log: /ignoring the renderer "vulkan"/ },
  ];
  for (const c of cases) {
    const { context, page, logs } = await openPage(browser, c.scale);
    await page.goto(`${base}/?manual&seed=1${c.query ? "&" + c.query : ""}`);
    await page.waitForFunction(() => window.dfReady === true, null, { timeout: 60000 });
    const gl = await page.evaluate(() => Module.dfWebGLRenderer);
    const cpu = /llvmpipe|softpipe|swiftshader|software rasterizer|basic render driver/i.test(gl || "");
    const want = c.auto ? (cpu && c.scale === 1 ? "software" : "webgl") : c.want;
    const d = (await pageRun(page, MENU_PART, 1))[0];
    const renderer = await page.evaluate(() => window.dfRenderer);
    check(`${c.name}: draws the main menu with ${want} (WebGL here: ${gl})`,
      renderer === want && d.scene === "MainMenu" && d.missing.length === 0, `${renderer}, ${d.scene}, missing ${JSON.stringify(d.missing)}`);
    if (c.log) check(`${c.name}: the console says why`, logs.some((l) => c.log.test(l)), logs.filter((l) => /deepfeast/.test(l)).join(" | "));
    await context.close();
  }
}

async function aPlayersVisit(browser, base) {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 }, hasTouch: true, isMobile: false });
  const page = await context.newPage();
  page.on("pageerror", (e) => console.log("page error:", e.message));
  const cdp = await context.newCDPSession(page);
  await page.goto(`${base}/?seed=7`);
  await page.waitForFunction(() => window.dfReady === true, null, { timeout: 60000 });
  await waitFor(page, "the main menu", (d) => d.scene === "MainMenu" && d.frame > 60, 10000);
  // One level cleared before, so level 1 plays without the first-play tutorial.
  await page.evaluate(() => Module.ccall("df_test_run", "string", ["string", "number"], ["store level_count 2\n", -1]));
  check("a fresh page has three uses of the speed skill", (await dump(page)).globals.skill1_count === 3);

  let d = await intoLevelOne(page, cdp);
  check("touches lead from the main menu into level 1", d.globals.level === 1, `${d.scene}, level ${d.globals.level}`);
  await page.waitForTimeout(1500); // the drop-in

  // Play: one finger steers, a second comes and goes meanwhile.
  const before = (await dump(page)).player;
  const a = await toPage(page, 650, 330), b = await toPage(page, 150, 120);
  await touch(cdp, "touchStart", [{ ...a, id: 1 }]);
  for (let i = 0; i < 20; i++) {
    await page.waitForTimeout(100);
    const t = i / 19;
    const p = { x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t, id: 1 };
    await touch(cdp, "touchMove", i >= 5 && i < 10 ? [p, { x: 100, y: 100, id: 2 }] : [p]);
  }
  await touch(cdp, "touchEnd", []);
  d = await dump(page);
  const moved = before && d.player && Math.hypot(d.player.x - before.x, d.player.y - before.y);
  check("the fish follows the finger", d.scene === "GameLayer" && moved > 20, `moved ${moved && moved.toFixed(1)} design units`);

  await tapItem(page, cdp, "gamemenu/sls_bright0.png");
  d = await waitFor(page, "the skill use", (x) => x.globals.skill1_count === 2, 3000);
  check("the speed skill spends a use", d.store.skill1_count === 2, `store skill1_count ${d.store.skill1_count}`);
  await page.waitForFunction(() => Module.dfSaveIdle(), null, { timeout: 5000 });

  // Left through the pause menu: the game ends, its score goes into the table, and its replay
  // (recorded in the page) is kept beside the save; the native driver plays it to the same end.
  await tapItem(page, cdp, "gamemenu/uiPause0.png");
  await tapItem(page, cdp, "gamemenu/fanzhu1menu.png");
  await tapItem(page, cdp, "gamemenu/shi.png");
  await waitFor(page, "the main menu after leaving the game", (x) => x.scene === "MainMenu" && !x.transition, 10000);
  const replayText = await page.evaluate(() => Module.ccall("df_test_replay", "string", [], []));
  const replayFile = path.join(outDir, "page-game.replay");
  fs.writeFileSync(replayFile, replayText);
  let verdict = null;
  try {
    verdict = JSON.parse(execFileSync(simPath, ["--verify", replayFile]).toString());
  } catch (e) {
    verdict = { result: "failed", error: String(e.stdout || e.message) };
  }
  check("the page's replay verifies in the native driver", verdict.result === "equal" &&
    JSON.stringify(verdict.reached) === JSON.stringify(verdict.recorded) && verdict.recorded.end === "quit" &&
    replayText.includes("\ninput "), JSON.stringify(verdict).slice(0, 300));
  await page.waitForFunction(() => Module.dfSaveIdle(), null, { timeout: 5000 });

  await page.reload();
  await page.waitForFunction(() => window.dfReady === true, null, { timeout: 60000 });
  d = await waitFor(page, "the main menu after the reload", (x) => x.scene === "MainMenu", 10000);
  check("after a reload the store keeps the spent use and the cleared level", d.store.skill1_count === 2 && d.store.level_count === 2,
    `skill1_count ${d.store.skill1_count}, level_count ${d.store.level_count}`);

  // The replay came back from IndexedDB with the save: the scores page offers to watch it.
  await tapItem(page, cdp, "mainmenu/paihang.png");
  d = await waitFor(page, "the scores page", (x) => x.scene === "PaiHangLayer" && !x.transition, 10000);
  const watchItems = [];
  (function find(n) {
    if (n.class === "TextMenuItem" && n.children.some((c) => c.text === "Watch")) watchItems.push(n);
    for (const c of n.children || []) find(c);
  })(d.tree);
  check("after a reload the scores page has a Watch button for the game left", watchItems.length === 1,
    `${watchItems.length} Watch buttons`);
  if (watchItems.length === 1) {
    const savedFile = JSON.stringify(d.storeFile);
    await tapAt(page, cdp, watchItems[0].wx, watchItems[0].wy);
    d = await waitFor(page, "the replay playing", (x) => x.scene === "GameLayer" && x.globals.level === 1, 10000);
    await page.waitForTimeout(1000);
    await page.keyboard.press("q");
    d = await waitFor(page, "the scores page after watching", (x) => x.scene === "PaiHangLayer" && !x.transition, 10000);
    check("watching in the page leaves the save as it was", JSON.stringify(d.storeFile) === savedFile,
      `${savedFile} then ${JSON.stringify(d.storeFile)}`);
  }
  await page.keyboard.press("Escape");
  await waitFor(page, "the main menu again", (x) => x.scene === "MainMenu" && !x.transition, 10000);
  d = await intoLevelOne(page, cdp);
  check("after a reload level 1 offers one use fewer", d.globals.skill1_count === 2, `skill1_count ${d.globals.skill1_count}`);
  await context.close();
}

// The tilt scheme from the device's motion sensor: the browser's devicemotion event, with the
// right side of the device held down and then the left, steers the fish right and then left.
async function tiltFromTheSensor(browser, base) {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  const page = await context.newPage();
  await page.goto(`${base}/?seed=3`);
  await page.waitForFunction(() => window.dfReady === true, null, { timeout: 60000 });
  const setup = ["store level_count 2", "set fish_type 1", "set CAOZUO_TYPE 3", "set BG_INDEX 1", "set level 1",
    "set Loading_type 1", "run LoadingLayer", "frames 180"].join("\n") + "\n";
  await page.evaluate((s) => Module.ccall("df_test_run", "string", ["string", "number"], [s, 3]), setup);
  // Play measures tilt from the way the device is held when it starts: flat, here.
  const motion = (x, y, z) => page.evaluate(([ax, ay, az]) => window.dispatchEvent(new DeviceMotionEvent("devicemotion",
    { accelerationIncludingGravity: { x: ax, y: ay, z: az }, interval: 16 })), [x, y, z]);
  await motion(0, 0, -9.8);
  await page.waitForTimeout(100);
  for (const [side, ax, sign] of [["right", -6, 1], ["left", 6, -1]]) {
    await page.evaluate((x) => {
      window.dfTilt = setInterval(() => window.dispatchEvent(new DeviceMotionEvent("devicemotion",
        { accelerationIncludingGravity: { x, y: 0, z: -7.8 }, interval: 16 })), 16);
    }, ax);
    await page.waitForTimeout(400);
    const d = await dump(page);
    await page.evaluate(() => clearInterval(window.dfTilt));
    const v = d.play && d.play.tiltVelocityX;
    check(`the device held ${side} side down tilts the fish ${side}`, d.scene === "GameLayer" && Math.sign(v) === sign,
      `tiltVelocityX ${v}`);
  }

  // The tab hidden and shown again, as the browser tells a page: the game goes to the background
  // (no frames) and comes back.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(200);
  const hidden1 = await dump(page);
  await page.waitForTimeout(500);
  const hidden2 = await dump(page);
  check("a hidden page sends the game to the background", !hidden1.animating && hidden2.frame === hidden1.frame,
    `animating ${hidden1.animating}, frames ${hidden1.frame} then ${hidden2.frame}`);
  await setHidden(false);
  await page.waitForTimeout(500);
  const shown = await dump(page);
  check("a shown page brings it back", shown.animating && shown.frame > hidden2.frame,
    `animating ${shown.animating}, frame ${shown.frame}`);
  await context.close();
}

// A browser without WebGL (switched off, or its GPU blocklisted) plays through SDL's software
// renderer into a 2D canvas, by touches into level 1; one without WebAssembly (taken away before
// the page's scripts run) gets a plain message instead of the game.
async function withoutWebGL(launch, base) {
  const browser = await launch(["--disable-webgl"]);
  try {
    const context = await browser.newContext({ viewport: { width: 800, height: 480 }, hasTouch: true });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await page.goto(`${base}/?seed=5`);
    await page.waitForFunction(() => window.dfReady === true, null, { timeout: 60000 });
    const renderer = await page.evaluate(() => window.dfRenderer);
    check("without WebGL the page draws with the software renderer", renderer === "software", renderer);
    await page.evaluate(() => Module.ccall("df_test_run", "string", ["string", "number"], ["store level_count 2\n", -1]));
    const d = await intoLevelOne(page, cdp);
    await page.waitForTimeout(1000);
    const after = await dump(page);
    const shot = await page.locator("#canvas").screenshot();
    const lit = await page.evaluate(async (b64) => {
      const img = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
      const c = new OffscreenCanvas(img.width, img.height), g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const p = g.getImageData(0, 0, img.width, img.height).data;
      let bright = 0;
      for (let i = 0; i < p.length; i += 4) if (p[i] + p[i + 1] + p[i + 2] > 120) bright++;
      return bright / (p.length / 4);
    }, shot.toString("base64"));
    check("without WebGL touches lead into level 1 and play runs, drawn",
      d.globals.level === 1 && after.scene === "GameLayer" && after.frame > d.frame && lit > 0.5,
      `${after.scene}, frames ${d.frame} then ${after.frame}, ${(100 * lit).toFixed(0)} % of the canvas lit`);
    await context.close();
  } finally {
    await browser.close();
  }
}

// The rows of tests/sim/script_replies.txt: a script's lines and the reply it ends with.
function scriptReplies() {
  const text = fs.readFileSync(path.join(__dirname, "..", "sim", "script_replies.txt"), "utf8");
  return text.split("\n").filter((l) => l && !l.startsWith("#") && l.includes("\t")).map((l) => {
    const [commands, reply] = l.split("\t");
    return { lines: commands.split(" ; "), reply };
  });
}

async function sameRepliesAsTheSim(browser, base) {
  const page = await browser.newPage();
  page.on("pageerror", (e) => console.log("page error:", e.message));
  await page.goto(`${base}/?manual&seed=1`);
  await page.waitForFunction(() => window.dfReady === true, null, { timeout: 60000 });
  const rows = scriptReplies();
  check("the replies' table has rows", rows.length > 0, `${rows.length}`);
  for (const row of rows) {
    const text = await page.evaluate(([script]) => Module.ccall("df_test_run", "string", ["string", "number"], [script, 1]),
      [row.lines.join("\n") + "\n"]);
    const errors = text.split("\n").filter((l) => l.startsWith("error: "));
    const said = errors.length ? errors[errors.length - 1].slice("error: ".length) : "ok";
    const ok = row.reply.endsWith("...") ? said.startsWith(row.reply.slice(0, -3)) : said === row.reply;
    check(`the page answers "${row.lines.join(" ; ")}" as the sim does`, ok && errors.length <= 1, said);
  }
  await page.close();
}

async function missingFeatures(launch, base) {
  const cases = [
    ["WebAssembly", [], () => { delete globalThis.WebAssembly; }],
  ];
  for (const [what, flags, before] of cases) {
    const browser = await launch(flags);
    try {
      const page = await browser.newPage();
      if (before) await page.addInitScript(before);
      await page.goto(`${base}/`);
      await page.waitForTimeout(500);
      const text = await page.locator("#status").textContent();
      const shown = await page.locator("#cover").isVisible();
      const started = await page.evaluate(() => window.dfReady === true);
      check(`without ${what} the page says so`, shown && text.includes(what) && !started, text);
    } finally {
      await browser.close();
    }
  }
}

(async () => {
  const site = path.resolve(webDir, "test-site");
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}`;
  const launch = (extra) => chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumArgs(extra) });
  const browser = await launch([]);
  try {
    await sameGameAsTheSim(browser, base, 1);
    await sameGameAsTheSim(browser, base, 2);
    await packChoices(browser, base);
    await rendererChoices(browser, base);
    await aPlayersVisit(browser, base);
    await tiltFromTheSensor(browser, base);
    await withoutWebGL(launch, base);
    await missingFeatures(launch, base);
    await sameRepliesAsTheSim(browser, base);
  } catch (e) {
    check("the test ran to its end", false, e.message);
  } finally {
    await browser.close();
    server.close();
  }
  finish(outDir);
})();
