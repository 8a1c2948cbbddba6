/*
 * Fetches the action log, turns it into report markup and empties it, in separate static calls
 * that share no state. read() collects the rows, markup() only formats the rows it is handed, and
 * a failed statement shows up in the returned query alone.
 */
#include "ActionsReport.h"

#include "Db.h"
#include "DbForward.h"
#include "DbWrittenDate.h"
#include "ReportMarkup.h"

QSqlQuery ActionsReport::read(QList<Row>* rows)
{
    QSqlQuery q = Db::execForward(
        QStringLiteral("SELECT MyDate, Who, Action, Info, Status FROM Actions ORDER BY id DESC"));
    // A failed statement is inactive, so the loop is skipped; rows are appended to whatever the
    // list already holds.
    while (q.isActive() && q.next())
        rows->append({Db::toWrittenDateTime(q.value(0)), q.value(1).toString(),
                      q.value(2).toString(), q.value(3).toString(), q.value(4).toInt()});
    return q;
}

QString ActionsReport::markup(const QList<Row>& rows)
{
    ReportMarkup text(tr(" Actions Report"), {tr("Date"), tr("Who"), tr("Action"), tr("Details")});
    text.head("chart", QStringLiteral("false"));
    text.head("sorting", QStringLiteral("false"));
    ReportMarkup::DateTimes dateTime;
    // One list of cells for every row: a long log allocates none per row.
    QStringList cells(4);
    for (const Row& r : rows) {
        cells[0] = dateTime(r.when);
        cells[1] = ReportMarkup::cell(r.who);
        cells[2] = ReportMarkup::cell(r.action);
        cells[3] = ReportMarkup::cell(r.info);
        text.row(cells, r.status);
    }
    return text.finish();
}

QSqlQuery ActionsReport::clear()
{
    return Db::exec(QStringLiteral("DELETE FROM Actions"));
}
