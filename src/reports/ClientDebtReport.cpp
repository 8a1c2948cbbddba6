/*
 * Ages each client's debt. The query sums, per account, the balance, the credits and the debits
 * posted before each of four cut-off days; read() then sets the credits against those running sums
 * to get the age columns. markup() formats the rows and gives overdue ones a status.
 */
#include "ClientDebtReport.h"

#include "Db.h"
#include "ReportMarkup.h"
#include "Utility.h"

#include <QVariant>

#include <algorithm>

namespace {

// Two decimals and a point, without grouping; never "-0.00".
QString amount(double value)
{
    // Adding 0.0 turns a negative zero into a positive one, so a rounded -0.001 prints as 0.00.
    return QString::number(Utility::roundCents(value) + 0.0, 'f', 2);
}

} // namespace

bool ClientDebtReport::Row::overdue() const
{
    // Current, ages[4], is left out. Rounding the sum keeps a floating-point residue below half a
    // cent from marking the account.
    return Utility::roundCents(ages[0] + ages[1] + ages[2] + ages[3]) > 0;
}

std::array<QDate, 4> ClientDebtReport::cutOffs(const QDate& today)
{
    const QDate month(today.year(), today.month(), 1);
    // For 15 May these are 1 January, 1 February, 1 March and 1 May, so the fourth column spans
    // both March and April.
    return {month.addMonths(-4), month.addMonths(-3), month.addMonths(-2), month};
}

QSqlQuery ClientDebtReport::read(QList<Row>* rows, const QDate& today)
{
    // Quotes and voided documents are no debt. The balance is compared to
    // the cent, whatever the engine's sum carries beyond it.
    const QString balance = QStringLiteral(
        "SUM(CASE WHEN j.Description IN ('Q','VI','VR') THEN 0 ELSE j.Amount-j.Rounding END)");
    const QString debitsBefore =
        QStringLiteral("SUM(CASE WHEN j.Description IN ('I','IA') AND j.MyDate < ? "
                       "THEN j.Amount-j.Rounding ELSE 0 END)");
    // The debit sum holds one ? and stands four times in the statement, so the cut-offs bind in
    // column order, oldest first.
    QVariantList values;
    for (const QDate& day : cutOffs(today))
        values << Db::dateText(day);
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT c.AccountNumber, c.Name, c.Phone, c.Cell, %1, "
                       "SUM(CASE WHEN j.Description IN ('R','RF') THEN j.Amount-j.Rounding "
                       "ELSE 0 END), %2, %2, %2, %2 "
                       "FROM Journal j JOIN Clients c ON c.AccountNumber = j.AccountNumber "
                       "GROUP BY c.AccountNumber, c.Name, c.Phone, c.Cell "
                       "HAVING ROUND(%1, 2) > 1 ORDER BY c.AccountNumber")
            .arg(balance, debitsBefore),
        values);
    while (q.isActive() && q.next()) {
        Row r;
        r.account = q.value(0).toInt();
        r.name = q.value(1).toString();
        r.phone = q.value(2).toString();
        r.cell = q.value(3).toString();
        r.total = q.value(4).toDouble();
        const double credits = q.value(5).toDouble();
        // Each column holds what is left of the debits before its end once
        // the credits paid the oldest, less the older columns.
        double older = 0;
        // Credits count as negative amounts. With debits of 100, 150, 150 and 200 before the
        // cut-offs and credits of -120, the remainders are 0, 30, 30 and 80, giving ages of 0, 30,
        // 0 and 50.
        for (int k = 0; k < 4; ++k) {
            const double left = std::max(0.0, q.value(6 + k).toDouble() + credits);
            r.ages[k] = left - older;
            older = left;
        }
        // Taking the rest of the balance makes the five columns add up; postings that only the
        // balance counts land here too.
        r.ages[4] = r.total - older;
        rows->append(r);
    }
    return q;
}

QString ClientDebtReport::markup(const QList<Row>& rows)
{
    ReportMarkup text(tr("Clients Debt Report"),
                      {tr("Client"), tr("Account No."), tr("Phone No."), tr("Cell No."), tr("120+"),
                       tr("90"), tr("60"), tr("30"), tr("Current"), tr("Total")});
    text.head("chart", QStringLiteral("disabled"));
    text.head("export", QStringLiteral("enabled"));
    // Columns count from zero: 4 to 9 are the five ages and the total.
    for (int i = 4; i < 10; ++i)
        text.head(QByteArray("col" + QByteArray::number(i) + "align").constData(),
                  QStringLiteral("right"));
    for (const Row& r : rows) {
        QStringList cells = {ReportMarkup::cell(r.name), QString::number(r.account),
                             ReportMarkup::cell(r.phone), ReportMarkup::cell(r.cell)};
        for (double age : r.ages)
            cells << amount(age);
        cells << amount(r.total);
        if (r.overdue())
            text.row(cells, 2);
        else
            text.plainRow(cells);
    }
    return text.finish();
}
