// The page's side of the web backend: it queues the keys for the program, keeps the canvas
// at a whole-number scale, plays sound through Web Audio once the page has been clicked,
// and shows the program's messages. The program reads this state through Module.
'use strict';
(function () {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');

  // Keys and double-clicks for the program, oldest first; `waker` ends its wait.
  const input = { events: [], waker: null };
  const wake = () => { if (input.waker) input.waker(); };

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

  // Keys the browser keeps: reload, developer tools, closing and zooming.
  function forTheBrowser(e) {
    if (e.metaKey || e.key === 'F5' || e.key === 'F12') return true;
    if (e.ctrlKey && !e.altKey && /^[rwtnl0=+\-]$/i.test(e.key)) return true;
    return e.ctrlKey && e.shiftKey && /^[ijc]$/i.test(e.key);
  }

  window.addEventListener('keydown', (e) => {
    unlock();
    if (forTheBrowser(e)) return;
    e.preventDefault();
    // Fullscreen is granted only while the key is being handled, so it is done here; the
    // program leaves the key alone.
    if (!e.repeat && (e.key === 'F11' || (e.altKey && e.key === 'Enter'))) toggleFullscreen();
    input.events.push({ kind: 'key', key: e.key, code: e.code, shift: e.shiftKey, ctrl: e.ctrlKey,
                        alt: e.altKey, meta: e.metaKey, repeat: e.repeat });
    wake();
  });
  window.addEventListener('pointerdown', unlock);
  canvas.addEventListener('dblclick', () => { input.events.push({ kind: 'dblclick' }); wake(); });

  const message = document.getElementById('message');
  document.getElementById('message-close').addEventListener('click', () => { message.hidden = true; canvas.focus(); });

  window.Module = {
    canvas: canvas,
    quarnInput: input,
    quarnAudio: audio,
    quarnLayout: layout,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    setStatus: (text) => { if (text) status.textContent = text; },
    onRuntimeInitialized: () => { status.hidden = true; canvas.focus(); },
    quarnMessage: (title, text, icon) => {
      (icon === 0 ? console.error : console.warn)(title + ': ' + text);
      document.getElementById('message-title').textContent = title;
      document.getElementById('message-text').textContent = text;
      message.hidden = false;
    },
    quarnEnded: (code) => {
      status.textContent = code === 0 ? 'The game has ended. Reload the page to play again.'
                                      : 'The game has stopped (' + code + '). Reload the page to start it again.';
      status.hidden = false;
      status.style.top = '8px';
    },
  };
})();
