// The keys the page hands to a program that runs in a worker: a ring of slots in memory the
// two threads share, and a word that the page's thread changes and signals for each key,
// on which the worker's thread sleeps until a key comes or its time is up.
'use strict';
class QuarnInputRing {
  // The words at the start: the signal, the count of events put in, the count taken out,
  // and one that never changes, on which a plain sleep waits.
  static SIGNAL = 0;
  static PUT = 1;
  static TAKEN = 2;
  static STILL = 3;
  static SLOTS = 64;
  static SLOT_UNITS = 256;  // UTF-16 units of an event's JSON text, its length first

  constructor(buffer) {
    this.buffer = buffer;
    this.words = new Int32Array(buffer, 0, 4);
    this.units = new Uint16Array(buffer, 16, QuarnInputRing.SLOTS * QuarnInputRing.SLOT_UNITS);
  }

  static create() {
    return new QuarnInputRing(new SharedArrayBuffer(16 + QuarnInputRing.SLOTS * QuarnInputRing.SLOT_UNITS * 2));
  }

  // The page's thread: queues `event` and wakes the worker. An event is dropped when the
  // program has left the whole ring unread (it is not reading keys) or when its text does
  // not fit a slot (no key's does).
  put(event) {
    const text = JSON.stringify(event);
    const put = Atomics.load(this.words, QuarnInputRing.PUT);
    if (text.length >= QuarnInputRing.SLOT_UNITS ||
        put - Atomics.load(this.words, QuarnInputRing.TAKEN) >= QuarnInputRing.SLOTS) return false;
    const at = (put % QuarnInputRing.SLOTS) * QuarnInputRing.SLOT_UNITS;
    this.units[at] = text.length;
    for (let i = 0; i < text.length; ++i) this.units[at + 1 + i] = text.charCodeAt(i);
    Atomics.store(this.words, QuarnInputRing.PUT, put + 1);
    Atomics.add(this.words, QuarnInputRing.SIGNAL, 1);
    Atomics.notify(this.words, QuarnInputRing.SIGNAL);
    return true;
  }

  // The worker's thread from here on.
  pending() {
    return Atomics.load(this.words, QuarnInputRing.PUT) !== Atomics.load(this.words, QuarnInputRing.TAKEN);
  }

  // The oldest event, or null.
  take() {
    const taken = Atomics.load(this.words, QuarnInputRing.TAKEN);
    if (taken === Atomics.load(this.words, QuarnInputRing.PUT)) return null;
    const at = (taken % QuarnInputRing.SLOTS) * QuarnInputRing.SLOT_UNITS;
    const length = this.units[at];
    let text = '';
    for (let i = 0; i < length; ++i) text += String.fromCharCode(this.units[at + 1 + i]);
    Atomics.store(this.words, QuarnInputRing.TAKEN, taken + 1);
    return JSON.parse(text);
  }

  // Sleeps until an event is queued or `timeout_ms` has passed (negative: no limit). The
  // signal is read before the ring, so a key put in between ends the wait at once.
  waitForInput(timeout_ms) {
    const signal = Atomics.load(this.words, QuarnInputRing.SIGNAL);
    if (this.pending()) return;
    Atomics.wait(this.words, QuarnInputRing.SIGNAL, signal, timeout_ms < 0 ? Infinity : timeout_ms);
  }

  sleep(ms) {
    if (ms > 0) Atomics.wait(this.words, QuarnInputRing.STILL, 0, ms);
  }
}
