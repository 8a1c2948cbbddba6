/*
 * Lists invoices of status P with their date, client and the sum of their line prices, in invoice
 * number order.
 */
#include "OpenInvoicesReport.h"

#include "Db.h"
#include "ReportMarkup.h"

QSqlQuery OpenInvoicesReport::read(QList<Row>* rows)
{
    // The joins are inner, so an invoice without a matching client or without any InvoiceItem line
    // does not appear. Grouping by invoice number keeps a client's invoices of the same date on
    // separate rows.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Invoice.MyDate, Name, SUM(Price) FROM Invoice, Clients, InvoiceItem "
                       "WHERE Invoice.Status=? AND Invoice.AccountNumber = Clients.AccountNumber "
                       "AND Invoice.MyNumber = InvoiceItem.InvoiceNumber "
                       "GROUP BY Invoice.MyNumber, Invoice.MyDate, Name ORDER BY Invoice.MyNumber"),
        {QStringLiteral("P")});
    // After a failed query nothing is appended.
    while (q.isActive() && q.next())
        rows->append({Db::toDateTime(q.value(0)), q.value(1).toString(), q.value(2).toDouble()});
    return q;
}

QString OpenInvoicesReport::markup(const QList<Row>& rows)
{
    ReportMarkup text(tr(" Open Invoices"), {tr("Date"), tr("Client"), tr("Amount")});
    text.head("chart", QStringLiteral("false"));
    text.head("sorting", QStringLiteral("false"));
    // Two decimals and a point whatever the engine returns for the sum.
    for (const Row& r : rows)
        text.row({ReportMarkup::dateTime(r.when), ReportMarkup::cell(r.client),
                  QString::number(r.amount, 'f', 2)});
    return text.finish();
}
