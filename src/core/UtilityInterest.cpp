#include "Utility.h"

#include "Busy.h"
#include "Db.h"
#include "Env.h"
#include "WriteBatch.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

qint64 cents(const QVariant& sum)
{
    return qRound64(sum.toDouble() * 100);
}

// The four decimals the Interest columns keep, the same on every engine.
double kept(double interest)
{
    return double(qRound64(interest * 10000)) / 10000;
}

} // namespace

void Utility::processInterest()
{
    const QDate today = Env::current()->now().date();
    const QDate monthEnd(today.year(), today.month(), today.daysInMonth());
    const int acc = accNo;
    Busy::Scope wait;

    // Invoiced before each cut-off (the month end moved back 1 to 4 calendar
    // months), and every receipt and refund, which pay the oldest invoices
    // first.
    const QString before = QStringLiteral(
        ",SUM(CASE WHEN Description='I' AND MyDate<? THEN Amount-Rounding ELSE 0 END)");
    QVariantList values;
    for (int k = 4; k >= 1; --k)
        values << Db::dateTimeText(monthEnd.addMonths(-k).startOfDay());
    values << acc;
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT SUM(CASE WHEN Description IN ('R','RF') THEN Amount-Rounding ELSE 0 "
                       "END)") +
            before.repeated(4) +
            QStringLiteral(" FROM Journal WHERE AccountNumber=? AND Description IN ('I','R','RF')"),
        values);
    if (showDBError(q))
        return;
    qint64 owed[4] = {0, 0, 0, 0}; // before cut-off 4, 3, 2, 1
    if (q.next()) {
        const qint64 paid = cents(q.value(0));
        for (int i = 0; i < 4; ++i)
            owed[i] = std::max<qint64>(0, cents(q.value(i + 1)) + paid);
    }
    q.finish();

    const qint64 t120 = owed[0];
    const qint64 t90 = owed[1] - t120;
    const qint64 t60 = owed[2] - (t120 + t90);
    const qint64 t30 = owed[3] - (t120 + t90 + t60);
    if (t120 <= 0 && t90 <= 0 && t60 <= 0 && t30 <= 0)
        return;

    // A bucket k months old pays k months on itself and on the interest of
    // the younger buckets; a bucket of nothing or less pays nothing.
    const double rate = ArrearsInterest / 100;
    double i30 = 0, i60 = 0, i90 = 0, i120 = 0;
    if (t30 > 0)
        i30 = 1 * (double(t30) / 100) * rate;
    if (t60 > 0)
        i60 = 2 * (double(t60) / 100 + i30) * rate;
    if (t90 > 0)
        i90 = 3 * (double(t90) / 100 + i30 + i60) * rate;
    if (t120 > 0)
        i120 = 4 * (double(t120) / 100 + i30 + i60 + i90) * rate;

    // The month's row and posting replace those of an earlier run, together.
    const QString day = Db::dateText(monthEnd);
    const Db::Range range = Db::dayRange(monthEnd);
    WriteBatch batch;
    batch.exec(QStringLiteral("DELETE FROM Interest WHERE AccountNumber=? AND MyDate=?"),
               {acc, day});
    batch.exec(QStringLiteral("INSERT INTO Interest (AccountNumber, MyDate, D30, D60, D90, D120) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {acc, day, kept(i30), kept(i60), kept(i90), kept(i120)});
    batch.exec(QStringLiteral("DELETE FROM Journal WHERE AccountNumber=? AND Description='IA' AND "
                              "MyDate>=? AND MyDate<?"),
               {acc, range.from, range.to});
    // Posted with its cash rounding, as any document: what it owes is then
    // a whole unit that a till takes and every page shows.
    const Money::Cents total = Money::cents(i30 + i60 + i90 + i120);
    batch.exec(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,"
                              "Rounding,MyNumber,Status) VALUES (?, 'IA', ?, ?, ?, 0, 'C')"),
               {acc, range.from, Money::amount(total), Money::amount(cashRounding(total))});
    wait.release();
    batch.finish(this);
}
