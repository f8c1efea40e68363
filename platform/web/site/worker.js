// The program's thread when the page runs it in a worker: it loads the program with the
// web backend's calls carried to the page's thread as messages, and with waits that sleep
// on the input ring the page fills (the worker never sees the page's events itself).
'use strict';
importScripts('input_ring.js');

self.onmessage = (start) => {
  self.onmessage = null;
  const ring = new QuarnInputRing(start.data.buffer);
  // Calls carried to page.js, which does them as it does for a program on its own thread.
  const call = (name, args, transfer) => postMessage({ call: name, args: args }, transfer || []);
  const sent = new Map();  // path -> the version of the sound the page has the bytes of

  self.Module = {
    quarnPage: {
      blocking: true,
      audioAvailable: start.data.audioAvailable,
      frameNotesWanted: start.data.frameNotesWanted,
      nextInput: () => ring.take(),
      blockForInput: (ms) => ring.waitForInput(ms),
      block: (ms) => ring.sleep(ms),
      // While a copy to the browser's storage is under way the program must give the worker
      // its turns: it waits on timers then, and looks at the ring at least every 10 ms.
      waitForInput: (ms) => ring.pending() ? null
          : new Promise((resolve) => setTimeout(resolve, ms < 0 ? 10 : Math.min(ms, 10))),
      setTitle: (text) => call('setTitle', [text]),
      showFrame: (rows, width, height, from, to) => {
        const copy = rows.slice();
        call('showFrame', [copy, width, height, from, to], [copy.buffer]);
      },
      playSound: (path, version, read, preload) => {
        let bytes = null;
        if (sent.get(path) !== version) {
          bytes = read();
          if (!bytes) return;
          bytes = bytes.slice();
          sent.set(path, version);
        }
        call('playSound', [path, version, bytes, preload], bytes ? [bytes.buffer] : []);
      },
      beep: () => call('beep', []),
      message: (title, text, icon) => call('message', [title, text, icon]),
      stored: (busy, saved) => call('stored', [busy, saved]),
      noteFrame: (line) => call('noteFrame', [line]),
      ended: (code) => call('ended', [code]),
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    setStatus: (text) => call('setStatus', [text]),
    onRuntimeInitialized: () => call('started', []),
  };
  importScripts('quarn.js');
};
