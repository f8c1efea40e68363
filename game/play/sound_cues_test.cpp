// Tests of the sound cues: the command each cue sends, and the sound switch.
#include "game/play/sound_cues.h"

#include <gtest/gtest.h>

#include "game/globals.h"
#include "runtime/console/sound.h"
#include "tests/support/runtime_fixture.h"

namespace quarn::game {
namespace {

// The constructor resets sound_object to 0 before sound_open, so each test opens its own handle.
// It sets sound_on to 1 so that play_cue sends commands. The destructor puts both back, so a test
// that switches sound off leaves nothing behind.
class SoundCuesTest : public testing::RuntimeTest {
protected:
    SoundCuesTest() {
        sound_object = 0;
        sound_open(&sound_object);
        sound_on = 1;
    }
    ~SoundCuesTest() override {
        sound_object = 0;
        sound_on = 1;
    }
};

TEST_F(SoundCuesTest, ACueSendsThePlayCommandOfItsFile) {
    const struct {
        Cue cue;
        const char* command;
    } cases[] = {
        {Cue::MiddleClear, "play data\\se01.wav"},
        {Cue::SmallClear, "play data\\se21.wav"},
        {Cue::Choice, "play data\\se30.wav"},
    };
    // Each case clears the recorded commands first, so the expectation sees exactly one command:
    // the cue's number padded to two digits, such as "se01" for MiddleClear.
    for (const auto& c : cases) {
        platform.sound_commands.clear();
        play_cue(c.cue);
        EXPECT_EQ(platform.sound_commands, std::vector<std::string>{c.command}) << c.command;
    }
}

// With sound_on at 0, play_cue sends nothing, while play_cue_always still sends its command.
TEST_F(SoundCuesTest, WithSoundOffOnlyTheSwitchingChoiceSounds) {
    sound_on = 0;
    play_cue(Cue::StageCleared);
    EXPECT_TRUE(platform.sound_commands.empty());
    play_cue_always(Cue::Choice);
    EXPECT_EQ(platform.sound_commands, std::vector<std::string>{"play data\\se30.wav"});
}

}  // namespace
}  // namespace quarn::game
