/*
 * Prepares a shop for the preferences tests, logs in through the scripted keypad and reads the
 * action log back as text. setUp opens the shop and stores the known code before it calls
 * newUtility; login relies on all of that, so it must come after setUp.
 */
#include "PrefsFixture.h"

#include "Globals.h"
#include "LoginCode.h"
#include "Utility.h"

#include <QDialog>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

void PrefsFixture::setUp()
{
    openShop(true);
    exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
         {LoginCode::hash(QStringLiteral("9999"))});
    newUtility(false);
}

void PrefsFixture::tearDown()
{
    closeShop();
}

bool PrefsFixture::login(const QString& code)
{
    // The answer is queued first, because validateLoginId asks for the pad while it runs.
    prompt->answerDialog([code](QDialog& pad) {
        // Digits 1 to 9 are pushButton1 to pushButton9 and 0 is pushButton10, so code must hold
        // digits only.
        for (QChar c : code)
            pad.findChild<QPushButton*>(c == QLatin1Char('0')
                                            ? QStringLiteral("pushButton10")
                                            : QStringLiteral("pushButton%1").arg(c))
                ->click();
        return int(QDialog::Accepted);
    });
    return utils->validateLoginId();
}

QStringList PrefsFixture::actions() const
{
    QSqlQuery q(QStringLiteral("SELECT Action, Info, Status FROM Actions ORDER BY id"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                   q.value(2).toString();
    return out;
}

QStringList PrefsFixture::actionsBesidesPrinters(int index) const
{
    // index is a log size taken earlier, so mid keeps just the lines written since then.
    QStringList lines = actions().mid(index);
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("CHANGED SMTP")) ||
               line.startsWith(QLatin1String("CHANGED EMAIL")) ||
               line.startsWith(QLatin1String("CHANGED SLIP")) ||
               line.startsWith(QLatin1String("CHANGED PRINTER")) ||
               line.startsWith(QLatin1String("CHANGED BACKUP")) ||
               line.startsWith(QLatin1String("DISPLAY POLE")) ||
               line.startsWith(QLatin1String("CASH DRAW")) ||
               line.startsWith(QLatin1String("CHANGED SNAPSCAN")) ||
               line.startsWith(QLatin1String("CHANGED ZERUZA"));
    });
    return lines;
}

void PrefsFixture::exec(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q = Db::exec(sql, values);
    // A failed statement aborts the whole test program, so callers have no result to check.
    if (q.lastError().isValid())
        qFatal("%s", qPrintable(Db::errorText(q)));
}
