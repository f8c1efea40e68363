// The text form of a recording: one line a call, strings quoted and percent-encoded.
#include "platform/replay/recording.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

#include "platform/common/file_writes.h"

namespace quarn::platform::replay {
namespace {

// Must be the first word of the first line; parse rejects any text that does not start with it.
constexpr std::string_view kMagic = "quarn-replay";
// A recording is read whole; a play of hours stays far below this.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

// Indexed by the Key value both when writing a key event and when reading one back, so the order
// must follow the Key enum; the static_assert checks only the count.
constexpr std::array<const char*, 29> kKeyNames = {
    "Other", "Enter", "Escape", "Backspace", "Tab", "Insert", "Delete", "Home", "End", "PageUp",
    "PageDown", "Left", "Right", "Up", "Down", "Clear", "Execute", "F1", "F2", "F3",
    "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
static_assert(kKeyNames.size() == static_cast<std::size_t>(Key::F12) + 1);

struct Name {
    CallKind kind;
    const char* word;
};
// word_of and read_call both search this table in order, so each word must be unique and each
// CallKind listed once.
constexpr std::array<Name, 16> kCallNames = {{
    {CallKind::Poll, "poll"},
    {CallKind::Wait, "wait"},
    {CallKind::Ready, "ready"},
    {CallKind::Clock, "clock"},
    {CallKind::Time, "time"},
    {CallKind::Sleep, "sleep"},
    {CallKind::SleepUs, "sleep-us"},
    {CallKind::Sound, "sound"},
    {CallKind::RegistryRead, "registry-read"},
    {CallKind::RegistryWrite, "registry-write"},
    {CallKind::Message, "message"},
    {CallKind::Open, "open"},
    {CallKind::Size, "size"},
    {CallKind::Read, "read"},
    {CallKind::Kind, "kind"},
    {CallKind::Aside, "aside"},
}};

// A kind missing from the table is written as "?", which read_call does not accept.
const char* word_of(CallKind kind) {
    for (const Name& n : kCallNames)
        if (n.kind == kind) return n.word;
    return "?";
}

// In each of these tables the position equals the enum value; format_call indexes them by that
// value and read_call casts the found index back.
constexpr std::array<const char*, 3> kAccessNames = {"read", "write", "read-write"};
constexpr std::array<const char*, 4> kCreateNames = {"open-existing", "create-new", "open-always", "replace"};
constexpr std::array<const char*, 3> kKindNames = {"none", "file", "directory"};

// A string as one token: in double quotes, every byte outside printable ASCII and every
// '%', '"' and blank as %XX.
std::string quote(const std::string& bytes) {
    // Upper-case digits are written; quoted accepts either case. For example a b becomes "a%20b"
    // and 50% becomes "50%25".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : bytes) {
        // Space, control bytes, DEL, bytes above 0x7F, '%' and '"' are all escaped, so a quoted
        // token never holds a space and Tokens can split on spaces. An empty string becomes ""
        // with nothing between the quotes.
        if (c > 0x20 && c < 0x7F && c != '%' && c != '"') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out + '"';
}

// Pads with zeros on the left up to width and leaves longer numbers whole: 7 gives 07, millisecond
// 5 with width 3 gives 005, 12345 stays 12345.
std::string two_digits(int n, int width = 2) {
    std::string s = std::to_string(n);
    return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, '0') + s;
}

// Two space-separated words, a date and a clock, which read_time takes back as two tokens.
std::string format_time(const LocalTime& t) {
    return two_digits(t.year, 4) + "-" + two_digits(t.month) + "-" + two_digits(t.day) + " " + two_digits(t.hour) +
           ":" + two_digits(t.minute) + ":" + two_digits(t.second) + "." + two_digits(t.millisecond, 3);
}

// Modifiers are written shift first, then ctrl; read_event looks for them in that same order.
std::string format_event(const std::optional<Event>& event) {
    if (!event) return "none";
    switch (event->type) {
    case EventType::KeyDown: {
        std::string s = std::string("key ") + kKeyNames[static_cast<std::size_t>(event->key)];
        if (event->shift) s += " shift";
        if (event->ctrl) s += " ctrl";
        return s;
    }
    // The byte is written in decimal and read back as a uint8_t, so only 0 to 255 round-trips.
    case EventType::Char: return "char " + std::to_string(event->byte);
    case EventType::Close: return "close";
    case EventType::Expose: return "expose";
    case EventType::DoubleClick: return "double-click";
    }
    return "none";
}

// Any kind other than Number is written as a quoted string.
std::string format_value(const RegistryValue& v) {
    return v.kind == RegistryValue::Kind::Number ? "number " + std::to_string(v.number) : "string " + quote(v.text);
}

// Always 16 lower-case hex digits with leading zeros, the exact width Tokens::hex requires.
std::string hex64(std::uint64_t v) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

}  // namespace

// The kind's word, then its fields in a fixed order; each case here must match the matching case
// in read_call or recordings will not read back.
std::string format_call(const Call& c) {
    std::string s = word_of(c.kind);
    s += ' ';
    switch (c.kind) {
    case CallKind::Poll:
        // A poll that got nothing is written as a repeat count alone; one with an event carries
        // its time as @microseconds and the event.
        if (!c.event) return s + std::to_string(c.repeat);
        return s + "@" + std::to_string(c.at_us) + " " + format_event(c.event);
    case CallKind::Wait:
        return s + std::to_string(c.asked) + " @" + std::to_string(c.at_us) + " " + format_event(c.event);
    case CallKind::Ready:
        // Any nonzero value is written as yes.
        return s + std::to_string(c.asked) + " @" + std::to_string(c.at_us) + (c.value ? " yes" : " no");
    case CallKind::Clock: return s + std::to_string(c.value);
    case CallKind::Time: return s + format_time(c.time);
    case CallKind::Sleep:
    case CallKind::SleepUs: return s + std::to_string(c.asked) + " @" + std::to_string(c.at_us);
    case CallKind::Sound:
        return s + quote(c.text) + " " + std::to_string(static_cast<std::uint32_t>(c.sound.code)) + " " +
               quote(c.sound.text);
    case CallKind::RegistryRead:
        return s + (c.hive == Hive::CurrentUser ? "user " : "machine ") + quote(c.text) + " " + quote(c.name) + " " +
               (c.registry ? format_value(*c.registry) : "none");
    case CallKind::RegistryWrite:
        return s + quote(c.text) + " " + quote(c.name) + " " + format_value(c.written) + " " + std::to_string(c.value);
    case CallKind::Message:
        return s + quote(c.text) + " " + std::to_string(c.asked) + " " + (c.message ? quote(*c.message) : "none");
    case CallKind::Open:
        return s + quote(c.text) + " " + kAccessNames[static_cast<std::size_t>(c.access)] + " " +
               kCreateNames[static_cast<std::size_t>(c.create)] + " " + std::to_string(c.value);
    case CallKind::Size: return s + std::to_string(c.value) + " " + std::to_string(c.amount);
    // A read keeps the asked size, the result, the byte count got and a hash of the bytes rather
    // than the bytes themselves.
    case CallKind::Read:
        return s + std::to_string(c.asked) + " " + std::to_string(c.value) + " " + std::to_string(c.amount) + " " +
               hex64(c.hash);
    case CallKind::Kind: return s + quote(c.text) + " " + kKindNames[static_cast<std::size_t>(c.path_kind)];
    case CallKind::Aside: return s + quote(c.text) + " " + std::to_string(c.value);
    }
    return s;
}

namespace {

// Reading: a line cut into tokens, taken one by one.
class Tokens {
public:
    // Splits only on ' ' and drops empty pieces, so runs of spaces and leading or trailing spaces
    // yield no empty words.
    explicit Tokens(const std::string& line) {
        std::size_t i = 0;
        while (i < line.size()) {
            std::size_t j = line.find(' ', i);
            if (j == std::string::npos) j = line.size();
            if (j > i) words_.push_back(line.substr(i, j - i));
            i = j + 1;
        }
    }
    bool done() const { return next_ == words_.size(); }
    std::optional<std::string> word() {
        if (done()) return std::nullopt;
        return words_[next_++];
    }
    std::optional<std::string> peek() const {
        if (done()) return std::nullopt;
        return words_[next_];
    }
    // The whole word must be a number of type Int: from_chars rejects a leading '+', a minus sign
    // for unsigned types, and values out of range, so 256 fails as a uint8_t.
    template <typename Int>
    std::optional<Int> number() {
        auto w = word();
        if (!w) return std::nullopt;
        Int n{};
        auto [end, ec] = std::from_chars(w->data(), w->data() + w->size(), n);
        if (ec != std::errc() || end != w->data() + w->size()) return std::nullopt;
        return n;
    }
    std::optional<std::uint64_t> hex() {
        auto w = word();
        // Exactly 16 digits are required, matching hex64.
        if (!w || w->size() != 16) return std::nullopt;
        std::uint64_t n = 0;
        auto [end, ec] = std::from_chars(w->data(), w->data() + w->size(), n, 16);
        if (ec != std::errc() || end != w->data() + w->size()) return std::nullopt;
        return n;
    }
    // A word like @1500 gives 1500; a lone @ or any trailing non-digit fails.
    std::optional<std::uint64_t> at() {
        auto w = word();
        if (!w || w->size() < 2 || (*w)[0] != '@') return std::nullopt;
        std::uint64_t n = 0;
        auto [end, ec] = std::from_chars(w->data() + 1, w->data() + w->size(), n);
        if (ec != std::errc() || end != w->data() + w->size()) return std::nullopt;
        return n;
    }
    // Undoes quote: the word must begin and end with '"', may hold no other '"', and each % must
    // be followed by two hex digits.
    std::optional<std::string> quoted() {
        auto w = word();
        if (!w || w->size() < 2 || w->front() != '"' || w->back() != '"') return std::nullopt;
        std::string out;
        for (std::size_t i = 1; i + 1 < w->size(); ++i) {
            const char c = (*w)[i];
            if (c == '"') return std::nullopt;
            if (c != '%') {
                out += c;
                continue;
            }
            // The two digits after % must end before the closing quote: in "%4" (size 4, i = 1), 1
            // + 3 > 3, so it fails.
            if (i + 3 > w->size() - 1) return std::nullopt;
            unsigned v = 0;
            auto [end, ec] = std::from_chars(w->data() + i + 1, w->data() + i + 3, v, 16);
            if (ec != std::errc() || end != w->data() + i + 3) return std::nullopt;
            out += static_cast<char>(v);
            i += 2;
        }
        return out;
    }
    // Gives the position of the matching name, which the caller casts to the enum that table
    // stands for.
    template <std::size_t N>
    std::optional<std::size_t> choice(const std::array<const char*, N>& names) {
        auto w = word();
        if (!w) return std::nullopt;
        for (std::size_t i = 0; i < N; ++i)
            if (*w == names[i]) return i;
        return std::nullopt;
    }

private:
    std::vector<std::string> words_;
    std::size_t next_ = 0;
};

// The %c after the last field catches trailing characters, since sscanf then returns one more than
// the expected 3 or 4. Fewer digits than each width are still accepted.
std::optional<LocalTime> read_time(Tokens& t) {
    auto date = t.word();
    auto clock = t.word();
    if (!date || !clock) return std::nullopt;
    LocalTime v;
    char tail = 0;
    if (std::sscanf(date->c_str(), "%4d-%2d-%2d%c", &v.year, &v.month, &v.day, &tail) != 3 ||
        std::sscanf(clock->c_str(), "%2d:%2d:%2d.%3d%c", &v.hour, &v.minute, &v.second, &v.millisecond, &tail) != 4)
        return std::nullopt;
    return v;
}

// An event (or "none"); `ok` false when the words are not one.
std::optional<Event> read_event(Tokens& t, bool& ok) {
    ok = false;
    auto w = t.word();
    if (!w) return std::nullopt;
    if (*w == "none") {
        ok = true;
        return std::nullopt;
    }
    Event e;
    if (*w == "key") {
        auto key = t.choice(kKeyNames);
        if (!key) return std::nullopt;
        e = Event::key_down(static_cast<Key>(*key));
        // peek compares the next word without taking it; taking it then sets the flag true.
        if (t.peek() == "shift") e.shift = static_cast<bool>(t.word());
        if (t.peek() == "ctrl") e.ctrl = static_cast<bool>(t.word());
    } else if (*w == "char") {
        auto b = t.number<std::uint8_t>();
        if (!b) return std::nullopt;
        e = Event::character(*b);
    } else if (*w == "close") {
        e = Event::close();
    } else if (*w == "expose") {
        e = Event{EventType::Expose};
    } else if (*w == "double-click") {
        e = Event{EventType::DoubleClick};
    } else {
        return std::nullopt;
    }
    ok = true;
    return e;
}

// Either "number N" with N fitting in 32 bits or "string" followed by a quoted token; a missing or
// other first word gives nothing.
std::optional<RegistryValue> read_value(Tokens& t) {
    auto w = t.word();
    RegistryValue v;
    if (w == "number") {
        auto n = t.number<std::uint32_t>();
        if (!n) return std::nullopt;
        v.kind = RegistryValue::Kind::Number;
        v.number = *n;
        return v;
    }
    if (w == "string") {
        auto s = t.quoted();
        if (!s) return std::nullopt;
        v.text = *s;
        return v;
    }
    return std::nullopt;
}

// One call line; nothing when it is not one. Every field it reads must be there, and nothing after them.
std::optional<Call> read_call(Tokens& t) {
    auto word = t.word();
    if (!word) return std::nullopt;
    Call c;
    const auto* found = std::find_if(kCallNames.begin(), kCallNames.end(), [&](const Name& n) { return *word == n.word; });
    if (found == kCallNames.end()) return std::nullopt;
    c.kind = found->kind;
    bool ok = true;
    auto take = [&ok](auto value, auto& into) {
        if (value) {
            into = *value;
        } else {
            ok = false;
        }
    };
    switch (c.kind) {
    case CallKind::Poll:
        // The leading @ decides between the two poll forms: an event form must hold an actual
        // event (not "none"), and a count form must count at least one poll.
        if (t.peek() && t.peek()->starts_with("@")) {
            take(t.at(), c.at_us);
            bool event_ok = false;
            c.event = read_event(t, event_ok);
            ok = ok && event_ok && c.event;
        } else {
            take(t.number<std::uint64_t>(), c.repeat);
            ok = ok && c.repeat > 0;
        }
        break;
    case CallKind::Wait: {
        take(t.number<std::int64_t>(), c.asked);
        take(t.at(), c.at_us);
        bool event_ok = false;
        c.event = read_event(t, event_ok);
        // Unlike poll, wait accepts "none", a wait that ended without an event.
        ok = ok && event_ok;
        break;
    }
    case CallKind::Ready: {
        take(t.number<std::int64_t>(), c.asked);
        take(t.at(), c.at_us);
        const auto answer = t.word();
        ok = ok && answer && (*answer == "yes" || *answer == "no");
        // value is set only from a well-formed answer; otherwise it is 0 and the call is dropped
        // anyway.
        c.value = ok && *answer == "yes" ? 1 : 0;
        break;
    }
    case CallKind::Clock: take(t.number<std::uint64_t>(), c.value); break;
    case CallKind::Time: take(read_time(t), c.time); break;
    case CallKind::Sleep:
    case CallKind::SleepUs:
        take(t.number<std::int64_t>(), c.asked);
        take(t.at(), c.at_us);
        break;
    case CallKind::Sound: {
        take(t.quoted(), c.text);
        std::uint32_t code = 0;
        take(t.number<std::uint32_t>(), code);
        // Codes above PlaybackFailed are rejected before the cast, so an out-of-range number never
        // becomes a SoundCode.
        ok = ok && code <= static_cast<std::uint32_t>(SoundCode::PlaybackFailed);
        c.sound.code = static_cast<SoundCode>(code);
        take(t.quoted(), c.sound.text);
        break;
    }
    case CallKind::RegistryRead: {
        auto hive = t.word();
        // Assigning ok here is safe because no field has been read before it; any word other than
        // user or machine fails.
        ok = hive == "user" || hive == "machine";
        c.hive = hive == "machine" ? Hive::LocalMachine : Hive::CurrentUser;
        take(t.quoted(), c.text);
        take(t.quoted(), c.name);
        // "none" stands for a read that found no value, leaving registry empty.
        if (t.peek() == "none") {
            t.word();
        } else {
            c.registry = read_value(t);
            ok = ok && c.registry;
        }
        break;
    }
    case CallKind::RegistryWrite:
        take(t.quoted(), c.text);
        take(t.quoted(), c.name);
        take(read_value(t), c.written);
        take(t.number<std::uint64_t>(), c.value);
        break;
    case CallKind::Message:
        take(t.quoted(), c.text);
        take(t.number<std::int64_t>(), c.asked);
        if (t.peek() == "none") {
            t.word();
        } else {
            c.message = t.quoted();
            ok = ok && c.message;
        }
        break;
    case CallKind::Open: {
        take(t.quoted(), c.text);
        std::size_t access = 0, create = 0;
        // A name not in the table fails take, so the casts below only run on valid indexes in a
        // call that is kept.
        take(t.choice(kAccessNames), access);
        take(t.choice(kCreateNames), create);
        c.access = static_cast<FileAccess>(access);
        c.create = static_cast<FileCreate>(create);
        take(t.number<std::uint64_t>(), c.value);
        break;
    }
    case CallKind::Size:
        take(t.number<std::uint64_t>(), c.value);
        take(t.number<std::uint64_t>(), c.amount);
        break;
    case CallKind::Read:
        take(t.number<std::int64_t>(), c.asked);
        take(t.number<std::uint64_t>(), c.value);
        take(t.number<std::uint64_t>(), c.amount);
        take(t.hex(), c.hash);
        break;
    case CallKind::Kind: {
        take(t.quoted(), c.text);
        std::size_t kind = 0;
        take(t.choice(kKindNames), kind);
        c.path_kind = static_cast<PathKind>(kind);
        break;
    }
    case CallKind::Aside:
        take(t.quoted(), c.text);
        take(t.number<std::uint64_t>(), c.value);
        break;
    }
    // A call with any word left over after its last field is rejected, as format_call never writes
    // one.
    if (!ok || !t.done()) return std::nullopt;
    return c;
}

// Two lower-case hex digits per byte; from_hex below reverses it, rejects an odd length and also
// accepts upper case.
std::string hex_bytes(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

std::optional<std::string> from_hex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned v = 0;
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
        if (ec != std::errc() || end != text.data() + i + 2) return std::nullopt;
        out += static_cast<char>(v);
    }
    return out;
}

}  // namespace

// FNV-1a style: each byte is XORed in and the state multiplied by the 64-bit FNV prime, wrapping
// modulo 2^64. Passing one result as the next seed chains pieces, so hashing a then b gives the
// same as hashing their concatenation.
std::uint64_t hash_bytes(const void* data, std::size_t size, std::uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        seed ^= p[i];
        seed *= 1099511628211ull;
    }
    return seed;
}

// Only backslashes change, to forward slashes: data\x.txt becomes data/x.txt; letter case and
// everything else stay as they are.
std::string normal_name(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// A short readable label for a call, with its asked size or quoted name where that tells calls
// apart.
std::string describe(const Call& call) {
    switch (call.kind) {
    case CallKind::Poll: return "poll_event";
    case CallKind::Wait: return "wait_event(" + std::to_string(call.asked) + ")";
    case CallKind::Ready: return "wait_input(" + std::to_string(call.asked) + ")";
    case CallKind::Clock: return "monotonic_us";
    case CallKind::Time: return "local_time";
    case CallKind::Sleep: return "sleep_ms(" + std::to_string(call.asked) + ")";
    case CallKind::SleepUs: return "sleep_us(" + std::to_string(call.asked) + ")";
    case CallKind::Sound: return "sound_command " + quote(call.text);
    case CallKind::RegistryRead: return "registry_read " + quote(call.text) + " " + quote(call.name);
    case CallKind::RegistryWrite: return "registry_write " + quote(call.text) + " " + quote(call.name);
    case CallKind::Message: return "library_message " + std::to_string(call.asked);
    case CallKind::Open: return "file_open " + quote(call.text);
    case CallKind::Size: return "file_size";
    case CallKind::Read: return "file_read(" + std::to_string(call.asked) + ")";
    case CallKind::Kind: return "path_kind " + quote(call.text);
    case CallKind::Aside: return "file_set_aside " + quote(call.text);
    }
    return "?";
}

// parse needs this exact frame: the head, a "calls N" line with N equal to the number of call
// lines, and a final "end".
std::string format(const Recording& r) {
    std::string out = format_head(r);
    out += "calls " + std::to_string(r.calls.size()) + "\n";
    for (const Call& c : r.calls) out += format_call(c) + "\n";
    out += "end\n";
    return out;
}

std::string format_head(const Recording& r) {
    std::string out = std::string(kMagic) + " " + std::to_string(kFormatVersion) + "\n";
    out += "made-by " + quote(r.made_by) + "\n";
    out += "started " + format_time(r.started) + "\n";
    out += "origin " + std::to_string(r.origin_us) + "\n";
    for (const FileSnapshot& f : r.files) {
        // A present file keeps its length and every byte as hex; parse checks that the decoded
        // length equals that number.
        out += "file " + quote(f.name) + (f.present ? " " + std::to_string(f.bytes.size()) + " " + hex_bytes(f.bytes) : " absent");
        out += "\n";
    }
    for (const FileDigest& f : r.end_files) {
        out += "end-file " + quote(f.name) +
               (f.present ? " " + std::to_string(f.size) + " " + hex64(f.hash) : std::string(" absent")) + "\n";
    }
    // Each row becomes one screen line; a last row without a line break is still written, and
    // parse adds a line break after every row it reads back.
    std::istringstream screen(r.final_screen);
    // The screen's rows as they are (UTF-8 without line breaks), between bars, to be read by eye.
    for (std::string line; std::getline(screen, line);) out += "screen |" + line + "|\n";
    return out;
}

// Head items may come in any order and repeat; after "calls" every non-blank, non-# line up to
// "end" must be a call. Errors name the 1-based line.
std::optional<Recording> parse(const std::string& text, std::string& error) {
    Recording r;
    std::istringstream in(text);
    std::string line;
    std::size_t number = 0;
    // Sets the message and gives the empty result that parse returns.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    if (!std::getline(in, line)) return fail("empty, not a recording");
    ++number;
    {
        Tokens t(line);
        // Besides the magic word, the version must equal kFormatVersion exactly; older and newer
        // recordings are both refused.
        if (t.word() != kMagic) return fail("not a quarn recording (it does not start with \"quarn-replay\")");
        auto version = t.number<int>();
        if (!version || !t.done()) return fail("the first line is not \"quarn-replay VERSION\"");
        if (*version != kFormatVersion)
            return fail("a recording of version " + std::to_string(*version) + "; this quarn reads version " +
                        std::to_string(kFormatVersion));
    }
    std::optional<std::size_t> count;
    bool ended = false;
    while (std::getline(in, line)) {
        ++number;
        // Checked before blank lines are skipped, so even a blank line after end fails, while one
        // line break ending "end" is fine.
        if (ended) return fail("text after \"end\"");
        if (line.empty() || line[0] == '#') continue;
        Tokens t(line);
        if (count) {
            // end must be the whole line, with no spaces around it.
            if (line == "end") {
                ended = true;
                continue;
            }
            auto call = read_call(t);
            if (!call) return fail("not a call of the format: " + line.substr(0, 80));
            r.calls.push_back(std::move(*call));
            continue;
        }
        auto word = t.word();
        bool ok = true;
        if (word == "made-by") {
            auto s = t.quoted();
            ok = s.has_value();
            if (ok) r.made_by = *s;
        } else if (word == "started") {
            auto v = read_time(t);
            ok = v.has_value();
            if (ok) r.started = *v;
        } else if (word == "origin") {
            auto v = t.number<std::uint64_t>();
            ok = v.has_value();
            if (ok) r.origin_us = *v;
        } else if (word == "file") {
            FileSnapshot f;
            auto name = t.quoted();
            ok = name.has_value();
            if (ok) f.name = *name;
            if (ok && t.peek() == "absent") {
                t.word();
            } else if (ok) {
                auto size = t.number<std::uint64_t>();
                auto hex = t.word();
                auto bytes = hex ? from_hex(*hex) : std::nullopt;
                // Fails when the size is missing, the hex is malformed or odd in length, or its
                // byte count differs from the size.
                ok = size && bytes && bytes->size() == *size;
                if (ok) {
                    f.present = true;
                    f.bytes = std::move(*bytes);
                }
            }
            r.files.push_back(std::move(f));
        } else if (word == "end-file") {
            FileDigest f;
            auto name = t.quoted();
            ok = name.has_value();
            if (ok) f.name = *name;
            if (ok && t.peek() == "absent") {
                t.word();
            } else if (ok) {
                auto size = t.number<std::uint64_t>();
                auto hash = t.hex();
                ok = size && hash;
                if (ok) {
                    f.present = true;
                    f.size = *size;
                    f.hash = *hash;
                }
            }
            r.end_files.push_back(std::move(f));
        } else if (word == "screen") {
            // Checked on the raw line, not on tokens, since a row may hold spaces: 9 is the 8
            // bytes of "screen |" plus the closing bar, and "screen |ab|" adds "ab" and a line
            // break.
            ok = line.size() >= 9 && line.starts_with("screen |") && line.back() == '|';
            if (!ok) return fail("malformed \"screen\" line");
            r.final_screen += line.substr(8, line.size() - 9) + "\n";
            continue;
        } else if (word == "calls") {
            // The count is checked against the calls actually read once the text ends.
            count = t.number<std::size_t>();
            ok = count.has_value();
            if (ok) r.calls.reserve(*count);
        } else {
            return fail("unknown item \"" + word.value_or("") + "\"");
        }
        // Every head item must use all its words; anything after its fields makes the line
        // malformed.
        if (!ok || !t.done()) return fail("malformed \"" + *word + "\" line");
    }
    if (!count) return fail("no \"calls\" line: the recording holds no play");
    if (!ended) return fail("the recording is cut short (no \"end\" line after its calls)");
    // A count that differs from the calls that follow means lines were lost or added.
    if (r.calls.size() != *count)
        return fail("\"calls " + std::to_string(*count) + "\" but " + std::to_string(r.calls.size()) + " calls follow");
    return r;
}

std::optional<Recording> read_recording_file(const std::string& path, std::string& error) {
    struct stat st {};
    // stat comes first so that anything that is not a regular file, or is over kMaxFileBytes, is
    // refused before any byte is read.
    if (::stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
        error = "larger than 256 MiB";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    // Reads the whole file into memory; parse then works on the text.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "read error";
        return std::nullopt;
    }
    return parse(text, error);
}

bool write_recording_file(const std::string& path, const Recording& recording, std::string& error) {
    // errno is cleared first so that a failure that sets no errno gets the plain message rather
    // than a stale one.
    errno = 0;
    if (replace_file(path, format(recording), ".new", 0644)) return true;
    error = errno ? std::strerror(errno) : "cannot be written";
    return false;
}

}  // namespace quarn::platform::replay
