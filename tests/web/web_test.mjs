// Plays the browser build in Debian's chromium: first as a phone (touch,
// portrait, device pixel ratio 3), then with a mouse. Taps a stage and
// START, drags a row and a column, and checks through the page's read-only
// hooks (window.quorvane.state(), the runner's state object; in the test's
// own build of the page only) that the lines turned as the game's rules
// say: a mid-drag picture by its pixels, a spring-back, a slanted swipe,
// flicks released past the board and outside the page, and a cancelled
// touch. Saves a screenshot of the phone. Before that, the shipped page's
// first visit, and the offline app: its manifest and icons,
// installability, the service worker, a launch with no network, a rebuild
// taken at the next launch, vibration on a turn, and the safe area of a
// notched phone. Prints benchmarks (a drag's latency, a resting page's cost).
//
//   node web_test.mjs [SITE_DIR] [SCREENSHOT]
import { chromium } from "playwright-core";
import { AxeBuilder } from "@axe-core/playwright";
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import crypto from "node:crypto";
import zlib from "node:zlib";
import { execFile, execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
// Every scratch folder of the test, and those that chromium and Lighthouse
// make (profiles, their sockets), go in one folder that is removed at exit.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "quorvane-web-test-"));
process.env.TMPDIR = scratch;
process.on("exit", () => fs.rmSync(scratch, { recursive: true, force: true }));
// The browser test's own build of the page (the shipped page with read-only
// hooks into the game) is the one played; the shipped page is measured and
// checked to have no hooks.
const site = path.resolve(process.argv[2] || path.join(here, "../../build-web/site-test"));
const shipped = path.resolve(path.join(site, "../site"));
const gameOut = path.resolve(path.join(site, "../game"));  // each build's files before they are named
const shot = path.resolve(process.argv[3] || path.join(here, "../../build-web/web_test.png"));
const ROOM_W = 720, ROOM_H = 1280;
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".svg": "image/svg+xml", ".woff2": "font/woff2", ".png": "image/png",
                ".webmanifest": "application/manifest+json" };

let failures = 0, passes = 0;
function check(name, ok, detail = "") {
  if (ok) passes++;
  else { failures++; console.log(`FAILED: ${name} ${detail}`); }
}

// A static server for a folder, on loopback only, as a static host serves
// it: gzipped where the browser takes it, with an ETag to revalidate
// against. It counts the bytes it sends.
async function serve(root) {
  const counter = { bytes: 0, files: new Map() };  // all sent, and by file
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(root, name.endsWith("/") ? name + "index.html" : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    const body = fs.readFileSync(file);
    const etag = `"${crypto.createHash("sha256").update(body).digest("hex").slice(0, 16)}"`;
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream", ETag: etag,
                      "Cache-Control": "no-cache" };
    if (req.headers["if-none-match"] === etag) { res.writeHead(304, headers); res.end(); return; }
    let out = body;
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      out = zlib.gzipSync(body);
      headers["Content-Encoding"] = "gzip";
    }
    counter.bytes += out.length;
    counter.files.set(name, (counter.files.get(name) || 0) + out.length);
    res.writeHead(200, headers);
    res.end(out);
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return { url: `http://127.0.0.1:${server.address().port}/`, server, counter };
}
const main = await serve(site);
const url = main.url;

const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });

// Room point to CSS pixel, through the part of the page's layout that draws it.
const toCss = (page, x, y) => page.evaluate(([x, y]) => window.quorvane.toPage(x, y), [x, y])
  .then(([px, py]) => ({ x: px, y: py }));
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
  // Every control's touch target (the page's button over it covers it),
  // measured on this screen.
  const targets = [];
  const measureTargets = async () => {
    await page.waitForTimeout(150);
    targets.push(...await page.evaluate(() => [...document.querySelectorAll("#controls button")]
      .filter((b) => !b.hidden).map((b) => { const r = b.getBoundingClientRect(); return { id: b.textContent, w: r.width, h: r.height }; })));
  };
  await measureTargets();

  await ops.tap(360, 540);  // the 3x3 stage button
  await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
  await ops.tap(350, 980);  // START
  await page.waitForFunction(() => window.quorvane.state().instances.filter((i) => i.object.length === 2).length === 9,
                             null, { timeout: 5000 });
  await page.waitForTimeout(200);
  const start = tileAt(await state());
  check(`${label}: a full board`, start.size === 9);
  await measureTargets();  // START, Go Back, undo, restart, the sound toggle
  const smallest = targets.reduce((a, t) => (Math.min(t.w, t.h) < Math.min(a.w, a.h) ? t : a));
  console.log(`${label} (${vp.width}x${vp.height}): ${targets.length} touch targets, the smallest ` +
              `${smallest.w.toFixed(1)} x ${smallest.h.toFixed(1)} CSS px ("${smallest.id}")`);
  check(`${label}: every touch target at least 44 x 44`, targets.every((t) => t.w >= 44 && t.h >= 44),
        JSON.stringify(targets.filter((t) => t.w < 44 || t.h < 44)));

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
  await ops.up(220, 440);
  await page.waitForTimeout(250);
  const afterMid = tileAt(await state());
  check(`${label}: a drag short of a cell springs back`, same(afterMid, afterColumn));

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

  const movesBefore = (await state()).puzzle.moves;
  if (ops.cancel) {
    await ops.down(260, 450);
    await ops.move(340, 450);
    await ops.cancel();
    await page.waitForTimeout(250);
    check(`${label}: a cancelled touch turns nothing`, same(tileAt(await state()), afterOutside));
  }

  // A gesture whose end never reaches the page (a touch whose touchend is
  // lost; a mouse released over another window, its next move with no
  // button held): the line turns back, a tap on empty ground after it turns
  // nothing, and play goes on.
  const p0 = await toCss(page, 260, 450), p1 = await toCss(page, 340, 450), ground = await toCss(page, 650, 300);
  await page.evaluate(({ touch, p0, p1, ground }) => {
    const canvas = document.getElementById("canvas");
    if (touch) {
      const t = (id, p) => new Touch({ identifier: id, target: canvas, clientX: p.x, clientY: p.y });
      const fire = (type, changed, touches) => canvas.dispatchEvent(new TouchEvent(type,
        { bubbles: true, cancelable: true, changedTouches: changed, touches, targetTouches: touches }));
      fire("touchstart", [t(7, p0)], [t(7, p0)]);
      fire("touchmove", [t(7, p1)], [t(7, p1)]);
      fire("touchstart", [t(8, ground)], [t(8, ground)]);  // touch 7 is gone without its end
      fire("touchend", [t(8, ground)], []);
    } else {
      const fire = (target, type, p, buttons) => target.dispatchEvent(new MouseEvent(type,
        { bubbles: true, clientX: p.x, clientY: p.y, button: 0, buttons }));
      fire(canvas, "mousedown", p0, 1);
      fire(window, "mousemove", p1, 1);
      fire(window, "mousemove", p1, 0);  // released elsewhere
      fire(canvas, "mousedown", ground, 1);
      fire(window, "mouseup", ground, 0);
    }
  }, { touch: !!ops.cancel, p0, p1, ground });
  await page.waitForTimeout(250);
  const lost = await state();
  check(`${label}: a gesture whose end was lost, and a tap after it, turn nothing`,
        same(tileAt(lost), afterOutside) && lost.puzzle.moves === movesBefore, JSON.stringify(lost.puzzle));
  await ops.drag(260, 450, 340, 450);
  await page.waitForTimeout(250);
  check(`${label}: and play goes on after it`, same(tileAt(await state()), turned(afterOutside, "row")));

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
  prim.down = down;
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
  const at = async (x, y) => { const p = await toCss(page, x, y); return [{ x: p.x, y: p.y }]; };
  return gestures(page, {
    down: async (x, y) => send("touchStart", await at(x, y)),
    move: async (x, y) => send("touchMove", await at(x, y)),
    up: () => send("touchEnd", []),
    cancel: () => send("touchCancel", []),
  });
};
const mouse = async (page, context, vp) => {
  const at = (x, y) => toCss(page, x, y);
  return gestures(page, {
    down: async (x, y) => { const p = await at(x, y); await page.mouse.move(p.x, p.y); await page.mouse.down(); },
    move: async (x, y) => { const p = await at(x, y); await page.mouse.move(p.x, p.y); },
    up: async (x, y) => { const p = await at(x, y); await page.mouse.move(p.x, p.y); await page.mouse.up(); },
  });
};

// The canvas's pixels along room row y, from room x0 to x1 (one sample per room pixel).
async function rowPixels(page, vp, y, x0, x1) {
  const a = await toCss(page, x0, y), b = await toCss(page, x1, y);
  return page.evaluate(([ax, bx, py, n]) => {
    const c = document.getElementById("canvas"), dpr = c.width / c.clientWidth;
    const data = c.getContext("2d").getImageData(Math.round(ax * dpr), Math.round(py * dpr),
                                                  Math.round((bx - ax) * dpr), 1).data;
    const out = [];
    for (let i = 0; i < n; i++) { const k = Math.floor(i * (data.length / 4) / n) * 4; out.push([data[k], data[k + 1], data[k + 2]]); }
    return out;
  }, [a.x, b.x, a.y, x1 - x0]);
}
// The canvas's pixels over a box of the page (CSS pixels), on a 16 by 6 grid.
async function boxPixels(page, [x, y, w, h]) {
  return page.evaluate(([x, y, w, h]) => {
    const c = document.getElementById("canvas"), dpr = c.width / c.clientWidth, g = c.getContext("2d");
    const out = [];
    for (let j = 0; j < 6; j++) for (let i = 0; i < 16; i++) {
      const d = g.getImageData(Math.round((x + (i + 0.5) * w / 16) * dpr), Math.round((y + (j + 0.5) * h / 6) * dpr), 1, 1).data;
      out.push([d[0], d[1], d[2]]);
    }
    return out;
  }, [x, y, w, h]);
}
// Where the layout has the win card now, if it shows.
const cardBox = (page) => page.evaluate(() => (window.quorvane.layout().items.find((i) => i.name === "card") || {}).box);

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

// A page at `address` whose storage refuses every read and write (a private
// window), on its menu, and the errors it throws.
async function storageBlocked(address) {
  const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
  await context.addInitScript(() => {
    for (const f of ["getItem", "setItem", "removeItem"])
      Storage.prototype[f] = () => { throw new DOMException("blocked", "SecurityError"); };
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(address);
  await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null,
                             { timeout: 20000 });
  return { context, page, errors };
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
  await page.evaluate((s) => localStorage.setItem("quorvane.records", s), stored);  // an earlier build's key
  await page.reload();
  await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null,
                             { timeout: 20000 });
  const s = await page.evaluate(() => window.quorvane.state());
  check("records: read back from storage", s.records["3x3"].best_seconds === 12 && s.records["3x3"].solved === 3,
        JSON.stringify(s.records));
  await page.mouse.click(225, 400);  // the first click: sound on as kept
  await page.keyboard.press("m");    // then muted by the player
  await page.waitForTimeout(200);
  const kept = JSON.parse(await page.evaluate(() => localStorage.getItem("quorvane.records:/")));
  check("records: the sound setting is kept with them", kept.muted === true && kept.stages["3x3"].solved === 3,
        JSON.stringify(kept));
  check("records: no page errors", errors.length === 0, errors.join("; "));
  await context.close();

  const { context: blocked, page: p2, errors: errors2 } = await storageBlocked(url);
  const ops = await mouse(p2, blocked, null);
  await ops.tap(360, 540);
  await p2.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
  await p2.keyboard.press("m");
  await p2.waitForTimeout(200);
  check("storage blocked: the page still plays", errors2.length === 0, errors2.join("; "));
  await p2.keyboard.press("Escape");  // back on the menu, which says why no record will stay
  await p2.waitForFunction(() => window.quorvane.state().room === "menu_room", null, { timeout: 5000 });
  const blockedNote = await p2.evaluate(() => { const n = document.getElementById("records-note");
                                                return n && !n.hidden ? n.textContent : null; });
  check("storage blocked: the menu says the records cannot be saved", blockedNote === "Records cannot be saved on this device",
        String(blockedNote));
  await blocked.close();
}

// A puzzle in progress survives Go Back and a reload (what a discarded tab
// comes back as): after turns on 4x4, Go Back and the 4x4 card give a fresh
// stage, and the Continue button under the card (a button of the page's
// own too) brings back the board and the moves; after a reload, the same,
// with the timer. With storage blocked a reload mid-puzzle still plays.
async function puzzleKept() {
  const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  const state = () => page.evaluate(() => window.quorvane.state());
  const menu = () => page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null,
                                          { timeout: 20000 });
  const tapItem = async (name, p = page) => {
    const item = (await p.evaluate(() => window.quorvane.layout())).items.find((i) => i.name === name);
    if (!item) return false;
    await p.mouse.click(item.box[0] + item.box[2] / 2, item.box[1] + item.box[3] / 2);
    await p.waitForFunction(() => window.quorvane.state().room === "st4b_room", null, { timeout: 5000 });
    return true;
  };
  const openFourByFour = (p = page) => tapItem("card_4x4", p);
  const goBack = async () => {
    await page.keyboard.press("Escape");
    await menu();
  };
  // A fresh stage: the same objects as a first entry (ids aside), no puzzle.
  const own = (s) => JSON.stringify(s.instances.filter((i) => !["objControl", "show_ads"].includes(i.object))
                                                .map(({ id, ...rest }) => rest));
  await page.goto(url);
  await menu();
  await openFourByFour();
  const firstEntry = await state();
  await page.keyboard.press("Space");  // START
  await page.waitForFunction(() => window.quorvane.state().puzzle.running, null, { timeout: 5000 });
  for (let i = 1; i <= 3; i++) {
    await page.keyboard.press("Shift+ArrowRight");  // the cursor's row, to the right
    await page.waitForFunction((n) => window.quorvane.state().puzzle.moves === n, i, { timeout: 5000 });
  }
  await page.waitForTimeout(1200);
  const played = await state();
  await goBack();
  await openFourByFour();
  const again = await state();
  check("kept puzzle: the card after Go Back enters a fresh stage", own(again) === own(firstEntry) &&
        !again.puzzle.running, JSON.stringify(again.puzzle));
  await goBack();
  const named = await page.evaluate(() => [...document.querySelectorAll("#controls button")]
                                             .map((b) => b.getAttribute("aria-label") || b.textContent));
  check("kept puzzle: the page's buttons offer to continue",
        named.some((n) => /^Continue 4 by 4, 0:0\d, 3 moves$/.test(n)), named.join(" | "));
  check("kept puzzle: Continue is drawn on the menu", await tapItem("continue_4x4"));
  const resumed = await state();
  check("kept puzzle: Continue puts the board and moves back", same(tileAt(resumed), tileAt(played)) &&
        resumed.puzzle.moves === 3, JSON.stringify(resumed.puzzle));
  await page.waitForTimeout(300);
  const before = await state();
  await page.reload();
  await menu();
  const kept = JSON.parse(await page.evaluate(() => localStorage.getItem("quorvane.session:/")) || "null");
  check("kept puzzle: stored when the page went away", kept && kept.puzzles.length === 1 &&
        kept.puzzles[0].puzzle.done.length === 3, JSON.stringify(kept).slice(0, 200));
  const s0 = await state();
  check("kept puzzle: the page opens on the menu as always", s0.room === "menu_room");
  await openFourByFour();
  check("kept puzzle: after a reload the card enters fresh", !(await state()).puzzle.running);
  await goBack();
  await tapItem("continue_4x4");
  const after = await state();
  check("kept puzzle: the board is back", same(tileAt(after), tileAt(before)));
  check("kept puzzle: the moves are back", after.puzzle.moves === 3 && after.puzzle.running,
        JSON.stringify(after.puzzle));
  check("kept puzzle: the timer goes on from where it stood",
        after.global.time1 >= before.global.time1 && after.global.time1 <= before.global.time1 + 1,
        `${before.global.time1} then ${after.global.time1}`);
  check("kept puzzle: no page errors", errors.length === 0, errors.join("; "));
  await context.close();

  const { context: blocked, page: p2, errors: errors2 } = await storageBlocked(url + "?ads=off");
  await openFourByFour(p2);
  await p2.keyboard.press("Space");
  await p2.waitForFunction(() => window.quorvane.state().puzzle.running, null, { timeout: 5000 });
  await p2.keyboard.press("Shift+ArrowRight");
  await p2.waitForFunction(() => window.quorvane.state().puzzle.moves === 1, null, { timeout: 5000 });
  await p2.reload();
  await p2.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null,
                           { timeout: 20000 });
  await openFourByFour(p2);
  await p2.keyboard.press("Space");
  await p2.waitForFunction(() => window.quorvane.state().puzzle.running, null, { timeout: 5000 });
  check("kept puzzle, storage blocked: a reload mid-puzzle still plays", errors2.length === 0, errors2.join("; "));
  await blocked.close();
}

// A stored puzzle entry of any shape or size never stops the page: it is
// dropped with one warning and the game starts on the menu.
async function oddSessions() {
  const KEY = "quorvane.session:/";
  const cases = [["a number for its format", '{"format":5}'], ["a null format", '{"format":null}'],
                 ["puzzles that are no list", '{"format":"quorvane-session","version":1,"puzzles":[5]}'],
                 ["1.4 million characters", "x".repeat(1400000)],
                 // What the browser's own JSON reader must refuse as the window's does.
                 ["a version nested 200000 deep", '{"format":"quorvane-session","version":' + "[".repeat(200000) +
                  "]".repeat(200000) + "}"],
                 ["half a surrogate pair", '{"format":"quorvane-session","version":1,"puzzles":[],"note":"\\udc00"}'],
                 ["a number past a double", '{"format":"quorvane-session","version":1e400,"puzzles":[]}']];
  for (const [what, entry] of cases) {
    const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
    await context.addInitScript(([key, entry]) => {
      if (!sessionStorage.getItem("seeded")) {
        localStorage.setItem(key, entry);
        sessionStorage.setItem("seeded", "1");
      }
    }, [KEY, entry]);
    const page = await context.newPage();
    const errors = [], warnings = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("console", (m) => { if (m.type() === "warning" && m.text().includes("dropped the saved puzzles")) warnings.push(m.text()); });
    await page.goto(url + "?ads=off");
    const started = await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room",
                                               null, { timeout: 20000 }).then(() => true, () => false);
    check(`odd session (${what}): the game starts`, started && errors.length === 0, errors.join("; ").slice(0, 300));
    check(`odd session (${what}): dropped with one warning`, warnings.length === 1 &&
          (await page.evaluate((k) => localStorage.getItem(k), KEY)) === null, JSON.stringify(warnings).slice(0, 300));
    await context.close();
  }
}

// Puzzles in progress kept by several tabs, stage by stage, as the window's
// session file keeps them: tab A plays 3x3 and tab B plays 4x4 while tab C
// only shows the menu; A and B are closed (in either order), C last, and a
// new tab offers to continue both. An idle tab writes nothing, so C cannot
// erase them, and the tab closed second merges with what the first kept.
// The records stored beforehand are untouched.
async function puzzlesAcrossTabs() {
  const SESSION = "quorvane.session:/", RECORDS = "quorvane.records:/";
  const records = { version: 2, muted: false, stages: { "5x5": { best_seconds: 40, fewest_moves: 9, solved: 2, in_par: 1 } } };
  const menu = (page) => page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room",
                                              null, { timeout: 20000 });
  for (const order of [["3x3", "4x4"], ["4x4", "3x3"]]) {
    const label = `tabs, ${order[0]} closed first`;
    const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
    const errors = [];
    const open = async () => {
      const page = await context.newPage();
      page.on("pageerror", (e) => errors.push(String(e)));
      await page.goto(url + "?ads=off");
      await menu(page);
      return page;
    };
    // One turn on a stage, entered by its card as a player taps it.
    const playOne = async (page, stage) => {
      const card = (await page.evaluate(() => window.quorvane.layout())).items.find((i) => i.name === `card_${stage}`);
      await page.mouse.click(card.box[0] + card.box[2] / 2, card.box[1] + card.box[3] / 2);
      await page.waitForFunction((room) => window.quorvane.state().room === room, `st${stage[0]}b_room`, { timeout: 5000 });
      await page.keyboard.press("Space");  // START
      await page.waitForFunction(() => window.quorvane.state().puzzle.running, null, { timeout: 5000 });
      await page.keyboard.press("Shift+ArrowRight");
      await page.waitForFunction(() => window.quorvane.state().puzzle.moves === 1, null, { timeout: 5000 });
    };
    const tabs = { "3x3": await open() };
    await tabs["3x3"].evaluate(([k, r]) => localStorage.setItem(k, r), [RECORDS, JSON.stringify(records)]);
    await tabs["3x3"].reload();
    await menu(tabs["3x3"]);
    tabs["4x4"] = await open();
    const idle = await open();
    await playOne(tabs["3x3"], "3x3");
    await playOne(tabs["4x4"], "4x4");
    for (const stage of order) await tabs[stage].close();  // each keeps its puzzle as it goes (pagehide)
    await idle.close();

    const fresh = await open();
    const kept = await fresh.evaluate((k) => localStorage.getItem(k), SESSION);
    const rooms = (() => { try { return JSON.parse(kept).puzzles.map((p) => p.room).sort(); } catch { return null; } })();
    check(`${label}: both puzzles are stored`, JSON.stringify(rooms) === '["st3b_room","st4b_room"]',
          String(kept).slice(0, 200));
    const drawn = (await fresh.evaluate(() => window.quorvane.layout())).items.map((i) => i.name);
    check(`${label}: the menu draws a Continue for each`,
          drawn.includes("continue_3x3") && drawn.includes("continue_4x4"), drawn.join(" "));
    const named = await fresh.evaluate(() => [...document.querySelectorAll("#controls button")]
                                              .filter((b) => !b.hidden).map((b) => b.getAttribute("aria-label") || b.textContent));
    check(`${label}: the page's buttons offer to continue both`,
          named.some((n) => /^Continue 3 by 3, 0:\d\d, 1 move$/.test(n)) &&
          named.some((n) => /^Continue 4 by 4, 0:\d\d, 1 move$/.test(n)), named.join(" | "));
    const after = await fresh.evaluate((k) => localStorage.getItem(k), RECORDS);
    const parsed = (() => { try { return JSON.parse(after); } catch { return null; } })();
    check(`${label}: the records are intact`, parsed !== null &&
          JSON.stringify(parsed.stages["5x5"]) === JSON.stringify(records.stages["5x5"]) &&
          (await fresh.evaluate(() => window.quorvane.state().records["5x5"].solved)) === 2, String(after));
    check(`${label}: no page errors`, errors.length === 0, errors.join("; "));
    await context.close();
  }
}

// The menu and the 3x3 stage at the room's own size with no ads, for
// tests/look_test.py to hold against the runner's and the window's.
async function lookShots() {
  const context = await browser.newContext({ viewport: { width: ROOM_W, height: ROOM_H }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  await page.goto(url + "?ads=off");
  await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null,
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

// Builds the page in `root` again as a deploy would: the page's script
// with `mark` at its end, so new names for the game's files, a new
// index.html and a new worker. Gives the new page script's name.
function rebuild(root, mark) {
  const script = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "quorvane-build-")), "game.js");
  fs.writeFileSync(script, fs.readFileSync(path.join(gameOut, "game.js"), "utf8") + `\n${mark}\n`);
  execFileSync("python3", [path.join(here, "../../cmake/page.py"), path.join(here, "../../web/index.html"), root,
                           path.join(gameOut, "test/quorvane.js"), path.join(gameOut, "test/quorvane.wasm"), script]);
  execFileSync("cmake", [`-DSITE=${root}`, `-DTEMPLATE=${path.join(here, "../../web/sw.js.in")}`,
                         "-P", path.join(here, "../../cmake/service_worker.cmake")]);
  fs.rmSync(path.dirname(script), { recursive: true, force: true });
  return fs.readdirSync(root).find((n) => /^game\.[0-9a-f]{12}\.js$/.test(n));
}
// The page script the page loaded, as its host (or its worker) serves it now.
const pageScript = (page) => page.evaluate(() =>
  fetch(document.querySelector("script[src^='game.']").getAttribute("src")).then((r) => r.text()));

// The shipped page's first visit, in a profile of its own: what it
// transfers, icons and worker included, and that it carries no test hooks.
// Prints each file's share.
const kFirstVisitKB = 139;
async function firstVisit() {
  const host = await serve(shipped);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quorvane-profile-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium", args: ["--no-sandbox"], viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(host.url);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    await page.waitForFunction(() => window.quorvane && window.quorvane.started, null, { timeout: 20000 });
    await page.waitForTimeout(500);
    const transferred = host.counter.bytes;
    // 120 KB until the board's arrangements for every screen (2.8 KB) and the records of the 108
    // puzzles and the daily (2.3 KB) came; the page paid 2.9 KB back, and the budget moved by the rest.
    // 124 KB until the gamepad (0.9 KB), and the day's puzzles, the collection's counts and the
    // menu's four screens (the puzzles, the statistics, how to play with its turning board, the
    // settings) came to the page: about 13 KB, most of it the code that lays out and draws the
    // screens and the model's statistics, dates and dailies.
    check(`first visit: at most ${kFirstVisitKB} KB transferred, icons and worker included`,
          transferred <= kFirstVisitKB * 1024,
          `${transferred} bytes`);
    const hooks = await page.evaluate(() => ["state", "solve", "layout", "toPage"].filter((k) => k in window.quorvane)
      .concat(["_qv_state", "_qv_solve", "_qv_layout", "_qv_to_page"].filter((k) => k in Module)));
    check("shipped page: no test hooks", hooks.length === 0, hooks.join(" "));
    check("shipped page: no page errors", errors.length === 0, errors.join("; "));
    const each = [...host.counter.files].sort((a, b) => b[1] - a[1]).map(([f, n]) => `${f} ${(n / 1024).toFixed(1)}`).join(", ");
    console.log(`first visit: ${(transferred / 1024).toFixed(1)} KB transferred (gzip, budget ${kFirstVisitKB} KB): ${each}`);
  } finally {
    await context.close();
    host.server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The installable offline app, in a profile of its own (an incognito
// context cannot install): the manifest and its icons, installability,
// the service worker taking the first visit, a launch with no network, a
// rebuild taking over at the next launch, and a turn felt by vibration.
// Prints the first visit's transfer and the cached launch's first frame.
async function offlineApp() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "quorvane-site-"));  // a copy, to rebuild
  fs.cpSync(site, root, { recursive: true });
  const host = await serve(root);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quorvane-profile-"));
  const vp = { width: 390, height: 844 };
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium", args: ["--no-sandbox"], viewport: vp, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true });
  // Records each vibration instead of making it.
  await context.addInitScript(() => {
    window.buzzes = [];
    navigator.vibrate = (ms) => { window.buzzes.push(ms); return true; };
  });
  try {
    const get = async (name) => Buffer.from(await (await fetch(host.url + name)).arrayBuffer());
    const manifest = JSON.parse((await get("manifest.webmanifest")).toString());
    check("manifest: standalone, turning with the device", manifest.display === "standalone" &&
          manifest.orientation === "any" && manifest.start_url && manifest.name && manifest.short_name &&
          manifest.background_color && manifest.theme_color, JSON.stringify(manifest));
    const pngSize = (b) => b.length > 24 && b.readUInt32BE(0) === 0x89504e47 ? `${b.readUInt32BE(16)}x${b.readUInt32BE(20)}` : "not a PNG";
    for (const icon of manifest.icons) {
      const size = pngSize(await get(icon.src));
      check(`manifest: ${icon.src} is ${icon.sizes}`, size === icon.sizes, size);
    }
    check("manifest: a maskable icon", manifest.icons.some((i) => i.purpose === "maskable"));
    check("manifest: categories and language", manifest.categories.includes("games") && manifest.lang === "en",
          JSON.stringify({ categories: manifest.categories, lang: manifest.lang }));
    // The app's shortcuts: one to each stage, each opening its stage.
    check("manifest: a shortcut to each stage", (manifest.shortcuts || []).map((x) => x.url).join(" ") ===
          "./?stage=3x3 ./?stage=4x4 ./?stage=5x5", JSON.stringify(manifest.shortcuts));
    // Its identity is its start address, its own folder (an id would be
    // taken from the origin's root), so two folders of one origin install as two apps.
    check("manifest: the app is its own folder", manifest.id === undefined &&
          new URL(manifest.start_url, host.url + "manifest.webmanifest").href === host.url &&
          Array.isArray(manifest.display_override), JSON.stringify({ id: manifest.id, over: manifest.display_override }));
    check("manifest: a phone's screenshot and a desktop's", ["narrow", "wide"].every((f) =>
          (manifest.screenshots || []).some((x) => x.form_factor === f)), JSON.stringify(manifest.screenshots));
    for (const x of manifest.screenshots || []) {
      const size = pngSize(await get(x.src));
      const [w, h] = size.split("x").map(Number);
      check(`manifest: ${x.src} is ${x.sizes}, ${x.form_factor === "wide" ? "wide" : "upright"}`, size === x.sizes &&
            x.label && (x.form_factor === "wide" ? w > h : h > w), size);
    }
    check("favicon: a PNG beside the SVG", pngSize(await get("favicon-32.png")) === "32x32");
    check("touch icon: 180x180", pngSize(await get("apple-touch-icon.png")) === "180x180");

    host.counter.bytes = 0;
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(host.url);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    const cdp = await context.newCDPSession(page);
    const installability = (await cdp.send("Page.getInstallabilityErrors")).installabilityErrors;
    check("installable: no installability errors", installability.length === 0, JSON.stringify(installability));
    await page.waitForTimeout(500);

    // A cached launch: the first picture of the game (the page's own, the
    // splash as the game draws it) and the canvas's first whole frame, in
    // milliseconds from navigation; then with the CPU slowed 4 times.
    // Printed against their budgets (100 ms, and 400 ms slowed), as figures:
    // a shared machine's timing is no pass or fail.
    const launch = async () => {
      const runs = [];
      for (let i = 0; i < 5; i++) {
        await page.goto(host.url);
        await page.waitForFunction(() => window.quorvane && window.quorvane.wholeFrameMs > 0, null, { timeout: 20000 });
        runs.push(await page.evaluate(() => ({
          picture: performance.getEntriesByName("first-contentful-paint")[0]?.startTime ?? NaN,
          whole: window.quorvane.wholeFrameMs })));
      }
      const median = (k) => runs.map((r) => r[k]).sort((a, b) => a - b)[2];
      return { picture: median("picture"), whole: median("whole") };
    };
    const cached = await launch();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    const slowed = await launch();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    check("cached launch: a first picture is painted", cached.picture > 0 && slowed.picture > 0, JSON.stringify({ cached, slowed }));
    console.log(`offline app: cached launch (median of 5): first picture ${cached.picture.toFixed(0)} ms after navigation ` +
                `(budget 100 ms), the canvas's first whole frame ${cached.whole.toFixed(0)} ms; with the CPU slowed 4x ` +
                `${slowed.picture.toFixed(0)} ms (budget 400 ms) and ${slowed.whole.toFixed(0)} ms`);

    // No network at all: the game starts and plays.
    await context.setOffline(true);
    const served = host.counter.bytes;
    await page.reload();
    await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null,
                               { timeout: 20000 });
    const ops = await touch(page, context, vp);
    await ops.tap(360, 540);
    await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
    await ops.tap(350, 980);
    await page.waitForFunction(() => window.quorvane.state().instances.filter((i) => i.object.length === 2).length === 9,
                               null, { timeout: 5000 });
    await page.waitForTimeout(200);
    const start = tileAt(await page.evaluate(() => window.quorvane.state()));
    await ops.drag(260, 450, 340, 450);
    await page.waitForTimeout(250);
    check("offline: a 3x3 turn works", same(tileAt(await page.evaluate(() => window.quorvane.state())),
                                            turned(start, "row")));
    check("offline: nothing reached the server", host.counter.bytes === served);
    check("haptics: a turn vibrates briefly", JSON.stringify(await page.evaluate(() => window.buzzes)) === "[10]",
          JSON.stringify(await page.evaluate(() => window.buzzes)));
    await page.keyboard.press("m");  // sound off: no vibration either
    await ops.drag(260, 450, 340, 450);
    await page.waitForTimeout(250);
    check("haptics: none while muted", (await page.evaluate(() => window.buzzes.length)) === 1);
    await context.setOffline(false);

    // A rebuild with a changed file: found while this game goes on, and
    // served from the next launch, with the old cache gone.
    const buildOf = () => fs.readFileSync(path.join(root, "sw.js"), "utf8").match(/BUILD\s*=\s*"(\w+)"/)[1];
    const oldBuild = buildOf();
    const newScript = rebuild(root, "// rebuilt");
    // Half a deploy: the new page and worker are up, the new page's script not yet.
    const rebuilt = fs.readFileSync(path.join(root, newScript));
    fs.rmSync(path.join(root, newScript));
    const found = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update();  // resolves once the new worker is fetched
      const worker = reg.installing || reg.waiting;
      if (!worker) return "no new worker";
      if (worker.state !== "installing") return worker.state;
      return new Promise((done) => worker.addEventListener("statechange", () => {
        if (worker.state !== "installing") done(worker.state);
      }));
    });
    check("half a deploy: the new build is not installed", found === "redundant", found);
    check("half a deploy: the running game goes on", (await page.evaluate(() => window.quorvane.state().puzzle.running)));
    fs.writeFileSync(path.join(root, newScript), rebuilt);  // the deploy finished
    const build = buildOf();
    // The update is found while this game goes on: waited for, not assumed.
    const waiting = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update();
      const worker = reg.installing || reg.waiting;
      if (!worker) return "no new worker";
      if (worker.state === "installed") return worker.state;
      return new Promise((done) => worker.addEventListener("statechange", () => {
        if (worker.state !== "installing") done(worker.state);
      }));
    });
    check("update: found and installed beside the running game", waiting === "installed", waiting);
    check("update: a new build", build !== oldBuild);
    check("update: the running game goes on", (await page.evaluate(() => window.quorvane.state().puzzle.running)));
    await page.waitForTimeout(300);
    const noteShown = () => page.evaluate(() => !document.getElementById("notes").hidden &&
                                                !document.getElementById("update-note").hidden);
    check("update: never told during a puzzle", !(await noteShown()));
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.quorvane.state().room === "menu_room", null, { timeout: 5000 });
    await page.waitForTimeout(200);
    check("update: the menu says a new version is ready", await noteShown() &&
          (await page.locator("#update-note").innerText()).startsWith("A new version is ready"));
    const told = await page.evaluate(() => ({
      said: [...document.querySelectorAll("#live p")].some((p) => p.textContent.startsWith("A new version is ready")),
      first: [...document.querySelectorAll("button")].filter((b) => !b.hidden && b.offsetParent !== null)[0].id,
    }));
    check("update: said to a screen reader, and its Reload first in the focus order", told.said && told.first === "update",
          JSON.stringify(told));
    await page.screenshot({ path: shot.replace(/\.png$/, "-notes.png") });
    const scan = await new AxeBuilder({ page }).analyze();
    const serious = scan.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
    check("accessibility scan (menu with its notes): no serious or critical violations", serious.length === 0,
          serious.map((v) => `${v.id}: ${v.help}`).join("; "));
    // Its Reload: the waiting build takes over and the page comes back in it.
    await Promise.all([page.waitForEvent("load", { timeout: 10000 }), page.click("#update")]);
    const next = page;
    await next.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null,
                               { timeout: 20000 });
    const script = await pageScript(next);
    const after = await next.evaluate(async () => ({ note: document.getElementById("update-note").hidden,
                                                       waiting: !!(await navigator.serviceWorker.getRegistration()).waiting }));
    check("update: Reload loads the new build, and nothing waits after it",
          script.includes("// rebuilt") && after.note && !after.waiting,
          JSON.stringify({ rebuilt: script.includes("// rebuilt"), ...after }));
    // The browser offers to install the app here: so does the menu.
    const install = await next.waitForFunction(() => !document.getElementById("install").hidden &&
                                                      !document.getElementById("notes").hidden, null, { timeout: 5000 })
      .then(() => true, () => false);
    check("install: the menu offers Install where the browser does", install);
    const keys = await next.evaluate(() => caches.keys());
    check("update: the old cache is gone", JSON.stringify(keys) === JSON.stringify([`quorvane-/-${build}`]),
          JSON.stringify(keys));
    check("offline app: no page errors", errors.length === 0, errors.join("; "));
  } finally {
    await context.close();
    host.server.close();
    fs.rmSync(root, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Two builds in two folders of one origin keep their caches and records
// apart, and both start offline.
async function twoFolders() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "quorvane-two-"));
  for (const folder of ["a", "b"]) fs.cpSync(site, path.join(root, folder), { recursive: true });
  rebuild(path.join(root, "b"), "// the other build");
  const host = await serve(root);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quorvane-profile-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium", args: ["--no-sandbox"], viewport: { width: 450, height: 800 } });
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    for (const folder of ["a", "b"]) {
      await page.goto(host.url + folder + "/");
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
      await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null,
                                 { timeout: 20000 });
    }
    const keys = await page.evaluate(() => caches.keys());
    check("two folders: a cache each", keys.some((k) => k.startsWith("quorvane-/a/-")) &&
          keys.some((k) => k.startsWith("quorvane-/b/-")), JSON.stringify(keys));
    await context.setOffline(true);
    for (const folder of ["a", "b"]) {
      await page.goto(host.url + folder + "/");
      await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null,
                                 { timeout: 20000 });
      const script = await pageScript(page);
      check(`two folders: /${folder}/ starts offline with its own files`,
            script.includes("// the other build") === (folder === "b"));
    }
    check("two folders: no page errors", errors.length === 0, errors.join("; "));
  } finally {
    await context.close();
    host.server.close();
    fs.rmSync(root, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// On a notched phone the banner strip and the board stand below the notch.
async function safeArea() {
  const vp = { width: 390, height: 844 };
  const context = await browser.newContext({ viewport: vp, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const inset = 47;
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: inset, bottom: 34 } });
  await page.goto(url);
  await page.waitForFunction(() => window.quorvane && window.quorvane.firstFrameMs > 0, null, { timeout: 20000 });
  await page.waitForFunction(() => window.quorvane.state().room === "menu_room" && window.quorvane.ads().length > 0,
                             null, { timeout: 20000 });
  const panels = (await page.evaluate(() => window.quorvane.ads())).filter((a) => a.r);
  const top = Math.min(...panels.map((a) => a.r[1]));
  const bottom = Math.max(...panels.map((a) => a.r[1] + a.r[3]));
  check("safe area: the banner strip sits below the top inset", top >= inset, `banner from ${top}`);
  const laid = (await page.evaluate(() => window.quorvane.layout())).items.filter((i) => i.name !== "banner");
  const contentTop = Math.min(...laid.map((i) => i.box[1]));
  const contentBottom = Math.max(...laid.map((i) => i.box[1] + i.box[3]));
  check("safe area: the menu's content starts below the banner", contentTop >= bottom - 0.5,
        `content at ${contentTop}, banner to ${bottom}`);
  check("safe area: the menu's content ends above the bottom inset", contentBottom <= vp.height - 34 + 0.5,
        `content to ${contentBottom}`);
  await context.close();
}

// Every screen laid out for the phone it is on: on the page, every part
// inside the display, the controls inside the safe area, nothing over
// another, and nothing bright at the canvas's edges.
async function layoutFits() {
  const laidOut = (items) => items.filter((i) => i.name !== "ad" && i.name !== "ad_close");
  const overlap = (a, b) => a.box[0] + 0.5 < b.box[0] + b.box[2] && b.box[0] + 0.5 < a.box[0] + a.box[2] &&
                            a.box[1] + 0.5 < b.box[1] + b.box[3] && b.box[1] + 0.5 < a.box[1] + a.box[3];
  const controls = new Set(["start", "go_back", "undo", "redo", "restart", "ask_hint", "sound", "card_3x3", "card_4x4", "card_5x5"]);
  for (const vp of [{ width: 390, height: 844 }, { width: 320, height: 568 }, { width: 844, height: 390 }]) {
    const context = await browser.newContext({ viewport: vp, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await page.goto(url + "?ads=off");
    await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null, { timeout: 20000 });
    const ops = await touch(page, context, vp);
    for (const screen of ["menu", "stage"]) {
      if (screen === "stage") {
        await ops.tap(360, 540);
        await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
        await ops.tap(350, 980);
        await page.waitForFunction(() => window.quorvane.state().puzzle.running, null, { timeout: 5000 });
      }
      await page.waitForTimeout(300);
      const where = `${vp.width}x${vp.height} ${screen}`;
      const laid = await page.evaluate(() => window.quorvane.layout());
      const items = laidOut(laid.items);
      const [sl, st, sr, sb] = laid.safe;
      const outside = items.filter((i) => i.box[0] < -0.5 || i.box[1] < -0.5 || i.box[0] + i.box[2] > vp.width + 0.5 ||
                                          i.box[1] + i.box[3] > vp.height + 0.5);
      check(`layout ${where}: every part on the display`, outside.length === 0, JSON.stringify(outside));
      const unsafe = items.filter((i) => controls.has(i.name) && (i.box[0] < sl - 0.5 || i.box[1] < st - 0.5 ||
        i.box[0] + i.box[2] > vp.width - sr + 0.5 || i.box[1] + i.box[3] > vp.height - sb + 0.5));
      check(`layout ${where}: every control in the safe area`, unsafe.length === 0, JSON.stringify(unsafe));
      const over = [];
      for (let a = 0; a < items.length; a++)
        for (let b = a + 1; b < items.length; b++)
          if (!(items[a].name === "board" && items[b].name === "hint") && overlap(items[a], items[b]))
            over.push(`${items[a].name}/${items[b].name}`);
      check(`layout ${where}: nothing over another`, over.length === 0, over.join(", "));
      const bright = await page.evaluate(() => {
        const c = document.getElementById("canvas"), g = c.getContext("2d");
        let n = 0;
        for (const [x, y, w, h] of [[0, 0, c.width, 2], [0, c.height - 2, c.width, 2], [0, 0, 2, c.height], [c.width - 2, 0, 2, c.height]]) {
          const d = g.getImageData(x, y, w, h).data;
          for (let i = 0; i < d.length; i += 4) n += d[i] > 0x48;
        }
        return n;
      });
      check(`layout ${where}: no control at the canvas's edge`, bright === 0, `${bright} bright pixels`);
    }
    await context.close();
  }
}

// Records every Content-Security-Policy violation the page reports.
const watchPolicy = (context) => context.addInitScript(() => {
  window.violations = [];
  document.addEventListener("securitypolicyviolation", (e) => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
});

// The finished page: sound for every player from their first activation,
// the speaker showing the kept setting, zoom not blocked, the page started
// under its Content-Security-Policy, its first paint the game's own
// picture, and Share copying the result.
async function pageFinish() {
  const errors = [];
  const open = async (context, address = url) => {
    const page = await context.newPage();
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(address);
    await page.waitForFunction(() => window.quorvane && window.quorvane.wholeFrameMs > 0 &&
                                     window.quorvane.state().room === "menu_room", null, { timeout: 20000 });
    return page;
  };
  const button = (page, label) => page.waitForFunction((l) => [...document.querySelectorAll("button.control")]
    .some((b) => !b.hidden && b.textContent === l), label, { timeout: 5000 }).then(() => true, () => false);

  // The keyboard: a key is an activation, and makes the sound.
  {
    const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
    await watchPolicy(context);
    const page = await open(context);
    const head = await page.evaluate(() => ({
      viewport: document.querySelector('meta[name="viewport"]').content,
      policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content || "" }));
    check("zoom: the viewport blocks no zoom", !/maximum-scale|user-scalable/.test(head.viewport), head.viewport);
    check("policy: a Content-Security-Policy with scripts from the page and the style by its hash",
          /default-src 'self'/.test(head.policy) && /script-src 'self' 'wasm-unsafe-eval'/.test(head.policy) &&
          /style-src [^;]*'sha256-/.test(head.policy) && /object-src 'none'/.test(head.policy) &&
          /base-uri 'none'/.test(head.policy), head.policy);
    check("sound: no audio before the player's activation", await page.evaluate(() => window.quorvane.audio === null));
    await page.keyboard.press("Tab");
    const state = await page.waitForFunction(() => window.quorvane.audio && window.quorvane.audio.state === "running",
                                             null, { timeout: 5000 }).then(() => "running", () => "not running");
    check("sound: a key starts the audio", state === "running", state);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
    await button(page, "Start");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.quorvane.played.includes("click_s"), null, { timeout: 5000 }).catch(() => {});
    check("sound: START from the keyboard sounds", await page.evaluate(() => window.quorvane.played.includes("click_s")),
          JSON.stringify(await page.evaluate(() => window.quorvane.played)));
    check("policy: the page ran under it with no violation", (await page.evaluate(() => window.violations)).length === 0,
          JSON.stringify(await page.evaluate(() => window.violations)));
    await context.close();
  }

  // A phone: the speaker shows the kept setting from the first frame, one
  // tap flips exactly that; the first tap of all (START here) sounds.
  for (const muted of [false, true]) {
    const vp = { width: 390, height: 844 };
    const context = await browser.newContext({ viewport: vp, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await watchPolicy(context);
    await context.addInitScript((m) => {
      if (!sessionStorage.getItem("set")) {
        localStorage.setItem("quorvane.records", JSON.stringify({ version: 1, muted: m, stages: {} }));
        sessionStorage.setItem("set", "1");
      }
    }, muted);
    const warnings = [];
    context.on("console", (m) => { if (/AudioContext/.test(m.text())) warnings.push(m.text()); });
    const page = await open(context, url + "?ads=off");
    const kept = muted ? "Sound off" : "Sound on";
    check(`speaker (kept ${kept}): shown before any gesture`, await button(page, kept));
    const ops = await touch(page, context, vp);
    if (!muted) {
      // To the stage without a gesture (as a screen reader's button), then
      // the first tap of all on START.
      await page.evaluate(() => window.quorvane.press("stage-3x3"));
      await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
      await button(page, "Start");
      check("sound: still none before the first tap", await page.evaluate(() => window.quorvane.audio === null));
      await ops.tap(350, 980);
      await page.waitForFunction(() => window.quorvane.played.includes("click_s"), null, { timeout: 5000 }).catch(() => {});
      check("sound: the first tap's own sound plays", await page.evaluate(() =>
        window.quorvane.played.includes("click_s") && window.quorvane.audio.state === "running"),
            JSON.stringify(await page.evaluate(() => window.quorvane.played)));
    }
    await ops.tap(676, 1236);  // the speaker
    const flipped = muted ? "Sound on" : "Sound off";
    check(`speaker (kept ${kept}): one tap shows ${flipped}`, await button(page, flipped));
    await page.waitForTimeout(100);
    // Kept under the page's own folder's key (the old key is only read).
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem("quorvane.records:/")));
    check(`speaker (kept ${kept}): one tap keeps the other setting`, stored.muted === !muted, JSON.stringify(stored));
    check("sound: no warning of an audio context made too early", warnings.length === 0, warnings.join("; "));
    check("policy: no violation on a phone", (await page.evaluate(() => window.violations)).length === 0,
          JSON.stringify(await page.evaluate(() => window.violations)));
    await context.close();
  }

  // The first paint: the page's HTML alone against the canvas's first whole
  // frame (still the splash), pixel by pixel.
  {
    const vp = { width: 390, height: 844 };
    const plain = await browser.newContext({ viewport: vp, javaScriptEnabled: false });
    const p0 = await plain.newPage();
    await p0.goto(url);
    check("no scripts: the page says in words that it needs JavaScript",
          /<noscript><p class="noscript">[^<]*needs JavaScript/.test(await p0.content()));
    // The first paint with scripts on never shows those words: compared without them.
    await p0.route(url, async (r) => {
      const response = await r.fetch();
      r.fulfill({ response, body: (await response.text()).replace(/<noscript>[\s\S]*?<\/noscript>/, "") });
    });
    await p0.goto(url);
    const html = await p0.screenshot();
    await plain.close();
    const context = await browser.newContext({ viewport: vp });
    const page = await context.newPage();
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(url);
    await page.waitForFunction(() => window.quorvane && window.quorvane.wholeFrameMs > 0, null, { timeout: 20000 });
    const room = await page.evaluate(() => window.quorvane.state().room);
    const game = await page.screenshot();
    const blank = await context.newPage();  // outside the game's policy, which allows no data: fetch
    const diff = await blank.evaluate(async ([a, b]) => {
      const pixels = async (png) => {
        const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
        const c = new OffscreenCanvas(bitmap.width, bitmap.height), g = c.getContext("2d");
        g.drawImage(bitmap, 0, 0);
        return g.getImageData(0, 0, c.width, c.height).data;
      };
      const [p, q] = [await pixels(a), await pixels(b)];
      let far = 0, sum = 0;
      for (let i = 0; i < p.length; i += 4) {
        const d = Math.max(Math.abs(p[i] - q[i]), Math.abs(p[i + 1] - q[i + 1]), Math.abs(p[i + 2] - q[i + 2]));
        sum += d;
        if (d > 32) far++;
      }
      return { far: far / (p.length / 4), mean: sum / (p.length / 4) };
    }, [html.toString("base64"), game.toString("base64")]).catch((e) => ({ far: 1, mean: 255, error: String(e) }));
    console.log(`first paint: ${(diff.far * 100).toFixed(2)}% of pixels differ by more than 32 levels from the ` +
                `game's first frame, ${diff.mean.toFixed(2)} levels on average`);
    check("first paint: the HTML's picture is the game's first frame", room === "splash_room" && diff.far <= 0.005 &&
          diff.mean <= 1.5, JSON.stringify({ room, ...diff }));
    await context.close();
  }

  // Share: on a won puzzle's screen, onto the clipboard where there is no
  // share sheet, with "Copied" after.
  {
    const context = await browser.newContext({ viewport: { width: 450, height: 800 },
                                               permissions: ["clipboard-read", "clipboard-write"] });
    await watchPolicy(context);
    await context.addInitScript(() => { delete Navigator.prototype.share; });
    const page = await open(context, url + "?ads=off");
    const key = async (k) => { await page.keyboard.press(k); await page.waitForTimeout(60); };
    await key("Tab");
    await key("Enter");
    await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
    check("share: a 3x3 puzzle won", await winByKeys(page, key));
    const said = await page.evaluate(() => [...document.querySelectorAll("#live p")].map((p) => p.textContent));
    const par = (said.find((t) => t.startsWith("Solved in")) || "").match(/ Par (\d+): /)?.[1];
    check("share: the control comes with the win card", await button(page, "Share"));
    const s = await page.evaluate(() => window.quorvane.state());
    await page.screenshot({ path: shot.replace(/\.png$/, "-share.png") });
    await page.evaluate(() => [...document.querySelectorAll("button.control")].find((b) => b.textContent === "Share").focus());
    await key("Enter");
    const copied = await page.evaluate(() => navigator.clipboard.readText()).catch((e) => String(e));
    const time = `0:${String(s.global.time1).padStart(2, "0")}`;
    const expected = `Quorvane 3x3 \u00b7 ${s.puzzle.moves} moves (par ${par}) \u00b7 ${time} ${url}`;
    check("share: the result is on the clipboard", copied === expected, JSON.stringify({ copied, expected }));
    check("share: the control says Copied", await button(page, "Copied"));
    check("policy: no violation through a win", (await page.evaluate(() => window.violations)).length === 0,
          JSON.stringify(await page.evaluate(() => window.violations)));
    await context.close();
  }
  // Forced colours (Windows high contrast): the game as it is, no label of
  // the page's buttons painted over it; the focused one shows its outline.
  {
    const shots = {};
    for (const forcedColors of ["none", "active"]) {
      const context = await browser.newContext({ viewport: { width: 450, height: 800 }, forcedColors });
      const page = await open(context, url + "?ads=off");
      await page.mouse.move(0, 0);
      await page.waitForTimeout(200);
      shots[forcedColors] = (await page.screenshot()).toString("base64");
      if (forcedColors === "active") {
        await page.keyboard.press("Tab");
        await page.waitForTimeout(100);
        shots.focused = (await page.screenshot()).toString("base64");
      }
      await context.close();
    }
    const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
    const blank = await context.newPage();
    const share = await blank.evaluate(async ([a, b, c]) => {
      const pixels = async (png) => {
        const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
        const cv = new OffscreenCanvas(bitmap.width, bitmap.height), g = cv.getContext("2d");
        g.drawImage(bitmap, 0, 0);
        return g.getImageData(0, 0, cv.width, cv.height).data;
      };
      const [p, q, r] = [await pixels(a), await pixels(b), await pixels(c)];
      const differ = (x, y) => {
        let n = 0;
        for (let i = 0; i < x.length; i += 4)
          if (Math.max(Math.abs(x[i] - y[i]), Math.abs(x[i + 1] - y[i + 1]), Math.abs(x[i + 2] - y[i + 2])) > 32) n++;
        return n / (x.length / 4);
      };
      return { forced: differ(p, q), focus: differ(q, r) };
    }, [shots.none, shots.active, shots.focused]);
    check("forced colours: the game drawn as it is, no hidden label shown", share.forced <= 0.001, JSON.stringify(share));
    check("forced colours: the focused control shows its outline", share.focus > 0.001, JSON.stringify(share));
    await context.close();
  }

  // iOS, which offers no install prompt: the menu says once how to add the app.
  {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
      userAgent: "Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) " +
                 "Version/17.5 Mobile/15E148 Safari/604.1" });
    await context.addInitScript(() => { delete Window.prototype.onbeforeinstallprompt; delete window.onbeforeinstallprompt; });
    const page = await open(context, url + "?ads=off");
    const hint = () => page.evaluate(() => !document.getElementById("notes").hidden &&
                                          !document.getElementById("ios-note").hidden &&
                                          document.getElementById("ios-note").textContent);
    check("install on iOS: the menu says how, once", (await hint()) === "Add to Home Screen from the Share menu",
          String(await hint()));
    await page.reload();
    await page.waitForFunction(() => window.quorvane && window.quorvane.wholeFrameMs > 0 &&
                                     window.quorvane.state().room === "menu_room", null, { timeout: 20000 });
    check("install on iOS: not again", (await hint()) === false, String(await hint()));
    await context.close();
  }
  check("finished page: no page errors", errors.length === 0, errors.join("; "));
}

// Lighthouse (from npm) on the page as a phone loads it: accessibility
// must score 100; best practices and SEO are printed.
async function lighthouseAudit() {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "quorvane-lighthouse-")), "report.json");
  // The shipped page, as a phone (Lighthouse's default), run beside this
  // process's server, which must go on answering it. Its performance score
  // is a timing, printed; accessibility is checked.
  const host = await serve(shipped);
  await new Promise((resolve, reject) => execFile(process.execPath, [path.join(here, "node_modules/lighthouse/cli/index.js"),
    host.url, "--only-categories=performance,accessibility,best-practices,seo", "--output=json", `--output-path=${out}`, "--quiet",
    "--chrome-flags=--headless=new --no-sandbox"], { env: { ...process.env, CHROME_PATH: "/usr/bin/chromium" },
    timeout: 120000 }, (e) => (e ? reject(e) : resolve())));
  host.server.close();
  const report = JSON.parse(fs.readFileSync(out, "utf8"));
  fs.rmSync(path.dirname(out), { recursive: true, force: true });
  const score = (k) => Math.round((report.categories[k]?.score ?? 0) * 100);
  const failing = Object.values(report.audits).filter((a) => a.score !== null && a.score < 1 &&
    (a.scoreDisplayMode === "binary" || a.scoreDisplayMode === "numeric") &&
    !Object.values(report.categories.performance?.auditRefs ?? []).some((r) => r.id === a.id)).map((a) => a.id);
  console.log(`lighthouse (a phone): performance ${score("performance")}, accessibility ${score("accessibility")}, ` +
              `best practices ${score("best-practices")}, ` +
              `SEO ${score("seo")}${failing.length ? `; below full marks: ${failing.join(", ")}` : ""}`);
  check("lighthouse: accessibility 100", score("accessibility") === 100, failing.join(", "));
}

// The shortest turns from a 3x3 board (colour of each cell, row by row) to
// one where every colour fills its goal line: a breadth-first search over
// the 1,680 arrangements.
function solve3(colours, goal) {
  const won = (b) => goal.every(({ colour, row, line }) =>
    [0, 1, 2].every((k) => b[row ? (line - 1) * 3 + k : k * 3 + line - 1] === colour));
  const turn = (b, row, line, forward) => {
    const cells = [0, 1, 2].map((k) => row ? (line - 1) * 3 + k : k * 3 + line - 1);
    const out = b.slice();
    for (let k = 0; k < 3; k++) out[cells[(k + (forward ? 1 : 2)) % 3]] = b[cells[k]];
    return out;
  };
  const seen = new Map([[colours.join(), null]]);
  const queue = [colours];
  while (queue.length) {
    const b = queue.shift();
    if (won(b)) {
      const moves = [];
      for (let k = b.join(); seen.get(k); k = seen.get(k).from) moves.unshift(seen.get(k).move);
      return moves;
    }
    for (const row of [true, false]) for (const line of [1, 2, 3]) for (const forward of [true, false]) {
      const next = turn(b, row, line, forward), key = next.join();
      if (!seen.has(key)) { seen.set(key, { from: b.join(), move: { row, line, forward } }); queue.push(next); }
    }
  }
  return null;
}

// A 3x3 puzzle on the page won with the keyboard: START by Space, the
// turns by the arrows and Shift, each found by solve3 from the state.
async function winByKeys(page, key) {
  await key(" ");
  await page.waitForFunction(() => window.quorvane.state().puzzle.running, null, { timeout: 5000 });
  await page.waitForTimeout(200);
  const s = await page.evaluate(() => window.quorvane.state());
  const board = new Array(9);
  for (const i of s.instances) if (i.object.length === 2)
    board[(i.y - 400) / 100 * 3 + (i.x - 200) / 100] = "rgb".indexOf(i.object[0]);
  // The goal, as B reads it out with the board.
  await key("b");
  const read = await page.evaluate(() => [...document.querySelectorAll("#live p")].at(-1).textContent);
  const names = ["red", "green", "blue"];
  const goal = [...read.split(".")[0].matchAll(/(\w+) (row|column) (\d)/g)].map(([, c, axis, n]) =>
    ({ colour: names.indexOf(c), row: axis === "row", line: Number(n) }));
  const moves = solve3(board, goal) || [];
  await page.focus("#canvas");
  // The cursor shows (or moves), then stops at row 1, column 1.
  for (const k of ["ArrowDown", "ArrowUp", "ArrowUp", "ArrowLeft", "ArrowLeft"]) await key(k);
  let row = 1, column = 1;
  for (const m of moves) {
    if (m.row) { while (row < m.line) { await key("ArrowDown"); row++; } while (row > m.line) { await key("ArrowUp"); row--; } }
    else { while (column < m.line) { await key("ArrowRight"); column++; } while (column > m.line) { await key("ArrowLeft"); column--; } }
    await key(m.row ? (m.forward ? "Shift+ArrowRight" : "Shift+ArrowLeft") : (m.forward ? "Shift+ArrowDown" : "Shift+ArrowUp"));
  }
  return moves.length > 0;
}

// Records shared by tabs, and storage that fails: two tabs that win one
// puzzle each both count, and a third reads both; a read that throws once
// loses nothing; full storage says so on the menu and keeps the entry; a
// huge entry is kept aside and the game starts.
async function recordsShared() {
  const KEY = "quorvane.records:/";
  const menu = (page) => page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room",
                                              null, { timeout: 20000 });
  const open = async (context) => {
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(url);
    await menu(page);
    return { page, errors };
  };
  const keyOf = (page) => async (k) => { await page.keyboard.press(k); await page.waitForTimeout(60); };
  const winOne = async (page) => {
    const key = keyOf(page);
    await page.waitForFunction(() => [...document.querySelectorAll("button.control")]
      .some((b) => !b.hidden && b.textContent.startsWith("3 by 3 puzzle")), null, { timeout: 5000 });
    await key("Tab");
    await key("Enter");
    await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
    const won = await winByKeys(page, key);
    await page.waitForFunction(() => !window.quorvane.state().puzzle.running, null, { timeout: 5000 }).catch(() => {});
    await page.waitForTimeout(300);
    return won;
  };
  const stored = (page) => page.evaluate((k) => JSON.parse(localStorage.getItem(k)), KEY);

  {
    const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
    const a = await open(context), b = await open(context);  // both read the records before either wins
    check("tabs: the first tab wins", await winOne(a.page));
    check("tabs: the second tab wins", await winOne(b.page));
    const both = await stored(b.page);
    check("tabs: both wins are stored", both && both.stages["3x3"].solved === 2, JSON.stringify(both));
    await a.page.waitForFunction(() => window.quorvane.state().records["3x3"].solved === 2, null, { timeout: 5000 })
      .catch(() => {});
    check("tabs: the first tab's records show the second's win",
          (await a.page.evaluate(() => window.quorvane.state().records["3x3"].solved)) === 2);
    const c = await open(context);
    check("tabs: a third tab reads both", (await c.page.evaluate(() => window.quorvane.state().records["3x3"].solved)) === 2);
    check("tabs: no page errors", [a, b, c].every((t) => t.errors.length === 0), [a, b, c].map((t) => t.errors).join("; "));
    await context.close();
  }

  const withStorage = async (init, entry) => {
    const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
    await context.addInitScript(([key, entry]) => {
      if (entry !== null && !sessionStorage.getItem("seeded")) {
        localStorage.setItem(key, entry);
        sessionStorage.setItem("seeded", "1");
      }
    }, [KEY, entry]);
    await context.addInitScript(init);
    return context;
  };
  const real = JSON.stringify({ version: 2, muted: false,
                                stages: { "3x3": { best_seconds: 1, fewest_moves: 3, solved: 7, in_par: 2 } } });
  {
    // getItem throws at the start (for the first paint's speaker and for the
    // game's own read), then reads again.
    const context = await withStorage(() => {
      const get = Storage.prototype.getItem;
      let thrown = 0;
      Storage.prototype.getItem = function (k) {
        if (thrown < 2 && /^quorvane\.records/.test(k)) { thrown++; throw new DOMException("busy", "UnknownError"); }
        return get.call(this, k);
      };
    }, real);
    const t = await open(context);
    check("failed read: the game starts with fresh records on screen",
          (await t.page.evaluate(() => window.quorvane.state().records["3x3"].solved)) === 0);
    await t.page.keyboard.press("m");  // a change to save
    check("failed read: a win", await winOne(t.page));
    const after = await stored(t.page);
    check("failed read: the stored records are kept, the win added to them",
          after && after.stages["3x3"].solved === 8 && after.stages["3x3"].best_seconds <= 1 &&
          after.stages["3x3"].fewest_moves <= 3 && after.stages["3x3"].in_par >= 2, JSON.stringify(after));
    check("failed read: no page errors", t.errors.length === 0, t.errors.join("; "));
    await context.close();
  }
  {
    // Storage full: nothing more can be written, a broken entry included.
    const context = await withStorage(() => {
      Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); };
    }, "{\"version\": 2, broken");
    const t = await open(context);
    const warnings = [];
    t.page.on("console", (m) => { if (m.type() === "warning") warnings.push(m.text()); });
    await t.page.waitForTimeout(300);
    const line = () => t.page.evaluate(() => { const n = document.getElementById("records-note");
                                                 return n && !n.hidden ? n.textContent : null; });
    check("storage full: the menu says the records cannot be saved", (await line()) === "Records cannot be saved on this device",
          String(await line()));
    check("storage full: the broken entry is left as it is",
          (await t.page.evaluate((k) => localStorage.getItem(k), KEY)) === "{\"version\": 2, broken");
    await winOne(t.page);
    check("storage full: the line is the menu's only", (await line()) === null);
    check("storage full: no page errors", t.errors.length === 0, t.errors.join("; "));
    await context.close();
  }
  {
    // A valid entry, then every write fails: said once, on the menu and in the console.
    const context = await withStorage(() => {
      const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) {
        if (k.startsWith("quorvane.records")) throw new DOMException("full", "QuotaExceededError");
        return set.call(this, k, v);
      };
    }, real);
    const t = await open(context);
    const warnings = [];
    t.page.on("console", (m) => { if (m.type() === "warning" && m.text().includes("cannot be saved")) warnings.push(m.text()); });
    await winOne(t.page);
    await t.page.keyboard.press("Escape");
    await menu(t.page);
    await t.page.waitForTimeout(200);
    check("failed write: the menu says so",
          await t.page.evaluate(() => { const n = document.getElementById("records-note"); return !!n && !n.hidden; }));
    check("failed write: said once in the console", warnings.length === 1, JSON.stringify(warnings));
    check("failed write: the entry is unchanged", (await t.page.evaluate((k) => localStorage.getItem(k), KEY)) === real);
    await context.close();
  }
  {
    // Two million characters: no records, kept aside, and the game starts.
    const context = await withStorage(() => {}, "x".repeat(2000000));
    const t = await open(context);
    const keys = await t.page.evaluate(() => Object.keys(localStorage));
    check("huge entry: the game starts", t.errors.length === 0, t.errors.join("; "));
    check("huge entry: kept aside", keys.some((k) => k.startsWith(KEY + ".bad-")) && !keys.includes(KEY),
          JSON.stringify(keys));
    check("huge entry: saving goes on", await winOne(t.page) &&
          (await stored(t.page)).stages["3x3"].solved === 1);
    await context.close();
  }
}

// The interstitial that a win brings is an overlay: announced,
// its close the only button the keyboard reaches, no key under it acting,
// and Escape closes it.
async function interstitialByKeys() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                             hasTouch: true });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null, { timeout: 20000 });
  const said = () => page.evaluate(() => [...document.querySelectorAll("#live p")].map((p) => p.textContent));
  const key = async (k) => { await page.keyboard.press(k); await page.waitForTimeout(60); };
  const interstitial = () => page.evaluate(() => window.quorvane.ads().some((a) => a.t === "Advertisement"));
  await page.waitForFunction(() => [...document.querySelectorAll("button.control")]
    .some((b) => !b.hidden && b.textContent === "3 by 3 puzzle"), null, { timeout: 5000 });
  await key("Tab");
  await key("Enter");
  await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
  // The ad cadence shows one on the second win, once its card has been read.
  let card = null, cardFirst = false, openedAfterMs = 0;
  for (let win = 1; win <= 3 && !(await interstitial()); win++) {
    check(`interstitial: win ${win} found`, await winByKeys(page, key));
    await page.waitForFunction((n) => window.quorvane.state().records["3x3"].solved === n, win, { timeout: 5000 })
      .catch(() => {});
    await page.waitForFunction(() => window.quorvane.layout().items.some((i) => i.name === "card"), null, { timeout: 3000 })
      .catch(() => {});
    const shownAt = Date.now();
    await page.waitForTimeout(500);  // risen into place
    const box = await cardBox(page);
    if (box) { card = { box, pixels: await boxPixels(page, box) }; cardFirst = !(await interstitial()); }
    await page.waitForFunction((sel) => window.quorvane.ads().some((a) => a.t === "Advertisement"), null, { timeout: 2500 })
      .catch(() => {});
    openedAfterMs = Date.now() - shownAt;
  }
  check("interstitial: shown by a win", await interstitial());
  check("interstitial: the win's card drawn first, the ad after it", card && cardFirst && openedAfterMs >= 1000,
        JSON.stringify({ card: !!card, cardFirst, openedAfterMs }));
  check("interstitial: announced", (await said()).some((t) => t.startsWith("Advertisement.")), JSON.stringify(await said()));
  const buttons = await page.evaluate(() => [...document.querySelectorAll("button.control")].filter((b) => !b.hidden)
    .map((b) => b.textContent));
  check("interstitial: its close is the only button", buttons.length === 1 && buttons[0] === "Close the advertisement",
        JSON.stringify(buttons));
  const focused = await page.evaluate(() => document.activeElement.textContent);
  check("interstitial: its close has the focus", focused === "Close the advertisement", focused);
  const dialog = await page.evaluate(() => {
    const box = document.activeElement.closest("[role=dialog]");
    return box && box.getAttribute("aria-modal") === "true" ? box.getAttribute("aria-label") : null;
  });
  check("interstitial: a modal dialog holds its close", dialog === "Advertisement", String(dialog));
  for (const k of ["Tab", "Shift+Tab", "Tab"]) await key(k);
  const held = await page.evaluate(() => document.activeElement.textContent);
  check("interstitial: Tab and Shift+Tab keep the focus in it", held === "Close the advertisement", held);
  const scan = await new AxeBuilder({ page }).analyze();
  const serious = scan.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
  check("accessibility scan (interstitial): no serious or critical violations", serious.length === 0,
        serious.map((v) => `${v.id}: ${v.help}`).join("; "));
  const before = await page.evaluate(() => JSON.stringify(window.quorvane.state().instances.filter((i) => i.object.length === 2)));
  await page.focus("#canvas");
  for (const k of [" ", "Shift+ArrowRight", "u", "h", "m"]) await key(k);
  const after = await page.evaluate(() => JSON.stringify(window.quorvane.state().instances.filter((i) => i.object.length === 2)));
  check("interstitial: keys under it do nothing", before === after && (await interstitial()));
  await key("Escape");
  check("interstitial: Escape closes it", !(await interstitial()));
  await page.waitForTimeout(100);
  if (card) {
    const after = await boxPixels(page, card.box);
    check("interstitial: the card is still there after the close", pixelDistance(after, card.pixels) < 6,
          `mean difference ${pixelDistance(after, card.pixels).toFixed(1)}`);
    await key(" ");  // a new puzzle: the card goes, and its pixels with it
    await page.waitForFunction(() => !window.quorvane.layout().items.some((i) => i.name === "card"), null, { timeout: 3000 });
    await page.waitForTimeout(400);
    const gone = await boxPixels(page, card.box);
    check("interstitial: the card's pixels were the card's", pixelDistance(gone, card.pixels) > 30,
          `mean difference ${pixelDistance(gone, card.pixels).toFixed(1)}`);
  }
  check("interstitial: no page errors", errors.length === 0, errors.join("; "));
  await context.close();
}

// A 3x3 puzzle played to a win with the keyboard alone, with less motion
// asked for: Tab and Enter reach the stage and START, the arrows and Shift
// turn the lines. The live region follows the game, and no slide is drawn.
async function keyboardOnly() {
  const context = await browser.newContext({ viewport: { width: 450, height: 800 }, reducedMotion: "reduce" });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url + "?ads=off");
  await page.waitForFunction(() => window.quorvane && window.quorvane.firstFrameMs > 0, null, { timeout: 20000 });
  await page.waitForFunction(() => window.quorvane.state().room === "menu_room", null, { timeout: 20000 });
  // The page's button for a control, once the picture that has it is drawn.
  const shown = (label) => page.waitForFunction((l) => [...document.querySelectorAll("button.control")]
    .some((b) => !b.hidden && b.textContent === l), label, { timeout: 5000 });
  const said = () => page.evaluate(() => [...document.querySelectorAll("#live p")].map((p) => p.textContent));
  const key = async (k) => { await page.keyboard.press(k); await page.waitForTimeout(60); };
  await page.waitForFunction(() => [...document.querySelectorAll("#live p")].some((p) => /Choose a puzzle/.test(p.textContent)),
                             null, { timeout: 5000 });
  await shown("3 by 3 puzzle");
  await key("Tab");
  check("keyboard: Tab reaches the 3x3 card first",
        (await page.evaluate(() => document.activeElement.textContent)) === "3 by 3 puzzle");
  await key("Enter");
  await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
  check("live region: the stage opened", (await said()).some((t) => t.startsWith("3 by 3 puzzle")));
  await shown("Start");
  const focused = await page.evaluate(() => `${document.activeElement.tagName} ${document.activeElement.textContent}`);
  check("focus: a new screen's first control has it (START)", focused === "BUTTON Start", focused);
  await key("Enter");
  await page.waitForFunction(() => window.quorvane.state().puzzle.running, null, { timeout: 5000 });
  await page.waitForTimeout(500);  // the new board's glow over
  const afterStart = await page.evaluate(() => `${document.activeElement.tagName} ${document.activeElement.textContent}`);
  check("focus: START keeps it when the board's controls come", afterStart === "BUTTON Start", afterStart);
  // The tools' buttons: each named plainly, aria-disabled while it can do
  // nothing, and focusable all the same.
  const tools = () => page.evaluate(() => [...document.querySelectorAll("button.control")].filter((b) => !b.hidden)
    .filter((b) => ["Undo", "Redo", "Restart", "Hint"].includes(b.textContent.split(",")[0]))
    .map((b) => {
      const had = document.activeElement;
      b.focus({ preventScroll: true });
      const focusable = document.activeElement === b && !b.disabled;
      had.focus({ preventScroll: true });
      return { name: b.textContent, disabled: b.getAttribute("aria-disabled"), focusable };
    }));
  const toolsAtStart = await tools();
  check("tools: with no turn made, Undo, Redo and Restart are aria-disabled under their plain names, Hint is not",
        JSON.stringify(toolsAtStart) === JSON.stringify([{ name: "Undo", disabled: "true", focusable: true },
          { name: "Redo", disabled: "true", focusable: true }, { name: "Restart", disabled: "true", focusable: true },
          { name: "Hint", disabled: null, focusable: true }]), JSON.stringify(toolsAtStart));
  const toolsScan = await new AxeBuilder({ page }).analyze();
  const toolsBad = toolsScan.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
  check("accessibility scan (a puzzle with nothing to undo): no serious or critical violations", toolsBad.length === 0,
        toolsBad.map((v) => `${v.id}: ${v.help}`).join("; "));
  const goalText = (await said()).find((t) => t.startsWith("New puzzle. Goal: "));
  check("live region: the goal", !!goalText, JSON.stringify(await said()));
  const par = await page.evaluate(() => window.quorvane.state().puzzle.par);
  check("live region: START's words give the par", goalText.endsWith(` Par ${par}.`), goalText);
  const names = ["red", "green", "blue"];
  const goal = [...goalText.matchAll(/(\w+) (row|column) (\d)/g)].map(([, c, axis, n]) =>
    ({ colour: names.indexOf(c), row: axis === "row", line: Number(n) }));
  const s = await page.evaluate(() => window.quorvane.state());
  const board = new Array(9);
  for (const i of s.instances) if (i.object.length === 2)
    board[(i.y - 400) / 100 * 3 + (i.x - 200) / 100] = "rgb".indexOf(i.object[0]);
  const moves = solve3(board, goal);
  check("keyboard: a solution found", moves && moves.length > 0, JSON.stringify({ board, goal }));
  const framesBefore = await page.evaluate(() => window.quorvane.motionFrames);
  await page.focus("#canvas");
  await key("ArrowDown");  // shows the cursor on row 1, column 1
  let row = 1, column = 1;
  let framesBeforeWin = framesBefore;
  for (const m of moves || []) {
    if (m.row) { while (row < m.line) { await key("ArrowDown"); row++; } while (row > m.line) { await key("ArrowUp"); row--; } }
    else { while (column < m.line) { await key("ArrowRight"); column++; } while (column > m.line) { await key("ArrowLeft"); column--; } }
    framesBeforeWin = await page.evaluate(() => window.quorvane.motionFrames);
    await key(m.row ? (m.forward ? "Shift+ArrowRight" : "Shift+ArrowLeft") : (m.forward ? "Shift+ArrowDown" : "Shift+ArrowUp"));
    await page.waitForTimeout(80);
    if (m === moves[0] && moves.length > 1) {
      const after = await tools();
      check("tools: after a turn, Undo and Restart lose aria-disabled, Redo keeps it",
            after.map((t) => `${t.name}:${t.disabled}`).join(" ") === "Undo:null Redo:true Restart:null Hint:null",
            JSON.stringify(after));
    }
    const last = (await said()).at(-1) || "";
    const way = m.row ? (m.forward ? "right" : "left") : (m.forward ? "down" : "up");
    const turnedLine = `${m.row ? "Row" : "Column"} ${m.line}`;
    if (!/^Solved/.test(last))
      check(`live region: ${turnedLine} turned ${way}, and what it holds now`,
            new RegExp(`^${turnedLine} turned ${way}\\. ${turnedLine}: \\w+ \\w+, \\w+ \\w+, \\w+ \\w+\\.$`).test(last), last);
  }
  await page.waitForFunction(() => [...document.querySelectorAll("#live p")].some((p) => /^Solved in/.test(p.textContent)),
                             null, { timeout: 5000 }).catch(() => {});
  const end = await page.evaluate(() => window.quorvane.state());
  check("keyboard: the puzzle is won", end.records["3x3"] && end.records["3x3"].solved === 1, JSON.stringify(end.records));
  check("live region: the win, with time, moves and par",
        (await said()).some((t) => new RegExp(`^Solved in \\d+ seconds? with ${moves.length} moves?\\. ` +
                                              `Par ${par}: (in par|\\d+ over par)\\.`).test(t)),
        JSON.stringify(await said()));
  await key("s");
  const status = (await said()).at(-1);
  check("status line: S says the moves, par and time", new RegExp(`^Moves ${moves.length}, par ${par}, 0:\\d\\d\\. Solved, `)
        .test(status), status);
  // (The win's soft glow, in place of its white flash, is drawn over frames of its own.)
  check("reduced motion: no slide frames drawn", framesBeforeWin === framesBefore, `${framesBeforeWin - framesBefore} frames`);
  // The card's white text on the canvas, anywhere in the box the layout gives it (the layout
  // may know of the card a frame before the canvas has drawn it: waited for, not sampled once).
  const cardLit = () => page.evaluate(() => {
    const card = window.quorvane.layout().items.find((i) => i.name === "card");
    if (!card) return { reducedCard: null, lit: 0 };
    const [x, y, w, h] = card.box;
    const c = document.getElementById("canvas"), dpr = c.width / c.clientWidth;
    const d = c.getContext("2d").getImageData(Math.round(x * dpr), Math.round(y * dpr), Math.round(w * dpr),
                                             Math.round(h * dpr)).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 600) n++;
    return { reducedCard: card.box, lit: n };
  });
  let cardSeen = await cardLit();
  for (const until = Date.now() + 3000; !(cardSeen.reducedCard && cardSeen.lit > 0) && Date.now() < until;) {
    await page.waitForTimeout(50);
    cardSeen = await cardLit();
  }
  const { reducedCard, lit } = cardSeen;
  check("reduced motion: the win card is drawn", reducedCard && lit > 0, JSON.stringify({ reducedCard, lit }));
  await key("b");
  check("keyboard: B reads the board", /Row 1: .* Row 3: /.test((await said()).at(-1)), (await said()).at(-1));

  // The accessibility tree holds the status button, the win's words and,
  // on the menu, the cards named with their records; an accessibility
  // scan of the stage with its win card and of the menu.
  const tree = await page.locator("body").ariaSnapshot();
  check("accessibility tree: the Status button and the win's par words",
        tree.includes('button "Status"') && new RegExp(`Par ${par}: (in par|\\d+ over par)`).test(tree), tree);
  for (const where of ["stage", "menu"]) {
    if (where === "menu") {
      await key("Escape");
      await page.waitForFunction(() => window.quorvane.state().room === "menu_room");
      await shown("4 by 4 puzzle");
      const first = await page.evaluate(() => document.activeElement.textContent);
      check("focus: back on the menu, its first card has it", /^3 by 3 puzzle\. Best 0:\d\d, fewest \d+ moves?, 1 solved/.test(first), first);
      const menuTree = await page.locator("body").ariaSnapshot();
      check("accessibility tree: a card's name holds its records", /button "3 by 3 puzzle\. Best 0:\d\d, fewest \d+ moves?, 1 solved/.test(menuTree),
            menuTree);
    }
    const result = await new AxeBuilder({ page }).analyze();
    const bad = result.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
    check(`accessibility scan (${where}): no serious or critical violations`, bad.length === 0,
          bad.map((v) => `${v.id}: ${v.help}`).join("; "));
  }
  check("keyboard: no page errors", errors.length === 0, errors.join("; "));
  await context.close();
}

// Hints: the marked move takes the board one move nearer (the fewest moves
// from the new board are one less), within 50 ms of the press on 3x3 and
// 4x4 and 250 ms on 5x5, where the page searches in slices of 2 ms a frame.
async function hints() {
  const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url + "?ads=off");
  await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null, { timeout: 20000 });
  const button = (label) => page.waitForFunction((l) => [...document.querySelectorAll("button.control")]
    .some((b) => !b.hidden && b.textContent === l), label, { timeout: 5000 })
    .then(() => page.evaluate((l) => [...document.querySelectorAll("button.control")]
      .find((b) => !b.hidden && b.textContent === l).click(), label));
  const said = () => page.evaluate(() => [...document.querySelectorAll("#live p")].map((p) => p.textContent));
  // Presses Hint and times the mark from the press, in the page.
  const askHint = () => page.evaluate(() => new Promise((resolve) => {
    const b = [...document.querySelectorAll("button.control")].find((x) => !x.hidden && x.textContent === "Hint");
    const t0 = performance.now();
    b.click();
    const poll = () => {
      const h = window.quorvane.state().puzzle.hint;
      if (h) resolve({ hint: h, ms: performance.now() - t0 });
      else if (performance.now() - t0 > 10000) resolve({ hint: null, ms: Infinity });
      else requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
  }));
  // A move by the keyboard: the cursor to its line, then Shift and the arrow.
  let at = null;
  const turn = async (m) => {
    await page.focus("#canvas");
    if (!at) { await page.keyboard.press("ArrowDown"); at = { row: 1, column: 1 }; }
    const step = async (k, field, d) => { await page.keyboard.press(k); at[field] += d; };
    if (m.row) { while (at.row < m.line) await step("ArrowDown", "row", 1); while (at.row > m.line) await step("ArrowUp", "row", -1); }
    else { while (at.column < m.line) await step("ArrowRight", "column", 1); while (at.column > m.line) await step("ArrowLeft", "column", -1); }
    const moves = (await page.evaluate(() => window.quorvane.state().puzzle.moves));
    await page.keyboard.press(m.row ? (m.forward ? "Shift+ArrowRight" : "Shift+ArrowLeft") : (m.forward ? "Shift+ArrowDown" : "Shift+ArrowUp"));
    await page.waitForFunction((n) => window.quorvane.state().puzzle.moves > n, moves, { timeout: 5000 });
  };
  const move = (t) => ({ row: t[0] === "r", line: Number(t[1]), forward: t[2] === "+" });
  const open = async (label, room) => {
    await button(label);
    await page.waitForFunction((r) => window.quorvane.state().room === r, room, { timeout: 5000 });
    const opened = await page.evaluate(() => performance.now());
    await button("Start");
    await page.waitForFunction(() => window.quorvane.state().puzzle.running, null, { timeout: 5000 });
    at = null;
    return opened;
  };

  // 3x3: par at START, then a hint, and the marked move made.
  await open("3 by 3 puzzle", "st3b_room");
  const start = await page.evaluate(() => ({ par: window.quorvane.state().puzzle.par, ...window.quorvane.solve() }));
  check("par: START shows the puzzle's par, the fewest moves from its board", start.par === start.distance,
        JSON.stringify(start));
  const first = await askHint();
  check("hint 3x3: a move is marked within 50 ms of the press", first.hint && first.ms <= 50, JSON.stringify(first));
  check("hint: said in the live region, the first with its word on records",
        (await said()).at(-1) === `Hint: turn ${first.hint[0] === "r" ? "row" : "column"} ` +
        `${first.hint[1]} ${{ "r+": "right", "r-": "left", "c+": "down", "c-": "up" }[first.hint[0] + first.hint[2]]}.` +
        " Hints on: this puzzle sets no record.", (await said()).at(-1));
  await page.waitForTimeout(300);  // mid-animation: the mark on the canvas
  await page.screenshot({ path: shot.replace(/\.png$/, "-hint.png") });
  const before = (await page.evaluate(() => window.quorvane.solve())).distance;
  await turn(move(first.hint));
  const after = await page.evaluate(() => ({ ...window.quorvane.solve(), assisted: window.quorvane.state().puzzle.assisted }));
  check("hint 3x3: the marked move, made, leaves the par from the new board one less", after.distance === before - 1,
        `${before} then ${after.distance}`);
  check("hint: the mark goes with the turn, and the puzzle is assisted", after.hint === null && after.assisted,
        JSON.stringify(after));

  // 4x4: the tables are built in slices when the stage shows; once built,
  // a hint from a board off the par's way.
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.quorvane.state().room === "menu_room", null, { timeout: 5000 });
  const opened4 = await open("4 by 4 puzzle", "st4b_room");
  await turn({ row: true, line: 2, forward: true });
  await turn({ row: false, line: 3, forward: false });
  const soon = await askHint();
  const built = await page.evaluate((t) => performance.now() - t, opened4);
  console.log(`hint 4x4: the stage's tables and a search ready ${built.toFixed(0)} ms after the stage opened`);
  check("hint 4x4: a move is marked", !!soon.hint, JSON.stringify(soon));
  await turn(move(soon.hint));
  const next4 = await askHint();
  check("hint 4x4: within 50 ms of the press once the tables are built", next4.hint && next4.ms <= 50, JSON.stringify(next4));

  // 5x5: the page thinks ahead from each new board.
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.quorvane.state().room === "menu_room", null, { timeout: 5000 });
  await open("5 by 5 puzzle", "st5b_room");
  const fromPar = await askHint();
  check("hint 5x5: from START, the par's own next move at once", fromPar.hint && fromPar.ms <= 250, JSON.stringify(fromPar));
  await turn({ row: true, line: 3, forward: false });  // off the par's way
  await page.waitForTimeout(1000);
  const ahead = await askHint();
  check("hint 5x5: off the par's way, within 250 ms of the press", ahead.hint && ahead.ms <= 250, JSON.stringify(ahead));
  await turn({ row: false, line: 1, forward: true });
  const atOnce = await askHint();  // pressed straight after a turn: the search runs in slices from the press
  check("hint 5x5: within 250 ms when asked straight after a turn", atOnce.hint && atOnce.ms <= 250, JSON.stringify(atOnce));
  console.log(`hint response in the page: 3x3 ${first.ms.toFixed(0)} ms, 4x4 ${next4.ms.toFixed(0)} ms, ` +
              `5x5 ${fromPar.ms.toFixed(0)} ms from START, ${ahead.ms.toFixed(0)} ms after a pause, ` +
              `${atOnce.ms.toFixed(0)} ms straight after a turn`);
  check("hints: no page errors", errors.length === 0, errors.join("; "));
  await context.close();
}

// A page at rest costs nothing: idle on the menu it asks for next to no
// animation frames, and a puzzle's running timer wakes it about once a second.
async function restingPage() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  await context.addInitScript(() => {
    const ask = window.requestAnimationFrame.bind(window);
    window.framesAsked = 0;
    window.requestAnimationFrame = (f) => { window.framesAsked++; return ask(f); };
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room", null,
                             { timeout: 20000 });
  const asked = async (ms) => {
    const before = await page.evaluate(() => window.framesAsked);
    await page.waitForTimeout(ms);
    return (await page.evaluate(() => window.framesAsked)) - before;
  };
  await page.waitForTimeout(2000);  // the banner's load and the menu's first pictures
  const idle = await asked(5000);
  check("at rest: idle on the menu for 5 s, at most 10 animation frames asked for", idle <= 10, `${idle} frames`);
  // Into the 3x3 stage and START: once the board is dealt and the tutorial
  // has rested, only the timer's seconds are left to draw.
  const card = (await page.evaluate(() => window.quorvane.layout())).items.find((i) => i.name === "card_3x3");
  await page.mouse.click(card.box[0] + card.box[2] / 2, card.box[1] + card.box[3] / 2);
  await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
  await page.keyboard.press("Space");
  await page.waitForTimeout(6000);  // the deal and the tutorial's glides
  const drawn = () => page.evaluate(() => ({ whole: window.quorvane.wholeFrames, texts: window.quorvane.partFrames }));
  const drawnBefore = await drawn();
  const running = await asked(5000);
  const drawnAfter = await drawn();
  const seconds = (await page.evaluate(() => window.quorvane.state().global.time1));
  check("at rest: the timer's seconds redraw only their text", drawnAfter.whole === drawnBefore.whole &&
        drawnAfter.texts - drawnBefore.texts >= 3, JSON.stringify({ drawnBefore, drawnAfter }));
  check("at rest: a puzzle's running timer asks for a few frames a second at most", running <= 5 * 4 && seconds >= 10,
        `${running} frames in 5 s, timer at ${seconds}`);
  check("at rest: no page errors", errors.length === 0, errors.join("; "));
  console.log(`at rest: ${idle} animation frames in 5 s on the menu, ${running} with a puzzle's timer running`);
  await context.close();
}

// A gamepad, through a stub of the page's navigator.getGamepads: with none
// connected the page never reads the pads; one that connects after the
// start plays: the d-pad and A enter the 3x3 stage, Start is START, the
// d-pad moves the cursor and repeats when held, A with a direction turns
// the cursor's line, X is Undo, Y Hint and B Go Back; once it is gone it
// is no longer read.
async function gamepad() {
  const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
  await context.addInitScript(() => {
    const pad = { id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: false, mapping: "standard", timestamp: 0,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    let shown = [];
    window.padReads = 0;
    Object.defineProperty(navigator, "getGamepads", { value: () => { window.padReads++; return shown; } });
    const announce = (type) => { const e = new Event(type); e.gamepad = pad; window.dispatchEvent(e); };
    window.testPad = {
      connect() { pad.connected = true; shown = [pad]; announce("gamepadconnected"); },
      disconnect() { pad.connected = false; shown = [null]; announce("gamepaddisconnected"); },
      set(i, down) {
        pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
        pad.timestamp = performance.now();
      },
    };
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url + "?ads=off");
  await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room",
                             null, { timeout: 20000 });
  const state = () => page.evaluate(() => window.quorvane.state());
  await page.waitForTimeout(1500);
  check("gamepad: with none connected the page never reads the pads", await page.evaluate(() => window.padReads) === 0);
  await page.evaluate(() => window.testPad.connect());
  // The standard mapping's buttons.
  const B = { a: 0, b: 1, x: 2, y: 3, start: 9, up: 12, down: 13, left: 14, right: 15 };
  const set = async (name, down) => { await page.evaluate(([i, d]) => window.testPad.set(i, d), [B[name], down]); await page.waitForTimeout(80); };
  const tap = async (name) => { await set(name, true); await set(name, false); };
  await tap("down");  // on the menu the d-pad moves the focus: to the 3x3 card
  await tap("a");
  const entered = await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 })
    .then(() => true, () => false);
  check("gamepad: the d-pad and A enter the focused stage", entered);
  await tap("start");
  const started = await page.waitForFunction(() => window.quorvane.state().puzzle.running, null, { timeout: 5000 })
    .then(() => true, () => false);
  check("gamepad: Start is START", started);
  await page.waitForTimeout(800);  // the deal
  const before = tileAt(await state());
  await tap("down");  // shows the cursor on row 1
  await set("a", true);
  await tap("right");
  await set("a", false);
  await page.waitForTimeout(400);
  let s = await state();
  check("gamepad: A with a direction turns the cursor's row", same(tileAt(s), turned(before, "row")) && s.puzzle.moves === 1,
        JSON.stringify(s.puzzle));
  await tap("x");
  await page.waitForTimeout(400);
  s = await state();
  check("gamepad: X is Undo", same(tileAt(s), before) && s.puzzle.moves === 0, JSON.stringify(s.puzzle));
  await set("down", true);  // row 2 at once, row 3 by the repeat
  await page.waitForTimeout(700);
  await set("down", false);
  await set("a", true);
  await tap("right");
  await set("a", false);
  await page.waitForTimeout(400);
  const after = tileAt(await state());
  const row3 = [200, 300, 400].every((x) => after.get(`${x},600`) === before.get(`${x === 200 ? 400 : x - 100},600`));
  const rest = [400, 500].every((y) => [200, 300, 400].every((x) => after.get(`${x},${y}`) === before.get(`${x},${y}`)));
  check("gamepad: a held direction repeats, and the turn is row 3's", row3 && rest);
  await tap("y");
  const hinted = await page.waitForFunction(() => window.quorvane.state().puzzle.hint !== null, null, { timeout: 5000 })
    .then(() => true, () => false);
  check("gamepad: Y is Hint", hinted);
  await tap("b");
  const back = await page.waitForFunction(() => window.quorvane.state().room === "menu_room", null, { timeout: 5000 })
    .then(() => true, () => false);
  check("gamepad: B is Go Back", back);
  await page.evaluate(() => window.testPad.disconnect());
  await page.waitForTimeout(500);
  const readsGone = await page.evaluate(() => window.padReads);
  await page.waitForTimeout(1500);
  check("gamepad: once it is gone the page no longer reads the pads",
        await page.evaluate(() => window.padReads) === readsGone, `${readsGone} reads before`);
  check("gamepad: no page errors", errors.length === 0, errors.join("; "));
  await context.close();
}

// An installed app's shortcut opens its stage: the menu shows, then its
// stage's card is pressed for the player, with no sound before a gesture.
async function shortcutOpensItsStage() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url + "?stage=4x4");
  const opened = await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "st4b_room",
                                            null, { timeout: 10000 }).then(() => true, () => false);
  check("shortcut: ?stage=4x4 opens the 4x4 stage", opened);
  check("shortcut: no sound before a gesture", await page.evaluate(() => window.quorvane.audio === null));
  check("shortcut: no page errors", errors.length === 0, errors.join("; "));
  await context.close();
}

// Benchmarks, printed and never passed or failed (a shared machine's timing
// is no verdict): from a dragging mouse move to the frame that presents it,
// by the browser's own trace of each input's latency, for the game and for
// a minimal canvas page that draws a dragged square; and what a page at
// rest costs its renderer (CPU and wakeups), for a blank page, the menu and
// a puzzle with its timer running.
const MINIMAL_PAGE = `<!doctype html><html><body style="margin:0"><canvas id="c" style="width:100vw;height:100vh;display:block">
</canvas><script>const c = document.getElementById("c"), g = c.getContext("2d"); let x = 0, y = 0, asked = false;
function frame() { asked = false; const d = devicePixelRatio; if (c.width !== innerWidth * d) { c.width = innerWidth * d;
c.height = innerHeight * d; } g.setTransform(d, 0, 0, d, 0, 0); g.fillStyle = "#123"; g.fillRect(0, 0, innerWidth,
innerHeight); g.fillStyle = "#fc3"; g.fillRect(x - 40, y - 40, 80, 80); }
addEventListener("mousemove", (e) => { x = e.clientX; y = e.clientY; if (!asked) { asked = true; requestAnimationFrame(frame); } });
requestAnimationFrame(frame);</script></body></html>`;
async function benchmarks() {
  const median = (v) => [...v].sort((a, b) => a - b)[v.length >> 1];
  const p95 = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length * 0.95)];
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  await context.route("**/minimal.html", (r) => r.fulfill({ contentType: "text/html", body: MINIMAL_PAGE }));
  await context.route("**/blank.html", (r) => r.fulfill({ contentType: "text/html", body: "<!doctype html><title>blank</title>" }));
  const page = await context.newPage();
  // Drags along `from` to `to` and back, 40 moves 50 ms apart; the
  // latency of each move as the browser traced it, in ms.
  const dragLatencies = async (from, to) => {
    await browser.startTracing(page, { categories: ["input", "cc", "benchmark"] });
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let i = 0; i < 40; i++) {
      const t = (i % 20) / 20;
      await page.mouse.move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t + (i % 2));
      await page.waitForTimeout(50);
    }
    await page.mouse.up();
    const events = JSON.parse((await browser.stopTracing()).toString()).traceEvents.filter((e) => e.name === "EventLatency");
    const begun = new Map(), out = [];
    for (const e of events) {
      if (e.ph === "b") begun.set(e.id ?? JSON.stringify(e.id2), e);
      const b = e.ph === "e" && begun.get(e.id ?? JSON.stringify(e.id2));
      if (b && b.args?.event_latency?.event_type === "MOUSE_DRAGGED") out.push((e.ts - b.ts) / 1000);
    }
    return out;
  };
  await page.goto(url + "minimal.html");
  await page.waitForTimeout(500);
  const minimal = await dragLatencies({ x: 100, y: 400 }, { x: 300, y: 400 });
  await page.goto(url);
  await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room",
                             null, { timeout: 20000 });
  await page.waitForTimeout(1500);
  const item = async (name) => (await page.evaluate(() => window.quorvane.layout())).items.find((i) => i.name === name).box;
  const card = await item("card_3x3");
  await page.mouse.click(card[0] + card[2] / 2, card[1] + card[3] / 2);
  await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
  await page.keyboard.press("Space");
  await page.waitForTimeout(6000);  // the deal and the first steps' glides
  const board = await item("board");
  const game = await dragLatencies({ x: board[0] + board[2] * 0.2, y: board[1] + board[3] / 2 },
                                   { x: board[0] + board[2] * 0.8, y: board[1] + board[3] / 2 });
  const ms = (v) => v.length ? `${median(v).toFixed(1)} ms (p95 ${p95(v).toFixed(1)}, ${v.length} moves)` : "not traced";
  console.log(`benchmark: a drag's move to its presented frame: the game ${ms(game)}, a minimal canvas page ${ms(minimal)}`);

  // At rest, 5 s each: the renderer's CPU (the page's own measure) and its
  // wakeups (context switches of every renderer thread).
  const browserCdp = await browser.newBrowserCDPSession();
  const switches = async () => {
    let n = 0;
    for (const p of (await browserCdp.send("SystemInfo.getProcessInfo")).processInfo.filter((x) => x.type === "renderer"))
      try {
        for (const t of fs.readdirSync(`/proc/${p.id}/task`))
          n += Number(fs.readFileSync(`/proc/${p.id}/task/${t}/status`, "utf8").match(/\bvoluntary_ctxt_switches:\s*(\d+)/)[1]);
      } catch (e) { /* a thread that ended */ }
    return n;
  };
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const atRest = async () => {
    const m0 = await metrics(), s0 = await switches();
    await page.waitForTimeout(5000);
    const m1 = await metrics(), s1 = await switches();
    const wall = m1.Timestamp - m0.Timestamp;
    return `${(100 * (m1.ProcessTime - m0.ProcessTime) / wall).toFixed(2)}% CPU, ${((s1 - s0) / wall).toFixed(0)} wakeups/s`;
  };
  const puzzle = await atRest();  // the timer running
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.quorvane.state().room === "menu_room", null, { timeout: 5000 });
  await page.waitForTimeout(1000);
  const menu = await atRest();
  await page.goto(url + "blank.html");
  await page.waitForTimeout(1000);
  const blank = await atRest();
  console.log(`benchmark: at rest, the renderer: a blank page ${blank}; the menu ${menu}; a puzzle with its timer ${puzzle}`);
  await context.close();
}

// Browser zoom enlarges the game's texts: a zoomed page is a screen of
// fewer, larger CSS pixels, so the page at 200% on a 1920x1200 desktop is
// a 960x600 one at twice the pixel ratio. The Moves text stands at least
// 1.8 times as tall on the screen there.
async function zoomedText() {
  const movesHeight = async (viewport, deviceScaleFactor) => {
    const context = await browser.newContext({ viewport, deviceScaleFactor });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room",
                               null, { timeout: 20000 });
    await page.waitForTimeout(500);
    const item = async (name) => (await page.evaluate(() => window.quorvane.layout())).items.find((i) => i.name === name);
    const card = (await item("card_3x3")).box;
    await page.mouse.click(card[0] + card[2] / 2, card[1] + card[3] / 2);
    await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
    await page.keyboard.press("Space");
    await page.waitForFunction(() => window.quorvane.state().puzzle.running, null, { timeout: 5000 });
    const moves = await item("moves");
    await context.close();
    return moves ? moves.box[3] * deviceScaleFactor : NaN;
  };
  const at100 = await movesHeight({ width: 1920, height: 1200 }, 1);
  const at200 = await movesHeight({ width: 960, height: 600 }, 2);
  check("zoom: at 200% the Moves text is at least 1.8 times as tall on the screen", at200 >= 1.8 * at100,
        `${at100} device pixels at 100%, ${at200} at 200%`);
}

// A page that cannot start says so in its own words, with Reload, whether
// its code is refused or its script never comes.
async function failsVisibly() {
  for (const [what, file] of [["the code refused", /quorvane\.\w+\.wasm$/], ["the script missing", /quorvane\.\w+\.js$/]]) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
    const page = await context.newPage();
    await page.route(file, (r) => r.request().url().endsWith(".wasm") ? r.abort() : r.fulfill({ status: 404, body: "" }));
    const start = Date.now();
    await page.goto(url);
    const alert = page.getByRole("alert");
    const shown = await alert.waitFor({ state: "visible", timeout: 8000 }).then(() => true, () => false);
    const text = shown ? await alert.textContent() : "";
    const reload = shown && await page.getByRole("button", { name: "Reload" }).isVisible();
    check(`cannot start (${what}): said in words with Reload within 8 s`,
          shown && /could not start/.test(text) && reload, `${text} after ${Date.now() - start} ms`);
    await context.close();
  }
}

// The day's puzzle, its date fixed by ?today=: its button enters the board
// and START lays that day's puzzle (2027-01-03's 3x3 is layout 5 against
// goal 4, as the game's own tests draw it); solved by the keyboard along a
// shortest solution, it is marked on the menu. Then each of the menu's
// screens opens from its button, is said whole, holds the focus as a modal
// dialog named for it, and closes by its Close.
async function dailyAndScreens() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url + "?ads=off&today=2027-01-03");
  await page.waitForFunction(() => window.quorvane && window.quorvane.started && window.quorvane.state().room === "menu_room",
                             null, { timeout: 20000 });
  const click = (label) => page.waitForFunction((l) => [...document.querySelectorAll("button.control")]
    .some((b) => !b.hidden && b.textContent === l), label, { timeout: 5000 })
    .then(() => page.evaluate((l) => [...document.querySelectorAll("button.control")]
      .find((b) => !b.hidden && b.textContent === l).click(), label));
  const said = () => page.evaluate(() => [...document.querySelectorAll("#live p")].map((p) => p.textContent));

  await click("Today's 3 by 3 puzzle");
  await page.waitForFunction(() => window.quorvane.state().room === "st3b_room", null, { timeout: 5000 });
  await click("Start");
  await page.waitForFunction(() => window.quorvane.state().puzzle.running, null, { timeout: 5000 });
  const laid = await page.evaluate(() => {
    const s = window.quorvane.state();
    return { num: s.global.num, pattern: s.instances.find((i) => i.object === "sample_9_o").fields.num };
  });
  check("daily: ?today= fixes the day, and START lays its puzzle", laid.num === 5 && laid.pattern === 4, JSON.stringify(laid));
  // Along a shortest solution: the first move of one, asked for by the hook, turned by the keys.
  let at = null;
  for (let i = 0; i < 8 && (await page.evaluate(() => window.quorvane.state().puzzle.running)); i++) {
    await page.keyboard.press("h");
    await page.waitForFunction(() => window.quorvane.solve().hint !== null, null, { timeout: 5000 });
    const h = (await page.evaluate(() => window.quorvane.solve())).hint;
    const m = { row: h[0] === "r", line: Number(h[1]), forward: h[2] === "+" };
    await page.focus("#canvas");
    if (!at) { await page.keyboard.press("ArrowDown"); at = { row: 1, column: 1 }; }
    const step = async (k, f, d) => { await page.keyboard.press(k); at[f] += d; };
    if (m.row) { while (at.row < m.line) await step("ArrowDown", "row", 1); while (at.row > m.line) await step("ArrowUp", "row", -1); }
    else { while (at.column < m.line) await step("ArrowRight", "column", 1); while (at.column > m.line) await step("ArrowLeft", "column", -1); }
    const moves = await page.evaluate(() => window.quorvane.state().puzzle.moves);
    await page.keyboard.press(m.row ? (m.forward ? "Shift+ArrowRight" : "Shift+ArrowLeft") : (m.forward ? "Shift+ArrowDown" : "Shift+ArrowUp"));
    await page.waitForFunction((n) => window.quorvane.state().puzzle.moves > n, moves, { timeout: 5000 });
    await page.waitForTimeout(100);
  }
  await page.waitForTimeout(1500);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.quorvane.state().room === "menu_room", null, { timeout: 5000 });
  const marked = await page.waitForFunction(() => [...document.querySelectorAll("button.control")]
    .some((b) => !b.hidden && b.textContent === "Today's 3 by 3 puzzle, solved"), null, { timeout: 5000 }).then(() => true, () => false);
  check("daily: won, its button on the menu is marked solved", marked);

  for (const [label, title] of [["Puzzles", "Puzzles"], ["Statistics", "Statistics"], ["How to play, new", "How to play"],
                                ["Settings", "Settings"]]) {
    await click(label);
    const heard = await page.waitForFunction((t) => [...document.querySelectorAll("#live p")].some((p) => p.textContent.startsWith(t + ".")),
                                             title, { timeout: 5000 }).then(() => true, () => false);
    const words = (await said()).filter((t) => t.startsWith(title + ".")).at(-1) || "";
    check(`${title}: said whole as it opens`, heard && words.length > 40, words);
    // The page's buttons follow at the next picture.
    const dialog = await page.waitForFunction((t) => {
      const box = document.activeElement && document.activeElement.closest("[role=dialog]");
      return box && box.getAttribute("aria-modal") === "true" && box.getAttribute("aria-label") === t;
    }, title, { timeout: 3000 }).then(() => title, () => page.evaluate(() => {
      const box = document.activeElement && document.activeElement.closest("[role=dialog]");
      return box ? box.getAttribute("aria-label") : null;
    }));
    check(`${title}: a modal dialog named for it holds the focus`, dialog === title, String(dialog));
    if (title === "Statistics")
      check("Statistics: read as text, with the day's streak", words.includes("Daily streak: 1 day"), words);
    await click(`Close ${title}`);
    const closed = await page.waitForFunction((t) => ![...document.querySelectorAll("button.control")]
      .some((b) => !b.hidden && b.textContent === `Close ${t}`), title, { timeout: 5000 }).then(() => true, () => false);
    check(`${title}: Close closes it`, closed);
  }
  check("daily and screens: no page errors", errors.length === 0, errors.join("; "));
  await context.close();
}

try {
  await dailyAndScreens();
  await firstVisit();
  await shortcutOpensItsStage();
  await gamepad();
  await failsVisibly();
  await restingPage();
  await benchmarks();
  await zoomedText();
  await lighthouseAudit();
  await pageFinish();
  await layoutFits();
  await hints();
  await keyboardOnly();
  await interstitialByKeys();
  await offlineApp();
  await twoFolders();
  await safeArea();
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
  await recordsShared();
  await puzzleKept();
  await oddSessions();
  await puzzlesAcrossTabs();
} catch (e) {
  failures++;
  console.log(`FAILED: ${e.stack || e}`);
} finally {
  await browser.close();
  main.server.close();
}
console.log(`${passes} passed, ${failures} failed; screenshot: ${shot}`);
process.exit(failures ? 1 : 0);
