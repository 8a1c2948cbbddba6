#include "ClientExpenditureReport.h"

#include "Db.h"
#include "ReportMarkup.h"

#include <cmath>

QSqlQuery ClientExpenditureReport::read(QList<Row>* rows, const QDate& from, const QDate& until)
{
    const Db::Range range = Db::daysRange(from, until);
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT c.Name, c.AccountNumber, SUM(j.Amount) FROM "
                       "(SELECT AccountNumber, Amount FROM Journal WHERE MyDate >= ? "
                       "AND MyDate < ? AND Description IN ('I','RF') UNION ALL "
                       "SELECT AccountNumber, Amount FROM JournalArchive WHERE MyDate >= ? "
                       "AND MyDate < ? AND Description IN ('I','RF')) j "
                       "JOIN Clients c ON c.AccountNumber=j.AccountNumber "
                       "GROUP BY c.AccountNumber, c.Name ORDER BY c.AccountNumber"),
        {range.from, range.to, range.from, range.to});
    while (q.isActive() && q.next()) {
        const double amount = q.value(2).toDouble();
        // Whole cents: a sum of floating amounts may miss zero by a hair.
        if (std::llround(amount * 100) > 0)
            rows->append({q.value(0).toString(), q.value(1).toInt(), amount});
    }
    return q;
}

QString ClientExpenditureReport::markup(const QList<Row>& rows)
{
    ReportMarkup text(tr("Clients Expenditure Report"),
                      {tr("Client"), tr("Account No."), tr("Expenditure")});
    text.head("chart", QStringLiteral("disabled"));
    text.head("export", QStringLiteral("enabled"));
    text.head("col2align", QStringLiteral("right"));
    for (const Row& r : rows)
        text.row({ReportMarkup::cell(r.client), QString::number(r.account),
                  QString::number(r.amount, 'f', 2)});
    return text.finish();
}
