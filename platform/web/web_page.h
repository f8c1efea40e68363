// What the web backend asks of the page it runs in: the canvas, the keyboard queue, the
// browser's clocks and timers, Web Audio and the browser's persistent storage. The program
// runs either on the page's main thread or in a worker of its own; the page's scripts
// (site/page.js, site/worker.js) give both the same calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/web/web_keys.h"

namespace quarn::platform::web::page {

// Input the page has queued since it was last asked, oldest first.
struct Input {
    enum class Kind { Key, DoubleClick } kind = Kind::Key;
    KeyboardInput key;  // Kind::Key
};
std::optional<Input> next_input();

// Comes back when input has come or `timeout_ms` (fractions count) has passed (negative:
// only when input comes); at once when input is already queued. On the main thread the
// browser has its turn meanwhile (painting, timers, input); in a worker the thread sleeps.
void wait_for_input(double timeout_ms);
// Waits `ms` milliseconds (fractions count), input or not, as wait_for_input does.
void sleep(double ms);
// Gives the browser its turn and comes back as soon as it has had it: what a frame shown
// during long work needs to be painted. Nothing to do in a worker, whose frames the page
// paints on its own thread.
void yield();

// The page's clocks: milliseconds since the page was opened, and the local date and time.
double now_ms();
LocalTime local_time();

void set_title(const std::string& utf8);
// Puts `width` x `height` RGBA pixels on the canvas, of which only rows `from_row` to
// `to_row` (not included) have changed since the last frame of that size.
void show_frame(const std::uint8_t* rgba, int width, int height, int from_row, int to_row);

// Whether the browser has Web Audio; a context that the page has not yet been clicked for
// is silent, as browsers require.
bool audio_available();
// Decodes the wave file at `path` (the same file while its size and time are the same)
// once, and plays it beside whatever plays; `preload` only decodes it.
void play_sound(const std::string& path, std::uint64_t size, std::int64_t modified_ns, bool preload);
void beep();

// A message for the player, on the page and in the browser's console.
void message(const std::string& title_utf8, const std::string& text_utf8, MessageIcon icon);

// Mounts the browser's persistent storage at `folder` and loads what it keeps there.
void mount_storage(const std::string& folder);
// Copies the changes under the mounted folder to the browser's storage, in the background.
void persist();

// Whether the page was opened for a test that reads what each frame shows (?frames in its
// address), and the line of one shown frame for it (platform/common/frame_log.h).
bool frame_notes_wanted();
void note_frame(const std::string& line);

// The program has ended with `exit_code`: the page says so.
void program_ended(int exit_code);

}  // namespace quarn::platform::web::page
