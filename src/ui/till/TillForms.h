#pragma once

#include "TillAsk.h"

// The till's forms behind the services' questions: the login keypad, the
// change form and the date picker, each run through the prompt seam.
class TillForms : public TillAsk
{
public:
    QString loginCode() override;
    double tendered() override;
    QDate month(const QString& caption) override;
    std::pair<QDate, QDate> days(const QString& firstCaption,
                                 const QString& secondCaption) override;
    // A notice on the closed till counts the wait down.
    void waitBeforeLogin(int seconds) override;

    // Installs the till's forms and the document preview as the services'
    // document engine; the program does it at start, tests in their set-up.
    static void install();
};
