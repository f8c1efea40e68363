// The replaying platform: the program's calls answered from the recording, in order, with
// a stop as soon as the program or this machine's files go another way.
#include "platform/replay/replaying_platform.h"

#include <sstream>
#include <utility>

#include "platform/common/screen_text.h"
#include "platform/replay/player_files.h"

namespace quarn::platform::replay {
namespace {

// The error code file_open answers, without asking the inner platform, when the program opens with
// OpenExisting a player's file that the recording found missing and the play has not made yet.
constexpr std::uint32_t kFileNotFound = 2;

// All three fields must agree, so a registry write of the same kind and text but another number
// counts as another call.
bool same_value(const RegistryValue& a, const RegistryValue& b) {
    return a.kind == b.kind && a.text == b.text && a.number == b.number;
}

// Whether `recorded` is the call the program asks for now: the same kind, with the same question.
bool same_question(const Call& recorded, const Call& asked) {
    if (recorded.kind != asked.kind) return false;
    switch (asked.kind) {
    case CallKind::Wait:
    case CallKind::Ready:
    case CallKind::Sleep:
    case CallKind::SleepUs:
    // For these kinds the timeout, duration or read size is part of the question: a
    // wait_event(1000) against a recorded wait_event(-1) stops the replay.
    case CallKind::Read: return recorded.asked == asked.asked;
    case CallKind::Sound:
    case CallKind::Kind:
    case CallKind::Aside: return recorded.text == asked.text;
    case CallKind::RegistryRead:
        return recorded.hive == asked.hive && recorded.text == asked.text && recorded.name == asked.name;
    case CallKind::RegistryWrite:
        return recorded.text == asked.text && recorded.name == asked.name && same_value(recorded.written, asked.written);
    case CallKind::Message: return recorded.text == asked.text && recorded.asked == asked.asked;
    case CallKind::Open:
        return recorded.text == asked.text && recorded.access == asked.access && recorded.create == asked.create;
    case CallKind::Poll:
    case CallKind::Clock:
    case CallKind::Time:
    // These calls carry no question, so only their place in the order is checked.
    case CallKind::Size: return true;
    }
    return false;
}

// Only the kind is set; callers fill in the fields that same_question compares for that kind.
Call question(CallKind kind) {
    Call c;
    c.kind = kind;
    return c;
}

bool ends_replay(const std::optional<Event>& event) {
    // Only a close or a Char event whose byte is 3 ends the replay; any other viewer event is
    // dropped.
    return event && (event->type == EventType::Close || (event->type == EventType::Char && event->byte == 3));
}

// The first row where two screens' texts differ, for a message.
std::string first_difference(const std::string& recorded, const std::string& here) {
    std::istringstream a(recorded), b(here);
    std::string x, y;
    // The texts are compared line by line, and the shorter one reads as empty rows past its end:
    // recorded "A\nB" against here "A" matches row 0, then gives row 1 is "", recorded "B".
    for (int row = 0;; ++row) {
        const bool more_a = static_cast<bool>(std::getline(a, x));
        const bool more_b = static_cast<bool>(std::getline(b, y));
        // Both texts ended with no differing row.
        if (!more_a && !more_b) return "";
        if (!more_a) x.clear();
        if (!more_b) y.clear();
        if (x != y) return "row " + std::to_string(row) + " is \"" + y + "\", recorded \"" + x + "\"";
    }
}

}  // namespace

ReplayingPlatform::ReplayingPlatform(Recording recording, Platform& inner, ReplayOptions options)
    : recording_(std::move(recording)), inner_(inner), options_(options) {
    // Every snapshot not present at recording time starts out missing, whatever the inner
    // platform's folders hold.
    for (const FileSnapshot& f : recording_.files)
        if (!f.present) missing_.insert(f.name);
    // pace measures recorded times from this reading, so real-speed timing starts when the replay
    // is constructed.
    start_us_ = inner_.monotonic_us();
}

const Call* ReplayingPlatform::next(const Call& asked) {
    // Once over, every call gets nullptr, and its method falls back to the inner platform or a
    // close.
    if (over_) return nullptr;
    if (next_ >= recording_.calls.size()) {
        ran_out();
        return nullptr;
    }
    const Call& recorded = recording_.calls[next_];
    // A mismatch throws through stop, so a caller never receives a recorded call of another kind.
    if (!same_question(recorded, asked)) {
        stop("the replay went another way than the recording at call " + std::to_string(next_ + 1) + " of " +
             std::to_string(recording_.calls.size()) + ": the program asks for " + describe(asked) +
             ", the recording holds " + describe(recorded));
    }
    // next_ is not moved here: the caller calls advance() only after its own checks pass. Messages
    // from differs and stop therefore name the call that failed.
    return &recorded;
}

void ReplayingPlatform::advance() {
    ++next_;
    // Each recorded run of empty polls counts its repeats afresh.
    polls_taken_ = 0;
}

void ReplayingPlatform::stop(const std::string& why) {
    // Setting over_ before the throw makes later calls answer without the recording, so the
    // program can run to its end.
    stopped_ = over_ = true;
    // monotonic_us continues from this instant once over.
    over_at_us_ = inner_.monotonic_us();
    throw ReplayStopped{why};
}

void ReplayingPlatform::differs(const std::string& file, const std::string& what, std::uint64_t recorded,
                                std::uint64_t here) {
    // The message gives this machine's value first, then the recorded one.
    stop("this machine's files differ from the recording's at call " + std::to_string(next_ + 1) + ": " + file +
         ": " + what + " " + std::to_string(here) + " here, " + std::to_string(recorded) +
         " when recorded (the stages or the player's files are not those the play was recorded with)");
}

void ReplayingPlatform::ran_out() {
    ran_out_ = over_ = true;
    over_at_us_ = inner_.monotonic_us();
    // When headless, the program's later calls are answered at once from the inner platform or
    // with closes.
    if (!options_.real_speed) return;
    // A recording that ends while the program still runs (a bot's play up to its win): its
    // last screen stays until the viewer closes the window.
    if (showing_) inner_.present(*showing_, true);
    // Blocks until the viewer closes the window; other events are ignored.
    while (!ends_replay(inner_.wait_event(-1))) {
    }
}

void ReplayingPlatform::take_viewer_event(const std::optional<Event>& event) {
    // The viewer's keys are not the play's; only a close (or Ctrl+C) ends the replay early.
    if (!ends_replay(event) || over_) return;
    // The next call from the program finds the replay over and gets a close.
    closed_by_viewer_ = over_ = true;
    over_at_us_ = inner_.monotonic_us();
}

void ReplayingPlatform::pace(std::uint64_t at_us) {
    if (!options_.real_speed) return;
    // Stops early if the viewer closes the window while waiting.
    while (!over_) {
        const std::uint64_t now = inner_.monotonic_us() - start_us_;
        if (now >= at_us) {
            // On time: only what the window has for us, without waiting.
            auto event = inner_.poll_event();
            if (!event) return;
            take_viewer_event(event);
            continue;
        }
        // Sleeps in the inner event wait for the time left. With at_us 300,000 and now 100,000 it
        // waits up to 200,000 µs, and any event that arrives is handed to take_viewer_event.
        take_viewer_event(inner_.wait_event(static_cast<std::int64_t>(at_us - now)));
    }
}


std::optional<Event> ReplayingPlatform::poll_event() {
    const Call* c = next(question(CallKind::Poll));
    if (!c) return over_event();
    // An empty poll entry stands for a run of repeat empty polls. With repeat 3, three polls
    // return nothing, and only the third moves on to the next recorded call.
    if (!c->event) {
        // The viewer's window is drained so a close can end the replay even while the program only
        // polls.
        if (options_.real_speed) take_viewer_event(inner_.poll_event());
        if (++polls_taken_ >= c->repeat) advance();
        return std::nullopt;
    }
    pace(c->at_us);
    const std::optional<Event> event = c->event;
    advance();
    // If the viewer closed the window during pace, the program gets a close instead of the
    // recorded event.
    return closed_by_viewer_ ? over_event() : event;
}

std::optional<Event> ReplayingPlatform::wait_event(std::int64_t timeout_us) {
    Call asked = question(CallKind::Wait);
    asked.asked = timeout_us;
    const Call* c = next(asked);
    if (!c) return over_event();
    pace(c->at_us);
    const std::optional<Event> event = c->event;
    advance();
    return closed_by_viewer_ ? over_event() : event;
}

bool ReplayingPlatform::wait_input(std::int64_t timeout_us) {
    Call asked = question(CallKind::Ready);
    asked.asked = timeout_us;
    const Call* c = next(asked);
    // Over: what the program polls next is the close.
    if (!c) return true;
    pace(c->at_us);
    const bool ready = c->value != 0;
    advance();
    // A close by the viewer reads as ready, so the program goes on to poll and receives the close.
    return ready || closed_by_viewer_;
}

void ReplayingPlatform::present(const ScreenImage& screen, bool urgent) {
    // Screens are always shown and are not matched against the recording.
    inner_.present(screen, urgent);
    // This points to the program's own screen, which ran_out shows again while waiting for the
    // viewer.
    showing_ = &screen;
    // Nothing is kept after the recording ran out. A screen whose version equals the one last kept
    // is not copied again.
    if (ran_out_ || (shown_ && screen.version == last_version_)) return;
    if (options_.keep_pixels) {
        last_screen_ = screen;
    } else {
        last_screen_.columns = screen.columns;
        last_screen_.rows = screen.rows;
        last_screen_.cells = screen.cells;
    }
    last_version_ = screen.version;
    shown_ = true;
}

LocalTime ReplayingPlatform::local_time() {
    const Call* c = next(question(CallKind::Time));
    // Once over, the time comes from the inner platform.
    if (!c) return inner_.local_time();
    const LocalTime t = c->time;
    advance();
    return t;
}

std::uint64_t ReplayingPlatform::monotonic_us() {
    const Call* c = next(question(CallKind::Clock));
    // Once over, the clock goes on from the last reading, never back.
    if (!c) return last_clock_ + (inner_.monotonic_us() - over_at_us_);
    // Recorded readings are taken relative to origin_us and clamped at zero: 7,300,000 with an
    // origin of 7,000,000 is paced to 300,000 µs after the start.
    pace(c->value > recording_.origin_us ? c->value - recording_.origin_us : 0);
    last_clock_ = c->value;
    advance();
    return last_clock_;
}

void ReplayingPlatform::sleep_ms(std::uint32_t ms) { sleep(CallKind::Sleep, ms); }
void ReplayingPlatform::sleep_us(std::uint64_t us) { sleep(CallKind::SleepUs, static_cast<std::int64_t>(us)); }

void ReplayingPlatform::sleep(CallKind kind, std::int64_t amount) {
    Call asked = question(kind);
    asked.asked = amount;
    const Call* c = next(asked);
    if (!c) return;  // the program is about to end: no need to wait
    // The inner platform's sleep is never called; at real speed the wait happens only inside pace.
    pace(c->at_us);
    advance();
}

SoundResult ReplayingPlatform::sound_command(const std::string& command) {
    Call asked = question(CallKind::Sound);
    asked.text = command;
    const Call* c = next(asked);
    // Heard where there is someone to hear it; answered as it was answered in the play.
    const bool play = options_.real_speed || !c;
    // When headless, the inner platform plays nothing while a recorded answer exists.
    SoundResult here = play ? inner_.sound_command(command) : SoundResult{};
    if (!c) return here;
    // The program gets the recorded result even if this machine's sound device answered otherwise.
    SoundResult answer = c->sound;
    advance();
    return answer;
}

std::optional<RegistryValue> ReplayingPlatform::registry_read(Hive hive, const std::string& key,
                                                              const std::string& name) {
    Call asked = question(CallKind::RegistryRead);
    asked.hive = hive;
    asked.text = key;
    asked.name = name;
    const Call* c = next(asked);
    // Once over, reads get no value and the inner settings store is not asked.
    if (!c) return std::nullopt;
    auto value = c->registry;
    advance();
    return value;
}

bool ReplayingPlatform::registry_write(const std::string& key, const std::string& name, const RegistryValue& value) {
    Call asked = question(CallKind::RegistryWrite);
    asked.text = key;
    asked.name = name;
    asked.written = value;
    const Call* c = next(asked);
    // A replay never writes the player's settings.
    if (!c) return false;
    const bool ok = c->value != 0;
    advance();
    return ok;
}

std::optional<std::string> ReplayingPlatform::library_message(const std::string& library_path, int number) {
    Call asked = question(CallKind::Message);
    asked.text = library_path;
    asked.asked = number;
    const Call* c = next(asked);
    // Once over, the message comes from the inner platform.
    if (!c) return inner_.library_message(library_path, number);
    auto text = c->message;
    advance();
    return text;
}

std::uint32_t ReplayingPlatform::file_open(const std::string& path, FileAccess access, FileCreate create,
                                           FileHandle& handle) {
    const std::string name = names_.of(path);
    Call asked = question(CallKind::Open);
    asked.text = name;
    asked.access = access;
    asked.create = create;
    const Call* c = next(asked);
    std::uint32_t code = kFileNotFound;
    // Any create mode other than OpenExisting goes to the inner platform even for a missing file,
    // so the play can make it.
    if (!missing(name) || create != FileCreate::OpenExisting) {
        code = inner_.file_open(path, access, create, handle);
        if (code == 0) {
            handles_[handle] = name;
            // From now on the file is real here; later opens, kind queries and the end check all
            // see it.
            missing_.erase(name);
        }
    }
    if (!c) return code;
    // This machine must answer exactly as the recording did, or the replay stops.
    if (code != c->value) differs(name, "opening it answers error", c->value, code);
    advance();
    return code;
}

std::uint32_t ReplayingPlatform::file_read(FileHandle handle, void* buffer, std::size_t size, std::size_t& got) {
    Call asked = question(CallKind::Read);
    asked.asked = static_cast<std::int64_t>(size);
    const Call* c = next(asked);
    // The inner read always happens, so the buffer holds this machine's bytes before they are
    // checked.
    const std::uint32_t code = inner_.file_read(handle, buffer, size, got);
    if (!c) return code;
    auto it = handles_.find(handle);
    const std::string name = it != handles_.end() ? it->second : "a file";
    if (code != c->value) differs(name, "reading it answers error", c->value, code);
    if (got != c->amount) differs(name, "a read of it gets bytes:", c->amount, got);
    // A failed read is hashed as zero bytes.
    if (hash_bytes(buffer, code == 0 ? got : 0) != c->hash)
        stop("this machine's files differ from the recording's at call " + std::to_string(next_ + 1) + ": " + name +
             " holds other bytes than when the play was recorded (the stages or the player's files are not "
             "those the play was recorded with)");
    advance();
    return code;
}

std::uint32_t ReplayingPlatform::file_size(FileHandle handle, std::uint64_t& size) {
    const Call* c = next(question(CallKind::Size));
    const std::uint32_t code = inner_.file_size(handle, size);
    if (!c) return code;
    auto it = handles_.find(handle);
    const std::string name = it != handles_.end() ? it->second : "a file";
    if (code != c->value) differs(name, "its size answers error", c->value, code);
    // The size is compared only when the call succeeded.
    if (code == 0 && size != c->amount) differs(name, "its size in bytes is", c->amount, size);
    advance();
    return code;
}

std::uint32_t ReplayingPlatform::file_close(FileHandle handle) {
    // Closes are not part of the recording; only the handle's name is forgotten.
    handles_.erase(handle);
    return inner_.file_close(handle);
}

std::uint32_t ReplayingPlatform::file_set_aside(const std::string& path, std::string& moved_to) {
    const std::string name = names_.of(path);
    Call asked = question(CallKind::Aside);
    asked.text = name;
    const Call* c = next(asked);
    std::uint32_t code = 0;
    moved_to.clear();
    // A missing file is set aside with code 0 and an empty moved_to, and the inner platform is not
    // called.
    if (!missing(name)) code = inner_.file_set_aside(path, moved_to);
    if (!c) return code;
    if (code != c->value) differs(name, "setting it aside answers error", c->value, code);
    advance();
    return code;
}

std::string ReplayingPlatform::full_path(const std::string& path) {
    // Both the inner full path and the path as given go to names_; what remember returns is what
    // the program gets.
    return names_.remember(inner_.full_path(path), path);
}

PathKind ReplayingPlatform::path_kind(const std::string& path) {
    const std::string name = names_.of(path);
    Call asked = question(CallKind::Kind);
    asked.text = name;
    const Call* c = next(asked);
    // A file still in missing_ reads as nothing there.
    const PathKind kind = missing(name) ? PathKind::None : inner_.path_kind(path);
    if (!c) return kind;
    if (kind != c->path_kind)
        differs(name, "what is there (0 nothing, 1 a file, 2 a folder) is", static_cast<std::uint64_t>(c->path_kind),
                static_cast<std::uint64_t>(kind));
    advance();
    return kind;
}

std::string ReplayingPlatform::check_end() {
    // A replay that stopped or was closed by the viewer reports nothing; its own message or the
    // close already said so.
    if (closed_by_viewer_ || stopped_) return "";
    std::string problems;
    // Leftover calls count only if the program ended before the recording ran out.
    if (!ran_out_ && next_ < recording_.calls.size()) {
        problems += "the program ended at call " + std::to_string(next_ + 1) + " of the recording's " +
                    std::to_string(recording_.calls.size()) + "\n";
    }
    if (!recording_.final_screen.empty()) {
        // If nothing was shown, the recorded screen is compared against empty text.
        const std::string here = shown_ ? screen_text(last_screen_) : std::string();
        if (here != recording_.final_screen)
            problems += "the last screen is not the recording's: " + first_difference(recording_.final_screen, here) + "\n";
    }
    for (const FileDigest& recorded : recording_.end_files) {
        const FileDigest here = digest_of(recorded.name, missing(recorded.name) ? std::nullopt
                                                                               : read_whole_file(inner_, recorded.name));
        if (here.present != recorded.present || here.size != recorded.size || here.hash != recorded.hash) {
            auto says = [](const FileDigest& d) {
                // Only sizes are printed, so two files of equal size but different bytes read
                // alike in the message.
                return d.present ? std::to_string(d.size) + " bytes" : std::string("no file");
            };
            problems += recorded.name + " as the play left it is not the recording's (" + says(here) + " here, " +
                        says(recorded) + " when recorded)\n";
        }
    }
    return problems;
}

}  // namespace quarn::platform::replay
