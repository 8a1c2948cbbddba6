/*
 * Records an invoice with its items straight in the database, has the application issue it, and
 * returns the resulting amounts in cents. The invoice row carries the tax mode and rounding unit
 * `utils` holds at that moment, so these must be set before the call. A failure at any step marks
 * the test as failed and gives an empty result.
 */
#include "IssuedDocuments.h"

#include "Config.h"
#include "Db.h"
#include "DocumentTerms.h"
#include "Globals.h"
#include "ScriptedPrompt.h"
#include "Utility.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

namespace IssuedDocuments {

std::optional<Printed> issue(ScriptedPrompt& prompt, int number, int acc, int mode, double rate1,
                             double rate2, const QString& lines, const QString& linesAt)
{
    // qFail only records the failure and does not leave the function, so callers return the empty
    // optional this hands back.
    auto failed = [](const QString& what) {
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
        return std::nullopt;
    };
    // Recorded as the till records it: under the shop's mode and unit.
    QSqlQuery q = Db::exec(
        QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2, "
                       "TaxMode, RoundingUnit) VALUES (?, ?, ?, 'P', ?, ?, ?, ?)"),
        {number, linesAt, acc, rate1, rate2,
         DocumentTerms::modeText(utils->getTaxMode() == Utility::Inclusive),
         utils->getRoundingUnit()});
    if (q.lastError().isValid())
        return failed(Db::errorText(q));
    // Each item reads "price flags kind", parted by semicolons. "2.30 YN returned" gives price
    // 2.3, Tax1 "Y", Tax2 "N" and the description "Returned: crate"; without a kind it is a plain
    // "crate".
    for (const QString& line : lines.split(QLatin1Char(';'))) {
        const QStringList f = line.split(QLatin1Char(' '));
        const QString kind = f.value(2);
        const bool deposit = kind == QLatin1String("deposit");
        const QString description = deposit ? QStringLiteral("Deposit: crate")
                                    : kind == QLatin1String("returned")
                                        ? QStringLiteral("Returned: crate")
                                        : QStringLiteral("crate");
        // A deposit is stored with a NULL category, the other kinds under "Inventory".
        q = Db::exec(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, "
                                    "Category, Code, Cost, Price, Description, Tax1, Tax2, "
                                    "Returnable) VALUES (?, ?, 1, ?, 'CR', 0, ?, ?, ?, ?, 'N')"),
                     {number, linesAt,
                      deposit ? QVariant(QMetaType(QMetaType::QString))
                              : QVariant(QStringLiteral("Inventory")),
                      f.value(0).toDouble(), description, f.value(1).left(1), f.value(1).mid(1)});
        if (q.lastError().isValid())
            return failed(Db::errorText(q));
    }

    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    prompt.answerDialog([](QDialog&) { return 1; });
    utils->setSalesMode(mode);
    double total = 0, tax1 = 0, tax2 = 0;
    const int issued = utils->processInvoice(number, false, &total, &tax1, &tax2);
    // Set back before the result is checked, so a failed issue does not leave the mode behind for
    // later calls.
    utils->setSalesMode(0);
    if (issued != 1)
        return failed(QStringLiteral("invoice %1 was not issued (%2)").arg(number).arg(issued));
    // Rounding is worked out on whole cents: for a total of 10.02, printed is 1002, and a
    // cashRounding of 2 would make the last amount 1000.
    const Money::Cents printed = Money::cents(total);
    return Printed{Money::cents(tax1), Money::cents(tax2), printed,
                   printed - utils->cashRounding(printed)};
}

} // namespace IssuedDocuments
