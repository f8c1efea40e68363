// The lamps of the combo indicator beside the field: filled squares on the design grid,
// each the inside of one square of the indicator's outline.
#pragma once

#include "game/routines.h"

namespace quarn::game {

struct Lamp {
    float x1, y1, x2, y2;
};
inline constexpr Lamp kCentre{501, 31, 519, 49};
inline constexpr Lamp kAbove{501, 11, 519, 29};  // lit when a rising piece hits a block
// Counted outward from the centre, 1 the nearest (0 unused).
inline constexpr Lamp kBelow[4] = {{}, {501, 51, 519, 69}, {501, 71, 519, 89}, {501, 91, 519, 109}};
inline constexpr Lamp kLeft[3] = {{}, {481, 31, 499, 49}, {461, 31, 479, 49}};
inline constexpr Lamp kRight[3] = {{}, {521, 31, 539, 49}, {541, 31, 559, 49}};

inline void light(const Lamp& lamp, float colour) { gfill_inside(lamp.x1, lamp.y1, lamp.x2, lamp.y2, colour); }

}  // namespace quarn::game
