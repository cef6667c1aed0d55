#!/usr/bin/env node
// The page on phones, in headless Chromium with phone emulation (touch, a device pixel ratio of 2
// to 3), served from 127.0.0.1:
//  1. Pixel 5 and iPhone SE: upright, the page shows the "turn your phone" picture over the
//     paused game; turned sideways, the game runs again with the pack the larger side chooses,
//     touches lead into level 1, and the picture keeps its shape (the auto scale mode's bars where
//     the screen is not near 5:3, the round pause button round within 2 %).
//  2. The page's files and where the first frame's bytes come from: only the main menu's part of
//     the pack before the game starts, and the main menu complete with the rest held back.
//  3. Two tabs: the second plays read-only and says so; the first's progress survives both.
//     A damaged store is kept aside, said, and saving goes on.
//  4. A .wasm whose download is cut off and a loader that is not found each show "Try again",
//     which starts the game once the file is back.
//  5. A second visit starts with the server gone (the service worker), and the manifest is one
//     Chromium can install from.
//  6. Tilt: a phone held at 45 degrees when play starts keeps the fish level.
// usage: phone_test.js --web BUILD_WEB_DIR [--chromium PATH] [--out DIR]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { arg, findChromium, serve, check, finish, chromiumArgs, dump, waitFor, intoLevelOne } = require("./web_support.js");

const webDir = arg("--web") && path.resolve(arg("--web"));
const outDir = arg("--out", fs.mkdtempSync(path.join(os.tmpdir(), "deepfeast-phone-")));
if (!webDir) {
  console.error("usage: phone_test.js --web BUILD_WEB_DIR [--chromium PATH] [--out DIR]");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const { chromium } = require(path.join(webDir, "npm", "node_modules", "playwright-core"));

// Viewports in CSS pixels held upright, as the phones' browsers report them.
const PHONES = [
  { name: "Pixel 5", width: 393, height: 851, scale: 2.75 },
  { name: "iPhone SE", width: 375, height: 667, scale: 2 },
];
const DESIGN_ASPECT = 800 / 480;

function phoneContext(browser, phone, extra = {}) {
  return browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.scale, isMobile: true, hasTouch: true,
    ...extra,
  });
}

const run = (page, script, seed = -1) =>
  page.evaluate(([s, n]) => Module.ccall("df_test_run", "string", ["string", "number"], [s, n]), [script, seed]);
const viewport = async (page) => JSON.parse(await page.evaluate(() => Module.ccall("df_test_viewport", "string", [], [])));
const ready = (page, ms = 60000) => page.waitForFunction(() => window.dfReady === true, null, { timeout: ms });

// A shot of the canvas, kept in a file; pixels reads rectangles of it back through the page's
// own 2D canvas (only what is measured crosses over: a whole phone's shot is megabytes).
async function canvasShot(page, file) {
  const png = await page.locator("#canvas").screenshot();
  fs.writeFileSync(file, png);
  const size = await page.evaluate(async (b64) => {
    const img = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
    const c = new OffscreenCanvas(img.width, img.height);
    c.getContext("2d").drawImage(img, 0, 0);
    window.dfShot = c;
    return [img.width, img.height];
  }, png.toString("base64"));
  return { w: size[0], h: size[1], page };
}

async function pixels(shot, x0, y0, w, h) {
  x0 = Math.max(0, Math.round(x0));
  y0 = Math.max(0, Math.round(y0));
  w = Math.min(shot.w - x0, Math.round(w));
  h = Math.min(shot.h - y0, Math.round(h));
  const d = await shot.page.evaluate(([x, y, ww, hh]) =>
    Array.from(window.dfShot.getContext("2d").getImageData(x, y, ww, hh).data), [x0, y0, w, h]);
  return { x0, y0, w, h, d };
}

function px(p, x, y) {
  const i = 4 * ((Math.round(y) - p.y0) * p.w + (Math.round(x) - p.x0));
  return [p.d[i], p.d[i + 1], p.d[i + 2]];
}
const same = (a, b, step = 6) => Math.abs(a[0] - b[0]) <= step && Math.abs(a[1] - b[1]) <= step && Math.abs(a[2] - b[2]) <= step;

// How wide the plain bar at each side of the shot is: the run of pixels, along rows at a third and
// two thirds of the height, of the colour at the very edge.
async function barWidths(shot) {
  const rows = await Promise.all([Math.floor(shot.h / 3), Math.floor((2 * shot.h) / 3)].map((y) => pixels(shot, 0, y, shot.w, 1)));
  const run = (p, x0, dx) => {
    const edge = px(p, x0, p.y0);
    let x = x0;
    while (x >= 0 && x < p.w && same(px(p, x, p.y0), edge)) x += dx;
    return Math.abs(x - x0);
  };
  return { left: Math.min(...rows.map((p) => run(p, 0, 1))), right: Math.min(...rows.map((p) => run(p, shot.w - 1, -1))) };
}

// The round pause button's width and height in the shot: from its centre, the extent of the
// button's dark outline ring (and its shadow below) along the row and the column through the centre.
function roundButtonAspect(p, cx, cy, reach) {
  const dark = (c) => c[0] + c[1] + c[2] < 200;
  const extent = (dx, dy) => {
    let last = 0;
    for (let s = 1; s < reach; s++) if (dark(px(p, cx + dx * s, cy + dy * s))) last = s;
    return last;
  };
  const left = extent(-1, 0), right = extent(1, 0), up = extent(0, -1), down = extent(0, 1);
  const w = left + right, h = up + down;
  return { w, h, aspect: h ? w / h : 0, left, right, up, down };
}

async function pauseButtonShape(shot, v) {
  const sx = shot.w / v.canvasWidth, sy = shot.h / v.canvasHeight;
  const cx = Math.round((v.x + 36 * v.scaleX) * sx), cy = Math.round((v.y + (480 - 436) * v.scaleY) * sy);
  const reach = Math.round(40 * Math.max(v.scaleX * sx, v.scaleY * sy));
  const p = await pixels(shot, cx - reach, cy - reach, 2 * reach + 1, 2 * reach + 1);
  return roundButtonAspect(p, cx, cy, Math.min(reach, cx - p.x0, cy - p.y0));
}

// The pause button in level 1 on an 800 x 480 page whose canvas has `pixelsPerUnit` pixels per
// design unit both ways.
let baseURL = "";
async function unstretchedPauseButton(browser, pixelsPerUnit) {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 }, deviceScaleFactor: pixelsPerUnit });
  const page = await context.newPage();
  await page.goto(`${baseURL}/?manual&seed=1&pack=2x`);
  await ready(page);
  await run(page, ["store level_count 2", "set fish_type 1", "set CAOZUO_TYPE 1", "set BG_INDEX 1", "set level 1",
    "set Loading_type 1", "run LoadingLayer", "frames 200"].join("\n") + "\n", 1);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const v = await viewport(page);
  const shot = await canvasShot(page, path.join(outDir, `unstretched-${pixelsPerUnit.toFixed(2)}.png`));
  const shape = await pauseButtonShape(shot, v);
  await context.close();
  return shape;
}

async function phoneVisit(browser, base, phone) {
  const context = await phoneContext(browser, phone);
  const page = await context.newPage();
  page.on("pageerror", (e) => console.log("page error:", e.message));
  const cdp = await context.newCDPSession(page);
  const at = phone.name;
  await page.goto(`${base}/?seed=11`);
  await ready(page);
  await run(page, "store level_count 2\n");
  await page.waitForTimeout(300);
  const upright1 = await dump(page);
  await page.waitForTimeout(400);
  const upright2 = await dump(page);
  const turnShown = await page.locator("#turn").isVisible();
  check(`${at} upright: the page asks to turn the phone over the paused game`,
    turnShown && !upright1.animating && upright2.frame === upright1.frame,
    `picture ${turnShown ? "shown" : "hidden"}, animating ${upright1.animating}, frames ${upright1.frame} then ${upright2.frame}`);
  const turnPicture = await page.locator("#turn img").evaluate((img) => [img.complete, img.naturalWidth]);
  check(`${at} the turn picture is the page's own and loaded`, turnPicture[0] && turnPicture[1] > 100, JSON.stringify(turnPicture));

  await page.setViewportSize({ width: phone.height, height: phone.width });
  await page.waitForTimeout(500);
  const sideways = await dump(page);
  const pack = JSON.parse(await page.evaluate(() => Module.ccall("df_test_pack", "string", [], [])));
  check(`${at} sideways: the picture goes and the game runs on where it was`,
    !(await page.locator("#turn").isVisible()) && sideways.animating && sideways.frame > upright2.frame && sideways.scene === "MainMenu",
    `animating ${sideways.animating}, frame ${sideways.frame}, ${sideways.scene}`);
  check(`${at} loaded upright, it draws with the pack its larger side chooses`, pack.root === "/assets@2x" && pack.contentScale === 2,
    `${pack.root} at ${pack.contentScale}`);

  const d = await intoLevelOne(page, cdp);
  check(`${at} touches lead into level 1`, d.scene === "GameLayer" && d.globals.level === 1, `${d.scene}, level ${d.globals.level}`);
  await page.waitForTimeout(1500);
  const v = await viewport(page);
  const p = await canvasShot(page, path.join(outDir, `${phone.name.replace(/ /g, "-")}-play.png`));
  const bars = await barWidths(p);
  const aspect = phone.height / phone.width;
  const fits = Math.max(aspect / DESIGN_ASPECT, DESIGN_ASPECT / aspect) > 1.08;
  const pictureAspect = (p.w - bars.left - bars.right) / p.h;
  if (fits) {
    check(`${at} the auto mode fits a ${aspect.toFixed(3)}:1 screen with bars each side and the picture 5:3 within 2 %`,
      v.mode === "auto" && bars.left > 20 && Math.abs(bars.left - bars.right) <= 2 && Math.abs(pictureAspect / DESIGN_ASPECT - 1) <= 0.02,
      `bars ${bars.left} and ${bars.right} px of ${p.w}, picture ${pictureAspect.toFixed(3)}:1`);
  } else {
    check(`${at} the auto mode stretches a ${aspect.toFixed(3)}:1 screen, within 8 % of 5:3, with no bars`,
      v.mode === "auto" && v.x === 0 && v.y === 0 && v.width === v.canvasWidth, JSON.stringify(v));
  }
  // The pause button (design 36, 436) is round: measured in this shot against the same button in
  // an exact 5:3 page drawn at the same height (the same pixels, unstretched), its shape is off by
  // what the mode itself stretches and no more than 2 % beyond.
  const r = await pauseButtonShape(p, v);
  const flat = await unstretchedPauseButton(browser, v.scaleY * (p.h / v.canvasHeight));
  const wanted = v.scaleX / v.scaleY;
  const ratio = flat.aspect ? r.aspect / flat.aspect : 0;
  check(`${at} the round pause button keeps its shape (${fits ? "round" : "stretched only as the mode says"}) within 2 %`,
    r.w > 10 && Math.abs(ratio / wanted - 1) <= 0.02,
    `${r.w} x ${r.h} px here, ${flat.w} x ${flat.h} px unstretched: ${ratio.toFixed(3)} where ${wanted.toFixed(3)}`);

  // Upright again in play: the turn picture over play, and back sideways the pause menu waits.
  await page.setViewportSize({ width: phone.width, height: phone.height });
  await page.waitForTimeout(300);
  const paused = await dump(page);
  await page.setViewportSize({ width: phone.height, height: phone.width });
  await page.waitForTimeout(300);
  const back = await dump(page);
  check(`${at} turned upright in play and back, the pause menu waits`,
    !paused.animating && back.scene === "GameLayer" && back.paused && back.dialogs.includes("GameMenuLayer"),
    `${back.scene}, paused ${back.paused}, dialogs ${JSON.stringify(back.dialogs)}`);
  await context.close();
}

// What the page fetches before its first frame: the code, the sounds and the main menu's part of
// the pack; and the main menu is complete with the rest of the pack held back, while touches wait.
async function firstFrameFiles(browser, base) {
  const context = await phoneContext(browser, { width: 851, height: 393, scale: 2.75 });
  const page = await context.newPage();
  let releaseRest;
  const restHeld = new Promise((r) => { releaseRest = r; });
  await page.route("**/deepfeast-2x-rest.data", async (route) => { await restHeld; await route.continue(); });
  await page.goto(`${base}/?seed=2`);
  await page.waitForFunction(() => window.dfFirstFrameMs > 0, null, { timeout: 60000 });
  await page.waitForTimeout(1500);
  const d = await dump(page);
  const restShown = await page.locator("#rest").isVisible();
  check("the main menu draws complete from its part of the pack, the rest still on its way",
    d.scene === "MainMenu" && d.missing.length === 0 && restShown, `${d.scene}, missing ${JSON.stringify(d.missing)}, rest strip ${restShown}`);
  releaseRest();
  await ready(page);
  const cdp = await context.newCDPSession(page);
  const inPlay = await intoLevelOne(page, cdp);
  const later = await waitFor(page, "play", (x) => x.scene === "GameLayer" && x.frame > inPlay.frame + 60, 5000);
  check("with the rest in, play finds every picture", later.missing.length === 0, JSON.stringify(later.missing));
  await context.close();
}

async function twoTabs(browser, base) {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  const first = await context.newPage();
  await first.goto(`${base}/?seed=1`);
  await ready(first);
  await run(first, "store level_count 7\nstore skill1_count 1\n");
  await first.waitForFunction(() => Module.dfSaveIdle(), null, { timeout: 5000 });
  const second = await context.newPage();
  await second.goto(`${base}/?seed=1`);
  await ready(second);
  const notice = await second.locator("#notice").textContent();
  const firstNotice = await first.locator("#notice").isVisible();
  check("a second tab says it plays read-only; the first says nothing",
    /another tab/.test(notice) && (await second.locator("#notice").isVisible()) && !firstNotice, notice);
  const secondStore = (await dump(second)).store;
  await run(second, "store level_count 1\nstore skill1_count 3\n");
  await second.waitForTimeout(300);
  await second.close();
  await run(first, "store fishLife 5\n");
  await first.waitForFunction(() => Module.dfSaveIdle(), null, { timeout: 5000 });
  await first.close();
  const third = await context.newPage();
  await third.goto(`${base}/?seed=1`);
  await ready(third);
  const s = (await dump(third)).store;
  check("the second tab saw the first's progress and the first's survives both closing",
    secondStore.level_count === 7 && s.level_count === 7 && s.skill1_count === 1 && s.fishLife === 5 && !(await third.locator("#notice").isVisible()),
    `second saw ${secondStore.level_count}; then level_count ${s.level_count}, skill1_count ${s.skill1_count}, fishLife ${s.fishLife}`);

  // A damaged store: kept aside under another name, said so, and saving goes on afresh.
  for (const [what, damage] of [["garbage", "text"], ["a folder", "folder"], ["too big", "big"]]) {
    await third.evaluate(async (how) => {
      const path = "/save/store.txt";
      FS.unlink(path);
      if (how === "folder") FS.mkdir(path);
      else FS.writeFile(path, how === "big" ? "level_count=3\n" + "#".repeat(1100000) : "\u0001\u0002 not a store \u00ff\n");
      await new Promise((r) => FS.syncfs(false, r));
    }, damage);
    await third.reload();
    await ready(third);
    const text = await third.locator("#notice").textContent();
    await run(third, "store level_count 4\n");
    await third.waitForFunction(() => Module.dfSaveIdle(), null, { timeout: 5000 });
    const kept = await third.evaluate(() => FS.readdir("/save").filter((n) => n.startsWith("store-kept-")).length);
    const after = (await dump(third)).store;
    check(`a store that is ${what} is kept aside, said, and saving goes on`,
      /damaged/.test(text) && kept >= 1 && after.level_count === 4 && Object.keys(after).length <= 3,
      `${text}; ${kept} kept; store ${JSON.stringify(after)}`);
  }
  await context.close();
}

async function tryAgain(browser, base) {
  const cases = [
    { name: "a .wasm cut off", file: "**/deepfeast-test.wasm", how: (r) => r.abort("connectionreset") },
    { name: "a 404 on the loader", file: "**/deepfeast-test.js", how: (r) => r.fulfill({ status: 404, body: "" }) },
    { name: "the menu pictures cut off", file: "**/deepfeast-1x-menu.data", how: (r) => r.abort("connectionreset") },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
    const page = await context.newPage();
    let broken = true;
    await page.route(c.file, (r) => (broken ? c.how(r) : r.continue()));
    const t0 = Date.now();
    await page.goto(`${base}/?seed=1`);
    let shown = false;
    try {
      await page.locator("#retry").waitFor({ state: "visible", timeout: 10000 });
      shown = true;
    } catch (e) { /* reported below */ }
    const text = await page.locator("#status").textContent();
    check(`${c.name}: the page says what failed and offers "Try again" within 10 s`, shown && Date.now() - t0 <= 10500 && /could not/.test(text),
      `${text} after ${Date.now() - t0} ms`);
    broken = false;
    if (shown) await page.locator("#retry").click();
    let started = false;
    try {
      await ready(page, 30000);
      started = true;
    } catch (e) { /* reported below */ }
    check(`${c.name}: "Try again" starts the game once the file is back`, started);
    await context.close();
  }
}

// A second visit with the server gone: the service worker gives the page, its code and the pack.
// In a profile of its own, as a player's browser has: Chromium installs nothing from a private one.
async function offlineVisit(launchArgs, site) {
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}`;
  const context = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(os.tmpdir(), "deepfeast-profile-")), {
    executablePath: findChromium(), headless: true, args: launchArgs, viewport: { width: 800, height: 480 },
  });
  const page = await context.newPage();
  await page.goto(`${base}/?seed=1`);
  await ready(page);
  await page.waitForFunction(() => window.dfOfflineReady === true, null, { timeout: 30000 });
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector("link[rel=manifest]");
    const m = await (await fetch(link.href)).json();
    const icons = await Promise.all(m.icons.map(async (i) => {
      const img = await createImageBitmap(await (await fetch(new URL(i.src, link.href))).blob());
      return `${i.sizes}=${img.width}x${img.height}`;
    }));
    return { display: m.display, orientation: m.orientation, name: m.name, start: m.start_url, theme: m.theme_color, icons };
  });
  check("the manifest names the game, full screen, sideways, with icons of 192 and 512",
    manifest.display === "fullscreen" && manifest.orientation === "landscape" && manifest.name && manifest.theme &&
    manifest.icons.join(" ") === "192x192=192x192 512x512=512x512", JSON.stringify(manifest));
  // Chromium's own installability check, as its DevTools shows it.
  const cdp = await context.newCDPSession(page);
  let errors = null;
  try {
    errors = (await cdp.send("Page.getInstallabilityErrors")).installabilityErrors;
  } catch (e) {
    errors = [{ errorId: "unavailable: " + e.message }];
  }
  check("Chromium finds the page installable", Array.isArray(errors) && errors.length === 0, JSON.stringify(errors));
  await page.close();
  await new Promise((r) => server.close(r));
  server.closeAllConnections && server.closeAllConnections();
  const again = await context.newPage();
  again.on("pageerror", (e) => console.log("page error:", e.message));
  let started = false;
  try {
    await again.goto(`${base}/?seed=1`);
    await ready(again, 30000);
    started = (await dump(again)).scene === "MainMenu";
  } catch (e) {
    console.log("offline:", e.message);
  }
  check("a second visit with the server gone starts the game", started);
  await context.close();
}

// A phone held at 45 degrees (sideways, its top edge tipped towards the player) when play starts:
// that is level, and the fish stays level; tipped 25 degrees further it swims at full speed.
async function tiltHeldAtAnAngle(browser, base) {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  const page = await context.newPage();
  await page.goto(`${base}/?seed=3`);
  await ready(page);
  const g = 9.80665;
  const hold = (deg) => page.evaluate(([x, y, z]) => {
    clearInterval(window.dfTilt);
    const send = () => window.dispatchEvent(new DeviceMotionEvent("devicemotion", { accelerationIncludingGravity: { x, y, z }, interval: 16 }));
    send();
    window.dfTilt = setInterval(send, 16);
  }, [0, g * Math.sin((deg * Math.PI) / 180), -g * Math.cos((deg * Math.PI) / 180)]);
  await hold(45);
  await page.waitForTimeout(200);
  await run(page, ["store level_count 2", "set fish_type 1", "set CAOZUO_TYPE 3", "set BG_INDEX 1", "set level 1",
    "set Loading_type 1", "run LoadingLayer"].join("\n") + "\n", 3);
  const start = await waitFor(page, "play", (d) => d.scene === "GameLayer" && d.player && d.frame > 200, 10000);
  await page.waitForTimeout(1000);
  const level = await dump(page);
  check("held at 45 degrees when play starts, the fish stays level",
    level.play.tiltVelocityX === 0 && level.play.tiltVelocityY === 0 && Math.abs(level.player.y - start.player.y) < 2,
    `velocity ${level.play.tiltVelocityX}, ${level.play.tiltVelocityY}; y ${start.player.y.toFixed(1)} then ${level.player.y.toFixed(1)}`);
  await hold(70);
  await page.waitForTimeout(300);
  const tipped = await dump(page);
  await page.evaluate(() => clearInterval(window.dfTilt));
  const keySpeed = Math.abs(tipped.play.tiltVelocityY);
  check("tipped 25 degrees further, it swims at full speed one way", keySpeed > 0 && tipped.play.tiltVelocityX === 0,
    `tiltVelocityY ${tipped.play.tiltVelocityY}`);
  await context.close();
}

(async () => {
  const site = path.resolve(webDir, "test-site");
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}`;
  baseURL = base;
  const launchArgs = chromiumArgs();
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: launchArgs });
  try {
    for (const phone of PHONES) await phoneVisit(browser, base, phone);
    await firstFrameFiles(browser, base);
    await twoTabs(browser, base);
    await tryAgain(browser, base);
    await offlineVisit(launchArgs, site);
    await tiltHeldAtAnAngle(browser, base);
  } catch (e) {
    check("the test ran to its end", false, e.stack || e.message);
  } finally {
    await browser.close();
    server.close();
  }
  finish(outDir);
})();
