#include "VoidsReport.h"

#include "Db.h"
#include "ReportMarkup.h"

#include <algorithm>

QSqlQuery VoidsReport::read(QList<Row>* rows, const QDate& from, const QDate& until)
{
    // The column holds a day without a time: the bounds are days too (on
    // SQLite "2016-03-01" sorts before "2016-03-01 00:00:00").
    QSqlQuery q = Db::exec(QStringLiteral("SELECT MyDate, Who, DocType, Reason, Number FROM Voids "
                                          "WHERE MyDate >= ? AND MyDate < ? ORDER BY MyDate"),
                           {Db::dateText(from), Db::dateText(until.addDays(1))});
    const qsizetype first = rows->size();
    while (q.isActive() && q.next())
        rows->append({Db::toDate(q.value(0)), q.value(1).toString(),
                      q.value(2).toString() == QLatin1String("I"), q.value(4).toInt(),
                      q.value(3).toString()});
    // In day order from the date index; a day's few voids by number here,
    // not by a sort of the whole range in the engine.
    std::stable_sort(rows->begin() + first, rows->end(), [](const Row& a, const Row& b) {
        return a.day != b.day ? a.day < b.day : a.number < b.number;
    });
    return q;
}

QString VoidsReport::markup(const QList<Row>& rows)
{
    ReportMarkup text(tr("Voids Report"), {tr("Date"), tr("Cashier"), tr("Type"), tr("Reason")});
    text.head("chart", QStringLiteral("disabled"));
    // Translated once, not on every row.
    const QString invoice = tr("Invoice") + QStringLiteral(" # ");
    const QString receipt = tr("Receipt") + QStringLiteral(" # ");
    // One list of cells for every row, a day's text kept for its voids.
    QStringList cells(4);
    QDate day;
    for (const Row& r : rows) {
        if (r.day != day || cells.at(0).isNull()) {
            day = r.day;
            cells[0] = day.toString(Qt::ISODate);
        }
        cells[1] = ReportMarkup::cell(r.who);
        cells[2] = (r.invoice ? invoice : receipt) + QString::number(r.number);
        cells[3] = ReportMarkup::cell(r.reason);
        text.row(cells);
    }
    return text.finish();
}
