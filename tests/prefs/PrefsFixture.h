#pragma once

#include "TillFixture.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// A shop database with the action log on, a fresh settings store, scripted
// prompts and the program's Utility; Admin's login code is 9999.
class PrefsFixture : public TillFixture
{
public:
    // After CORVANE_CREATE_DB(db) in the test's init.
    void setUp();
    void tearDown();

    // Logs in through the keypad with a code.
    bool login(const QString& code);
    // The action log so far as "ACTION|INFO|STATUS" lines, oldest first.
    QStringList actions() const;
    // The lines from index on, without those of the printers and e-mail tab
    // and of the workstation devices and payment services.
    QStringList actionsBesidesPrinters(int index) const;
    void exec(const QString& sql, const QVariantList& values = {}) const;
};
