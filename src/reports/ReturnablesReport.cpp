/*
 * Lists the returns still open, with the client and the sold item of each, and shades them by
 * invoice. read() gathers each return with its sold line from whichever of two tables holds it,
 * and notes in flags whether a client and a line were found. markup() uses those flags to skip
 * rows or leave out the item text.
 */
#include "ReturnablesReport.h"

#include "Db.h"
#include "ReportMarkup.h"
#include "Utility.h"

#include <QVariant>

#include <cmath>

// Invoice is joined strictly, so a return without its invoice row does not appear; a missing
// client or line only leaves nulls.
QSqlQuery ReturnablesReport::read(QList<Row>* rows)
{
    // The sold line is live until a cash-up moves it to the archive.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT r.DateDone, r.InvoiceNumber, i.AccountNumber, c.AccountNumber, "
                       "c.Name, c.Phone, c.Cell, l.MyNumber, l.Quantity, l.Description, "
                       "a.MyNumber, a.Quantity, a.Description "
                       "FROM Returns r JOIN Invoice i ON i.MyNumber = r.InvoiceNumber "
                       "LEFT JOIN Clients c ON c.AccountNumber = i.AccountNumber "
                       "LEFT JOIN InvoiceItem l ON l.MyNumber = r.InvoiceItemNumber "
                       "LEFT JOIN InvoiceItemArchive a ON a.MyNumber = r.InvoiceItemNumber "
                       "WHERE r.Status=? ORDER BY r.id"),
        {QStringLiteral("O")});
    while (q.isActive() && q.next()) {
        Row r;
        const QDateTime done = Db::toDateTime(q.value(0));
        r.date = done.isValid() ? Db::dateTimeText(done) : QString();
        r.invoice = q.value(1).toInt();
        r.account = q.value(2).toInt();
        r.client = !q.value(3).isNull();
        r.name = q.value(4).toString();
        r.phone = q.value(5).toString();
        r.cell = q.value(6).toString();
        // Columns 7 to 9 are the live line and 10 to 12 the archived one, in the same order, so
        // one offset serves both. The live line wins when both exist; with neither, line is false.
        const int at = !q.value(7).isNull() ? 7 : 10;
        r.line = !q.value(at).isNull();
        r.quantity = q.value(at + 1).toDouble();
        r.description = q.value(at + 2).toString();
        rows->append(r);
    }
    return q;
}

QString ReturnablesReport::markup(const QList<Row>& rows)
{
    ReportMarkup text(tr("Outstanding Returns Report"),
                      {tr("Date"), tr("Client"), tr("Account No."), tr("Phone No."), tr("Cell No."),
                       tr("Invoice #"), tr("Description")});
    text.head("chart", QStringLiteral("disabled"));
    text.head("export", QStringLiteral("enabled"));
    text.head("sorting", QStringLiteral("false"));
    bool shaded = false;
    int lastInvoice = 0;
    for (const Row& r : rows) {
        // Runs before the client check so that skipped rows still move the shade. Invoices 12, 12,
        // 15 get the codes 0, 0, 1.
        if (r.invoice != lastInvoice) {
            lastInvoice = r.invoice;
            shaded = !shaded;
        }
        if (!r.client)
            continue;
        QStringList cells = {ReportMarkup::cell(r.date), ReportMarkup::cell(r.name),
                             QString::number(r.account), ReportMarkup::cell(r.phone),
                             ReportMarkup::cell(r.cell), QString::number(r.invoice)};
        // Three decimals where they are needed; whole ones keep two.
        const double quantity = Utility::roundQuantity(r.quantity) + 0.0;
        // 2 reads "2.00" and 1.5 reads "1.500"; adding 0.0 above turns a negative zero into a
        // plain one. Without a line the row ends after six cells.
        if (r.line)
            cells << QString::number(quantity, 'f', quantity == std::trunc(quantity) ? 2 : 3) +
                         QLatin1Char(' ') + ReportMarkup::cell(r.description);
        text.row(cells, shaded ? 0 : 1);
    }
    return text.finish();
}
