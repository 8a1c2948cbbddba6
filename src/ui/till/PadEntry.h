#pragma once

#include "Keypad.h"

// The touch keypad for an amount, with a decimal point. The mode names the
// payment kind: 0 cash, 1 card, 2 cheque, 3 EFT, 4 coupon, any other a tip.
class PadEntry : public Keypad
{
    Q_OBJECT

public:
    explicit PadEntry(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {})
        : Keypad(Amount, "PadEntry", parent, name, fl)
    {
        Q_UNUSED(modal);
    }
};
