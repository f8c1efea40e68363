// The settings store's file: round trip, escapes, other hives left alone, atomic rewrite,
// and the platform's default loading of the error-message library.
#include "runtime/console/platform/common/registry_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/console/platform/common/cp932.h"

namespace quarn::platform {
namespace {

// The input mixes a section for another hive, which this store must ignore, with CRLF lines, a
// dword and escaped backslashes and quotes. The hex 000004d2 reads back as 1234. The round trip
// checks that serialising, parsing and serialising again gives identical text.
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
    EXPECT_FALSE(store.get("Other", "X"));

    RegistryStore again("/nonexistent", "HKEY_CURRENT_USER");
    again.parse(store.serialise());
    EXPECT_EQ(again.serialise(), store.serialise());
}

// The process id in the folder name keeps runs in parallel from sharing files. The nested "sub"
// folder tests that `set` creates the missing parents. No ".part" file should remain after the
// rename.
TEST(RegistryStore, WritesTheFileWholeAndMakesItsFolder) {
    auto dir = std::filesystem::temp_directory_path() / ("quarn-reg-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::string path = (dir / "sub" / "user.reg").string();
    RegistryStore store(path, "HKEY_CURRENT_USER");
    RegistryValue v;
    v.kind = RegistryValue::Kind::Number;
    v.number = 7;
    ASSERT_TRUE(store.set("K", "N", v));
    RegistryStore other(path, "HKEY_CURRENT_USER");
    other.load();
    EXPECT_EQ(other.get("K", "N")->number, 7u);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    std::filesystem::remove_all(dir);
}

// Stubs every window, event, time and sound hook with an empty answer, so the platform's default
// message lookup can be called without a window.
class TestPlatform : public Platform {
public:
    std::string open_window(const std::string&) override { return {}; }
    std::optional<Event> poll_event() override { return std::nullopt; }
    std::optional<Event> wait_event(std::int64_t) override { return std::nullopt; }
    void present(const ScreenImage&, bool) override {}
    LocalTime local_time() override { return {}; }
    std::uint64_t monotonic_us() override { return 0; }
    void sleep_ms(std::uint32_t) override {}
    void beep() override {}
    void message_box(const std::string&, const std::string&, MessageIcon) override {}
};

// Message 11 comes back converted to CP932. An unknown message number and a library that cannot be
// loaded both give nothing instead of an error.
TEST(ErrorLibrary, OurLibraryExplainsErrorsInCp932) {
    TestPlatform p;
    auto text = p.library_message(QUARN_ERROR_LIBRARY, 11);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, cp932::from_utf8("0で割ろうとしました"));
    EXPECT_FALSE(p.library_message(QUARN_ERROR_LIBRARY, 4242));
    EXPECT_FALSE(p.library_message("/nonexistent/Q7RTER60.DLL", 11));
}

}  // namespace
}  // namespace quarn::platform
