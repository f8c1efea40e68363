// Tests of the sound cues: the command each cue sends, and the sound switch.
#include "game/play/sound_cues.h"

#include <gtest/gtest.h>

#include "game/globals.h"
#include "runtime/console/sound.h"
#include "tests/support/runtime_fixture.h"

namespace quarn::game {
namespace {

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
        int cue;
        const char* command;
    } cases[] = {
        {1, "play data\\se01.wav"},
        {21, "play data\\se21.wav"},
        {30, "play data\\se30.wav"},
    };
    for (const auto& c : cases) {
        platform.sound_commands.clear();
        play_cue(c.cue);
        EXPECT_EQ(platform.sound_commands, std::vector<std::string>{c.command}) << "cue " << c.cue;
    }
}

TEST_F(SoundCuesTest, WithSoundOffOnlyTheSwitchingChoiceSounds) {
    sound_on = 0;
    play_cue(7);
    EXPECT_TRUE(platform.sound_commands.empty());
    play_cue_always(30);
    EXPECT_EQ(platform.sound_commands, std::vector<std::string>{"play data\\se30.wav"});
}

}  // namespace
}  // namespace quarn::game
