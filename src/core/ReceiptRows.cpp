#include "ReceiptRows.h"

#include "Db.h"
#include "Dialect.h"
#include "Payment.h"
#include "ReceiptCharge.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlQuery>

namespace ReceiptRows {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

} // namespace

bool Held::maySendUntil(qint64 chargeBy, qint64 now)
{
    return chargeBy >= 0 && ReceiptCharge::busyUntil(chargeBy) >= now;
}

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
    const QString recordedMark = Payment::recordedBy(QString());
    while (q.next()) {
        Held& row = rows[q.value(0).toInt()];
        row.exists = true;
        row.booked = q.isNull(1);
        const QString issuedBy = q.value(1).toString();
        row.recorded = issuedBy.startsWith(recordedMark);
        row.holder = row.recorded ? issuedBy.mid(recordedMark.size()) : issuedBy;
        row.charge = q.value(2).toString().trimmed();
        row.holderHost = q.value(3).toString();
        row.takenOver = !q.isNull(4);
        row.takerHost = q.value(5).toString();
        row.onAccount = q.value(6).toDouble();
        row.chargeBy = q.isNull(7) ? -1 : q.value(7).toLongLong();
        row.readAt = q.value(8).toLongLong();
        row.settles = named(q.value(9).toString());
    }
    return rows;
}

QString whereBooked(const Held& row)
{
    if (row.booked)
        return row.takerHost.isEmpty()
                   ? tr("another till, which took over the work of this till, has booked it, "
                        "with the invoices it paid")
                   : tr("the till on %1, which took over the work of this till, has booked it, "
                        "with the invoices it paid")
                         .arg(row.takerHost);
    if (row.holder == row.former)
        return tr("the next login on any till books it, with the invoices it pays, as the work "
                  "of this till was taken over");
    if (row.holderHost.isEmpty())
        return tr("another till, which took over the work of this till, books it, with the "
                  "invoices it pays");
    return tr("the till on %1, which took over the work of this till, books it, with the "
              "invoices it pays")
        .arg(row.holderHost);
}

QString paidElsewhereText(int recNo, const Held& row, const QString& what)
{
    return tr("Receipt %1 %2, but the database holds it as paid: %3.\n\nBefore you take the "
              "payment again, void receipt %1 on that till (Documents page, Void Receipt).")
        .arg(recNo)
        .arg(what, whereBooked(row));
}

QString chargeWaitsText(int recNo, const QString& what, const QString& advice)
{
    return tr("Receipt %1 %2. Another till took over the work of this till: the receipt waits "
              "there as a charge whose outcome is not known, neither booked as paid nor "
              "removed, until a manager settles it against Zeruza's own record.")
               .arg(recNo)
               .arg(what) +
           QStringLiteral("\n\n") + advice + QLatin1Char(' ') + settleText();
}

QString notChargedWaitsText(int recNo, Unsent why)
{
    const bool refused = why == Unsent::Refused;
    return chargeWaitsText(recNo,
                           refused ? tr("was not charged") : tr("was not charged or printed"),
                           (refused ? tr("Zeruza refused the charge: it is to be settled as not "
                                         "charged.")
                                    : tr("Nothing was sent to Zeruza: it is to be settled as not "
                                         "charged.")) +
                               QLatin1Char(' ') + tr("Take the payment again."));
}

QString chargedWaitsText(int recNo, bool took)
{
    return chargeWaitsText(
        recNo, tr("was charged to Zeruza, and the payment is taken"),
        took ? tr("Zeruza took the charge: it is to be settled as charged. Do not take the "
                  "payment again.")
             : tr("Do not take the payment again."));
}

QString takenBackOrWaitsText()
{
    return tr("The till takes it back; where it cannot, the receipt waits on the till that took "
              "over as a charge whose outcome is not known, for a manager to settle it as not "
              "charged. Take the payment again.") +
           QLatin1Char(' ') + settleText();
}

QString settledChargedText()
{
    return tr("a manager has settled its charge as charged in File > Admin > Zeruza Charges "
              "meanwhile, and it is booked as paid, with the invoices it pays");
}

QString settledNotChargedText()
{
    return tr("a manager has settled it as not charged in File > Admin > Zeruza Charges "
              "meanwhile, and nothing of it is booked");
}

QString settleText()
{
    return tr("A manager settles it with File > Admin > Zeruza Charges.");
}

} // namespace ReceiptRows
