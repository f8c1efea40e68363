// The settings store's file: round trip, escapes, other hives left alone, atomic rewrite,
// lines it cannot read kept through a write,
// and the platform's default loading of the error-message library.
#include "platform/posix/registry_store.h"
#include "platform/posix/message_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/cp932.h"
#include "tests/support/temp_dir.h"

namespace quarn::platform::posix {
namespace {

// The text mixes LF and CRLF line ends and puts a section of another hive first; dword:000004d2 is
// hex for 1234, and the PATH line's doubled backslashes and \" read back as single backslashes and
// plain quotes.
TEST(RegistryStore, RoundTripsStringsAndNumbers) {
    RegistryStore store("/nonexistent", "HKEY_CURRENT_USER");
    store.parse("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Other]\n\"X\"=\"no\"\n\n"
                "[HKEY_CURRENT_USER\\Software\\A B\\ERROR]\r\n\"MODE\"=\"独立型\"\r\n\"LINE\"=dword:000004d2\r\n"
                "\"PATH\"=\"C:\\\\dir\\\\ \\\"q\\\"\"\n");
    auto mode = store.get("Software\\A B\\ERROR", "MODE");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->text, cp932::from_utf8("独立型"));
    EXPECT_EQ(store.get("Software\\A B\\ERROR", "LINE")->number, 1234u);
    EXPECT_EQ(store.get("Software\\A B\\ERROR", "PATH")->text, "C:\\dir\\ \"q\"");
    // Other sits under HKEY_LOCAL_MACHINE, not this store's root, so its value is not visible
    // through get.
    EXPECT_FALSE(store.get("Other", "X"));

    // Serialising, parsing that text and serialising again must give the same bytes.
    RegistryStore again("/nonexistent", "HKEY_CURRENT_USER");
    again.parse(store.serialise());
    EXPECT_EQ(again.serialise(), store.serialise());
}

TEST(RegistryStore, WritesTheFileWholeAndMakesItsFolder) {
    testing::TempDir tmp("quarn-reg");
    std::string path = tmp.path("sub/user.reg");
    RegistryStore store(path, "HKEY_CURRENT_USER");
    RegistryValue v;
    v.kind = RegistryValue::Kind::Number;
    v.number = 7;
    // The file and its sub folder do not exist yet, so set has to make the folder before writing.
    ASSERT_TRUE(store.set("K", "N", v));
    RegistryStore other(path, "HKEY_CURRENT_USER");
    other.load();
    EXPECT_EQ(other.get("K", "N")->number, 7u);
    // No path.part file may be left beside the written file.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

RegistryValue number(std::uint32_t n) {
    RegistryValue v;
    v.kind = RegistryValue::Kind::Number;
    v.number = n;
    return v;
}

class RegistryFile : public ::testing::Test {
protected:
    // Writes the given bytes as user.reg in the temporary folder; path below names that same file.
    void make(const std::string& bytes) const { tmp.make("user.reg", bytes); }

    testing::TempDir tmp{"quarn-regfile"};
    std::string path = tmp.path("user.reg");
};

// A write changes one line: every line it cannot read, or does not change, stays byte for
// byte, and a file that had unreadable lines is first kept as it was.
TEST_F(RegistryFile, LinesItCannotReadAreKeptAndTheFileCopiedFirst) {
    // A value name of 2 << 20 = 2 MiB of 'k', far longer than any usual line.
    const std::string long_name(2 << 20, 'k');
    const struct {
        const char* what;
        std::string before;
        // Each new line takes the line end of the file it goes into: CRLF in the first case, LF in
        // the second, none in the last, whose bad line had none.
        std::string after;  // the expected file once LINE is set to 5
    } cases[] = {
        {"unclosed quote, long name, bad dword, garbage",
         "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\E]\r\n\"MODL\"=\"open\r\n\"" + long_name +
             "\"=\"x\"\r\n\"CODE\"=dword:zzzz\r\n#!garbage\r\n\r\n[HKEY_CURRENT_USER\\F]\r\n",
         "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\E]\r\n\"LINE\"=dword:00000005\r\n\"MODL\"=\"open\r\n\"" +
             long_name + "\"=\"x\"\r\n\"CODE\"=dword:zzzz\r\n#!garbage\r\n\r\n[HKEY_CURRENT_USER\\F]\r\n"},
        {"added after the values before it by name", "REGEDIT4\n\n[HKEY_CURRENT_USER\\E]\n\"CODE\"=dword:00000001\n\n",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\E]\n\"CODE\"=dword:00000001\n\"LINE\"=dword:00000005\n\n"},
        {"a file of garbage", std::string("\x01\xff garbage\nno end"),
         std::string("\x01\xff garbage\nno end") + "\n\n[HKEY_CURRENT_USER\\E]\n\"LINE\"=dword:00000005\n"},
        {"the value's own line is bad", "REGEDIT4\n[HKEY_CURRENT_USER\\E]\n\"LINE\"=dword:zz",
         "REGEDIT4\n[HKEY_CURRENT_USER\\E]\n\"LINE\"=dword:00000005"},
    };
    // The backup is removed before each case, so the checks below see only what this write made.
    for (const auto& c : cases) {
        make(c.before);
        std::filesystem::remove(path + ".bak");
        RegistryStore store(path, "HKEY_CURRENT_USER");
        ASSERT_TRUE(store.set("E", "LINE", number(5))) << c.what;
        EXPECT_EQ(tmp.bytes_of("user.reg"), c.after) << c.what;
        // A damaged file must leave its exact earlier bytes in user.reg.bak; a readable one leaves
        // no backup at all.
        if (store.damaged()) EXPECT_EQ(tmp.bytes_of("user.reg.bak"), c.before) << c.what;
        else EXPECT_FALSE(std::filesystem::exists(path + ".bak")) << c.what;
    }
    // Loads the first case's file again to check which of its lines count as values.
    RegistryStore store(path, "HKEY_CURRENT_USER");
    make(cases[0].before);
    ASSERT_TRUE(store.load());
    EXPECT_TRUE(store.damaged());
    EXPECT_FALSE(store.get("E", "CODE")) << "dword:zzzz is no number";
    EXPECT_FALSE(store.get("E", "MODL")) << "an unclosed quote is no text";
    // The 2 MiB name is still read as a value, so length alone does not make a line unreadable.
    EXPECT_EQ(store.get("E", long_name)->text, "x");
}

TEST_F(RegistryFile, AFileThatCannotBeReadIsNotWrittenOver) {
    // A FIFO is there but is not a regular file, so load fails and set must neither write nor
    // replace it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);  // would also block a plain read
    RegistryStore store(path, "HKEY_CURRENT_USER");
    EXPECT_FALSE(store.load());
    EXPECT_FALSE(store.set("E", "LINE", number(5)));
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

TEST(ErrorLibrary, OurLibraryExplainsErrorsInCp932) {
    // Message 11 from the library must come back as CP932 bytes; an unknown number or a missing
    // library gives nothing.
    auto text = library_message(QUARN_ERROR_LIBRARY, 11);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, cp932::from_utf8("0で割ろうとしました"));
    EXPECT_FALSE(library_message(QUARN_ERROR_LIBRARY, 4242));
    EXPECT_FALSE(library_message("/nonexistent/Q7RTER60.DLL", 11));
}

}  // namespace
}  // namespace quarn::platform::posix
