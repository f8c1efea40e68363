// The calls of the web backend into its page. Each goes to Module.quarnPage, which the
// page's own script provides: page.js when the program runs on the page's main thread,
// worker.js when it runs in a worker (the page is then cross-origin isolated). On the main
// thread a wait is asynchronous: the program's call stack is put aside (Asyncify) while the
// browser runs, so nothing blocks the page and nothing spins. In a worker a wait blocks the
// worker's thread on a shared word that the page's thread signals when input comes, so the
// page's thread sleeps until a key and the program wakes only when it asked to.
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <cmath>

namespace {

// Flags of a queued key, as page.js packs them.
constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8, kRepeat = 16;
constexpr int kKeyText = 64;  // room for the longest key name and a character

}  // namespace

// Returns -1 when nothing is queued, 0 for a key (its names and flags written out), 1 for
// a double-click.
EM_JS(int, quarn_next_input, (char* key, char* code, int size, int* flags), {
    const e = Module["quarnPage"].nextInput();
    if (!e) return -1;
    if (e.kind === "dblclick") return 1;
    stringToUTF8(e.key, key, size);
    stringToUTF8(e.code, code, size);
    HEAP32[flags >> 2] = (e.shift ? 1 : 0) | (e.ctrl ? 2 : 0) | (e.alt ? 4 : 0) | (e.meta ? 8 : 0) | (e.repeat ? 16 : 0);
    return 0;
});

// Whether a wait may block the thread: only in a worker, and only while no copy to the
// browser's storage is under way, since that copy goes on in the worker's own turns.
EM_JS(int, quarn_may_block, (), {
    const store = Module["quarnStore"];
    return Module["quarnPage"].blocking && !(store && store.busy) ? 1 : 0;
});

EM_JS(void, quarn_block_for_input, (double timeout_ms), { Module["quarnPage"].blockForInput(timeout_ms); });
EM_JS(void, quarn_block, (double ms), { Module["quarnPage"].block(ms); });

EM_ASYNC_JS(void, quarn_wait_for_input, (double timeout_ms), { await Module["quarnPage"].waitForInput(timeout_ms); });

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

EM_JS(void, quarn_set_title, (const char* title), { Module["quarnPage"].setTitle(UTF8ToString(title)); });

// Only the changed rows are handed on: the browser then paints only them again, which is
// most of the work a frame costs (a blinking prompt changes one row of text).
EM_JS(void, quarn_show_frame, (const std::uint8_t* rgba, int width, int height, int from_row, int to_row), {
    Module["quarnPage"].showFrame(HEAPU8.subarray(rgba + from_row * width * 4, rgba + to_row * width * 4), width,
                                  height, from_row, to_row);
});

EM_JS(int, quarn_audio_available, (), { return Module["quarnPage"].audioAvailable ? 1 : 0; });

// The file is read only when the page has not got this version of it yet.
EM_JS(void, quarn_play_sound, (const char* path_ptr, double size, double modified, int preload), {
    const path = UTF8ToString(path_ptr);
    const read = () => {
        try {
            return FS.readFile(path);
        } catch (e) {
            return null;
        }
    };
    Module["quarnPage"].playSound(path, size + ":" + modified, read, preload !== 0);
});

EM_JS(void, quarn_beep, (), { Module["quarnPage"].beep(); });

EM_JS(void, quarn_message, (const char* title, const char* text, int icon), {
    Module["quarnPage"].message(UTF8ToString(title), UTF8ToString(text), icon);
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

// One copy to the browser's storage at a time; a change meanwhile asks for one more. The
// page is told how many copies have been made, for a test that waits for them.
EM_JS(void, quarn_persist, (), {
    const store = Module["quarnStore"] || (Module["quarnStore"] = {busy : false, again : false, saved : 0});
    if (store.busy) {
        store.again = true;
        return;
    }
    const run = () => {
        store.busy = true;
        store.again = false;
        Module["quarnPage"].stored(true, store.saved);
        FS.syncfs(false, error => {
            store.busy = false;
            if (error) console.warn("quarn: the files could not be kept: " + error);
            else store.saved++;
            if (store.again) run();
            else Module["quarnPage"].stored(false, store.saved);
        });
    };
    run();
});

EM_JS(int, quarn_frame_notes_wanted, (), { return Module["quarnPage"].frameNotesWanted ? 1 : 0; });
EM_JS(void, quarn_note_frame, (const char* line), { Module["quarnPage"].noteFrame(UTF8ToString(line)); });

EM_JS(void, quarn_program_ended, (int code), { Module["quarnPage"].ended(code); });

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

// A browser timer counts whole milliseconds: on the main thread the last fraction is a
// turn of the page, so that a timed step of the game ends on time.
void wait_for_input(double timeout_ms) {
    if (quarn_may_block()) quarn_block_for_input(timeout_ms);
    else if (timeout_ms >= 0 && timeout_ms < 1) quarn_yield();
    else quarn_wait_for_input(timeout_ms < 0 ? -1 : std::floor(timeout_ms));
}

// On the main thread Emscripten's own sleep: a timer and no promise, the least a wake-up
// costs the page.
void sleep(double ms) {
    if (quarn_may_block()) quarn_block(ms);
    else if (ms < 1) quarn_yield();
    else emscripten_sleep(static_cast<unsigned>(ms));
}

void yield() {
    if (!quarn_may_block()) quarn_yield();
}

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
