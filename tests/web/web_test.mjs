// Plays the browser build in Debian's chromium: first as a phone (touch,
// portrait, device pixel ratio 3), then with a mouse. Taps a stage and
// START, drags a row and a column, and checks through the page's read-only
// hook (window.quorvane.state(), the runner's state object) that the lines
// turned as the game's rules say: a mid-drag picture by its pixels, a
// spring-back, a slanted swipe, flicks released past the board and outside
// the page, and a cancelled touch. Prints the time from a pointer move to
// the picture that shows it. Saves a screenshot of the phone.
//
//   node web_test.mjs [SITE_DIR] [SCREENSHOT]
import { chromium } from "playwright-core";
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, "../../build-web/site"));
const shot = path.resolve(process.argv[3] || path.join(here, "../../build-web/web_test.png"));
const ROOM_W = 720, ROOM_H = 1280;
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".svg": "image/svg+xml", ".ttf": "font/ttf" };

let failures = 0, passes = 0;
function check(name, ok, detail = "") {
  if (ok) passes++;
  else { failures++; console.log(`FAILED: ${name} ${detail}`); }
}

// A static server for the page, on loopback only.
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
  const file = path.join(site, name === "/" ? "index.html" : name);
  if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });

// Room point to CSS pixel, as the page places the room (it says where).
let view = [1, 0, 0];
function toCss(viewport, x, y) {
  return { x: view[1] + x * view[0], y: view[2] + y * view[0] };
}
function tileAt(state) {
  const at = new Map();
  for (const i of state.instances) if (i.object.length === 2) at.set(`${i.x},${i.y}`, i.object);
  return at;
}
// The 3x3 board after turning row 1 right, or column 1 down.
function turned(before, axis) {
  const after = new Map(before);
  const cells = axis === "row" ? [[200, 400], [300, 400], [400, 400]] : [[200, 400], [200, 500], [200, 600]];
  for (let k = 0; k < 3; k++) {
    const [fx, fy] = cells[k], [tx, ty] = cells[(k + 1) % 3];
    after.set(`${tx},${ty}`, before.get(`${fx},${fy}`));
  }
  return after;
}
const same = (a, b) => a.size === b.size && [...a].every(([k, v]) => b.get(k) === v);

async function play(label, contextOptions, input) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.quorvane && window.quorvane.firstFrameMs > 0, null, { timeout: 20000 });
  const firstFrame = await page.evaluate(() => window.quorvane.firstFrameMs);
  const state = () => page.evaluate(() => window.quorvane.state());
  await page.waitForFunction(() => window.quorvane.state().room === "menu_room", null, { timeout: 10000 });
  const vp = contextOptions.viewport;
  const ops = await input(page, context, vp);

  await ops.tap(360, 540);  // the 3x3 stage button
  await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
  await ops.tap(350, 980);  // START
  await page.waitForFunction(() => window.quorvane.state().instances.filter((i) => i.object.length === 2).length === 9,
                             null, { timeout: 5000 });
  await page.waitForTimeout(200);
  const start = tileAt(await state());
  check(`${label}: a full board`, start.size === 9);

  await ops.drag(260, 450, 340, 450);  // row 1, to the right
  await page.waitForTimeout(250);
  const afterRow = tileAt(await state());
  check(`${label}: the row turned right`, same(afterRow, turned(start, "row")));

  await ops.drag(250, 560, 250, 640);  // column 1, downward
  await page.waitForTimeout(250);
  const afterColumn = tileAt(await state());
  check(`${label}: the column turned down`, same(afterColumn, turned(afterRow, "column")));

  // Mid-drag the row's tiles stand 20 room pixels toward the finger (short
  // of the 25 that turn a line).
  const before = await rowPixels(page, vp, 430, 150, 450);
  await ops.down(200, 440);
  for (const x of [203, 206, 210, 215, 220]) { await ops.move(x, 440); await page.waitForTimeout(20); }
  await page.waitForTimeout(120);
  const mid = await rowPixels(page, vp, 430, 150, 450);
  const shifted = pixelDistance(mid.slice(70, 250), before.slice(50, 230));
  const unmoved = pixelDistance(mid.slice(70, 250), before.slice(70, 250));
  check(`${label}: mid-drag the row has moved toward the finger`, shifted < unmoved / 3 && shifted < 20,
        `shifted ${shifted.toFixed(1)} unmoved ${unmoved.toFixed(1)}`);
  const latencies = await page.evaluate(() => window.quorvane.latencies.slice());
  await ops.up(220, 440);
  await page.waitForTimeout(250);
  const afterMid = tileAt(await state());
  check(`${label}: a drag short of a cell springs back`, same(afterMid, afterColumn));
  if (latencies.length) {
    const sorted = latencies.sort((a, b) => a - b);
    console.log(`${label}: pointer move to its picture: median ${sorted[sorted.length >> 1].toFixed(1)} ms, ` +
                `worst ${sorted[sorted.length - 1].toFixed(1)} ms over ${sorted.length} moves`);
  }

  // A slanted swipe turns only the line it moved first along.
  await ops.drag(240, 460, 330, 490);
  await page.waitForTimeout(250);
  const afterSlant = tileAt(await state());
  check(`${label}: a slanted swipe turns one line`, same(afterSlant, turned(afterMid, "row")));

  // A flick released far past the board, even outside the page, still turns the line.
  await ops.drag(260, 450, 700, 450, 3);
  await page.waitForTimeout(250);
  const afterFlick = tileAt(await state());
  check(`${label}: a flick released past the board turns the line`, same(afterFlick, turned(afterSlant, "row")));
  await ops.drag(260, 450, 1100, 450, 3);
  await page.waitForTimeout(250);
  const afterOutside = tileAt(await state());
  check(`${label}: a flick released outside the page turns the line`, same(afterOutside, turned(afterFlick, "row")));

  if (ops.cancel) {
    await ops.down(260, 450);
    await ops.move(340, 450);
    await ops.cancel();
    await page.waitForTimeout(250);
    check(`${label}: a cancelled touch turns nothing`, same(tileAt(await state()), afterOutside));
  }

  const s = await state();
  check(`${label}: the banner stands at the top centre`, s.banner && s.banner.y === 0 &&
        Math.abs(s.banner.x - (s.display.width / 2 - s.banner.width / 2)) < 1, JSON.stringify(s.banner));
  check(`${label}: no page errors`, errors.length === 0, errors.join("; "));
  return { page, context, firstFrame };
}

// Each input gives down, move, up (in room pixels) and, for touch, cancel;
// tap and drag are made of them.
function gestures(page, prim) {
  const down = prim.down;
  prim.down = async (x, y) => { view = await page.evaluate(() => window.quorvane.view()); await down(x, y); };
  const ops = {
    ...prim,
    tap: async (x, y) => { await prim.down(x, y); await prim.up(x, y); await page.waitForTimeout(150); },
    drag: async (x0, y0, x1, y1, steps = 5) => {
      await prim.down(x0, y0);
      for (let i = 1; i <= steps; i++) await prim.move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
      await prim.up(x1, y1);
    },
  };
  return ops;
}
const touch = async (page, context, vp) => {
  const cdp = await context.newCDPSession(page);
  const send = (type, pts) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: pts });
  const at = (x, y) => { const p = toCss(vp, x, y); return [{ x: p.x, y: p.y }]; };
  return gestures(page, {
    down: (x, y) => send("touchStart", at(x, y)),
    move: (x, y) => send("touchMove", at(x, y)),
    up: () => send("touchEnd", []),
    cancel: () => send("touchCancel", []),
  });
};
const mouse = async (page, context, vp) => {
  const at = (x, y) => toCss(vp, x, y);
  return gestures(page, {
    down: async (x, y) => { const p = at(x, y); await page.mouse.move(p.x, p.y); await page.mouse.down(); },
    move: async (x, y) => { const p = at(x, y); await page.mouse.move(p.x, p.y); },
    up: async (x, y) => { const p = at(x, y); await page.mouse.move(p.x, p.y); await page.mouse.up(); },
  });
};

// The canvas's pixels along room row y, from room x0 to x1 (one sample per room pixel).
async function rowPixels(page, vp, y, x0, x1) {
  view = await page.evaluate(() => window.quorvane.view());
  const a = toCss(vp, x0, y), b = toCss(vp, x1, y);
  return page.evaluate(([ax, bx, py, n]) => {
    const c = document.getElementById("canvas"), dpr = c.width / c.clientWidth;
    const data = c.getContext("2d").getImageData(Math.round(ax * dpr), Math.round(py * dpr),
                                                  Math.round((bx - ax) * dpr), 1).data;
    const out = [];
    for (let i = 0; i < n; i++) { const k = Math.floor(i * (data.length / 4) / n) * 4; out.push([data[k], data[k + 1], data[k + 2]]); }
    return out;
  }, [a.x, b.x, a.y, x1 - x0]);
}
// The mean colour difference of two pixel runs.
const pixelDistance = (p, q) => p.reduce((s, c, i) => s + Math.abs(c[0] - q[i][0]) + Math.abs(c[1] - q[i][1]) +
                                         Math.abs(c[2] - q[i][2]), 0) / p.length;

// No black bars: the corners and the middles of the edges show the backdrop.
async function fullBleed(page, label) {
  const dark = await page.evaluate(() => {
    const c = document.getElementById("canvas"), g = c.getContext("2d"), w = c.width, h = c.height;
    const points = [[1, 1], [w - 2, 1], [1, h - 2], [w - 2, h - 2], [w >> 1, h - 2], [1, h >> 1], [w - 2, h >> 1]];
    return points.filter(([x, y]) => { const d = g.getImageData(x, y, 1, 1).data; return d[0] + d[1] + d[2] < 45; })
                 .map((p) => p.join(","));
  });
  check(`${label}: the backdrop reaches every edge`, dark.length === 0, `black at ${dark.join(" ")}`);
}

// Records kept in localStorage survive a reload, and so does the sound
// setting; with storage blocked the page still plays.
async function recordsKept() {
  const stored = JSON.stringify({ version: 1, muted: false,
                                  stages: { "3x3": { best_seconds: 12, fewest_moves: 7, solved: 3 } } });
  const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url);
  await page.evaluate((s) => localStorage.setItem("quorvane.records", s), stored);
  await page.reload();
  await page.waitForFunction(() => window.quorvane && window.quorvane.state().room === "menu_room", null,
                             { timeout: 20000 });
  const s = await page.evaluate(() => window.quorvane.state());
  check("records: read back from storage", s.records["3x3"].best_seconds === 12 && s.records["3x3"].solved === 3,
        JSON.stringify(s.records));
  await page.mouse.click(225, 400);  // the first click: sound on as kept
  await page.keyboard.press("m");    // then muted by the player
  await page.waitForTimeout(200);
  const kept = JSON.parse(await page.evaluate(() => localStorage.getItem("quorvane.records")));
  check("records: the sound setting is kept with them", kept.muted === true && kept.stages["3x3"].solved === 3,
        JSON.stringify(kept));
  check("records: no page errors", errors.length === 0, errors.join("; "));
  await context.close();

  const blocked = await browser.newContext({ viewport: { width: 450, height: 800 } });
  await blocked.addInitScript(() => {
    for (const f of ["getItem", "setItem", "removeItem"])
      Storage.prototype[f] = () => { throw new DOMException("blocked", "SecurityError"); };
  });
  const p2 = await blocked.newPage();
  const errors2 = [];
  p2.on("pageerror", (e) => errors2.push(String(e)));
  await p2.goto(url);
  await p2.waitForFunction(() => window.quorvane && window.quorvane.state().room === "menu_room", null,
                           { timeout: 20000 });
  const ops = await mouse(p2, blocked, null);
  await ops.tap(360, 540);
  await p2.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
  await p2.keyboard.press("m");
  await p2.waitForTimeout(200);
  check("storage blocked: the page still plays", errors2.length === 0, errors2.join("; "));
  await blocked.close();
}

// The menu and the 3x3 stage at the room's own size with no ads, for
// tests/look_test.py to hold against the runner's and the window's.
async function lookShots() {
  const context = await browser.newContext({ viewport: { width: ROOM_W, height: ROOM_H }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  await page.goto(url + "?ads=off");
  await page.waitForFunction(() => window.quorvane && window.quorvane.state().room === "menu_room", null,
                             { timeout: 20000 });
  const ops = await mouse(page, context, null);
  await ops.tap(100, 1100);  // nothing there; the first click turns the sound on, as in the window
  await page.mouse.move(0, 0);
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(path.dirname(shot), "look_menu.png") });
  await ops.tap(360, 540);
  await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(path.dirname(shot), "look_stage.png") });
  await context.close();
}

try {
  const phone = await play("phone", { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                      hasTouch: true }, touch);
  await phone.page.screenshot({ path: shot });
  await fullBleed(phone.page, "phone upright");
  await phone.page.setViewportSize({ width: 844, height: 390 });  // the phone turned
  await phone.page.waitForTimeout(300);
  await fullBleed(phone.page, "phone turned");
  const turned = await phone.page.evaluate(() => window.quorvane.state());
  check("phone turned: the banner is centred over the page again", turned.banner &&
        turned.display.width === 844 && Math.abs(turned.banner.x - (844 / 2 - turned.banner.width / 2)) < 1,
        JSON.stringify({ banner: turned.banner, display: turned.display }));
  console.log(`first frame in headless chromium: ${phone.firstFrame.toFixed(0)} ms after navigation started`);
  await phone.context.close();
  const desk = await play("mouse", { viewport: { width: 450, height: 800 }, deviceScaleFactor: 1 }, mouse);
  await desk.context.close();
  await lookShots();
  await recordsKept();
} catch (e) {
  failures++;
  console.log(`FAILED: ${e.stack || e}`);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passes} passed, ${failures} failed; screenshot: ${shot}`);
process.exit(failures ? 1 : 0);
