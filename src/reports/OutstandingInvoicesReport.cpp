/*
 * Lists the unsettled invoice postings with the contact details of the clients behind them. read()
 * runs one query and appends its rows to the caller's list, and markup() turns such a list into
 * report text without going back to the database.
 */
#include "OutstandingInvoicesReport.h"

#include "Db.h"
#include "Globals.h"
#include "ReportMarkup.h"
#include "Utility.h"

#include <QVariant>

QSqlQuery OutstandingInvoicesReport::read(QList<Row>* rows)
{
    // What an account owes here is its balance, credit notes and interest
    // in, as every page counts it; it is compared to the cent.
    QSqlQuery q = Db::exec(QStringLiteral(
        "SELECT c.AccountNumber, c.Name, c.Phone, c.Cell, j.MyNumber, j.Amount-j.Rounding "
        "FROM Journal j JOIN Clients c ON c.AccountNumber = j.AccountNumber "
        "WHERE j.Description='I' AND j.CrossRef=0 AND j.AccountNumber IN "
        "(SELECT AccountNumber FROM Journal WHERE Description NOT IN ('Q','VI','VR') "
        "GROUP BY AccountNumber HAVING ROUND(SUM(Amount-Rounding), 2) > 1) "
        "ORDER BY c.AccountNumber, j.MyNumber"));
    // Columns are taken by position and fill Row in its declared order, so the select list, these
    // indexes and the struct must change together. A failed statement is not active: the loop is
    // skipped, rows keeps what it held, and the caller finds the error in q.
    while (q.isActive() && q.next())
        rows->append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toInt(), q.value(5).toDouble()});
    return q;
}

QString OutstandingInvoicesReport::markup(const QList<Row>& rows)
{
    ReportMarkup text(tr("Outstanding Invoice Report"),
                      {tr("Client"), tr("Account No."), tr("Phone No."), tr("Cell No."),
                       tr("Invoice #"), tr("Amount")});
    text.head("chart", QStringLiteral("disabled"));
    text.head("export", QStringLiteral("enabled"));
    for (const Row& r : rows)
        text.plainRow({ReportMarkup::cell(r.name), QString::number(r.account),
                       ReportMarkup::cell(r.phone), ReportMarkup::cell(r.cell),
                       QString::number(r.invoice), ReportMarkup::money(r.amount)});
    return text.finish();
}
