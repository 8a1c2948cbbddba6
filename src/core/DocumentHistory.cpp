#include "DocumentHistory.h"

#include "Db.h"
#include "DbForward.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlQuery>

namespace DocumentHistory {

namespace {

// The condition on MyDate of a period, the days as half-open ranges:
// "Today" is the day whatever the time of the posting. Empty for "Forever".
QString periodCondition(int period, const QDate& today, QVariantList* values)
{
    Db::Range range;
    switch (period) {
    case Today:
        range = Db::dayRange(today);
        break;
    case Week:
        // From the Sunday before (on a Sunday, the one a week before) on. The
        // last possible day closes the range, so that every engine reads it
        // as one, as it does the month's.
        range = Db::daysRange(today.addDays(-today.dayOfWeek()), QDate(9999, 12, 30));
        break;
    case Month:
        range = Db::monthRange(today);
        break;
    case Year:
        range = Db::daysRange(QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
        break;
    default:
        return QString();
    }
    *values << range.from << range.to;
    return QStringLiteral("MyDate>=? AND MyDate<?");
}

// A posting's day in the list's format. The usual format is taken from the
// stored text as it stands: a long history has thousands of days.
QString dayText(const QVariant& myDate, const QString& format)
{
    if (format == QLatin1String("yyyy-MM-dd") && myDate.typeId() == QMetaType::QString) {
        const QString s = myDate.toString();
        auto digits = [&s](int from, int to) {
            for (int i = from; i < to; ++i) {
                if (!s.at(i).isDigit())
                    return false;
            }
            return true;
        };
        if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-') &&
            digits(0, 4) && digits(5, 7) && digits(8, 10) &&
            (s.size() == 10 || s.at(10) == QLatin1Char(' ')))
            return s.left(10);
    }
    return Db::toDate(myDate).toString(format);
}

} // namespace

bool postings(int account, int period, const QDate& today, const QString& dayFormat,
              QList<Posting>* out)
{
    out->clear();
    // One statement: the period's postings and the account's unpaid
    // invoices of any date, then, but for "Today", the archived ones.
    QVariantList periodValues;
    const QString condition = periodCondition(period, today, &periodValues);
    const QString select =
        QStringLiteral("SELECT MyNumber,MyDate,Amount,Description,CrossRef FROM %1 "
                       "WHERE AccountNumber=? AND Description IN ('I','VI','R','VR','Q','RF')");
    QString sql = select.arg(QLatin1String("Journal"));
    QVariantList values = {account};
    if (!condition.isEmpty()) {
        // Apart, each on its index: the period's postings, then the unpaid
        // invoices from outside it.
        sql += QStringLiteral(" AND ") + condition + QStringLiteral(" UNION ALL ") +
               select.arg(QLatin1String("Journal")) +
               QStringLiteral(" AND Description='I' AND CrossRef=0 AND (MyDate IS NULL OR "
                              "MyDate<? OR MyDate>=?)");
        values << periodValues << account << periodValues;
    }
    if (period != Today) {
        sql += QStringLiteral(" UNION ALL ") + select.arg(QLatin1String("JournalArchive"));
        values << account;
        if (!condition.isEmpty()) {
            sql += QStringLiteral(" AND ") + condition;
            values << periodValues;
        }
    }
    sql += QStringLiteral(" ORDER BY MyNumber ASC");

    QSqlQuery q = Db::execForward(sql, values);
    if (utils->showDBError(q))
        return false;
    while (q.next())
        out->append({q.value(0).toString(), dayText(q.value(1), dayFormat), q.value(2).toDouble(),
                     q.value(3).toString(), q.value(4).toInt()});
    return true;
}

bool quoteLines(int quote, bool archived, QList<QuoteLine>* out)
{
    out->clear();
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Quantity,Category,Code,Discount,SerialNo,"
                       "Description,Price,UnitPrice FROM %1 "
                       "WHERE InvoiceNumber=? "
                       "ORDER BY MyNumber")
            .arg(archived ? QLatin1String("InvoiceItemArchive") : QLatin1String("InvoiceItem")),
        {quote});
    if (utils->showDBError(q))
        return false;
    while (q.next())
        out->append({q.value(0).toDouble(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toDouble(), q.value(4).toString(), q.value(5).toString(),
                     q.value(6).toDouble(), q.value(7).toDouble()});
    return true;
}

bool info(int number, QString* text, bool* found)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Info FROM Invoice WHERE MyNumber=?"), {number});
    if (utils->showDBError(q))
        return false;
    *found = q.next();
    if (*found)
        *text = q.value(0).toString();
    return true;
}

} // namespace DocumentHistory
