// Tests of the scripted timeline: when keys, dumps and the final close reach the program.
#include "platform/headless/timeline.h"

#include <gtest/gtest.h>

namespace quarn::platform::headless {
namespace {

// A timeline over a script, logging each dump as "NAME@MS".
struct Player {
    explicit Player(const std::string& text)
        : timeline(parse(text), [this](const std::string& name) {
              dumps.push_back(name + "@" + std::to_string(timeline.now_us() / 1000));
          }) {}

    static std::vector<ScriptCommand> parse(const std::string& text) {
        std::string error;
        std::optional<Script> script = parse_script(text, error);
        EXPECT_TRUE(script) << error;
        return script ? script->commands : std::vector<ScriptCommand>{};
    }

    std::uint64_t now_ms() const { return timeline.now_us() / 1000; }

    std::vector<std::string> dumps;
    Timeline timeline;
};

// "c" plus the character for a character event, "close" for a close, "-" for nothing.
std::string show(const std::optional<Event>& e) {
    if (!e) return "-";
    if (e->type == EventType::Char) return std::string("c") + static_cast<char>(e->byte);
    if (e->type == EventType::Close) return "close";
    return "down" + std::to_string(static_cast<int>(e->key));
}

TEST(TimelineTest, AWaitResumesAtTheTimeOfTheKey) {
    Player run("wait 250\nkey 1\nwait 100\nkey 2\n");
    EXPECT_EQ(show(run.timeline.wait_event(100'000)), "-");
    EXPECT_EQ(run.now_ms(), 100u);
    EXPECT_EQ(show(run.timeline.wait_event(1'000'000)), "c1");
    EXPECT_EQ(run.now_ms(), 250u);
    EXPECT_EQ(show(run.timeline.wait_event(-1)), "c2");
    EXPECT_EQ(run.now_ms(), 350u);
}

TEST(TimelineTest, ASleepIsNotCutShortAndItsKeysComeAfterwardsInOrder) {
    Player run("wait 10\nkey a\nwait 10\ntype bc\nwait 100\nkey d\n");
    run.timeline.sleep_ms(50);
    EXPECT_EQ(run.now_ms(), 50u);
    for (const char* expected : {"ca", "cb", "cc", "-"}) EXPECT_EQ(show(run.timeline.poll_event()), expected);
    EXPECT_EQ(run.now_ms(), 50u);
    EXPECT_EQ(show(run.timeline.wait_event(-1)), "cd");
    EXPECT_EQ(run.now_ms(), 120u);
}

TEST(TimelineTest, APollDeliversDueKeysButADumpWaitsUntilTheProgramBlocks) {
    Player run("key a\ndump shot\nkey b\nwait 5\nkey c\n");
    EXPECT_EQ(show(run.timeline.poll_event()), "ca");
    EXPECT_EQ(show(run.timeline.poll_event()), "-");
    EXPECT_TRUE(run.dumps.empty());
    EXPECT_EQ(show(run.timeline.wait_event(-1)), "cb");
    EXPECT_EQ(run.dumps, std::vector<std::string>{"shot@0"});
    run.timeline.sleep_ms(4);
    EXPECT_EQ(show(run.timeline.poll_event()), "-");
}

TEST(TimelineTest, ADumpAfterAKeyIsWrittenOnceTheProgramHasHandledTheKey) {
    Player run("wait 100\nkey a\ndump after\n");
    EXPECT_EQ(show(run.timeline.wait_event(-1)), "ca");
    EXPECT_TRUE(run.dumps.empty());
    EXPECT_EQ(show(run.timeline.wait_event(-1)), "close");
    EXPECT_EQ(run.dumps, std::vector<std::string>{"after@100"});
    EXPECT_EQ(run.now_ms(), 100u);
}

TEST(TimelineTest, TheWindowClosesAtTheEndOfTheScriptAndStaysClosed) {
    Player run("wait 300\ndump last\n");
    EXPECT_EQ(show(run.timeline.wait_event(100'000)), "-");
    EXPECT_EQ(show(run.timeline.wait_event(-1)), "close");
    EXPECT_EQ(run.now_ms(), 300u);
    EXPECT_EQ(show(run.timeline.wait_event(-1)), "close");
    EXPECT_EQ(run.now_ms(), 300u);
    EXPECT_EQ(show(run.timeline.wait_event(5'000)), "-");
    EXPECT_EQ(run.now_ms(), 305u);
}

TEST(TimelineTest, ATrailingWaitKeepsTheProgramRunning) {
    Player run("key a\nwait 500\n");
    EXPECT_EQ(show(run.timeline.wait_event(-1)), "ca");
    EXPECT_EQ(show(run.timeline.wait_event(200'000)), "-");
    EXPECT_EQ(show(run.timeline.wait_event(-1)), "close");
    EXPECT_EQ(run.now_ms(), 500u);
}

TEST(TimelineTest, AProgramThatOnlyPollsIsClosedOnceItHadTimeForTheLastKey) {
    Player run("wait 20\nkey a\n");
    run.timeline.sleep_ms(30);
    EXPECT_EQ(show(run.timeline.poll_event()), "ca");
    EXPECT_EQ(show(run.timeline.poll_event()), "-");
    run.timeline.sleep_ms(10);
    EXPECT_EQ(show(run.timeline.poll_event()), "close");
    EXPECT_EQ(show(run.timeline.poll_event()), "-");
    run.timeline.sleep_ms(10);
    EXPECT_EQ(show(run.timeline.poll_event()), "close");
}

// A wait for input stops the clock where a key comes and leaves it for the poll; after the
// last command it wakes where a polling program would first hear of the end.
TEST(TimelineTest, AWaitForInputWakesAtTheKeyAndAtTheEndAsAPollWouldHearIt) {
    Player run("wait 25\ndump before\nwait 10\nkey a\n");
    EXPECT_FALSE(run.timeline.wait_input(20'000));
    EXPECT_EQ(run.now_ms(), 20u);
    EXPECT_TRUE(run.timeline.wait_input(1'000'000));
    EXPECT_EQ(run.now_ms(), 35u);
    EXPECT_EQ(run.dumps, std::vector<std::string>{"before@25"});
    EXPECT_TRUE(run.timeline.wait_input(0)) << "the key is still there";
    run.timeline.sleep_ms(5);
    EXPECT_EQ(show(run.timeline.poll_event()), "ca");
    EXPECT_TRUE(run.timeline.wait_input(1'000'000));
    EXPECT_EQ(run.now_ms(), 41u);
    EXPECT_EQ(show(run.timeline.poll_event()), "close");
}

TEST(TimelineTest, AnEmptyScriptClosesAtOnce) {
    Player run("");
    EXPECT_EQ(show(run.timeline.wait_event(-1)), "close");
    EXPECT_EQ(run.now_ms(), 0u);
}

// F1 opens the key card: the wait does not return until the next key, which is taken too;
// the program's clock leaves out the held span while the time of day runs on; the wait's
// limit is in the program's time; a dump in between sees the card up.
TEST(TimelineTest, F1HoldsTheProgramUntilTheNextKeyAndItsClockStandsStill) {
    struct Dumped {
        std::vector<std::string> seen;
    } dumped;
    Timeline* self = nullptr;
    Timeline timeline(Player::parse("wait 100\nkey F1\nwait 500\ndump held\nwait 2000\nkey Enter\n"
                                    "wait 500\nkey 7\n"),
                      [&](const std::string& name) {
                          dumped.seen.push_back(name + (self->card_up() ? " card" : " none"));
                      });
    self = &timeline;
    // The wait starts at 0 with a limit of 300 ms of the program's time. F1 at 100 holds
    // it until Enter at 2600 (Enter and its character are both taken), so the limit falls
    // at 300 + 2500 and the wait times out there.
    EXPECT_EQ(show(timeline.wait_event(300'000)), "-");
    EXPECT_EQ(timeline.now_us(), 2'800'000u);
    EXPECT_EQ(timeline.program_us(), 300'000u);
    EXPECT_FALSE(timeline.card_up());
    EXPECT_EQ(dumped.seen, std::vector<std::string>{"held card"});
    // The key after the closing one reaches the program as usual.
    EXPECT_EQ(show(timeline.wait_event(-1)), "c7");
    EXPECT_EQ(timeline.now_us(), 3'100'000u);
    EXPECT_EQ(timeline.program_us(), 600'000u);
}

TEST(TimelineTest, F1ByPollIsHeldTooAndACloseWhileTheCardIsUpReachesTheProgram) {
    // Keys before F1 come first; a poll that meets F1 returns only after the card closes.
    Player run("key a\nkey F1\nwait 100\ntype xy\nwait 100\nkey F1\nwait 400\nclose\n");
    EXPECT_EQ(show(run.timeline.poll_event()), "ca");
    EXPECT_EQ(show(run.timeline.poll_event()), "cy");  // x closed the card
    EXPECT_EQ(run.now_ms(), 100u);
    EXPECT_EQ(run.timeline.program_us(), 0u);
    run.timeline.sleep_ms(100);
    EXPECT_EQ(run.timeline.program_us(), 100'000u);
    EXPECT_EQ(show(run.timeline.wait_event(-1)), "close");
    EXPECT_EQ(run.now_ms(), 600u);
    EXPECT_EQ(run.timeline.program_us(), 100'000u);
}

}  // namespace
}  // namespace quarn::platform::headless
