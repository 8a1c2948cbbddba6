#pragma once

#include "TillAsk.h"

// The till's forms behind the services' questions: the login keypad and the
// change form, each run through the prompt seam.
class TillForms : public TillAsk
{
public:
    QString loginCode() override;
    double tendered() override;
    // A notice on the closed till counts the wait down.
    void waitBeforeLogin(int seconds) override;

    // Installs the till's forms and the document preview as the services'
    // document engine; the program does it at start, tests in their set-up.
    static void install();
};
