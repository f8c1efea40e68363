// Numbered files: the exact bytes written, reading items back, the end of the file, the
// errors of bad opens, and the replace-on-close rule of mode 11.
#include "runtime/console/files.h"

#include <filesystem>

#include "tests/support/runtime_fixture.h"
#include "tests/support/temp_dir.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Pairs the runtime fixture with a temporary folder created under the given prefix; path() gives
// the full name of a file in it, make() writes one and bytes_of() reads one back.
class Files : public testing::RuntimeTest, protected testing::TempDir {
protected:
    Files() : TempDir("quarn-files") {}
};

// A string item is written in quotes, a comma separator is a bare comma, a number has no blanks,
// each write statement ends with CR LF, and closing adds byte 26 as the end mark.
TEST_F(Files, WriteStatementBytes) {
    open_file(path("out.txt"), 11, 1, 1);
    print_file_begin(1);
    write_str("ab", Sep::Comma);
    write_single(-2.5f, Sep::End);
    print_file_end();
    print_file_begin(1);
    write_single(5.0f, Sep::Comma);  // a statement that ends on a separator still ends its line
    print_file_end();
    close_files({1});
    EXPECT_EQ(bytes_of("out.txt"), "\"ab\",-2.5\r\n5,\r\n\x1A");
}

// The quoted item keeps its comma and colon, and the blanks around 7 still let it read as a
// number; once only the line end and the end mark remain, a read is error 54.
TEST_F(Files, ItemsReadBackAcrossLinesAndQuotes) {
    make("in.txt", "abc,12\r\n\"x, y: z\",  7 \r\n\x1A");
    open_file(path("in.txt"), 1, 3, 2);
    input_file_begin(2);
    EXPECT_EQ(read_file_item(false), "abc");
    EXPECT_EQ(read_file_number(), 12.0f);
    EXPECT_EQ(read_file_item(false), "x, y: z");
    EXPECT_EQ(read_file_number(), 7.0f);
    EXPECT_EQ(error_of([] { read_file_item(false); }), 54);
    close_files({});
}

TEST_F(Files, EndOfFileRules) {
    // A byte 26 that is not the last byte is an ordinary character.
    make("mark.txt", "a\x1A" "b,c");
    open_file(path("mark.txt"), 1, 3, 1);
    input_file_begin(1);
    EXPECT_EQ(read_file_item(false), "a\x1A" "b");
    EXPECT_EQ(read_file_item(false), "c");
    EXPECT_EQ(error_of([] { read_file_item(false); }), 54);
    close_files({1});

    // A file with no bytes has no item, so even the first read is error 54.
    make("empty.txt", "");
    open_file(path("empty.txt"), 1, 3, 1);
    input_file_begin(1);
    EXPECT_EQ(error_of([] { read_file_number(); }), 54);
    close_files({1});

    // The second item is empty before a comma; read as a number, that is error 58.
    make("hole.txt", "1,,3");
    open_file(path("hole.txt"), 1, 3, 1);
    input_file_begin(1);
    EXPECT_EQ(read_file_number(), 1.0f);
    EXPECT_EQ(error_of([] { read_file_number(); }), 58);
    close_files({1});
}

TEST_F(Files, ItemsAreTakenAsTheyStand) {
    // Blanks after an unquoted item stay with it; a number too large for a single is an
    // overflow; a string that the end of the file leaves open ends before the end mark.
    make("items.txt", "abc  ,1E39,-1E39\r\n\"open\x1A");
    open_file(path("items.txt"), 1, 3, 1);
    input_file_begin(1);
    EXPECT_EQ(read_file_item(false), "abc  ");
    // 1E39 is beyond the largest single (about 3.4E38), so either sign is error 6, and each failed
    // read still uses up its item.
    EXPECT_EQ(error_of([] { read_file_number(); }), 6);
    EXPECT_EQ(error_of([] { read_file_number(); }), 6);
    EXPECT_EQ(read_file_item(false), "open");
    EXPECT_EQ(error_of([] { read_file_item(false); }), 54);
    close_files({1});
}

// The quotes are dropped on reading, and after the last item the CR LF and end mark leave nothing,
// so the next read is error 54.
TEST_F(Files, WrittenFileReadsBackUntilError54) {
    open_file(path("save.txt"), 11, 1, 1);
    print_file_begin(1);
    write_str("QUARN-data", Sep::Comma);
    write_single(100.0f, Sep::End);
    print_file_end();
    close_files({1});
    open_file(path("save.txt"), 1, 3, 1);
    input_file_begin(1);
    EXPECT_EQ(read_file_item(false), "QUARN-data");
    EXPECT_EQ(read_file_number(), 100.0f);
    EXPECT_EQ(error_of([] { read_file_number(); }), 54);
}

// Numbers 0 and 256 lie outside the table's 1-255 (error 50); the other rows cover refused mode
// and sharing pairs, a record length for a sequential mode, a zero record length, bad names, a
// folder and a missing file or folder.
TEST_F(Files, OpenErrors) {
    make("there.txt", "x");
    fs::create_directories(dir() / "folder");
    const std::string there = path("there.txt");
    const std::string missing = path("missing.txt");
    const std::string folder = path("folder");
    struct Case { std::function<void()> open; int want; };
    const Case cases[] = {
        {[&] { open_file(missing, 1, 3, 1); }, 63},
        {[&] { open_file(there, 1, 3, 256); }, 50},
        {[&] { open_file(there, 1, 3, 0); }, 50},
        {[&] { open_file(there, 12, 3, 1); }, 51},
        {[&] { open_file(there, 1, 2, 1); }, 51},
        {[&] { open_file(there, 11, 3, 1); }, 51},
        {[&] { open_file(there, 1, 3, 1, 10); }, 51},
        {[&] { open_file(there, 4, 3, 1, 0); }, 5},
        {[&] { open_file(path("a*.txt"), 1, 3, 1); }, 55},
        {[&] { open_file(std::string(261, 'a'), 1, 3, 1); }, 55},
        {[&] { open_file(folder, 1, 3, 1); }, 75},
        {[&] { open_file(there, 2, 1, 1); }, 64},
        {[&] { open_file(path("nodir/x.txt"), 11, 1, 1); }, 63},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(error_of(cases[i].open), cases[i].want) << "case " << i;

    // With 9 open, opening 9 again is 52; a write to unopened 8 is 57, and input from 300 is out
    // of range (50).
    open_file(there, 1, 3, 9);
    EXPECT_EQ(error_of([&] { open_file(there, 1, 3, 9); }), 52);
    EXPECT_EQ(error_of([] { print_file_begin(8); }), 57);
    EXPECT_EQ(error_of([] { input_file_begin(300); }), 50);
    close_files({9, 9, 200});  // closing what is not open does nothing
    // Closing still checks the range, so 256 is 50 while an unopened 200 is ignored.
    EXPECT_EQ(error_of([] { close_files({256}); }), 50);
}

TEST_F(Files, ExistenceQueries) {
    make("f.txt", "");
    EXPECT_EQ(file_exists(path("f.txt")), -1);
    EXPECT_EQ(dir_exists(path("f.txt")), 0);
    EXPECT_EQ(file_exists(dir().string()), 0);
    EXPECT_EQ(dir_exists(dir().string()), -1);
    EXPECT_EQ(file_exists(path("none")), 0);
    // A wildcard is error 55 rather than an answer of 0.
    EXPECT_EQ(error_of([&] { file_exists(path("*.txt")); }), 55);
    EXPECT_EQ(error_of([&] { dir_exists(path("a?")); }), 55);
}

TEST_F(Files, BackslashPathsWork) {
    fs::create_directories(dir() / "data");
    make("data/s001.oto", "5");
    std::string windows_style = (dir() / "data").string() + "\\s001.oto";
    EXPECT_EQ(file_exists(windows_style), -1);
    open_file(windows_style, 1, 3, 1);
    input_file_begin(1);
    EXPECT_EQ(read_file_number(), 5.0f);
}

// The old bytes stay readable until the close, which replaces the file whole and leaves no file
// with the .new suffix.
TEST_F(Files, ReplacedFileAppearsOnlyWhenClosedWhole) {
    make("save.otk", "old");
    open_file(path("save.otk"), 11, 1, 1);
    print_file_begin(1);
    write_str("new", Sep::End);
    print_file_end();
    EXPECT_EQ(bytes_of("save.otk"), "old");  // still the old file while the new one is written
    close_files({1});
    EXPECT_EQ(bytes_of("save.otk"), "\"new\"\r\n\x1A");
    EXPECT_FALSE(fs::exists(path("save.otk.new")));
}

// Every write to /dev/full fails for lack of space; write_str already raises 67 for it.
TEST_F(Files, FullDiskIsError67) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    open_file("/dev/full", 3, 1, 4);
    print_file_begin(4);
    EXPECT_EQ(error_of([] { write_str("x", Sep::End); }), 67);
}

TEST_F(Files, ProgramEndClosesWithTheEndMark) {
    open_file(path("late.txt"), 11, 1, 3);
    print_file_begin(3);
    write_single(1.0f, Sep::End);
    print_file_end();
    // The quiet close at program end still adds the end mark.
    close_all_files_quietly();
    EXPECT_EQ(bytes_of("late.txt"), "1\r\n\x1A");
}

}  // namespace
}  // namespace quarn
