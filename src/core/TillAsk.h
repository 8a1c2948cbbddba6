#pragma once

#include <QDate>
#include <QString>

#include <utility>

// What the services ask the cashier on the till's own forms: the login code
// on the keypad, the amount tendered on the change form and dates on the
// date picker. The windows install theirs; each form runs through the
// prompt seam, so tests script it.
class TillAsk
{
public:
    virtual ~TillAsk() = default;

    // The code typed on the login keypad; empty when cancelled.
    virtual QString loginCode() = 0;
    // The amount the customer tendered.
    virtual double tendered() = 0;
    // The date picker has no Cancel: however it closes, the date it shows
    // is the answer (without forms, today).
    // A month (any day of it) picked under the caption.
    virtual QDate month(const QString& caption);
    // A day picked under the first caption, then, on the same picker and
    // starting from that day, a second under the other.
    virtual std::pair<QDate, QDate> days(const QString& firstCaption, const QString& secondCaption);
    // Holds the login keypad back for so many seconds after wrong codes,
    // paused on the machine's clock; forms show why meanwhile.
    virtual void waitBeforeLogin(int seconds);

    // The forms in force; without any installed, nothing is typed (an
    // empty code, nothing tendered).
    static TillAsk* current();
    // Installs forms (not owned); nullptr restores the empty default.
    static void install(TillAsk* ask);
};
