/*
 * Reads receipt rows back from the database and turns them into plain values; nothing here writes.
 * Two paths lead through it: read() looks up given receipt numbers together with the leases around
 * them, and readNotBooked() runs the statement whose result notBooked() then folds into one entry
 * per receipt. Both judge time by the server's clock, taken inside the statement. The rule for how
 * long a till is busy with a charge stands twice, in busyUntil() for values already read and in
 * settleable() as SQL, and the two have to change together.
 */
#include "ReceiptRows.h"

#include "Db.h"
#include "Dialect.h"
#include "Payment.h"

#include <QSet>
#include <QSqlQuery>

namespace ReceiptRows {

qint64 busyUntil(qint64 chargeBy)
{
    // A negative time means none was given and stays -1, instead of becoming 29 and looking like a
    // real one. Given until 1000, the till counts as busy through 1030.
    return chargeBy < 0 ? -1 : chargeBy + replyWaitSeconds;
}

// Placeholders bind by position, so *bound must already hold the values for what *statement
// contains so far.
void Condition::andTo(QString* statement, QVariantList* bound) const
{
    *statement += QStringLiteral(" AND ") + sql;
    *bound += values;
}

// The comparison is strict: with ChargeBy 1000 the condition first holds at second 1031, the first
// at which maySendUntil() says no. A row never given a time can be settled at once.
Condition settleable()
{
    // busyUntil() in SQL.
    return {QStringLiteral("(ChargeBy IS NULL OR ChargeBy+?<") + Db::dialect().serverSeconds() +
                QLatin1Char(')'),
            {replyWaitSeconds}};
}

bool Held::maySendUntil(qint64 chargeBy, qint64 now)
{
    return chargeBy >= 0 && busyUntil(chargeBy) >= now;
}

// Text that is no number reads as 0 and is dropped with the negatives: "11, 12,11,x" gives 11 and
// 12. The set only finds repeats; the list keeps the order.
QList<int> named(const QString& settles)
{
    QList<int> numbers;
    QSet<int> seen;
    for (const QString& text : settles.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int number = text.trimmed().toInt();
        if (number > 0 && !seen.contains(number)) {
            seen.insert(number);
            numbers << number;
        }
    }
    return numbers;
}

// A failed statement gives a default Held, with read false. A receipt that is gone has read true
// and exists false, so callers must test read first.
Held read(int recNo, const QString& former)
{
    const QHash<int, Held> rows = read(QList<int>{recNo}, former);
    return rows.isEmpty() ? Held() : rows.value(recNo);
}

QHash<int, Held> read(const QList<int>& numbers, const QString& former)
{
    QHash<int, Held> rows;
    if (numbers.isEmpty())
        return rows;
    // The token is bound first because its placeholder, in the join, comes before those of the IN
    // list.
    QVariantList values{former};
    for (int number : numbers)
        values << number;
    // One statement: the rows, the lease of the till that holds each, and
    // the lease of the till that took over the one that marked them.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT r.MyNumber, r.IssuedBy, r.ChargeState, (SELECT l.Host FROM "
                       "TillLease l WHERE l.Token=r.IssuedBy), t.TakenBy, (SELECT h.Host FROM "
                       "TillLease h WHERE h.Token=t.TakenBy), r.EFTAmount, r.ChargeBy, %2, "
                       "r.Settles FROM Receipt r LEFT JOIN TillLease t ON t.Token=? WHERE "
                       "r.MyNumber IN (%1)")
            .arg(QStringList(numbers.size(), QStringLiteral("?")).join(QLatin1Char(',')),
                 Db::dialect().serverSeconds()),
        values);
    if (!q.isActive())
        return rows;
    // Those the statement does not return are gone.
    for (int number : numbers) {
        Held gone;
        gone.read = true;
        gone.former = former;
        rows.insert(number, gone);
    }
    // The mark without a token is the prefix by which a recorded row is told from an issued one;
    // what follows it is the till's token.
    const QString recordedMark = Payment::recordedBy(QString());
    while (q.next()) {
        Held& row = rows[q.value(0).toInt()];
        row.exists = true;
        // A NULL IssuedBy is what marks a row as booked.
        row.booked = q.isNull(1);
        const QString issuedBy = q.value(1).toString();
        row.recorded = issuedBy.startsWith(recordedMark);
        row.holder = row.recorded ? issuedBy.mid(recordedMark.size()) : issuedBy;
        row.charge = q.value(2).toString().trimmed();
        row.holderHost = q.value(3).toString();
        // This lease is that of the till asked about in `former`, which need not be the one
        // holding the row now.
        row.takenOver = !q.isNull(4);
        row.takerHost = q.value(5).toString();
        row.onAccount = q.value(6).toDouble();
        // NULL must become -1: read as a number it would be 0, which counts as a time given.
        row.chargeBy = q.isNull(7) ? -1 : q.value(7).toLongLong();
        row.readAt = q.value(8).toLongLong();
        row.settles = named(q.value(9).toString());
    }
    return rows;
}

QSqlQuery readNotBooked()
{
    // The sales are joined by the list the receipt names, among the few
    // issued ones whose booking waits. The lease is judged as a take-over
    // judges it (TillLease::takeIfEnded()), by the server's clock.
    const Db::Dialect& d = Db::dialect();
    // Commas are put round both the list and the number so that only whole numbers match:
    // ",11,12," contains ",12," but not ",1,". In the CASE a taken lease is tested before its
    // time, so it reads as taken over even when it also ran out. The order by receipt number is
    // what notBooked() relies on.
    return Db::exec(
        QStringLiteral("SELECT r.MyNumber, r.AccountNumber, c.Name, r.CashAmount, r.CardAmount, "
                       "r.ChequeAmount, r.CouponAmount, r.EFTAmount, r.BadDebtAmount, l.Host, "
                       "i.MyNumber, i.ClaimHost, CASE WHEN l.Token IS NULL THEN 0 WHEN l.TakenBy "
                       "IS NOT NULL THEN 3 WHEN l.Renewed+l.Grace<%4 THEN 2 ELSE 1 END, "
                       "r.ChargeState FROM Receipt r LEFT JOIN Clients c ON "
                       "c.AccountNumber=r.AccountNumber LEFT JOIN TillLease l ON "
                       "l.Token=r.IssuedBy LEFT JOIN Invoice i ON %5 AND %1 LIKE %2 WHERE %3 "
                       "ORDER BY r.MyNumber, i.MyNumber")
            .arg(d.concat(
                     {QStringLiteral("','"), QStringLiteral("r.Settles"), QStringLiteral("','")}),
                 d.concat({QStringLiteral("'%,'"), QStringLiteral("i.MyNumber"),
                           QStringLiteral("',%'")}),
                 Payment::notBookedYet(QStringLiteral("r")), d.serverSeconds(),
                 Payment::saleWaits(QStringLiteral("i"))));
}

// The join gives a row for each sale waited for, so receipt 7 waiting for sales 21 and 22 comes as
// two rows and leaves as one entry with two sales. Only neighbouring rows are compared, hence the
// need for the statement's order.
QList<NotBooked> notBooked(QSqlQuery& q)
{
    QList<NotBooked> rows;
    while (q.next()) {
        const int recNo = q.value(0).toInt();
        if (rows.isEmpty() || rows.last().recNo != recNo) {
            NotBooked row;
            row.recNo = recNo;
            row.account = q.value(1).toLongLong();
            row.name = q.value(2).toString();
            for (int k = 0; k < 6; ++k)
                row.amounts[k] = q.value(3 + k).toDouble();
            row.holderHost = q.value(9).toString();
            // The CASE's codes, in the order of Lease.
            row.lease = static_cast<Lease>(qBound(0, q.value(12).toInt(), 3));
            row.chargeUnknown = q.value(13).toString().trimmed() == QLatin1Char(chargeNotKnown);
            rows.append(row);
        }
        // The left join leaves the sale's number NULL when the receipt waits for none; its list
        // then stays empty.
        if (!q.isNull(10))
            rows.last().waitsFor.append({q.value(10).toInt(), q.value(11).toString()});
    }
    return rows;
}

} // namespace ReceiptRows
