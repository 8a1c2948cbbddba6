/*
 * Nets what each client bought and returned of inventory items over a date range and renders the
 * result as a table. read() fills the caller's list from one grouped query, and markup() formats
 * that list without going back to the database.
 */
#include "ClientPurchasesReport.h"

#include "Db.h"
#include "PostedLines.h"
#include "ReportMarkup.h"

QSqlQuery ClientPurchasesReport::read(QList<Row>* rows, const QDate& from, const QDate& until)
{
    const QString lines =
        PostedLines::both(QStringLiteral("l.InvoiceNumber, l.Description, l.Quantity"),
                          QStringLiteral("l.Category='Inventory'"), "'I','RF'");
    // Grouping by account number keeps two clients with the same name apart. ORDER BY counts the
    // selected columns: description, summed quantity, then account number.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT c.Name, c.AccountNumber, s.Description, SUM(s.Quantity) FROM (") +
            lines +
            QStringLiteral(") s JOIN Invoice i ON i.MyNumber=s.InvoiceNumber "
                           "JOIN Clients c ON c.AccountNumber=i.AccountNumber "
                           "GROUP BY c.AccountNumber, c.Name, s.Description "
                           "ORDER BY 3, 4, 2"),
        PostedLines::values(Db::daysRange(from, until), 2));
    // A failed statement is not active, so the list stays as it was and the caller finds the error
    // in the returned query.
    while (q.isActive() && q.next())
        rows->append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(),
                      q.value(3).toDouble()});
    return q;
}

QString ClientPurchasesReport::markup(const QList<Row>& rows)
{
    ReportMarkup text(tr("Clients Purchases Report"),
                      {tr("Client"), tr("Account No."), tr("Description"), tr("Quantity")});
    text.head("chart", QStringLiteral("disabled"));
    text.head("export", QStringLiteral("enabled"));
    // Column numbers start at 0, so col3 is the quantity.
    text.head("col3align", QStringLiteral("right"));
    for (const Row& r : rows)
        text.row({ReportMarkup::cell(r.client), QString::number(r.account),
                  ReportMarkup::cell(r.description), ReportMarkup::quantity(r.quantity)});
    return text.finish();
}
