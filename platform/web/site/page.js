// The page's side of the web backend: it queues the keys for the program, keeps the canvas
// at a whole-number scale, plays sound through Web Audio once the page has been clicked,
// and shows the program's messages. The program runs in a worker of its own when the page
// is cross-origin isolated (its waits then sleep on memory shared with this thread, which
// itself sleeps between keys); elsewhere it runs on this thread, its waits made
// asynchronous. Either way it calls the functions of `host` below, and what the page shows
// and keeps is in window.quarnPage, where tests read it.
'use strict';
(function () {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const params = new URLSearchParams(location.search);

  // Web Audio: one context, silent until the page has been clicked or typed into (browsers
  // allow sound only then); the decoded sounds by path; the sources that play.
  const audio = { context: null, sounds: new Map(), playing: [] };
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (AudioContextClass) {
    try { audio.context = new AudioContextClass(); } catch (e) { audio.context = null; }
  }
  const soundNote = document.getElementById('sound');
  const showSound = () => {
    if (!audio.context) soundNote.textContent = 'sound: this browser has no Web Audio';
    else if (audio.context.state === 'running') soundNote.textContent = 'sound: on (menu 6 switches it)';
  };
  const unlock = () => {
    if (audio.context && audio.context.state === 'suspended') audio.context.resume().then(showSound, () => {});
  };
  if (audio.context) audio.context.onstatechange = showSound;
  showSound();

  const page = window.quarnPage = {
    canvas: canvas,
    audio: audio,
    mode: '',             // 'worker' or 'main thread': where the program runs
    frames: 0,            // frames put on the canvas
    frameNotes: [],       // with ?frames in the address: the last frames' lines, newest last
    store: { busy: false, saved: 0 },  // copies of the player's files to the browser's storage
    errors: [],           // what stopped a program in a worker
  };

  // The largest whole-number scale that fits, at least 1, so every pixel stays crisp.
  function layout() {
    const width = stage.clientWidth, height = stage.clientHeight;
    const scale = Math.max(1, Math.floor(Math.min(width / canvas.width, height / canvas.height)));
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  layout();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }
  document.getElementById('fullscreen').addEventListener('click', (e) => { toggleFullscreen(); e.target.blur(); });

  const message = document.getElementById('message');
  document.getElementById('message-close').addEventListener('click', () => { message.hidden = true; canvas.focus(); });

  function showStatus(text) {
    status.textContent = text;
    status.hidden = false;
    status.style.top = '8px';
  }

  // What the program asks of the page, wherever it runs.
  let image = null;
  const host = {
    setTitle: (text) => { document.title = text; },

    // `rows` are the RGBA pixels of rows `from` to `to` (not included) of a width x height
    // frame; the rest is as last shown.
    showFrame: (rows, width, height, from, to) => {
      const context = canvas.getContext('2d');
      if (canvas.width !== width || canvas.height !== height || !image) {
        canvas.width = width;
        canvas.height = height;
        image = context.createImageData(width, height);
        layout();
      }
      image.data.set(rows, from * width * 4);
      context.putImageData(image, 0, 0, 0, from, width, to - from);
      page.frames++;
    },

    // Decodes the sound at `path` once per `version` (read() gives its bytes, or null when
    // it cannot be read) and plays it beside whatever plays; `preload` only decodes it.
    playSound: (path, version, read, preload) => {
      if (!audio.context) return;
      let sound = audio.sounds.get(path);
      if (!sound || sound.version !== version) {
        const bytes = read();
        if (!bytes) return;
        sound = { version: version, buffer: null };
        sound.decoded = audio.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
          .then((buffer) => { sound.buffer = buffer; }, (error) => console.warn('quarn: ' + path + ': ' + error));
        audio.sounds.set(path, sound);
      }
      if (preload || audio.context.state !== 'running') return;
      const start = () => {
        if (!sound.buffer) return;
        const source = audio.context.createBufferSource();
        source.buffer = sound.buffer;
        source.connect(audio.context.destination);
        // As many sounds at once as the window plays; a new one beyond stops the oldest.
        audio.playing = audio.playing.filter((s) => !s.ended);
        if (audio.playing.length >= 16) audio.playing.shift().stop();
        source.onended = () => { source.ended = true; };
        audio.playing.push(source);
        source.start();
      };
      if (sound.buffer) start(); else sound.decoded.then(start);
    },

    beep: () => {
      if (!audio.context || audio.context.state !== 'running') return;
      const oscillator = audio.context.createOscillator();
      const gain = audio.context.createGain();
      oscillator.frequency.value = 880;
      gain.gain.value = 0.1;
      oscillator.connect(gain).connect(audio.context.destination);
      oscillator.start();
      oscillator.stop(audio.context.currentTime + 0.1);
    },

    message: (title, text, icon) => {
      (icon === 0 ? console.error : console.warn)(title + ': ' + text);
      document.getElementById('message-title').textContent = title;
      document.getElementById('message-text').textContent = text;
      message.hidden = false;
    },

    stored: (busy, saved) => { page.store.busy = busy; page.store.saved = saved; },

    noteFrame: (line) => {
      page.frameNotes.push(line);
      if (page.frameNotes.length > 200) page.frameNotes.shift();
    },

    ended: (code) => {
      showStatus(code === 0 ? 'The game has ended. Reload the page to play again.'
                            : 'The game has stopped (' + code + '). Reload the page to start it again.');
    },

    setStatus: (text) => { if (text) status.textContent = text; },
    started: () => { status.hidden = true; canvas.focus(); },
  };

  // Keys the browser keeps: reload, developer tools, closing and zooming.
  function forTheBrowser(e) {
    if (e.metaKey || e.key === 'F5' || e.key === 'F12') return true;
    if (e.ctrlKey && !e.altKey && /^[rwtnl0=+\-]$/i.test(e.key)) return true;
    return e.ctrlKey && e.shiftKey && /^[ijc]$/i.test(e.key);
  }

  // Hands a key or a double-click to the program; set by the way it runs.
  let queue = () => {};
  window.addEventListener('keydown', (e) => {
    unlock();
    if (forTheBrowser(e)) return;
    e.preventDefault();
    // Fullscreen is granted only while the key is being handled, so it is done here; the
    // program leaves the key alone.
    if (!e.repeat && (e.key === 'F11' || (e.altKey && e.key === 'Enter'))) toggleFullscreen();
    queue({ kind: 'key', key: e.key, code: e.code, shift: e.shiftKey, ctrl: e.ctrlKey,
            alt: e.altKey, meta: e.metaKey, repeat: e.repeat });
  });
  window.addEventListener('pointerdown', unlock);
  canvas.addEventListener('dblclick', () => queue({ kind: 'dblclick' }));

  const common = { audioAvailable: !!audio.context, frameNotesWanted: params.has('frames') };

  // In a worker: shared memory needs a cross-origin isolated page (the host sends
  // Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp).
  function runInWorker() {
    if (!window.crossOriginIsolated || typeof SharedArrayBuffer !== 'function' || typeof Worker !== 'function') return false;
    let worker;
    try { worker = new Worker('worker.js'); } catch (e) { return false; }
    const ring = QuarnInputRing.create();
    queue = (event) => ring.put(event);
    worker.onmessage = (e) => {
      const { call, args } = e.data;
      if (call === 'playSound') {
        const bytes = args[2];
        host.playSound(args[0], args[1], () => bytes, args[3]);
      } else {
        host[call](...args);
      }
    };
    worker.onerror = (e) => {
      page.errors.push(e.message);
      console.error('quarn: ' + e.message);
      showStatus('The game has stopped (' + e.message + '). Reload the page to start it again.');
    };
    worker.postMessage(Object.assign({ buffer: ring.buffer }, common));
    page.mode = 'worker';
    return true;
  }

  // On this thread: the program's waits are promises that a key or a timer ends.
  function runHere() {
    const events = [];
    let waker = null;
    queue = (event) => {
      events.push(event);
      if (waker) waker();
    };
    window.Module = {
      quarnPage: Object.assign({
        blocking: false,
        nextInput: () => events.shift() || null,
        waitForInput: (timeout_ms) => events.length > 0 ? null : new Promise((resolve) => {
          let timer = null;
          waker = () => {
            if (timer !== null) clearTimeout(timer);
            waker = null;
            resolve();
          };
          if (timeout_ms >= 0) timer = setTimeout(waker, timeout_ms);
        }),
      }, common, host),
      canvas: canvas,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      setStatus: host.setStatus,
      onRuntimeInitialized: host.started,
    };
    const script = document.createElement('script');
    script.src = 'quarn.js';
    document.body.appendChild(script);
    page.mode = 'main thread';
  }

  if (!runInWorker()) runHere();
})();
