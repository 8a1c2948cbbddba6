/*
 * Lists every row of the Clients table as a report: read() fetches the accounts in one unfiltered
 * query and markup() formats them without touching the database. The two share only the row list,
 * which the caller carries between them.
 */
#include "AllClientsReport.h"

#include "Db.h"
#include "PlainText.h"
#include "ReportMarkup.h"

#include <QVariant>

QSqlQuery AllClientsReport::read(QList<Row>* rows)
{
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Name, AccountNumber, IDno, Phone, Fax, Cell, ShippingAddr, "
                                "PostalAddr FROM Clients ORDER BY AccountNumber"));
    // Values are taken by position: the SELECT's column order, these indexes and the field order
    // of Row must change together.
    while (q.isActive() && q.next())
        rows->append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                      q.value(6).toString(), q.value(7).toString()});
    return q;
}

QString AllClientsReport::markup(const QList<Row>& rows)
{
    ReportMarkup text(tr("All Clients"),
                      {tr("Client"), tr("Acc. #"), tr("Identity No."), tr("Telephone"), tr("Fax"),
                       tr("Mobile"), tr("Shipping Address"), tr("Postal Address")});
    text.head("chart", QStringLiteral("disabled"));
    text.head("export", QStringLiteral("enabled"));
    // Stored line breaks become line feeds first, on the raw text, before it is made into a cell.
    const auto address = [](const QString& stored) {
        return ReportMarkup::cell(PlainText::withLineFeeds(stored));
    };
    for (const Row& r : rows)
        text.plainRow({ReportMarkup::cell(r.name), QString::number(r.account),
                       ReportMarkup::cell(r.idNo), ReportMarkup::cell(r.phone),
                       ReportMarkup::cell(r.fax), ReportMarkup::cell(r.cell), address(r.shipping),
                       address(r.postal)});
    return text.finish();
}
