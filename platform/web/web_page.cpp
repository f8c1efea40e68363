// The calls of the web backend into its page, written in the page's JavaScript. Waits are
// asynchronous on the page: the program's call stack is put aside (Asyncify) while the
// browser runs, so nothing blocks the page and nothing spins.
#include "platform/web/web_page.h"

#include <emscripten.h>

namespace {

// Flags of a queued key, as page.js packs them.
constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8, kRepeat = 16;
constexpr int kKeyText = 64;  // room for the longest key name and a character

}  // namespace

// Returns -1 when nothing is queued, 0 for a key (its names and flags written out), 1 for
// a double-click.
EM_JS(int, quarn_next_input, (char* key, char* code, int size, int* flags), {
    const input = Module["quarnInput"];
    if (!input || input.events.length === 0) return -1;
    const e = input.events.shift();
    if (e.kind === "dblclick") return 1;
    stringToUTF8(e.key, key, size);
    stringToUTF8(e.code, code, size);
    HEAP32[flags >> 2] = (e.shift ? 1 : 0) | (e.ctrl ? 2 : 0) | (e.alt ? 4 : 0) | (e.meta ? 8 : 0) | (e.repeat ? 16 : 0);
    return 0;
});

EM_ASYNC_JS(void, quarn_wait_for_input, (double timeout_ms), {
    const input = Module["quarnInput"];
    if (input.events.length > 0) return;
    await new Promise(resolve => {
        let timer = null;
        const done = () => {
            if (timer !== null) clearTimeout(timer);
            input.waker = null;
            resolve();
        };
        input.waker = done;
        if (timeout_ms >= 0) timer = setTimeout(done, timeout_ms);
    });
});

// A message through a channel comes back as the next task, without the few milliseconds a
// timer of 0 is held back by when timers are nested.
EM_ASYNC_JS(void, quarn_yield, (), {
    await new Promise(resolve => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
    });
});

EM_JS(double, quarn_now_ms, (), { return performance.now(); });

EM_JS(void, quarn_local_time, (int* out), {
    const d = new Date();
    const values = [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds(),
                    d.getMilliseconds()];
    for (let i = 0; i < values.length; ++i) HEAP32[(out >> 2) + i] = values[i];
});

EM_JS(void, quarn_set_title, (const char* title), { document.title = UTF8ToString(title); });

// Only the changed rows are put: the browser then paints only them again, which is most
// of the work a frame costs (a blinking prompt changes one row of text).
EM_JS(void, quarn_show_frame, (const std::uint8_t* rgba, int width, int height, int from_row, int to_row), {
    const canvas = Module["canvas"];
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        Module["quarnImage"] = null;
        if (Module["quarnLayout"]) Module["quarnLayout"]();
    }
    const context = canvas.getContext("2d");
    let image = Module["quarnImage"];
    if (!image) {
        image = Module["quarnImage"] = context.createImageData(width, height);
        from_row = 0;
        to_row = height;
    }
    const from = from_row * width * 4, to = to_row * width * 4;
    image.data.set(HEAPU8.subarray(rgba + from, rgba + to), from);
    context.putImageData(image, 0, 0, 0, from_row, width, to_row - from_row);
    Module["quarnFrames"] = (Module["quarnFrames"] || 0) + 1;
});

EM_JS(int, quarn_audio_available, (), {
    const audio = Module["quarnAudio"];
    return audio && audio.context ? 1 : 0;
});

EM_JS(void, quarn_play_sound, (const char* path_ptr, double size, double modified, int preload), {
    const audio = Module["quarnAudio"];
    if (!audio || !audio.context) return;
    const path = UTF8ToString(path_ptr);
    const version = size + ":" + modified;
    let sound = audio.sounds.get(path);
    if (!sound || sound.version !== version) {
        let bytes;
        try {
            bytes = FS.readFile(path);
        } catch (e) {
            return;
        }
        sound = {version : version, buffer : null};
        sound.decoded = audio.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
                            .then(buffer => { sound.buffer = buffer; }, error => console.warn("quarn: " + path + ": " + error));
        audio.sounds.set(path, sound);
    }
    if (preload || audio.context.state !== "running") return;
    const start = () => {
        if (!sound.buffer) return;
        const source = audio.context.createBufferSource();
        source.buffer = sound.buffer;
        source.connect(audio.context.destination);
        // As many sounds at once as the window plays; a new one beyond stops the oldest.
        audio.playing = audio.playing.filter(s => !s.ended);
        if (audio.playing.length >= 16) audio.playing.shift().stop();
        source.onended = () => { source.ended = true; };
        audio.playing.push(source);
        source.start();
    };
    if (sound.buffer) start(); else sound.decoded.then(start);
});

EM_JS(void, quarn_beep, (), {
    const audio = Module["quarnAudio"];
    if (!audio || !audio.context || audio.context.state !== "running") return;
    const oscillator = audio.context.createOscillator();
    const gain = audio.context.createGain();
    oscillator.frequency.value = 880;
    gain.gain.value = 0.1;
    oscillator.connect(gain).connect(audio.context.destination);
    oscillator.start();
    oscillator.stop(audio.context.currentTime + 0.1);
});

EM_JS(void, quarn_message, (const char* title, const char* text, int icon), {
    Module["quarnMessage"](UTF8ToString(title), UTF8ToString(text), icon);
});

EM_ASYNC_JS(void, quarn_mount_storage, (const char* folder_ptr), {
    const folder = UTF8ToString(folder_ptr);
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
    await new Promise(resolve => FS.syncfs(true, error => {
        if (error) console.warn("quarn: the saved files could not be read: " + error);
        resolve();
    }));
});

// One copy to the browser's storage at a time; a change meanwhile asks for one more.
// quarnStore.saved counts the copies made, for a page (or a test) that waits for them.
EM_JS(void, quarn_persist, (), {
    const store = Module["quarnStore"] || (Module["quarnStore"] = {busy : false, again : false, saved : 0});
    if (store.busy) {
        store.again = true;
        return;
    }
    const run = () => {
        store.busy = true;
        store.again = false;
        FS.syncfs(false, error => {
            store.busy = false;
            if (error) console.warn("quarn: the files could not be kept: " + error);
            else store.saved++;
            if (store.again) run();
        });
    };
    run();
});

EM_JS(int, quarn_frame_notes_wanted, (), { return new URLSearchParams(location.search).has("frames") ? 1 : 0; });

// The last lines, newest last, for a test to read.
EM_JS(void, quarn_note_frame, (const char* line), {
    const notes = Module["quarnFrameNotes"] || (Module["quarnFrameNotes"] = []);
    notes.push(UTF8ToString(line));
    if (notes.length > 200) notes.shift();
});

EM_JS(void, quarn_program_ended, (int code), { Module["quarnEnded"](code); });

namespace quarn::platform::web::page {

std::optional<Input> next_input() {
    char key[kKeyText];
    char code[kKeyText];
    int flags = 0;
    const int kind = quarn_next_input(key, code, kKeyText, &flags);
    if (kind < 0) return std::nullopt;
    Input input;
    if (kind == 1) {
        input.kind = Input::Kind::DoubleClick;
        return input;
    }
    input.key = KeyboardInput{key, code, (flags & kShift) != 0, (flags & kCtrl) != 0,
                              (flags & kAlt) != 0, (flags & kMeta) != 0, (flags & kRepeat) != 0};
    return input;
}

void wait_for_input(double timeout_ms) { quarn_wait_for_input(timeout_ms); }
// Emscripten's own sleep: a timer and no promise, the least a wake-up costs the page.
void sleep(double ms) { emscripten_sleep(static_cast<unsigned>(ms)); }
void yield() { quarn_yield(); }

double now_ms() { return quarn_now_ms(); }

LocalTime local_time() {
    int v[7] = {};
    quarn_local_time(v);
    return LocalTime{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

void set_title(const std::string& utf8) { quarn_set_title(utf8.c_str()); }
void show_frame(const std::uint8_t* rgba, int width, int height, int from_row, int to_row) {
    quarn_show_frame(rgba, width, height, from_row, to_row);
}

bool audio_available() { return quarn_audio_available() != 0; }
void play_sound(const std::string& path, std::uint64_t size, std::int64_t modified_ns, bool preload) {
    quarn_play_sound(path.c_str(), static_cast<double>(size), static_cast<double>(modified_ns), preload ? 1 : 0);
}
void beep() { quarn_beep(); }

void message(const std::string& title_utf8, const std::string& text_utf8, MessageIcon icon) {
    quarn_message(title_utf8.c_str(), text_utf8.c_str(), static_cast<int>(icon));
}

void mount_storage(const std::string& folder) { quarn_mount_storage(folder.c_str()); }
void persist() { quarn_persist(); }
bool frame_notes_wanted() { return quarn_frame_notes_wanted() != 0; }
void note_frame(const std::string& line) { quarn_note_frame(line.c_str()); }
void program_ended(int exit_code) { quarn_program_ended(exit_code); }

}  // namespace quarn::platform::web::page
