// Tests of the window backend on SDL's dummy video driver: window, frames, events and waits.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <ctime>
#include <vector>

#include "platform/paint/compose.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_window.h"

namespace quarn::platform {
namespace {

// Returns microseconds on the given clock. The wait test reads wall time from CLOCK_MONOTONIC and
// the process's own CPU time from CLOCK_PROCESS_CPUTIME_ID, so it can tell a wait that sleeps from
// one that spins.
std::int64_t now_us(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return std::int64_t{t.tv_sec} * 1'000'000 + t.tv_nsec / 1000;
}

// Builds a screen whose top row spells A to J and whose bitmap holds a scattered value at each
// pixel, so a scaling slip or a shifted row turns up as wrong pixels in the comparison.
ScreenImage test_screen() {
    ScreenImage screen;
    screen.cells.resize(screen.rows);
    for (CellRow& row : screen.cells) {
        row.chars.fill(32);
        row.colour.fill(7);
        row.function.fill(4);
    }
    for (int c = 0; c < 10; ++c) screen.cells[0].chars[c] = static_cast<std::uint8_t>('A' + c);
    screen.bitmap.resize(static_cast<std::size_t>(screen.width_px()) * static_cast<std::size_t>(screen.height_px()));
    // Multiplying the index by a large odd constant scatters the values, and the mask keeps each
    // one within the 24 bits of 0x00RRGGBB.
    for (std::size_t i = 0; i < screen.bitmap.size(); ++i) screen.bitmap[i] = static_cast<Rgb>(i * 2654435761u) & 0xFFFFFF;
    screen.touch();
    return screen;
}

// ASSERT_EQ returns only from this helper on failure, so the calling test goes on after a failed
// push.
void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

class SdlPlatformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The dummy video driver lets windows open with no display, so the tests run headless.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The window's settings of the player's own runs stay out of the tests.
        setenv("QUARN_REGISTRY_DIR", ("/nonexistent/quarn-test-" + std::to_string(getpid())).c_str(), 1);
    }

    void SetUp() override {
        // With scale 0 the window chooses its own scale.
        platform_ = make_sdl_platform(SdlOptions{QUARN_FONT_FILE, 0});
        // An empty reason means the window opened.
        ASSERT_EQ(platform_->open_window("QUARN"), "");
    }

    std::unique_ptr<Platform> platform_;
};

TEST(SdlPlatformStart, MissingFontIsReported) {
    // This test has no fixture, so it sets the dummy driver itself. EXPECT_THROW also accepts any
    // type derived from std::runtime_error.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_THROW(make_sdl_platform(SdlOptions{"/nonexistent/font.hex", 0}), std::runtime_error);
}

TEST_F(SdlPlatformTest, WindowShowsTheComposedFrameAtTwiceItsSize) {
    ScreenImage screen = test_screen();
    platform_->present(screen, true);

    // A second window next to the platform's, to read its renderer back.
    const CellFont glyphs = CellFont::from(GlyphSet::load(QUARN_FONT_FILE));
    sdl::Window window;
    // Scale 2 makes a window of 640 x 2 by 384 x 2 = 1280 x 768 pixels, which is the size checked
    // below.
    ASSERT_EQ(window.open("frame", 2), "");
    window.present(screen, glyphs, true, 0);
    std::vector<Rgb> expected;
    compose_frame(screen, glyphs, expected);

    SDL_Renderer* renderer = SDL_GetRenderer(window.handle());
    int w = 0, h = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &w, &h), 0);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 768);
    std::vector<Rgb> shown(static_cast<std::size_t>(w) * h);
    // The pitch is w * 4 because RGB888 keeps each pixel in 32 bits. The unused top byte is masked
    // off below.
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), w * 4), 0) << SDL_GetError();
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        // Each window pixel (x, y) must equal grid pixel (x/2, y/2) of a frame 640 wide. For
        // example, window pixels (2,2) to (3,3) all show grid pixel (1,1).
        for (int x = 0; x < w; ++x) wrong += (shown[y * w + x] & 0xFFFFFF) != expected[(y / 2) * 640 + x / 2];
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SdlPlatformTest, PushedEventsComeOutAsEvents) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LEFT;
    push(key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "あ");
    push(text);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);

    auto e = platform_->poll_event();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::KeyDown);
    EXPECT_EQ(e->key, Key::Left);
    // The one typed character comes out as two Char events of one byte each: the first from
    // poll_event and the second from wait_event.
    for (std::uint8_t byte : {0x82, 0xA0}) {
        e = platform_->wait_event(-1);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, EventType::Char);
        EXPECT_EQ(e->byte, byte);
    }
    // The quit event is already queued, so it must come out well within the one-second timeout.
    e = platform_->wait_event(1'000'000);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::Close);

    // A terminal's Ctrl+C asks to close, once.
    std::raise(SIGINT);
    // The second poll coming back empty shows that the signal gives a single Close.
    e = platform_->poll_event();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, EventType::Close);
    EXPECT_FALSE(platform_->poll_event());
}

TEST_F(SdlPlatformTest, WaitWithNothingForTheProgramSleepsUntilTheTimeout) {
    // Drains the events left from opening the window, so that only the expose below is queued.
    while (platform_->poll_event()) {
    }
    SDL_Event expose{};
    expose.type = SDL_WINDOWEVENT;
    expose.window.event = SDL_WINDOWEVENT_EXPOSED;
    push(expose);  // handled inside; it must not end the wait

    const std::int64_t wall_start = now_us(CLOCK_MONOTONIC);
    const std::int64_t cpu_start = now_us(CLOCK_PROCESS_CPUTIME_ID);
    // A 50 ms wait with nothing for the program must come back empty.
    EXPECT_FALSE(platform_->wait_event(50'000));
    const std::int64_t wall_us = now_us(CLOCK_MONOTONIC) - wall_start;
    const std::int64_t cpu_us = now_us(CLOCK_PROCESS_CPUTIME_ID) - cpu_start;
    // The lower bound allows 1 ms of clock granularity. The upper bound leaves room for a busy
    // machine.
    EXPECT_GE(wall_us, 49'000);
    EXPECT_LT(wall_us, 500'000);
    // CPU time under half of the wall time means the wait slept rather than polling in a loop.
    EXPECT_LT(cpu_us, wall_us / 2) << "the wait spins";
}

}  // namespace
}  // namespace quarn::platform
