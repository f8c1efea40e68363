// The one interface between the runtime and the machine. A backend is chosen once at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/events.h"
#include "platform/screen.h"

namespace quarn {
class CellFont;
}

namespace quarn::platform {

struct LocalTime {
    int year = 2011, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

enum class MessageIcon { Error, Warning, Information };

// A value of the small persistent settings store (the "registry").
struct RegistryValue {
    enum class Kind { String, Number };
    Kind kind = Kind::String;
    std::string text;           // CP932
    std::uint32_t number = 0;
};

// Machine-wide values are only read; the user's values are read and written.
enum class Hive { CurrentUser, LocalMachine };

// Files. Failures come back as the system error code in the numbering the runtime maps
// (2 file not found, 3 path not found, 4 too many open files, 5 access denied, 8 no
// memory, 19 write protected, 29 write fault, 30 read fault, 80 file exists, 87 invalid
// parameter, 112 disk full, 123 invalid name, 267 is a directory); 0 is success.
using FileHandle = int;
enum class FileAccess { Read, Write, ReadWrite };
enum class FileCreate {
    OpenExisting,  // fails when the file does not exist
    CreateNew,     // fails when it exists
    OpenAlways,    // opens it or creates it
    Replace,       // a new file that takes the old one's place only when it is closed whole:
                   // until then the old file stays as it was (a crash or a full disk loses nothing)
};
enum class PathKind { None, File, Directory };

// What a sound command answers. Every backend gives the same codes for the same command
// and files, except the last two, which only a backend with a sound device can meet.
enum class SoundCode : std::uint32_t {
    Ok = 0,
    UnknownCommand = 1,  // empty, or a first word other than "play"
    MissingPath = 2,     // "play" without a file
    BadArguments = 3,    // words after the file ("wait", "notify", ...), or a quote left open
    FileNotFound = 4,    // nothing, or a folder, at the path
    NotAWaveFile = 5,    // the file cannot be read, or is not a wave file of a kind we play
    NoAudioDevice = 6,   // no sound device could be opened: the program runs silently
    PlaybackFailed = 7,  // the device would not take this sound
};

struct SoundResult {
    SoundCode code = SoundCode::Ok;
    std::string text;  // the command's return text (CP932); empty for "play"
};

// A pure interface: every backend says how it does each call. The backends on a real
// machine share one way of doing the clock, files, settings and library texts
// (platform/posix/posix_platform.h); the headless backend takes the files from there too.
class Platform {
public:
    virtual ~Platform() = default;

    // Opens the main window with its title. Returns an empty string, or a short reason why
    // the window cannot be made (the runtime then reports a start-up failure).
    virtual std::string open_window(const std::string& title) = 0;

    // Events: the next pending event without blocking, or one within `timeout_us`
    // microseconds (negative: as long as it takes). Both return nothing when none came.
    virtual std::optional<Event> poll_event() = 0;
    virtual std::optional<Event> wait_event(std::int64_t timeout_us) = 0;
    // Blocks until an event is waiting for poll_event, or `timeout_us` microseconds pass;
    // takes nothing. True when one may be waiting: a backend may also wake for something
    // that polls as nothing (or at once, where waking costs nothing), so a caller polls and,
    // finding nothing, waits again. An idle loop waits here instead of polling every tick.
    virtual bool wait_input(std::int64_t timeout_us) = 0;

    // Show the screen. `urgent` is set right before the program sleeps or blocks, so the
    // player sees every step it drew; otherwise a backend may skip frames (at most one a
    // display refresh is useful).
    virtual void present(const ScreenImage& screen, bool urgent) = 0;

    // The glyphs the runtime paints the window's surface with, for as long as the platform
    // lives; none where no picture is ever shown (the runtime then keeps no surface).
    virtual const CellFont* cell_font() = 0;

    // Clock: the local date and time, a monotonic count of microseconds, and a sleep that
    // handles no events.
    virtual LocalTime local_time() = 0;
    virtual std::uint64_t monotonic_us() = 0;
    virtual void sleep_ms(std::uint32_t ms) = 0;
    // The same to the microsecond, for a wait that must end on a tick counted from a moment
    // between two milliseconds.
    virtual void sleep_us(std::uint64_t us) = 0;

    // The system's default beep (a full key buffer).
    virtual void beep() = 0;

    // A message box with the given title and CP932 text; stderr where there is no window.
    virtual void message_box(const std::string& title_cp932, const std::string& text_cp932,
                             MessageIcon icon) = 0;

    // Sends one sound command (CP932). The one command is "play PATH" (the word in any
    // letter case; PATH relative to the current folder, "\" or "/" separators, in double
    // quotes when it holds blanks): it starts the wave file playing and returns at once, a
    // sound still playing going on beside it. Failures are only answered, never raised.
    // A backend without sound answers a valid play with NoAudioDevice.
    virtual SoundResult sound_command(const std::string& command) = 0;

    // The settings store, under keys such as "Software\...\RUNTIME\ERROR" (on a real
    // machine a REGEDIT4-style text file in the user's config folder, machine-wide values
    // in /etc).
    // Failures read as absent and writes report false; callers ignore both.
    virtual std::optional<RegistryValue> registry_read(Hive hive, const std::string& key, const std::string& name) = 0;
    virtual bool registry_write(const std::string& key, const std::string& name, const RegistryValue& value) = 0;

    virtual std::uint32_t file_open(const std::string& path, FileAccess access, FileCreate create,
                                    FileHandle& handle) = 0;
    virtual std::uint32_t file_read(FileHandle handle, void* buffer, std::size_t size, std::size_t& got) = 0;
    virtual std::uint32_t file_write(FileHandle handle, const void* buffer, std::size_t size) = 0;
    virtual std::uint32_t file_seek(FileHandle handle, std::uint64_t position) = 0;
    virtual std::uint32_t file_size(FileHandle handle, std::uint64_t& size) = 0;
    // Closes the handle; a Replace file then takes its place, unless a write to it failed,
    // in which case it is dropped and the old file stays.
    virtual std::uint32_t file_close(FileHandle handle) = 0;
    // Moves the file at `path` out of the way of a Replace that would destroy it: renamed to
    // `path.damaged` in its folder (`.damaged.2`, `.3`, ... when that name is taken), and
    // said once on stderr. `moved_to` is the new path, empty when nothing was there.
    virtual std::uint32_t file_set_aside(const std::string& path, std::string& moved_to) = 0;
    // The path made absolute against the current folder ("\" separators read as "/").
    virtual std::string full_path(const std::string& path) = 0;
    // What is at `path`, looked up once: only a regular file (or a link to one) is a File;
    // a FIFO, device or socket is None, as the program cannot read one as a file.
    virtual PathKind path_kind(const std::string& path) = 0;

    // Loads the error-message library at `library_path`, asks it for the text of error
    // `number` and unloads it again. Nothing when the library, its entry or a text is missing.
    virtual std::optional<std::string> library_message(const std::string& library_path, int number) = 0;
};

}  // namespace quarn::platform
