/*
 * Totals each client's spending over a range of days. The query adds up live and archived postings
 * per account, read() turns each sum into whole cents and drops the zero ones, and markup()
 * formats what is left.
 */
#include "ClientExpenditureReport.h"

#include "Db.h"
#include "Money.h"
#include "ReportMarkup.h"

QSqlQuery ClientExpenditureReport::read(QList<Row>* rows, const QDate& from, const QDate& until)
{
    const Db::Range range = Db::daysRange(from, until);
    // UNION ALL keeps equal postings apart; a plain UNION would merge two invoices of one account
    // with the same amount into one. The range binds twice, once per table, with its end excluded.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT c.Name, c.AccountNumber, SUM(j.Due) FROM "
                       "(SELECT AccountNumber, Amount-Rounding AS Due FROM Journal WHERE "
                       "MyDate >= ? AND MyDate < ? AND Description IN ('I','RF') UNION ALL "
                       "SELECT AccountNumber, Amount-Rounding FROM JournalArchive WHERE "
                       "MyDate >= ? AND MyDate < ? AND Description IN ('I','RF')) j "
                       "JOIN Clients c ON c.AccountNumber=j.AccountNumber "
                       "GROUP BY c.AccountNumber, c.Name ORDER BY c.AccountNumber"),
        {range.from, range.to, range.from, range.to});
    while (q.isActive() && q.next()) {
        // What the documents printed as due, in whole cents; a client whose
        // credit notes outweigh its invoices is listed too.
        const Money::Cents due = Money::cents(q.value(2).toDouble());
        // A client invoiced 100.00 and credited the same comes to 0 and is skipped.
        if (due != 0)
            rows->append({q.value(0).toString(), q.value(1).toInt(), Money::amount(due)});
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
