// Plays the browser build in Debian's chromium: first as a phone (touch,
// portrait, device pixel ratio 3), then with a mouse. Taps a stage and
// START, drags a row and a column, and checks through the page's read-only
// hook (window.quorvane.state(), the runner's state object) that the lines
// turned as the game's rules say. Saves a screenshot of the phone.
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

// Room point to CSS pixel, as the page letterboxes the room.
function toCss(viewport, x, y) {
  const scale = Math.min(viewport.width / ROOM_W, viewport.height / ROOM_H);
  return { x: (viewport.width - ROOM_W * scale) / 2 + x * scale, y: (viewport.height - ROOM_H * scale) / 2 + y * scale };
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

  const s = await state();
  check(`${label}: the banner stands at the top centre`, s.banner && s.banner.y === 0 &&
        Math.abs(s.banner.x - (s.display.width / 2 - s.banner.width / 2)) < 1, JSON.stringify(s.banner));
  check(`${label}: no page errors`, errors.length === 0, errors.join("; "));
  return { page, context, firstFrame };
}

const touch = async (page, context, vp) => {
  const cdp = await context.newCDPSession(page);
  const at = (x, y) => toCss(vp, x, y);
  return {
    tap: async (x, y) => { const p = at(x, y); await page.touchscreen.tap(p.x, p.y); await page.waitForTimeout(150); },
    drag: async (x0, y0, x1, y1) => {
      const a = at(x0, y0), b = at(x1, y1);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: a.x, y: a.y }] });
      for (let i = 1; i <= 5; i++)
        await cdp.send("Input.dispatchTouchEvent", { type: "touchMove",
          touchPoints: [{ x: a.x + (b.x - a.x) * i / 5, y: a.y + (b.y - a.y) * i / 5 }] });
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    },
  };
};
const mouse = async (page, context, vp) => {
  const at = (x, y) => toCss(vp, x, y);
  return {
    tap: async (x, y) => { const p = at(x, y); await page.mouse.click(p.x, p.y); await page.waitForTimeout(150); },
    drag: async (x0, y0, x1, y1) => {
      const a = at(x0, y0), b = at(x1, y1);
      await page.mouse.move(a.x, a.y);
      await page.mouse.down();
      await page.mouse.move(b.x, b.y, { steps: 5 });
      await page.mouse.up();
    },
  };
};

try {
  const phone = await play("phone", { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                      hasTouch: true }, touch);
  await phone.page.screenshot({ path: shot });
  console.log(`first frame in headless chromium: ${phone.firstFrame.toFixed(0)} ms after navigation started`);
  await phone.context.close();
  const desk = await play("mouse", { viewport: { width: 450, height: 800 }, deviceScaleFactor: 1 }, mouse);
  await desk.context.close();
} catch (e) {
  failures++;
  console.log(`FAILED: ${e.stack || e}`);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passes} passed, ${failures} failed; screenshot: ${shot}`);
process.exit(failures ? 1 : 0);
