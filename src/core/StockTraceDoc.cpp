/*
 * Reads the stock traces of a span of days and writes one of them as a document. read joins each
 * trace to its lines and folds the rows back into one Trace with a list of lines; markup takes
 * such a Trace and gives a head, then the lines under supplier headings on alternating background
 * colours. The two share nothing but the Trace, so the order of lines that read sets is the order
 * printed.
 */
#include "StockTraceDoc.h"

#include "Db.h"
#include "DocMarkup.h"
#include "QuantityText.h"
#include "Utility.h"

#include <QCoreApplication>

const char* const StockTraceDoc::setBand = "#98bff0";
const char* const StockTraceDoc::clearBand = "#e0e8f8";

// Appends to traces without clearing it, so the caller passes an empty list.
QSqlQuery StockTraceDoc::read(const QDate& first, const QDate& last, QList<Trace>* traces)
{
    // MyDate holds a bare date (text on SQLite): the bounds are bare dates
    // too, the day after the last one excluded.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT t.MyNumber, t.MyDate, t.SP, t.Notes, i.id, i.Quantity, "
                       "i.UnitOfMeasure, i.Description, i.Supplier, i.Adjustment "
                       "FROM StockTrace t LEFT JOIN StockTraceItem i ON i.TraceNumber=t.MyNumber "
                       "WHERE t.MyDate>=? AND t.MyDate<? ORDER BY t.MyNumber, i.id"),
        {Db::dateText(first), Db::dateText(last.addDays(1))});
    // A failed query is not active, so the loop is skipped and the caller finds the error in the
    // query returned.
    while (q.isActive() && q.next()) {
        const qlonglong number = q.value(0).toLongLong();
        // Relies on the ORDER BY: rows of one trace must follow each other. Rows numbered 7, 7, 8
        // make two traces, with two lines and one.
        if (traces->isEmpty() || traces->last().number != number)
            traces->append(
                {number, Db::toDate(q.value(1)), q.value(2).toString(), q.value(3).toString(), {}});
        // A trace without lines comes once, with no line.
        if (q.value(4).isNull())
            continue;
        traces->last().lines.append({q.value(5).toDouble(), q.value(6).toString(),
                                     q.value(7).toString(), q.value(8).toString(),
                                     q.value(9).toString() == QLatin1String("Y")});
    }
    return q;
}

QString StockTraceDoc::markup(Utility& u, const Trace& trace, const QDateTime& now)
{
    auto esc = [&u](const QString& s) { return u.escapeXML(s, false); };
    DocMarkup doc;
    doc.begin("head");
    doc.attr("type", QStringLiteral("stock"));
    doc.attr("printer", QStringLiteral("Mail"));
    doc.attr("date", esc(Db::dateText(trace.date)));
    doc.attr("sp", esc(trace.sp));
    doc.attr("notes", esc(trace.notes));
    doc.attr("printtime", DocMarkup::time(now.time()));
    doc.attr("printdate", DocMarkup::shortDate(now.date()));
    doc.attr("auto", QStringLiteral("no"));
    doc.end();

    const QString adjusted = QCoreApplication::translate("Utility", "** Level Adjustment ** ");
    // Writes its texts as they come, so the caller escapes them first.
    auto item = [&doc](const QString& quantity, const QString& uom, const QString& description,
                       bool band) {
        doc.begin("item");
        doc.attr("quantity", quantity);
        doc.attr("uom", uom);
        doc.attr("description", description);
        doc.attr("bgcolor", QLatin1String(band ? setBand : clearBand));
        doc.end();
    };
    // Starts empty, so leading lines without a supplier get no heading and keep the clear band.
    QString supplier;
    bool band = false;
    for (const Line& line : trace.lines) {
        // Exact: a supplier written otherwise starts a heading of its own.
        if (line.supplier != supplier) {
            // Headings follow runs of lines, not distinct names: suppliers A, A, B, A give the
            // headings A, B, A, on the set, clear and set colours.
            band = !band;
            item(QString(), QString(), esc(line.supplier), band);
            supplier = line.supplier;
        }
        // The escaping trims the prefix: it runs into the description.
        item(quantityText(u, line.quantity, 2, false), esc(line.uom),
             (line.adjustment ? esc(adjusted) : QString()) + esc(line.description), band);
    }
    return doc.finish();
}
