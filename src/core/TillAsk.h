#pragma once

#include <QString>

// What the services ask the cashier on the till's own forms: the login code
// on the keypad and the amount tendered on the change form. The windows
// install theirs; each form runs through the prompt seam, so tests script it.
class TillAsk
{
public:
    virtual ~TillAsk() = default;

    // The code typed on the login keypad; empty when cancelled.
    virtual QString loginCode() = 0;
    // The amount the customer tendered.
    virtual double tendered() = 0;
    // Holds the login keypad back for so many seconds after wrong codes,
    // paused on the machine's clock; forms show why meanwhile.
    virtual void waitBeforeLogin(int seconds);

    // The forms in force; without any installed, nothing is typed (an
    // empty code, nothing tendered).
    static TillAsk* current();
    // Installs forms (not owned); nullptr restores the empty default.
    static void install(TillAsk* ask);
};
