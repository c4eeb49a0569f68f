// The page's half of the browser game: draws the engine's draw list on the
// canvas, plays the synthesised sounds with Web Audio, shows the stand-in
// advertising service's banner and interstitial, and offers a read-only
// hook (window.quorvane.state()) for tests.
"use strict";
(function () {
  const ROOM_W = 720, ROOM_H = 1280, FONT_ROOM_PX = 30;
  const BARS = "#080a12", ROOM = "#181c2c";
  const canvas = document.getElementById("canvas");
  const ctx = canvas.getContext("2d");
  const sprites = new Map();  // name -> {w, h, ox, oy, img, ready}
  let list = [];
  let sounds = null, audio = null;

  function fit() {
    const w = canvas.clientWidth, h = canvas.clientHeight;
    const scale = Math.min(w / ROOM_W, h / ROOM_H);
    return { scale, ox: (w - ROOM_W * scale) / 2, oy: (h - ROOM_H * scale) / 2 };
  }

  function sprite(name) {
    let s = sprites.get(name);
    if (s) return s;
    const def = JSON.parse(Module.ccall("qv_sprite", "string", ["string"], [name]));
    if (!def) { sprites.set(name, null); return null; }
    s = { w: def.w, h: def.h, ox: def.ox, oy: def.oy, img: new Image(), ready: false };
    s.img.onload = () => { s.ready = true; render(); };
    s.img.src = URL.createObjectURL(new Blob([def.svg], { type: "image/svg+xml" }));
    sprites.set(name, s);
    return s;
  }

  function render() {
    const dpr = window.devicePixelRatio || 1;
    const pw = Math.round(canvas.clientWidth * dpr), ph = Math.round(canvas.clientHeight * dpr);
    if (canvas.width !== pw || canvas.height !== ph) { canvas.width = pw; canvas.height = ph; }
    const v = fit();
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.fillStyle = BARS;
    ctx.fillRect(0, 0, canvas.clientWidth, canvas.clientHeight);
    ctx.fillStyle = ROOM;
    ctx.fillRect(v.ox, v.oy, ROOM_W * v.scale, ROOM_H * v.scale);
    ctx.font = `${FONT_ROOM_PX * v.scale}px QuorvaneFont, sans-serif`;
    ctx.textAlign = "center";
    ctx.textBaseline = "top";
    for (const d of list) {
      if (d.s !== undefined) {
        const s = sprite(d.s);
        if (!s || !s.ready) continue;
        // Whole device pixels keep edges sharp.
        const x0 = Math.round((v.ox + (d.x - s.ox) * v.scale) * dpr) / dpr;
        const y0 = Math.round((v.oy + (d.y - s.oy) * v.scale) * dpr) / dpr;
        const x1 = Math.round((v.ox + (d.x - s.ox + s.w) * v.scale) * dpr) / dpr;
        const y1 = Math.round((v.oy + (d.y - s.oy + s.h) * v.scale) * dpr) / dpr;
        ctx.drawImage(s.img, x0, y0, x1 - x0, y1 - y0);
      } else {
        ctx.fillStyle = "#ffffff";
        ctx.fillText(d.t, v.ox + d.x * v.scale, v.oy + d.y * v.scale);
      }
    }
    // Milliseconds from the start of the page's navigation to the first frame.
    if (!window.quorvane.firstFrameMs && list.length) window.quorvane.firstFrameMs = performance.now();
  }

  // Browsers start sound only after a touch or a click.
  function unlockAudio() {
    if (!audio) audio = new (window.AudioContext || window.webkitAudioContext)();
    if (audio.state === "suspended") audio.resume();
  }
  function play(name) {
    if (!audio || audio.state !== "running") return;
    if (!sounds) sounds = JSON.parse(Module.UTF8ToString(Module._qv_sounds()));
    const t0 = audio.currentTime + 0.01;
    for (const n of sounds[name] || []) {
      const start = t0 + n.start, end = start + n.seconds;
      const gain = audio.createGain();
      gain.gain.setValueAtTime(0, start);
      gain.gain.linearRampToValueAtTime(n.gain, start + 0.005);
      gain.gain.exponentialRampToValueAtTime(Math.max(1e-4, n.gain * Math.exp(-4)), end);
      gain.connect(audio.destination);
      for (const [mult, level] of [[1, 0.8], [2, 0.2]]) {
        const osc = audio.createOscillator();
        const g = audio.createGain();
        osc.frequency.value = n.hertz * mult;
        g.gain.value = level;
        osc.connect(g).connect(gain);
        osc.start(start);
        osc.stop(end + 0.02);
      }
    }
  }

  const bannerEl = document.getElementById("banner");
  const interstitialEl = document.getElementById("interstitial");
  function ads(state) {
    const b = state.banner;
    bannerEl.style.display = b ? "flex" : "none";
    if (b) Object.assign(bannerEl.style, { left: b.x + "px", top: b.y + "px", width: b.width + "px", height: b.height + "px" });
    interstitialEl.style.display = state.interstitial ? "flex" : "none";
  }
  document.getElementById("close").addEventListener("click", () => Module._qv_close_interstitial());
  for (const ev of ["touchstart", "touchmove", "touchend"])
    interstitialEl.addEventListener(ev, (e) => { if (e.target.id !== "close") e.preventDefault(); }, { passive: false });
  document.addEventListener("touchstart", unlockAudio, { passive: true });
  document.addEventListener("mousedown", unlockAudio);
  document.addEventListener("gesturestart", (e) => e.preventDefault());
  window.addEventListener("resize", render);

  // The game starts once font 0 has loaded, so the first frame has its text.
  async function ready() {
    try {
      const font = new FontFace("QuorvaneFont", "url(DejaVuSans-Bold.ttf)");
      document.fonts.add(await font.load());
    } catch (e) {
      console.warn("quorvane: font 0 did not load; using the page's sans-serif", e);
    }
    Module._qv_start();
  }

  window.Quorvane = { draw(l) { list = l; render(); }, ads, play, ready };
  window.quorvane = {
    state: () => JSON.parse(Module.UTF8ToString(Module._qv_state())),
    firstFrameMs: 0,
  };
  window.Module = window.Module || {};
})();
