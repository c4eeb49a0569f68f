// The page's half of the browser game: draws the presentation layer's
// picture and the stand-in ad service's pictures on the canvas, plays the
// synthesised sounds with Web Audio; in the browser test's own build, it
// offers read-only hooks (window.quorvane.state() and others) for the test.
"use strict";
(function () {
  const FONT_ROOM_PX = 30;
  const TURN_BUZZ_MS = 10;  // a turned line, felt: just a tick
  // The game cannot start (no WebAssembly, a file missing or refused, one
  // build's script with another's code, a throw at the start): the page
  // says so in its own words, in a live region, with Reload. A start that
  // takes longer than START_PATIENCE_MS is said too, and the words go if
  // the game starts after all.
  const START_PATIENCE_MS = 6000;
  let gameStarted = false;
  const failedBox = document.getElementById("failed");
  function cannotStart(why) {
    if (gameStarted) return;
    document.getElementById("failed-text").textContent = `Quorvane could not start: ${why}.`;
    if (failedBox.hidden) {
      failedBox.hidden = false;
      document.getElementById("reload").focus();
    }
  }
  document.getElementById("reload").addEventListener("click", () => location.reload());
  if (typeof WebAssembly !== "object") setTimeout(() => cannotStart("this browser cannot run WebAssembly"));
  const patience = setTimeout(() => cannotStart("it is taking too long to load; check the connection"),
                              START_PATIENCE_MS);
  window.addEventListener("error", (e) => cannotStart(`an error stopped it (${e.message || "a file did not load"})`));
  window.addEventListener("unhandledrejection", () => cannotStart("one of its files did not load"));
  window.Module = window.Module || {};
  window.Module.onAbort = () => cannotStart("its files are missing or do not belong together");

  // A look in due within this long is taken at the next animation frame.
  const FRAME_MS = 17;
  // Asks the game's loop to look in at the next animation frame (input
  // came, or the game was told something); set once the game runs.
  let wake = () => {};
  for (const ev of ["pointerdown", "pointermove", "pointerup", "pointercancel", "touchstart", "touchmove", "touchend",
                    "touchcancel", "mousedown", "mousemove", "mouseup", "wheel", "keydown", "keyup", "click", "resize",
                    "focus", "blur", "visibilitychange", "orientationchange"])
    window.addEventListener(ev, () => wake(), { capture: true, passive: true });
  const BARS = "#080a12";
  const canvas = document.getElementById("canvas");
  const ctx = canvas.getContext("2d");
  const safe = document.getElementById("safe");
  const sprites = new Map();  // name -> {w, h, ox, oy, img, ready}
  let last = { items: [], views: [[1, 0, 0]], area: null, ads: [] };
  let sounds = null, audio = null;
  let firstPaint = document.getElementById("first");

  // A text handed to the game: on its heap for the length of one call.
  function withText(text, call) {
    const n = Module.lengthBytesUTF8(text) + 1, p = Module._malloc(n);
    Module.stringToUTF8(text, p, n);
    try { return call(p); } finally { Module._free(p); }
  }

  // A picture by name: the game hands it over (Quorvane.sprite) while asked.
  function sprite(name) {
    if (sprites.has(name)) return sprites.get(name);
    sprites.set(name, null);  // none, unless the game has one
    withText(name, (p) => Module._qv_sprite(p));
    return sprites.get(name);
  }
  function takeSprite(name, w, h, ox, oy, svg) {
    const s = { w, h, ox, oy, img: new Image(), ready: false };
    s.img.onload = () => { s.ready = true; render(null); };
    s.img.onerror = () => { s.failed = true; render(null); };  // drawn without it
    // The backdrop is stretched across the page: it must not keep its shape.
    svg = svg.replace("<svg ", "<svg preserveAspectRatio=\"none\" ");
    s.img.src = URL.createObjectURL(new Blob([svg], { type: "image/svg+xml" }));
    sprites.set(name, s);
  }

  // A picture from the game (see drawPicture in web_main.cpp), read in
  // order: numbers, and texts by their place in the picture's list of them.
  function readPicture(n, texts) {
    let i = 0;
    const next = () => n[i++], text = () => texts[n[i++]], box = () => [next(), next(), next(), next()];
    const p = { items: [], views: [], area: null, ads: [] };
    const whole = next() === 1;
    p.moving = next() === 1;  // something in it is on its way
    for (let k = next(); k > 0; k--) p.views.push([next(), next(), next()]);
    if (!whole) p.area = box();
    for (let k = next(); k > 0; k--) {
      const kind = next(), d = { v: next() };
      if (kind === 0) {  // a sprite: its name, place, flags (1 clipped, 2 stretched), tint and glow
        d.s = text(); d.x = next(); d.y = next();
        const flags = next();
        d.k = next(); d.g = next(); d.f = (flags & 2) !== 0;
        if (flags & 1) d.c = box();
      } else if (kind === 1) {
        d.t = text(); d.x = next(); d.y = next();
      } else {
        d.o = box(); d.st = next();
      }
      p.items.push(d);
    }
    for (let k = next(); k > 0; k--) {
      if (next() === 0) p.ads.push({ r: box(), rgba: box() });
      else p.ads.push({ t: text(), x: next(), y: next(), size: next() });
    }
    if (next() === 1) {  // the controls changed
      p.controls = [];
      for (let k = next(); k > 0; k--) p.controls.push({ id: text(), label: text(), enabled: next() === 1, r: box() });
      p.stage = next() === 1;
      p.room = text();
    }
    return p;
  }

  // Draws the last picture; with an area (CSS pixels), only that part of it.
  function render(area) {
    // A picture waits for its images (each load draws it again, whole): never one frame in part.
    for (const d of last.items) if (d.s !== undefined) { const s = sprite(d.s); if (s && !s.ready && !s.failed) return; }
    const q = window.quorvane;
    if (!area) q.wholeFrames++;
    else q.partFrames++;
    if (last.moving) q.motionFrames++;
    const dpr = window.devicePixelRatio || 1;
    const cw = canvas.clientWidth, ch = canvas.clientHeight;
    const pw = Math.round(cw * dpr), ph = Math.round(ch * dpr);
    if (canvas.width !== pw || canvas.height !== ph) { canvas.width = pw; canvas.height = ph; area = null; }
    // Each item through its view: the board's (0) or its slot's of the layout.
    let scale = 1, ox = 0, oy = 0;
    const through = (v) => { [scale, ox, oy] = last.views[v || 0]; };
    // Room pixels to whole device pixels, which keep edges sharp.
    const px = (x) => Math.round((ox + x * scale) * dpr) / dpr;
    const py = (y) => Math.round((oy + y * scale) * dpr) / dpr;
    const clipTo = (c) => { ctx.beginPath(); ctx.rect(px(c[0]), py(c[1]), px(c[2]) - px(c[0]), py(c[3]) - py(c[1])); ctx.clip(); };
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.save();
    through(0);
    if (area) {  // CSS pixels, out to whole device pixels
      const [l, t] = [Math.floor((area[0] - 2) * dpr) / dpr, Math.floor((area[1] - 2) * dpr) / dpr];
      const [r, b] = [Math.ceil((area[2] + 2) * dpr) / dpr, Math.ceil((area[3] + 2) * dpr) / dpr];
      ctx.beginPath();
      ctx.rect(l, t, r - l, b - t);
      ctx.clip();
    }
    ctx.fillStyle = BARS;
    ctx.fillRect(0, 0, cw, ch);
    ctx.textAlign = "center";
    ctx.textBaseline = "top";
    let drewPicture = false, missing = false;
    for (const d of last.items) {
      through(d.v);
      if (d.s !== undefined) {
        const s = sprite(d.s);
        if (!s || !s.ready) { missing = true; continue; }
        if (!d.f) drewPicture = true;
        if (d.f) { ctx.drawImage(s.img, 0, 0, cw, ch); continue; }
        const x0 = px(d.x - s.ox), y0 = py(d.y - s.oy), x1 = px(d.x - s.ox + s.w), y1 = py(d.y - s.oy + s.h);
        const lift = d.k === 2 ? Math.round(3 * scale * dpr) / dpr : 0;  // a pressed button sinks
        if (d.c || d.k || d.g) ctx.save();
        if (d.c) clipTo(d.c);
        if (d.k) ctx.filter = d.k === 2 ? "brightness(0.75)" : "brightness(1.16)";
        if (d.g) ctx.filter = `brightness(${1 + d.g / 255})`;  // a glow in place of a white flash
        ctx.drawImage(s.img, x0, y0 + lift, x1 - x0, y1 - y0);
        if (d.c || d.k || d.g) ctx.restore();
      } else if (d.o) {  // the keyboard's cursor or focus, or the hint's line: a bright line on a dark one
        const t = Math.max(2, 5 * scale), x = px(d.o[0]), y = py(d.o[1]), w = px(d.o[2]) - x, h = py(d.o[3]) - y;
        for (const [colour, width] of [["#0b0d14", 2 * t], [["#ffd23f", "#ffffff", "#7dd3fc"][d.st] || "#ffd23f", t]]) {
          ctx.strokeStyle = colour;
          ctx.lineWidth = width;
          ctx.beginPath();
          ctx.roundRect(x + t * 1.5, y + t * 1.5, w - 3 * t, h - 3 * t, 3 * t);
          ctx.stroke();
        }
      } else {
        ctx.fillStyle = "#ffffff";
        ctx.font = `${FONT_ROOM_PX * scale}px QuorvaneFont, sans-serif`;
        ctx.fillText(d.t, ox + d.x * scale, oy + d.y * scale);
      }
    }
    // The ad stand-in, in CSS pixels, over everything (within the area redrawn).
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.textAlign = "center";
    ctx.textBaseline = "top";
    for (const a of last.ads) {
      if (a.r) {
        ctx.fillStyle = `rgba(${a.rgba[0]},${a.rgba[1]},${a.rgba[2]},${a.rgba[3] / 255})`;
        ctx.fillRect(a.r[0], a.r[1], a.r[2], a.r[3]);
      } else {
        ctx.fillStyle = "#ffffff";
        ctx.font = `${a.size}px QuorvaneFont, sans-serif`;
        ctx.fillText(a.t, a.x, a.y);
      }
    }
    ctx.restore();
    // Milliseconds from the start of the page's navigation to the first frame.
    // The first frame is the first with a picture on it, not a blank one.
    if (!q.firstFrameMs && drewPicture) q.firstFrameMs = performance.now();
    // The page's own first picture stands until the canvas has one whole.
    if (firstPaint && drewPicture && !missing && !area) {
      firstPaint.remove();
      firstPaint = null;
      q.wholeFrameMs = performance.now();
    }
  }

  // The page's own buttons, one over each control on the canvas, for the
  // keyboard (Tab, Enter) and for screen readers; the pointer goes through
  // them to the canvas.
  const controlsBox = document.getElementById("controls");
  const buttons = new Map();  // id -> button
  let shownRoom = null;
  // Whether the player's last input was a pointer's (a press on the canvas)
  // rather than a key or a page button's click (which only the keyboard and
  // screen readers reach: the pointer goes through them).
  let byPointer = false;
  window.addEventListener("pointerdown", () => { byPointer = true; }, { capture: true, passive: true });
  window.addEventListener("keydown", () => { byPointer = false; }, { capture: true, passive: true });
  controlsBox.addEventListener("click", () => { byPointer = false; }, { capture: true });
  let dialogUp = false, focusBefore = null;  // the interstitial's dialog, and the focus before it
  window.addEventListener("keydown", (e) => {
    if (!dialogUp || e.key !== "Tab") return;
    e.preventDefault();  // the dialog holds the focus
    buttons.get("overlay-close").focus();
  }, { capture: true });
  function placeControls(controls, onStage) {
    const shown = new Set();
    for (const c of controls) {
      let b = buttons.get(c.id);
      if (!b) {
        b = document.createElement("button");
        b.type = "button";
        b.className = "control";
        b.addEventListener("click", () => withText(c.id, (p) => Module._qv_control(p)));
        // Enter and Space belong to the button, not to the game's keys.
        b.addEventListener("keydown", (e) => { if (e.key === "Enter" || e.key === " ") e.stopPropagation(); });
        buttons.set(c.id, b);
      }
      if (b.textContent !== c.label) b.textContent = c.label;
      if (c.id === "sound") b.setAttribute("aria-pressed", c.label === "Sound on" ? "true" : "false");
      // A tool that can do nothing now: said by aria-disabled, as screen
      // readers expect, not by its name; unlike `disabled` it keeps the focus.
      if (c.enabled) b.removeAttribute("aria-disabled");
      else if (b.getAttribute("aria-disabled") !== "true") b.setAttribute("aria-disabled", "true");
      Object.assign(b.style, { left: `${c.r[0]}px`, top: `${c.r[1]}px`, width: `${c.r[2]}px`, height: `${c.r[3]}px` });
      b.hidden = false;
      shown.add(c.id);
    }
    for (const [id, b] of buttons) if (!shown.has(id)) b.hidden = true;
    // Reading order: the controls as the game lists them. Moved only when
    // the order changes (a new screen), since moving a button blurs it.
    const order = controls.map((c) => buttons.get(c.id));
    const now = [...controlsBox.children].filter((b) => !b.hidden);
    if (order.length !== now.length || order.some((b, i) => now[i] !== b)) {
      const had = document.activeElement;
      for (const b of order) controlsBox.appendChild(b);
      if (order.includes(had)) had.focus({ preventScroll: true });  // START pressed: its focus stays on it
    }
    // An overlay (the interstitial) is a modal dialog: while it is up the
    // controls' box holds only its close button and is the dialog, the focus
    // is on that button (after the reordering, which would blur it) and Tab
    // keeps it there; when it goes, the focus goes back where it was.
    const close = buttons.get("overlay-close");
    const modal = !!close && !close.hidden;
    if (modal !== dialogUp) {
      dialogUp = modal;
      if (modal) {
        focusBefore = document.activeElement;
        controlsBox.setAttribute("role", "dialog");
        controlsBox.setAttribute("aria-modal", "true");
        // Named for what it holds: "Close Statistics" holds the statistics.
        const name = close.textContent.replace(/^Close (the )?/, "");
        controlsBox.setAttribute("aria-label", name.charAt(0).toUpperCase() + name.slice(1));
      } else {
        for (const a of ["role", "aria-modal", "aria-label"]) controlsBox.removeAttribute(a);
      }
    }
    if (modal && document.activeElement !== close) close.focus();
    else if (!modal && close && document.activeElement === close) {
      const back = focusBefore && focusBefore.isConnected && !focusBefore.hidden ? focusBefore : canvas;
      back.focus({ preventScroll: true });
    }
    for (const b of [readBoardButton, statusButton, lineReadingButton]) b.hidden = !onStage;
    // A new screen: for a player of the keyboard or a screen reader, the
    // focus goes to its first control, not back to the page (the
    // interstitial's close takes it, above); a pointer's player is left
    // without a ring. Not at the start, where the player has not yet come.
    const room = last.room;
    if (room !== shownRoom) {
      const from = shownRoom;
      shownRoom = room;
      if (from !== null && from !== "splash_room" && room !== "overlay" && order.length && !byPointer)
        order[0].focus({ preventScroll: true });
      showNotes();
    }
  }
  const ownKeys = (e) => { if (e.key === "Enter" || e.key === " ") e.stopPropagation(); };
  const readBoardButton = document.getElementById("read-board");
  readBoardButton.addEventListener("click", () => Module._qv_read_board());
  readBoardButton.addEventListener("keydown", ownKeys);
  // "Status": the moves, the par and the time, as the S key says them.
  const statusButton = document.getElementById("status");
  statusButton.addEventListener("click", () => withText("s", (p) => Module._qv_key(p)));
  statusButton.addEventListener("keydown", ownKeys);
  // When a turned line is read out with its new contents: after the
  // keyboard's turns (the game's default), after every turn, or never.
  const LINE_READING = "quorvane.lineReading";
  const lineReadingNames = ["keyboard turns", "every turn", "off"];
  const lineReadingButton = document.getElementById("line-reading");
  let lineReading = 0;
  try { lineReading = Math.max(0, lineReadingNames.indexOf(localStorage.getItem(LINE_READING))); } catch (e) { /* blocked */ }
  function followLineReading() {
    lineReadingButton.textContent = `Line reading: ${lineReadingNames[lineReading]}`;
    Module._qv_set_line_reading(lineReading);
  }
  lineReadingButton.addEventListener("click", () => {
    lineReading = (lineReading + 1) % lineReadingNames.length;
    followLineReading();
    try { localStorage.setItem(LINE_READING, lineReadingNames[lineReading]); } catch (e) { /* kept for this visit */ }
    announce(lineReadingButton.textContent);
  });
  lineReadingButton.addEventListener("keydown", ownKeys);

  // What a screen reader is told: the newest few sentences, in a log.
  const live = document.getElementById("live");
  function announce(text) {
    const p = document.createElement("p");
    p.textContent = text;
    live.appendChild(p);
    while (live.childNodes.length > 6) live.removeChild(live.firstChild);
  }

  // Less motion where the system asks for it, followed as it changes.
  const lessMotion = matchMedia("(prefers-reduced-motion: reduce)");
  function followMotionSetting() { Module._qv_set_reduced_motion(lessMotion.matches ? 1 : 0); }

  // The phone's safe-area insets (a notch, rounded corners, the home bar),
  // in CSS pixels; side 0 top, 1 right, 2 bottom, 3 left.
  function safeInset(side) {
    const st = getComputedStyle(safe);
    return parseFloat([st.paddingTop, st.paddingRight, st.paddingBottom, st.paddingLeft][side]) || 0;
  }

  // Browsers start sound only in an event they count as the player's
  // activation (a key, a click, a pointer or a finger coming up; not a
  // finger coming down). A sound asked for just before it, such as START's
  // click at the press of the first tap, plays as soon as the sound starts.
  const PENDING_MS = 1000;
  let pending = [];
  function activated() {
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio = new Context();
      audio.addEventListener("statechange", flushSounds);
      window.quorvane.audio = audio;
    }
    if (audio.state === "suspended") audio.resume().then(flushSounds, () => { /* not allowed yet */ });
    flushSounds();
    if (pendingShare !== null) { const text = pendingShare; pendingShare = null; shareNow(text); }
  }
  function flushSounds() {
    if (!audio || audio.state !== "running") return;
    const now = performance.now(), due = pending.filter((p) => now - p.at <= PENDING_MS);
    pending = [];
    for (const p of due) play(p.name);
  }
  function play(name) {
    if (!audio || audio.state !== "running") {
      pending.push({ name, at: performance.now() });
      if (pending.length > 8) pending.shift();
      return;
    }
    if (!sounds) sounds = {}, Module._qv_sounds();  // each handed over by Quorvane.sound
    const played = window.quorvane.played;
    played.push(name);
    if (played.length > 20) played.shift();
    const t0 = audio.currentTime + 0.01;
    const notes = sounds[name] || [];
    for (let i = 0; i + 3 < notes.length; i += 4) {
      const n = { start: notes[i], seconds: notes[i + 1], hertz: notes[i + 2], gain: notes[i + 3] * Quorvane.volume };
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

  // A won puzzle's line: the system's share sheet where there is one,
  // else the clipboard. Both need the player's activation, which a finger's
  // press is not: a press's share waits for its release.
  let pendingShare = null;
  function shareNow(text) {
    if (navigator.share) {
      navigator.share({ text }).catch(() => { /* the player closed the sheet */ });
    } else if (navigator.clipboard) {
      navigator.clipboard.writeText(text).catch((e) => console.warn("quorvane: could not copy:", e));
    }
  }
  function share(text) {
    if (navigator.userActivation && !navigator.userActivation.isActive) pendingShare = text;
    else shareNow(text);
    return navigator.share ? 0 : 1;  // copied: the control says so
  }

  function vibrate() {
    if (navigator.vibrate) { try { navigator.vibrate(TURN_BUZZ_MS); } catch (e) { /* not allowed here */ } }
  }

  // The offline app: once the game runs, the service worker keeps its
  // files. A phone keeps an app open for days, so the page looks for a new
  // build whenever it comes back to the front; the new one takes over at
  // the next launch. (Browsers allow workers only over HTTPS or on localhost.)
  function installOffline() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register("sw.js").then((reg) => {
      document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "visible") reg.update().catch(() => { /* offline: next time */ });
      });
      // A new build waiting behind the running one (not the first install):
      // the menu says so, and its Reload lets it take over.
      const found = () => {
        if (reg.waiting && navigator.serviceWorker.controller) { waitingWorker = reg.waiting; showNotes(); }
      };
      found();
      reg.addEventListener("updatefound", () => {
        const worker = reg.installing;
        if (worker) worker.addEventListener("statechange", () => { if (worker.state === "installed") found(); });
      });
    }).catch((e) => console.warn("quorvane: no offline mode:", e));
  }
  let waitingWorker = null, reloading = false;
  document.getElementById("update").addEventListener("click", () => {
    if (!waitingWorker) return;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (!reloading) { reloading = true; location.reload(); }
    });
    waitingWorker.postMessage("take-over");
  });

  // The menu's notes: a new version, the app to install where the browser
  // offers it, and once, on iOS (which has no install prompt), how to add it.
  const notes = document.getElementById("notes");
  const updateNote = document.getElementById("update-note");
  const installButton = document.getElementById("install");
  const iosNote = document.getElementById("ios-note");
  const IOS_HINT = "quorvane.iosHint";
  let installPrompt = null;
  window.addEventListener("beforeinstallprompt", (e) => {
    e.preventDefault();  // offered from the menu instead
    installPrompt = e;
    showNotes();
  });
  window.addEventListener("appinstalled", () => { installPrompt = null; showNotes(); });
  installButton.addEventListener("click", () => {
    if (!installPrompt) return;
    const p = installPrompt;
    installPrompt = null;
    p.prompt();
    p.userChoice.finally(showNotes);
  });
  const standalone = () => matchMedia("(display-mode: standalone)").matches || navigator.standalone === true;
  const iOS = /iPad|iPhone|iPod/.test(navigator.userAgent) ||
              (navigator.platform === "MacIntel" && navigator.maxTouchPoints > 1);
  let iosHintShown = false;
  function showNotes() {
    const onMenu = shownRoom === "menu_room";
    // One note at a time, the new version first: they share the menu's
    // bottom row with the sound toggle.
    updateNote.hidden = !waitingWorker;
    installButton.hidden = !installPrompt || standalone() || !updateNote.hidden;
    let ios = false;
    if (onMenu && iOS && !standalone() && !("onbeforeinstallprompt" in window) && updateNote.hidden) {
      try {
        ios = iosHintShown || !localStorage.getItem(IOS_HINT);
        if (ios && !iosHintShown) { localStorage.setItem(IOS_HINT, "shown"); iosHintShown = true; }
      } catch (e) { ios = false; }
    }
    iosNote.hidden = !ios;
    notes.hidden = !onMenu || (updateNote.hidden && installButton.hidden && iosNote.hidden);
    // A new version on the menu is said politely, once, and its Reload comes
    // first in the focus order; the other notes keep their place after the game.
    const updating = onMenu && !updateNote.hidden;
    if (updating && !updateSaid) announce("A new version is ready. Reload, first on the page, to use it.");
    updateSaid = updateSaid || updating;
    if (updating && notes.nextElementSibling !== controlsBox) document.body.insertBefore(notes, controlsBox);
    else if (!updating && notes.previousElementSibling !== canvas) canvas.after(notes);
  }
  let updateSaid = false;

  for (const ev of ["pointerup", "touchend", "click", "keydown"])
    window.addEventListener(ev, activated, { capture: true, passive: true });

  // The page's events, handed to the game (see the qv_ calls in
  // web_main.cpp). The mouse is pressed on the canvas, and followed and
  // released anywhere, so a drag that leaves the page still ends; each
  // touch event names its fingers, then hands on each that changed; a key
  // reaches the game after the page's buttons, which keep their own.
  function listen() {
    canvas.addEventListener("mousedown", (e) => {
      if (e.button === 0 && Module._qv_mouse(0, e.clientX, e.clientY, 1)) e.preventDefault();
    }, { capture: true });
    window.addEventListener("mousemove", (e) => {
      if (Module._qv_mouse(1, e.clientX, e.clientY, e.buttons & 1)) e.preventDefault();
    }, { capture: true });
    window.addEventListener("mouseup", (e) => {
      if (e.button === 0 && Module._qv_mouse(2, e.clientX, e.clientY, 0)) e.preventDefault();
    }, { capture: true });
    const kinds = { touchstart: 0, touchmove: 1, touchend: 2, touchcancel: 3 };
    for (const type in kinds)
      canvas.addEventListener(type, (e) => {
        e.preventDefault();  // no mouse events made of the touch, and no scrolling
        const named = [...e.touches, ...e.changedTouches];
        Module._qv_touches(named.length);
        named.forEach((t, i) => Module._qv_touch_named(i, t.identifier));
        Module._qv_touches_named();
        if (kinds[type] === 3) Module._qv_touch(3, 0, 0, 0);
        else for (const t of e.changedTouches) Module._qv_touch(kinds[type], t.identifier, t.clientX, t.clientY);
      }, { capture: true, passive: false });
    window.addEventListener("keydown", (e) => {
      if (!e.repeat && withText(e.key, (p) => Module._qv_key_down(p, e.shiftKey ? 1 : 0, e.ctrlKey ? 1 : 0)))
        e.preventDefault();
    });
    window.addEventListener("resize", () => Module._qv_resize());
    window.addEventListener("blur", () => Module._qv_blur());
    document.addEventListener("visibilitychange", () => { if (document.hidden) Module._qv_hidden(); });
  }

  // The game starts once font 0 has loaded, so the first frame has its text.
  async function ready() {
    try {
      const font = new FontFace("QuorvaneFont", "url(DejaVuSans-Bold.woff2)");
      document.fonts.add(await font.load());
    } catch (e) {
      console.warn("quorvane: font 0 did not load; using the page's sans-serif", e);
    }
    followMotionSetting();
    lessMotion.addEventListener("change", followMotionSetting);
    followLineReading();
    listen();
    Module._qv_start();
    // The game's loop: a look in at an animation frame while anything moves
    // or is due at once; otherwise a timer until the game's next due moment,
    // or the next input, wakes it. A page at rest asks for no frames.
    let asked = false, timer = 0;
    const frame = () => {
      asked = false;
      const wait = Module._qv_tick();
      if (wait <= FRAME_MS) wake();
      else if (wait < Infinity) timer = setTimeout(wake, wait - FRAME_MS);
    };
    wake = () => {
      clearTimeout(timer);
      if (!asked) asked = true, requestAnimationFrame(frame);
    };
    wake();
    addTestHooks();
    window.quorvane.started = true;
    gameStarted = true;
    clearTimeout(patience);
    failedBox.hidden = true;
    installOffline();
    // Installed or in a tab, the game turns with the phone: it has a layout for either way.
  }

  // The records in localStorage, under a key of the app's own folder, so two
  // builds on one origin keep apart. Storage may be blocked (a private
  // window), full, or fail to read: a read that fails is never taken as
  // "nothing stored", and the game writes nothing until one succeeds. Every
  // read, merge and write runs under one lock shared by the tabs
  // (navigator.locks where the browser has it); a tab whose records another
  // tab changed reads them again.
  const RECORDS = "quorvane.records:" + new URL(".", location.href).pathname;
  const OLD_RECORDS = "quorvane.records";  // where earlier builds kept them
  const MAX_RECORDS_CHARS = 1 << 20;  // larger is no records: kept aside unread
  let heldRecords = null, heldKey = null;  // the entry last read, for the game to take
  let readFailureSaid = false, writeFailureSaid = false, persistAsked = false, note = null;
  function readRecords() {
    try {
      heldKey = RECORDS;
      heldRecords = localStorage.getItem(RECORDS);
      if (heldRecords === null) { heldKey = OLD_RECORDS; heldRecords = localStorage.getItem(OLD_RECORDS); }
    } catch (e) {
      heldRecords = null;
      if (!readFailureSaid) console.warn("quorvane: the stored records cannot be read now; nothing is saved until they can", e);
      readFailureSaid = true;
      return 2;
    }
    if (heldRecords === null) return 0;
    return heldRecords.length > MAX_RECORDS_CHARS ? 3 : 1;
  }
  // A bad entry is kept aside only when its copy is stored whole.
  function keepBadRecords() {
    try {
      const aside = `${heldKey}.bad-${Date.now()}`;
      localStorage.setItem(aside, heldRecords);
      if (localStorage.getItem(aside) !== heldRecords) return false;
      localStorage.removeItem(heldKey);
      return true;
    } catch (e) {
      return false;
    }
  }
  function writeRecords(text) {
    try {
      localStorage.setItem(RECORDS, text);
      return true;
    } catch (e) {
      if (!writeFailureSaid) console.warn("quorvane: Records cannot be saved on this device", e);
      writeFailureSaid = true;
      return false;
    }
  }
  function syncRecordsSoon() {
    const sync = () => { Module._qv_sync_records(); wake(); };  // another tab's wins, shown
    if (navigator.locks && navigator.locks.request)
      navigator.locks.request(RECORDS, sync).catch((e) => console.warn("quorvane: records not saved:", e));
    else sync();
  }
  window.addEventListener("storage", (e) => { if (e.key === RECORDS || e.key === null) syncRecordsSoon(); });
  // Asked once, after the first win: the browser may then keep the records
  // through a cleanup of storage.
  function persistStorage() {
    if (persistAsked || !navigator.storage || !navigator.storage.persist) return;
    persistAsked = true;
    navigator.storage.persist().catch(() => { /* the browser decides */ });
  }
  // The menu's line for records that could not be saved.
  function recordsNote(shown) {
    if (!note) {
      note = document.createElement("p");
      note.id = "records-note";
      note.textContent = "Records cannot be saved on this device";
      Object.assign(note.style, { position: "fixed", left: "0", right: "0", margin: "0", textAlign: "center",
                                  bottom: "calc(env(safe-area-inset-bottom, 0px) + 6px)", color: "#ffffff",
                                  font: "13px QuorvaneFont, sans-serif", opacity: "0.85", pointerEvents: "none" });
      document.body.appendChild(note);
    }
    note.hidden = !shown;
  }

  // The puzzles in progress under one key, by the records' rules: a read
  // that fails is never taken as none (false: nothing is written over it),
  // and a write that fails is said once. Kept when the page is hidden or
  // goes away, as a phone may discard a hidden tab.
  const SESSION = "quorvane.session:" + new URL(".", location.href).pathname;  // apart per folder, as the records
  let sessionWarned = false;
  function loadSession() {
    try { return localStorage.getItem(SESSION); } catch (e) {
      console.warn("quorvane: cannot read the puzzle in progress; it is not kept this time:", e);
      return false;
    }
  }
  function saveSession(text) {
    try {
      if (text) localStorage.setItem(SESSION, text); else localStorage.removeItem(SESSION);
    } catch (e) {
      if (!sessionWarned) console.warn("quorvane: cannot keep the puzzle in progress:", e);
      sessionWarned = true;
    }
  }
  window.addEventListener("pagehide", () => { if (Module._qv_save_session) Module._qv_save_session(); });

  // The first picture's speaker as the kept setting has it.
  // (A read of its own: one that fails here says nothing and changes nothing.)
  try {
    const kept = localStorage.getItem(RECORDS) ?? localStorage.getItem(OLD_RECORDS);
    if (firstPaint && kept && kept.length <= MAX_RECORDS_CHARS && JSON.parse(kept).muted === true) firstPaint.classList.add("muted");
  } catch (e) { /* no setting kept, or none readable: the sound is on */ }

  // Whole pictures bring the controls, placed even while a picture waits for its images.
  window.Quorvane = { volume: 1, wake: () => wake(), play, vibrate, announce, share, ready, safeInset, readRecords,
                      heldRecords: () => heldRecords, keepBadRecords, writeRecords, syncRecordsSoon, persistStorage,
                      recordsNote, loadSession, saveSession,
                      draw(numbers, texts) {
                        const p = readPicture(numbers, texts);
                        if (!p.controls) { p.room = last.room; p.stage = last.stage; }  // a part of the picture: the same screen
                        last = p;
                        if (p.controls) placeControls(p.controls, p.stage);
                        render(p.area);
                      },
                      sprite: takeSprite,
                      sound(name, notes) { sounds[name] = notes; } };
  // What the page measures of itself, for its own first picture and for the browser test.
  window.quorvane = {
    started: false,   // true once the game runs
    firstFrameMs: 0,
    wholeFrameMs: 0,  // when the canvas first drew every part, and the page's first picture went
    audio: null,      // the audio context, once the player's activation made it
    played: [],       // the last sounds started, by name
    motionFrames: 0,  // pictures drawn while something was on its way (a slide, the hint, the first steps)
    partFrames: 0,    // pictures drawn in part (where they changed)
    wholeFrames: 0,   // pictures drawn whole
  };
  // The browser test's own build has read-only hooks into the game; the
  // shipped one has none.
  function addTestHooks() {
    if (!Module._qv_state) return;
    const ask = (name, ...args) => JSON.parse(Module.UTF8ToString(Module["_" + name](...args)));
    Object.assign(window.quorvane, {
      state: () => ask("qv_state"),                 // the runner's state object
      solve: () => ask("qv_solve"),                 // the marked move, and the fewest moves from the board as it stands
      toPage: (x, y) => ask("qv_to_page", x, y),    // where a room point stands on the page
      layout: () => ask("qv_layout"),               // what is drawn, as boxes in CSS pixels: {display, safe, items}
      press: (id) => withText(id, (p) => Module._qv_control(p)),  // a control, as its page button does
      view: () => last.views[0],  // where the board stands: [scale, offset x, offset y] in CSS pixels
      ads: () => last.ads,        // the ad stand-in's panels and labels as drawn, in CSS pixels
    });
  }
  window.Module = window.Module || {};
})();
