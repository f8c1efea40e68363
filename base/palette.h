// The two 16-colour palettes of the text window and how a cell's colours are resolved.
#pragma once

#include "base/rgb.h"

namespace quarn::palette {

// Foreground palette (text colours), by colour index.
inline constexpr Rgb kForeground[16] = {
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xC0C0C0,
    0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF,
};

// Background palette: the text background and the graphics colours.
inline constexpr Rgb kBackground[16] = {
    0x000000, 0x808080, 0x000080, 0x0000FF, 0x800000, 0xFF0000, 0x800080, 0xFF00FF,
    0x008000, 0x00FF00, 0x008080, 0x00FFFF, 0x808000, 0xFFFF00, 0xC0C0C0, 0xFFFFFF,
};

struct CellColours {
    Rgb text;
    Rgb back;
    bool opaque;  // the cell's background is painted; otherwise the graphics layer shows through
};

// Colours of a cell written with colour number `n` and display function `f`, on the
// window's background colour number `background`.
constexpr CellColours resolve(int n, int f, int background) {
    int index = n;
    int function = f;
    if (n < 8 && (f == 4 || f == 5)) {
        index = n + 8;
    } else if (n >= 8) {
        if (f == 0 || f == 1) {
            function = 1;
            index = n - 8;
        } else {
            function = 5;
        }
    }
    Rgb text = kForeground[index & 15];
    Rgb back = kBackground[background & 15];
    bool reverse = function == 1 || function == 5;
    if (reverse) {
        Rgb t = text;
        text = back;
        back = t;
    }
    return CellColours{text, back, reverse || n > 7};
}

}  // namespace quarn::palette
