// The page around the game: loading, the canvas, keys and pads, sound,
// the player's own stage, and a few hooks for the browser test.
import { ChiptuneJsPlayer } from './chiptune3.js';

const W = 320, H = 240;
const canvas = document.getElementById('screen');
const box = document.getElementById('box');
const notes = document.getElementById('notes');
const hint = document.getElementById('hint');
const ctx2d = canvas.getContext('2d', { alpha: false });

// PC set-1 codes by KeyboardEvent.code: keys by their place, whatever the
// layout prints on them, as on the desktop.
const KeyCodes = {
  Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06, Digit6: 0x07,
  Digit7: 0x08, Digit8: 0x09, Digit9: 0x0A, Digit0: 0x0B, Minus: 0x0C, Equal: 0x0D, Backspace: 0x0E, Tab: 0x0F,
  KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13, KeyT: 0x14, KeyY: 0x15, KeyU: 0x16, KeyI: 0x17, KeyO: 0x18,
  KeyP: 0x19, BracketLeft: 0x1A, BracketRight: 0x1B, Enter: 0x1C, ControlLeft: 0x1D, KeyA: 0x1E, KeyS: 0x1F,
  KeyD: 0x20, KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27,
  Quote: 0x28, Backquote: 0x29, ShiftLeft: 0x2A, Backslash: 0x2B, KeyZ: 0x2C, KeyX: 0x2D, KeyC: 0x2E,
  KeyV: 0x2F, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34, Slash: 0x35, ShiftRight: 0x36,
  NumpadMultiply: 0x37, AltLeft: 0x38, Space: 0x39, CapsLock: 0x3A, F1: 0x3B, F2: 0x3C, F3: 0x3D, F4: 0x3E,
  F5: 0x3F, F6: 0x40, F7: 0x41, F8: 0x42, F9: 0x43, F10: 0x44, NumLock: 0x45, ScrollLock: 0x46,
  Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4A, Numpad4: 0x4B, Numpad5: 0x4C,
  Numpad6: 0x4D, NumpadAdd: 0x4E, Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52,
  NumpadDecimal: 0x53, IntlBackslash: 0x56, F11: 0x57, F12: 0x58, NumpadEnter: 0x9C, ControlRight: 0x9D,
  NumpadDivide: 0xB5, PrintScreen: 0xB7, AltRight: 0xB8, Pause: 0xC5, Home: 0xC7, ArrowUp: 0xC8,
  PageUp: 0xC9, ArrowLeft: 0xCB, ArrowRight: 0xCD, End: 0xCF, ArrowDown: 0xD0, PageDown: 0xD1,
  Insert: 0xD2, Delete: 0xD3, MetaLeft: 0xDB, MetaRight: 0xDC, ContextMenu: 0xDD,
};
// The browser keeps these: reload, its own full screen, the developer tools
// on F12 are the game's quit.
const BrowserKeys = new Set(['F5', 'F11']);

// The standard gamepad's buttons in the desktop's order: South, East,
// West, North, Back, Guide, Start, the sticks, the shoulders, the d-pad.
const StandardToDesktop = [0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15];

function note(text, problem) {
  const p = document.createElement('p');
  p.textContent = text;
  if (problem) p.className = 'problem';
  notes.appendChild(p);
}

function sanitize(name) {
  return (name.replace(/[^A-Za-z0-9._-]/g, '_') || 'stage').slice(0, 64);
}

const page = {
  events: [],
  keyPtr: 0,
  image: null,
  flips: 0,
  firstPictureMs: 0,
  frameWaits: new Map(),
  ended: false,
  audio: null,
  audioRate: 0,
  audioWanted: false,
  player: null,
  playerReady: false,
  modules: new Map(),
  music: null,
  peak: 0,
  savedCount: 0,
  stageFile: null,

  showRows(heap, ptr, first, last) {
    if (!this.image || this.image.data.buffer !== heap.buffer || this.imagePtr !== ptr) {
      this.image = new ImageData(new Uint8ClampedArray(heap.buffer, ptr, W * H * 4), W, H);
      this.imagePtr = ptr;
    }
    ctx2d.putImageData(this.image, 0, 0, 0, first, W, last - first);
  },

  frameShown(flip) {
    this.flips = flip + 1;
    if (flip === 0) this.firstPictureMs = performance.now();
    if (window.zerlaCatchFrames && window.zerlaCatchFrames.includes(flip))
      window.zerlaCaught[flip] = Array.from(ctx2d.getImageData(0, 0, W, H).data);
    const wait = this.frameWaits.get(flip);
    if (wait) {
      this.frameWaits.delete(flip);
      wait(ctx2d.getImageData(0, 0, W, H).data);
    }
  },

  takeEvent() { return this.events.length ? this.events.shift() : 0; },

  message(caption, text) { note(caption + ': ' + text.replace(/\n/g, ' '), true); },

  // Pads: the first one the browser knows.
  pad() {
    if (!navigator.getGamepads) return null;
    for (const p of navigator.getGamepads()) if (p && p.connected) return p;
    return null;
  },
  padPresent() { return this.pad() !== null; },
  readPad(heap, at) {
    const p = this.pad();
    if (!p) return false;
    const axis = (i) => Math.max(-1000, Math.min(1000, Math.round((p.axes[i] || 0) * 1000)));
    const held = (i) => (p.buttons[i] && p.buttons[i].pressed ? 1 : 0);
    let x = axis(0), y = axis(1);
    for (let b = 0; b < 32; b++) heap[at + 2 + b] = 0;
    if (p.mapping === 'standard') {
      StandardToDesktop.forEach((from, to) => { heap[at + 2 + to] = held(from); });
      // The d-pad steers as the stick does.
      if (held(14)) x = -1000;
      if (held(15)) x = 1000;
      if (held(12)) y = -1000;
    } else {
      for (let b = 0; b < 32 && b < p.buttons.length; b++) heap[at + 2 + b] = held(b);
    }
    heap[at] = x;
    heap[at + 1] = y;
    return true;
  },

  // Sound: the context may only start after a key or a click.
  audioOpen(rate) {
    this.audioRate = rate;
    this.audioWanted = true;
    if (this.gestured) this.startSound();
    return true;
  },
  audioClose() {
    this.audioWanted = false;
    if (this.mixNode) this.mixNode.onaudioprocess = null;
  },
  audioPeriod() { return 512; },
  startSound() {
    if (this.audio || !this.audioWanted || this.ended) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    let ac;
    try { ac = new Context({ sampleRate: this.audioRate, latencyHint: 'interactive' }); } catch (e) { ac = new Context(); }
    this.audio = ac;
    const master = ac.createGain();
    master.connect(ac.destination);
    this.analyser = ac.createAnalyser();
    this.analyser.fftSize = 2048;
    master.connect(this.analyser);
    // Our mixer: effects (and silence where the module plays).
    const node = ac.createScriptProcessor(512, 0, 2);
    node.onaudioprocess = (e) => {
      const out = e.outputBuffer, n = out.length;
      const left = out.getChannelData(0), right = out.getChannelData(1);
      if (!this.audioWanted || this.ended) { left.fill(0); right.fill(0); return; }
      const at = Module._zerla_audio_pull(n) >> 1, h = Module.HEAP16;
      for (let i = 0; i < n; i++) {
        left[i] = h[at + 2 * i] / 32768;
        right[i] = h[at + 2 * i + 1] / 32768;
      }
    };
    node.connect(master);
    this.mixNode = node;
    // The music: libopenmpt in an AudioWorklet, the same gain as our mix.
    try {
      this.player = new ChiptuneJsPlayer({ context: ac, repeatCount: -1, stereoSeparation: 100, interpolationFilter: 1 });
      this.player.gain.connect(master);
      this.player.onInitialized(() => { this.playerReady = true; this.startMusic(); });
      this.player.onError((e) => console.warn('music: ' + (e && e.type)));
    } catch (e) {
      console.warn('music cannot play: ' + e);
    }
    ac.onstatechange = () => { if (ac.state === 'running') hint.textContent = ''; };
    ac.resume();
    this.watchPeak();
  },
  watchPeak() {
    const data = new Float32Array(this.analyser.fftSize);
    const look = () => {
      if (!this.audio || this.ended) return;
      this.analyser.getFloatTimeDomainData(data);
      for (const v of data) if (Math.abs(v) > this.peak) this.peak = Math.abs(v);
      setTimeout(look, 50);
    };
    look();
  },
  musicLoad(id, bytes) { this.modules.set(id, bytes); },
  musicPlay(id, repeat, interpolation) {
    this.music = { id, repeat, interpolation };
    this.startMusic();
  },
  musicStop(id) {
    this.modules.delete(id);
    if (this.music && this.music.id === id) {
      this.music = null;
      if (this.playerReady) this.player.stop();
    }
  },
  startMusic() {
    if (!this.playerReady || !this.music) return;
    const bytes = this.modules.get(this.music.id);
    if (!bytes) return;
    // As the desktop renders it: looping as asked, full stereo, the
    // interpolation the mixing quality picks.
    this.player.postMsg('config', { repeatCount: this.music.repeat, stereoSeparation: 100,
      interpolationFilter: this.music.interpolation });
    this.player.play(bytes.slice(0));
  },

  // Files.
  storageFailed() {
    if (this.storageNoted) return;
    this.storageNoted = true;
    note('This browser keeps no saves for the game (its storage is full or refused); the game goes on.', true);
  },
  saved() { this.savedCount++; },
  offerScreenshot() {
    canvas.toBlob((blob) => {
      if (!blob) return;
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = 'zerla-realms.png';
      a.click();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    }, 'image/png');
  },

  // The end: a still picture that says so.
  end(code) {
    this.ended = true;
    // Suspended, not closed: a music worklet still loading would fail.
    if (this.audio) this.audio.suspend();
    ctx2d.fillStyle = 'rgba(0, 0, 0, 0.7)';
    ctx2d.fillRect(0, 0, W, H);
    ctx2d.fillStyle = '#e8e8b0';
    ctx2d.textAlign = 'center';
    ctx2d.font = '16px sans-serif';
    ctx2d.fillText('The game has ended.', W / 2, H / 2 - 10);
    ctx2d.font = '11px sans-serif';
    ctx2d.fillText('Reload the page to play again.', W / 2, H / 2 + 12);
    hint.textContent = 'The game has ended. Reload the page to play again.';
  },
};

// Scaling: whole steps, the rest black, pixels kept square and crisp.
function fit() {
  const s = Math.max(1, Math.floor(Math.min(box.clientWidth / W, box.clientHeight / H)));
  canvas.style.width = W * s + 'px';
  canvas.style.height = H * s + 'px';
}
window.addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);
function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (box.requestFullscreen) box.requestFullscreen().catch(() => {});
  canvas.focus();
}
document.getElementById('full').addEventListener('click', toggleFullscreen);

// Not every key lets a page start sound (Escape does not): try again at
// each one until the sound runs.
function gesture() {
  page.gestured = true;
  if (!page.audio) page.startSound();
  else if (page.audio.state === 'suspended' && !page.ended) page.audio.resume();
}

function setKey(code, down) {
  if (page.keyPtr) Module.HEAPU8[page.keyPtr + code] = down ? 0x80 : 0;
}

canvas.addEventListener('keydown', (e) => {
  gesture();
  if (e.code === 'Enter' && e.altKey) {
    e.preventDefault();
    if (!e.repeat) toggleFullscreen();
    return;
  }
  const code = KeyCodes[e.code];
  if (!code || BrowserKeys.has(e.code) || e.ctrlKey || e.metaKey) return;
  e.preventDefault();
  if (e.code === 'F12') {
    if (!e.repeat) page.events.push(1);
    return;
  }
  setKey(code, true);
});
canvas.addEventListener('keyup', (e) => {
  const code = KeyCodes[e.code];
  if (!code) return;
  if (!BrowserKeys.has(e.code)) e.preventDefault();
  setKey(code, false);
});
canvas.addEventListener('blur', () => {
  if (page.keyPtr) Module.HEAPU8.fill(0, page.keyPtr, page.keyPtr + 256);
});
canvas.addEventListener('mousedown', () => { canvas.focus(); gesture(); });
box.addEventListener('click', () => canvas.focus());

// The player's own stage: kept for this tab, then the game starts afresh.
const PendingStage = 'zerla-own-stage';
function takeStage(file) {
  if (!file) return;
  file.arrayBuffer().then((buffer) => {
    const bytes = new Uint8Array(buffer);
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    try {
      sessionStorage.setItem(PendingStage, JSON.stringify({ name: sanitize(file.name), data: btoa(text) }));
    } catch (e) {
      note('This stage file cannot be handed to the game: ' + e.message, true);
      return;
    }
    location.reload();
  });
}
document.getElementById('stage-file').addEventListener('change', (e) => takeStage(e.target.files[0]));
document.addEventListener('dragover', (e) => e.preventDefault());
document.addEventListener('drop', (e) => {
  e.preventDefault();
  if (e.dataTransfer && e.dataTransfer.files.length) takeStage(e.dataTransfer.files[0]);
});
try {
  const pending = sessionStorage.getItem(PendingStage);
  if (pending) {
    sessionStorage.removeItem(PendingStage);
    const s = JSON.parse(pending);
    const raw = atob(s.data);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    page.stageFile = { name: s.name, bytes };
    note('Playing your stage ' + s.name + ' in place of stage 1.');
  }
} catch (e) { /* no session storage: no own stage */ }

// Hooks for the browser test.
window.zerlaTest = {
  flips: () => page.flips,
  firstPictureMs: () => page.firstPictureMs,
  frame: (n) => new Promise((resolve) => page.frameWaits.set(n, (data) => resolve(Array.from(data)))),
  peak: () => page.peak,
  resetPeak: () => { page.peak = 0; },
  saved: () => page.savedCount,
  savesPending: () => (page.savesPending ? page.savesPending() : false),
  ended: () => page.ended,
  audioState: () => (page.audio ? page.audio.state : 'none'),
  // world, stage, score, lives, frames of the stage, demo mode, best score,
  // own stage loaded
  game: () => [0, 1, 2, 3, 4, 5, 6, 7].map((i) => Module._zerla_game_state(i)),
  heroineX: () => Module._zerla_game_state(8),
  notes: () => notes.textContent,
  // From the frame that starts an effect to the speaker: up to one buffer
  // of our mix waiting, the buffer itself, and what the browser adds.
  audioLatency: () => {
    const a = page.audio;
    if (!a) return 'no sound';
    const buffer = 512 / a.sampleRate * 1000, base = (a.baseLatency || 0) * 1000, out = (a.outputLatency || 0) * 1000;
    return `${(2 * buffer + base + out).toFixed(1)} ms at most (2 x ${buffer.toFixed(1)} ms script buffer, ` +
      `${base.toFixed(1)} ms base, ${out.toFixed(1)} ms output, at ${a.sampleRate} Hz)`;
  },
  setScore: (n) => Module._zerla_set_score(n),
  readText: (path) => { try { return Module.FS.readFile(path, { encoding: 'utf8' }); } catch (e) { return ''; } },
  fileSize: (path) => { try { return Module.FS.stat(path).size; } catch (e) { return -1; } },
};

// Start-up.
const status = document.getElementById('status');
const bar = document.querySelector('#bar div');
function fail(text) {
  status.textContent = text;
  status.className = 'problem';
  document.getElementById('bar').hidden = true;
  hint.textContent = '';
}
if (typeof WebAssembly !== 'object') {
  fail('This browser cannot run WebAssembly, which the game needs. A current Firefox, Chrome, Edge or Safari can.');
} else {
  if (!(window.AudioContext || window.webkitAudioContext)) {
    note('This browser has no Web Audio: the game plays without sound.', true);
    hint.textContent = '';
  }
  window.Module = {
    page,
    canvas,
    arguments: page.stageFile ? ['/stage/' + page.stageFile.name] : [],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])) + '%';
    },
    preRun: [() => { page.keyPtr = 0; }],
    onRuntimeInitialized: () => {
      page.keyPtr = Module._zerla_key_state();
      document.getElementById('loading').hidden = true;
      fit();
      canvas.focus();
    },
    onExit: (code) => page.end(code),
    onAbort: (what) => { note('The game stopped: ' + what, true); page.end(1); },
  };
  fit();
  canvas.focus();
  const script = document.createElement('script');
  script.src = 'zerla.js';
  script.onerror = () => fail('The game could not be loaded. Reload the page to try again.');
  document.body.appendChild(script);
}
