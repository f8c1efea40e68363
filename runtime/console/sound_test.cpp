// Tests of the sound object: its errors, and commands whose answers are kept, not raised.
#include "runtime/console/sound.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using platform::SoundCode;

// The fixture's `platform` records each sound command and returns the answer set in
// `sound_answer`.
class SoundTest : public testing::RuntimeTest {};

TEST_F(SoundTest, OpeningStoresAHandleThatCommandsGoThrough) {
    float handle = 0;
    sound_open(&handle);
    ASSERT_NE(handle, 0);
    // The command text reaches the platform unchanged, backslashes included, in the order sent.
    sound_command(&handle, "play data\\se30.wav");
    sound_command(&handle, "play data\\se07.wav");
    EXPECT_EQ(platform.sound_commands, (std::vector<std::string>{"play data\\se30.wav", "play data\\se07.wav"}));
}

TEST_F(SoundTest, ErrorsOfOpeningAndSending) {
    float sound = 0;
    // The table starts empty, so this takes entry 0, handle 1.
    sound_open(&sound);
    ObjectTable& table = runtime.objects;
    // Marking entry 5 as a window makes handle 6 name an object of the wrong kind.
    table.entries[5].kind = ObjectKind::Window;
    float window = 6;
    float zero = 0;
    // Handle 9 is index 8, an entry nothing has taken.
    float unused = 9;
    // kSize + 1 maps to index kSize, one past the table.
    float beyond = ObjectTable::kSize + 1;
    float negative = -1;
    // A copy of the live handle, so "open twice" is refused; after the cases it must still hold
    // the same handle.
    float held = sound;

    const struct {
        const char* what;
        std::function<void()> body;
        int error;
    } cases[] = {
        {"open without a variable", [] { sound_open(nullptr); }, 1003},
        {"open twice with one variable", [&] { sound_open(&held); }, 1001},
        {"send without a variable", [] { sound_command(nullptr, "play x.wav"); }, 1003},
        {"send through 0", [&] { sound_command(&zero, "play x.wav"); }, 1000},
        {"send through a free entry", [&] { sound_command(&unused, "play x.wav"); }, 1000},
        {"send through a number beyond the table", [&] { sound_command(&beyond, "play x.wav"); }, 1000},
        {"send through a negative number", [&] { sound_command(&negative, "play x.wav"); }, 1000},
        {"send through a window", [&] { sound_command(&window, "play x.wav"); }, 1002},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.body), c.error) << c.what;
    // None of the failing sends may have reached the platform.
    EXPECT_TRUE(platform.sound_commands.empty());
    EXPECT_EQ(held, sound);
}

TEST_F(SoundTest, AFullTableIsError1004AndLeavesTheVariableAtZero) {
    std::vector<float> handles(ObjectTable::kSize, 0);
    // Filling every entry; the distinct-handle check shows each open took a different entry.
    for (float& h : handles) sound_open(&h);
    EXPECT_EQ(std::set<float>(handles.begin(), handles.end()).size(), handles.size()) << "handles must differ";
    float one_more = 0;
    EXPECT_EQ(error_of([&] { sound_open(&one_more); }), 1004);
    // A refused open leaves the variable at the zero it held.
    EXPECT_EQ(one_more, 0);
}

TEST_F(SoundTest, TheAnswerIsKeptAndNeverRaised) {
    float handle = 0;
    sound_open(&handle);

    platform.sound_answer = {SoundCode::Ok, SJ("答え")};
    sound_command(&handle, "status");
    EXPECT_EQ(sound_channel(handle)->return_text, SJ("答え"));

    platform.sound_answer = {SoundCode::FileNotFound, {}};
    // A failing code from the platform raises nothing (error 0) and is only stored in the channel.
    EXPECT_EQ(error_of([&] { sound_command(&handle, "play data\\missing.wav"); }), 0);
    EXPECT_EQ(sound_channel(handle)->result_code, static_cast<std::uint32_t>(SoundCode::FileNotFound));
    // The empty text of this answer replaces the earlier answer's text.
    EXPECT_EQ(sound_channel(handle)->return_text, "") << "an empty answer drops the one before";

    // A default answer stores result code 0.
    platform.sound_answer = {};
    sound_command(&handle, "play data\\se30.wav");
    EXPECT_EQ(sound_channel(handle)->result_code, 0u);
}

TEST_F(SoundTest, WhileAnErrorIsBeingHandledNothingIsSentOrStored) {
    // Both calls fail (no object, no variable); the errors are ignored while another is
    // handled, and neither call goes on with its work.
    runtime.errors.busy = true;
    float handle = 0;
    sound_command(&handle, "play data\\se30.wav");
    sound_open(nullptr);
    EXPECT_TRUE(platform.sound_commands.empty());
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(runtime.errors.number, 0);
    // Because sound_open returned on its first check, no entry was taken.
    for (const ObjectEntry& entry : runtime.objects.entries) EXPECT_EQ(entry.kind, ObjectKind::Free);
}

}  // namespace
}  // namespace quarn
