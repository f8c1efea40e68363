// The blinking prompt of the menus.
#pragma once

#include <string_view>

namespace quarn::game {

// When the time text has moved on since the last blink, prints ">>実行したい項目の数字を入力
// してください" at (10, row) in colour 3 or 4 (a random draw) and remembers the time text.
void blink_menu_prompt(float row);

// The longest wait for a key where nothing moves meanwhile, in ticks.
inline constexpr float kLongestWait = 65535;

// Ticks until the prompt is due to blink again: 1 when the time text has already moved on
// from the last blink, else until the clock's next second. The menus wait this long for a
// key instead of one tick at a time.
float ticks_to_blink();

// Waits for one key into `choice`, blinking the prompt meanwhile.
void wait_menu_key(float prompt_row);

// The credit line under the opening title.
std::string_view opening_credit();

}  // namespace quarn::game
