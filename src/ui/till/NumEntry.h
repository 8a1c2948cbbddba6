#pragma once

#include "Keypad.h"

// The touch keypad for digits: the login code (mode 0, hidden input), a
// quote number (mode 1) or an invoice number (any other mode).
class NumEntry : public Keypad
{
    Q_OBJECT

public:
    explicit NumEntry(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {})
        : Keypad(Digits, "NumEntry", parent, name, fl)
    {
        Q_UNUSED(modal);
    }
};
