#pragma once

#include <QPalette>

// The button palettes of the windows and dialogs for a colour mode
// (/Global/ButtonColourMode): 1 coloured texts, 2 coloured faces, else the
// application's palette.
struct Palettes
{
    explicit Palettes(int mode);
    // The palettes of the mode in the settings.
    static Palettes current();

    QPalette redPal, greenPal, bluePal, cyanPal, pinkPal, yellowPal, mauvePal, lightGreenPal;
};
