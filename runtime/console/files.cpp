// The numbered-file layer over the platform's files.
#include "runtime/console/files.h"

#include <algorithm>
#include <cctype>

#include "runtime/core/errors.h"
#include "runtime/core/number_text.h"
#include "runtime/core/numbers.h"
#include "runtime/core/runtime.h"
#include "runtime/core/system_errors.h"

namespace quarn {
namespace {

// Each error raised in this file carries one of these codes, so the report names the operation
// that failed: opening, closing, writing, reading, or the two existence queries.
constexpr std::uint32_t kInfoOpen = 0x2301;
constexpr std::uint32_t kInfoClose = 0x2302;
constexpr std::uint32_t kInfoWrite = 0x2303;
constexpr std::uint32_t kInfoRead = 0x2304;
constexpr std::uint32_t kInfoQuery = 0x2305;
// Longest name open_file accepts; a longer one is a bad file name before anything else is checked.
constexpr std::size_t kMaxName = 260;
// Written after the last byte of every disk file opened for output when it is closed, and read
// back as the end of the file when it is the file's last byte.
constexpr std::uint8_t kEndOfFileMark = 26;

// Slots 1-255 of this table are indexed by file number; a slot whose type is None is free.
FileTable& table() { return rt().files; }

// Raises the error and returns false, so callers can end with `return fail(...)`, or with the
// comma operator to return nullptr, 0 or an empty string instead.
bool fail(ErrorNumber number, std::uint32_t info) {
    raise_error(number, info);
    return false;
}

bool system_fail(std::uint32_t code, std::uint32_t info) {
    raise_system_error(code, info);
    return false;
}

struct ModeRule {
    FileType type;
    platform::FileAccess access;
    platform::FileCreate create;
    int default_sharing;
};

// Maps an open mode to its record type, access and creation rule; open_file rejects modes outside
// 0-11 first, so there the default case only ever sees 11. Mode 3 opens read-write and always, and
// open_file then puts the position at the end.
ModeRule mode_rule(int mode) {
    using platform::FileAccess;
    using platform::FileCreate;
    switch (mode) {
        case 1: return {FileType::SequentialInput, FileAccess::Read, FileCreate::OpenExisting, 3};
        case 2: return {FileType::SequentialOutput, FileAccess::Write, FileCreate::CreateNew, 1};
        case 3: return {FileType::Append, FileAccess::ReadWrite, FileCreate::OpenAlways, 1};
        case 4: return {FileType::Random, FileAccess::Read, FileCreate::OpenExisting, 3};
        case 5: return {FileType::Random, FileAccess::Write, FileCreate::OpenAlways, 3};
        case 0:
        case 6: return {FileType::Random, FileAccess::ReadWrite, FileCreate::OpenAlways, 3};
        case 7: return {FileType::Random, FileAccess::ReadWrite, FileCreate::OpenExisting, 3};
        case 8: return {FileType::Other6, FileAccess::Read, FileCreate::OpenExisting, 3};
        case 9: return {FileType::Other7, FileAccess::Write, FileCreate::CreateNew, 3};
        case 10: return {FileType::Other8, FileAccess::ReadWrite, FileCreate::OpenAlways, 3};
        default:  // 11: emptied and rewritten, put in place whole when it is closed
            return {FileType::SequentialOutput, FileAccess::Write, FileCreate::Replace, 1};
    }
}

// Compares the first five bytes without regard to case, so "scrn:" and "SCRN:x" are both the
// screen; names shorter than five bytes, or such as "LPT4:", are never devices and open as disk
// files.
std::optional<Device> device_of(std::string_view name) {
    if (name.size() < 5) return std::nullopt;
    std::string head(name.substr(0, 5));
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (head == "KYBD:") return Device::Keyboard;
    if (head == "SCRN:") return Device::Screen;
    if (head == "LPT0:" || head == "LPT1:" || head == "LPT2:" || head == "LPT3:") return Device::Printer;
    if (head == "COM0:" || head == "COM1:" || head == "COM2:" || head == "COM3:" || head == "COM4:")
        return Device::Serial;
    return std::nullopt;
}

// Only these two types get the end mark written when they are closed.
bool is_output(FileType t) { return t == FileType::SequentialOutput || t == FileType::Append; }

// Writes bytes at the file's position.
bool put_bytes(FileRecord& f, std::string_view bytes) {
    // The screen has no handle and no position: its bytes go straight to the text window.
    if (f.device == Device::Screen) {
        write_text(bytes);
        return true;
    }
    platform::Platform& p = rt().platform;
    // Seeking to the record's own position before every write makes f.position, not the system's
    // file pointer, the one place the position is kept, which peek's reads also rely on.
    if (auto code = p.file_seek(f.handle, f.position)) return system_fail(code, kInfoWrite);
    if (auto code = p.file_write(f.handle, bytes.data(), bytes.size())) return system_fail(code, kInfoWrite);
    f.position += bytes.size();
    f.size = std::max(f.size, f.position);
    // Clearing the block length makes the next peek read the file again instead of the cached
    // block.
    f.block_length = 0;  // what was read ahead may have changed
    return true;
}

// For output the end mark goes at the current position, which after writing or appending is the
// end. The close is tried even when the mark could not be written, and the first failure code is
// the one reported. The slot is emptied and counted free before any error is raised, so a failed
// close still frees the number; quiet drops the error.
void close_one(FileRecord& f, bool quiet) {
    platform::Platform& p = rt().platform;
    std::uint32_t code = 0;
    if (f.device == Device::Disk) {
        if (is_output(f.type)) {
            std::uint8_t mark = kEndOfFileMark;
            code = p.file_seek(f.handle, f.position);
            if (!code) code = p.file_write(f.handle, &mark, 1);
        }
        std::uint32_t closed = p.file_close(f.handle);
        if (!code) code = closed;
    }
    f = FileRecord{};
    --table().channels_in_use;
    if (code && !quiet) raise_system_error(code, kInfoClose);
}

FileRecord* open_record(int number, std::uint32_t info) {
    // Numbers outside 1-255 are a bad file number; a valid but empty slot is "file not open".
    if (number <= 0 || number > 255) return fail(ErrorNumber::BadFileNumber, info), nullptr;
    FileRecord& f = table().files[static_cast<size_t>(number)];
    if (f.type == FileType::None) return fail(ErrorNumber::FileNotOpen, info), nullptr;
    return &f;
}

// The byte at the file's read position, reading a new block when needed; nothing at the end.
std::optional<std::uint8_t> peek(FileRecord& f) {
    // A failed seek or read also yields nothing, so callers see it as the end of the file after
    // the error is raised.
    if (f.position >= f.size) return std::nullopt;
    // A new block is read starting at the position whenever the position lies outside the cached
    // one.
    if (f.block_length == 0 || f.position < f.block_start || f.position >= f.block_start + f.block_length) {
        platform::Platform& p = rt().platform;
        if (auto code = p.file_seek(f.handle, f.position)) {
            system_fail(code, kInfoRead);
            return std::nullopt;
        }
        std::size_t got = 0;
        if (auto code = p.file_read(f.handle, f.block.data(), f.block.size(), got)) {
            system_fail(code, kInfoRead);
            return std::nullopt;
        }
        f.block_start = f.position;
        f.block_length = got;
        // A read that returns no bytes shrinks the size to the position, so later peeks end at
        // once.
        if (got == 0) {
            f.size = f.position;
            return std::nullopt;
        }
    }
    return f.block[static_cast<size_t>(f.position - f.block_start)];
}

// A byte 26 as the last byte of the file reads as the end of the file.
bool at_end(FileRecord& f) {
    auto b = peek(f);
    return !b || (*b == kEndOfFileMark && f.position + 1 == f.size);
}

}  // namespace

// Checks run in this order: name length, number, free slot, mode and sharing ranges, their
// combinations, then record length, allowed only for modes 4-7 and within 1-2048. Mode 0 needs
// sharing 0, mode 1 refuses sharing 2, and modes 2, 3 and 11 refuse sharing 2 and 3.
void open_file(std::string_view name, int mode, int sharing, int number, std::optional<int> record_length) {
    if (name.size() > kMaxName) return (void)fail(ErrorNumber::BadFileName, kInfoOpen);
    if (number <= 0 || number > 255) return (void)fail(ErrorNumber::BadFileNumber, kInfoOpen);
    FileTable& t = table();
    if (t.files[static_cast<size_t>(number)].type != FileType::None) return (void)fail(ErrorNumber::FileAlreadyOpen, kInfoOpen);
    if (mode < 0 || mode > 11 || sharing < 0 || sharing > 3) return (void)fail(ErrorNumber::BadFileMode, kInfoOpen);
    if ((mode == 0 && sharing != 0) || (mode == 1 && sharing == 2) ||
        ((mode == 2 || mode == 3 || mode == 11) && (sharing == 2 || sharing == 3)))
        return (void)fail(ErrorNumber::BadFileMode, kInfoOpen);
    bool random = mode >= 4 && mode <= 7;
    if (record_length && !random) return (void)fail(ErrorNumber::BadFileMode, kInfoOpen);
    if (record_length && (*record_length < 1 || *record_length > 2048)) return (void)fail(ErrorNumber::BadArgument, kInfoOpen);

    ModeRule rule = mode_rule(mode);
    FileRecord f;
    f.type = rule.type;
    if (auto device = device_of(name)) {
        // Only the text window is a device here; printers, serial lines and the keyboard
        // as a file are not available on this system.
        if (*device != Device::Screen) return (void)fail(ErrorNumber::WrongDevice, kInfoOpen);
        // A screen record skips the wildcard check, the channel limit and the platform entirely;
        // it has no handle or size.
        f.device = Device::Screen;
        t.files[static_cast<size_t>(number)] = f;
        ++t.channels_in_use;
        return;
    }
    if (name.find_first_of("?*") != std::string_view::npos) return (void)fail(ErrorNumber::BadFileName, kInfoOpen);
    if (t.channels_in_use >= 256) return (void)fail(ErrorNumber::TooManyFiles, kInfoOpen);

    platform::Platform& p = rt().platform;
    f.full_path = p.full_path(std::string(name));
    if (auto code = p.file_open(f.full_path, rule.access, rule.create, f.handle))
        return (void)system_fail(code, kInfoOpen);
    // The handle is closed again so a failed size query leaves no file open and the slot free.
    if (auto code = p.file_size(f.handle, f.size)) {
        p.file_close(f.handle);
        return (void)system_fail(code, kInfoOpen);
    }
    f.position = mode == 3 ? f.size : 0;
    if (random) {
        // Random files without a record length get 128 bytes, and the record buffer starts zeroed.
        f.record_length = record_length.value_or(128);
        f.record_buffer.assign(static_cast<size_t>(f.record_length), 0);
    }
    t.files[static_cast<size_t>(number)] = std::move(f);
    ++t.channels_in_use;
}

void close_files(const std::vector<int>& numbers) {
    FileTable& t = table();
    // An empty list closes every open file.
    if (numbers.empty()) {
        for (int n = 1; n <= 255; ++n)
            if (t.files[static_cast<size_t>(n)].type != FileType::None) close_one(t.files[static_cast<size_t>(n)], false);
        return;
    }
    for (int n : numbers) {
        // A bad number stops the loop there: numbers before it are already closed. Numbers not
        // open are skipped without error.
        if (n <= 0 || n > 255) return (void)fail(ErrorNumber::BadFileNumber, kInfoClose);
        FileRecord& f = t.files[static_cast<size_t>(n)];
        if (f.type != FileType::None) close_one(f, false);
    }
}

void close_all_files_quietly() {
    FileTable& t = table();
    for (int n = 1; n <= 255; ++n)
        if (t.files[static_cast<size_t>(n)].type != FileType::None) close_one(t.files[static_cast<size_t>(n)], true);
}

// Names the file the following write calls go to; End as the last separator means print_file_end
// adds nothing unless an item was written since.
void print_file_begin(int number) {
    if (!open_record(number, kInfoWrite)) return;
    table().output = number;
    table().last_separator = Sep::End;
}

namespace {

void write_item(std::string_view text, Sep sep) {
    FileTable& t = table();
    FileRecord* f = open_record(t.output, kInfoWrite);
    if (!f) return;
    std::string bytes(text);
    // A comma separator appends ','; End appends CR LF; any other separator appends nothing and
    // leaves the line open.
    if (sep == Sep::Comma) bytes += ',';
    else if (sep == Sep::End) bytes += "\r\n";
    if (!put_bytes(*f, bytes)) return;
    // Updated only after a successful write, so a failed item does not change how the line is
    // ended.
    t.last_separator = sep;
}

}  // namespace

// The bytes are put between double quotes as they are, without any change.
void write_str(std::string_view bytes, Sep sep) {
    std::string quoted = "\"";
    quoted += bytes;
    quoted += '"';
    write_item(quoted, sep);
}

void write_single(float value, Sep sep) {
    // Positive values are written without a sign character.
    write_item(format_number(value, NumberClass::Single, SignMode::NegativeOnly), sep);
}

void print_file_end() {
    FileTable& t = table();
    // Ends the line when the last item was followed by a comma or by nothing, as after a trailing
    // separator.
    if (t.last_separator != Sep::End) {
        if (FileRecord* f = open_record(t.output, kInfoWrite)) put_bytes(*f, "\r\n");
    }
    t.last_separator = Sep::End;
}

void input_file_begin(int number) {
    FileRecord* f = open_record(number, kInfoRead);
    if (!f) return;
    // A screen record has no handle to read from, so it is refused as a bad mode.
    if (f->device == Device::Screen) return (void)fail(ErrorNumber::BadFileMode, kInfoRead);
    if (f->device == Device::Printer) return (void)fail(ErrorNumber::WrongDevice, kInfoRead);
    table().input = number;
}

// Example: for the bytes `  "ab",12` then CR LF, the first call skips the blanks, takes ab from
// the quotes and stops at the comma; the next call gives "12" and steps over CR LF. Only
// sequential input, random, Other6 and Other8 records can be read.
std::string read_file_item(bool numeric) {
    FileRecord* fp = open_record(table().input, kInfoRead);
    if (!fp) return {};
    FileRecord& f = *fp;
    if (f.type != FileType::SequentialInput && f.type != FileType::Random && f.type != FileType::Other6 &&
        f.type != FileType::Other8)
        return fail(ErrorNumber::BadFileMode, kInfoRead), std::string();
    if (at_end(f)) return fail(ErrorNumber::InputPastEnd, kInfoRead), std::string();

    // Leading blanks and NUL bytes.
    while (auto b = peek(f)) {
        if (*b != ' ' && *b != 0) break;
        ++f.position;
    }
    if (at_end(f)) return fail(ErrorNumber::InputPastEnd, kInfoRead), std::string();

    std::string item;
    bool quoted = false;
    // After a closing quote the second loop still runs to the separator, but the bytes it passes
    // are dropped.
    if (peek(f) == std::uint8_t{'"'}) {
        quoted = true;
        ++f.position;
        // An unterminated string ends with the file; its final end mark is not part of it.
        while (!at_end(f)) {
            std::uint8_t b = *peek(f);
            ++f.position;
            if (b == '"') break;
            item += static_cast<char>(b);
        }
    }
    // Up to the separator: outside quotes the bytes belong to the item.
    std::optional<std::uint8_t> separator;
    while (!at_end(f)) {
        std::uint8_t b = *peek(f);
        ++f.position;
        if (b == ',' || b == ':') {
            separator = b;
            break;
        }
        if (b == '\r') {
            // A CR followed by LF counts as one line end.
            if (peek(f) == std::uint8_t{'\n'}) ++f.position;
            separator = b;
            break;
        }
        if (b == '\n') {  // a line end written without CR
            separator = b;
            break;
        }
        if (!quoted) item += static_cast<char>(b);
    }
    // Stepping past a final 26 makes the position reach the size, so the next read finds nothing
    // and reports reading past the end.
    if (at_end(f) && f.position + 1 == f.size) ++f.position;  // step over the final end mark
    // Blanks at the end of an unquoted item stay: a string variable receives it unchanged,
    // and a number's reading stops at the first blank anyway.
    if (!quoted) {
        // For a number, an empty item before a comma or colon is an error; empty at a line end or
        // at the end of the file comes back empty.
        if (numeric && item.empty() && separator && (*separator == ',' || *separator == ':'))
            return fail(ErrorNumber::EmptyNumberItem, kInfoRead), std::string();
    }
    return item;
}

float read_file_number() {
    std::string item = read_file_item(true);
    return to_single(parse_number_text(item));
}

// Answers -1 for true and 0 for false; wildcard names are refused with a bad file name error.
int file_exists(std::string_view name) {
    if (name.find_first_of("?*") != std::string_view::npos) return fail(ErrorNumber::BadFileName, kInfoQuery), 0;
    return rt().platform.path_kind(std::string(name)) == platform::PathKind::File ? -1 : 0;
}

int dir_exists(std::string_view name) {
    if (name.find_first_of("?*") != std::string_view::npos) return fail(ErrorNumber::BadFileName, kInfoQuery), 0;
    return rt().platform.path_kind(std::string(name)) == platform::PathKind::Directory ? -1 : 0;
}

}  // namespace quarn
