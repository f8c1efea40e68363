// Numbered files: opening by mode, write statements, reading items, closing, and the
// existence queries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "runtime/console/text_screen.h"

namespace quarn {

enum class FileType : std::uint8_t { None, SequentialInput, SequentialOutput, Append, Random, Other6, Other7, Other8 };
enum class Device : std::uint8_t { Disk, Keyboard, Screen, Printer, Serial };

struct FileRecord {
    FileType type = FileType::None;
    Device device = Device::Disk;
    platform::FileHandle handle = 0;
    std::string full_path;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    int record_length = 0;
    std::vector<std::uint8_t> record_buffer;
    // Read-ahead block of up to 256 bytes starting at block_start.
    std::array<std::uint8_t, 256> block{};
    std::uint64_t block_start = 0;
    std::size_t block_length = 0;
};

struct FileTable {
    std::array<FileRecord, 256> files;  // by file number; 0 unused
    int channels_in_use = 0;
    int output = 0;                     // the file of the running write statement
    Sep last_separator = Sep::End;
    int input = 0;                      // the file the next item reads come from
};

// `record_length` only for the random modes 4-7.
void open_file(std::string_view name, int mode, int sharing, int number, std::optional<int> record_length = {});
// Closes the given numbers; none closes every open file.
void close_files(const std::vector<int>& numbers);
// Program end: every open file closed, errors ignored.
void close_all_files_quietly();

void print_file_begin(int number);
void write_str(std::string_view bytes, Sep sep);
void write_single(float value, Sep sep);
void print_file_end();

void input_file_begin(int number);
// The next item of the input file, as bytes; `numeric` when it goes to a number (an empty
// item before a comma or colon is then error 58).
std::string read_file_item(bool numeric);
// The next item read into a number.
float read_file_number();

// -1 when a file (not a folder) of that name exists, else 0.
int file_exists(std::string_view name);
// -1 when a folder of that name exists, else 0.
int dir_exists(std::string_view name);

}  // namespace quarn
