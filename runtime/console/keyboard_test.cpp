// The key buffer and the codes that window events put into it.
#include "runtime/console/keyboard.h"

#include "runtime/core/frame.h"
#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using platform::Event;
using platform::Key;
using testing::RuntimeTest;

// The fixture provides the runtime and a platform that counts beeps.
class Keyboard : public RuntimeTest {};

TEST(KeyCodes, NamedKeys) {
    // Each entry is key, shift, expected code; only Home is also checked with shift, where it
    // gives 12 instead of 11.
    const std::tuple<Key, bool, int> cases[] = {
        {Key::Clear, false, 12}, {Key::Home, false, 11}, {Key::Home, true, 12}, {Key::PageUp, false, 19},
        {Key::PageDown, false, 20}, {Key::End, false, 21}, {Key::Left, false, 29}, {Key::Up, false, 30},
        {Key::Right, false, 28}, {Key::Down, false, 31}, {Key::Execute, false, 13}, {Key::Insert, false, 18},
        {Key::Delete, false, 4}};
    // The key's enum value is printed with a failing case.
    for (auto [key, shift, code] : cases) EXPECT_EQ(key_code(key, shift), code) << static_cast<int>(key);
    EXPECT_FALSE(key_code(Key::Enter, false));  // Enter arrives as its character
    EXPECT_FALSE(key_code(Key::F1, false));
}

TEST_F(Keyboard, RingKeeps255AndBeepsForTheRest) {
    // 300 characters go into a ring with 255 usable slots: 255 are kept and the other 45 each
    // beep.
    for (int i = 0; i < 300; ++i) dispatch_window_event(Event::character(static_cast<std::uint8_t>('a' + i % 26)));
    EXPECT_EQ(runtime.keys.size(), 255u);
    EXPECT_EQ(platform.beeps, 45);
    // An overflow drops the newest codes, not the oldest, so the first code out is still 'a'.
    EXPECT_EQ(runtime.keys.pop(), 'a');
}

TEST_F(Keyboard, CtrlCRaisesTheBreakEventAndIsQueued) {
    // Byte 3 marks the break event pending and is still queued.
    dispatch_window_event(Event::character(3));
    EXPECT_TRUE(runtime.frame.events[kBreakEvent].flags & kEventPending);
    EXPECT_EQ(runtime.keys.pop(), 3);
}

TEST_F(Keyboard, FunctionKeyStringsAreQueuedByteByByte) {
    // Index 1 is F2's string.
    runtime.keys.function_keys[1] = "RUN\r";
    dispatch_window_event(Event::key_down(Key::F2));
    // F1's string is empty, so its key-down adds no bytes.
    dispatch_window_event(Event::key_down(Key::F1));  // empty: nothing
    std::string got;
    while (auto c = runtime.keys.pop()) got += static_cast<char>(*c);
    EXPECT_EQ(got, "RUN\r");
}

TEST_F(Keyboard, ArrowsAndTypedBytesKeepTheirOrder) {
    dispatch_window_event(Event::key_down(Key::Left));
    // Bytes from 0x80 up are queued unchanged, in arrival order with the key-down codes.
    dispatch_window_event(Event::character(0x82));
    dispatch_window_event(Event::character(0xA0));
    dispatch_window_event(Event::key_down(Key::Delete));
    std::vector<int> got;
    while (auto c = runtime.keys.pop()) got.push_back(*c);
    // Delete is stored as 4; only the poll turns it into 127.
    EXPECT_EQ(got, (std::vector<int>{29, 0x82, 0xA0, 4}));
}

}  // namespace
}  // namespace quarn
