#include "IssueMarks.h"

#include "Busy.h"
#include "ChargeTexts.h"
#include "Db.h"
#include "Payment.h"
#include "Prompt.h"
#include "ReceiptRows.h"
#include "SaleRecording.h"
#include "TillLease.h"
#include "TillSession.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QStringList>

namespace IssueMarks {

Outcome readBack(Kind kind, int number, bool reprint, Outcome* mark, const QString& marker)
{
    // The mark of the token it was made under, on a pending invoice or an
    // unbooked receipt; for the reprint of an invoice, one booked before
    // counts too, and a pending invoice's mark while the invoice is that
    // till's or nobody's.
    const QString under = marker.isEmpty() ? SaleRecording::token() : marker;
    const QString marked =
        kind == Kind::Receipt
            ? QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE MyNumber=? AND IssuedBy=?")
        : reprint ? QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=? AND (Status<>'P' "
                                   "OR (IssuedAs IS NOT NULL AND (ClaimToken IS NULL OR "
                                   "ClaimToken=?)))")
                  : QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=? AND Status='P' "
                                   "AND IssuedAs IS NOT NULL AND ClaimToken=?");
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT (%1), (%2)").arg(marked, TillLease::takenOverCount()),
                 {number, under, under});
    const Outcome held = !q.next()                ? Outcome::Unknown
                         : q.value(0).toInt() > 0 ? Outcome::In
                                                  : Outcome::NotIn;
    if (mark)
        *mark = held;
    if (held != Outcome::Unknown && !reprint && q.value(1).toInt() > 0)
        return Outcome::TakenOver;
    return held;
}

Outcome readBackLost(Kind kind, int number, bool reprint, Outcome* mark, const QString& marker)
{
    const QString under = marker.isEmpty() ? SaleRecording::token() : marker;
    SaleRecording::killPoint(kind == Kind::Invoice ? "mark lost" : "receipt mark lost");
    if (!TillSession::waitUntilReached()) {
        if (mark)
            *mark = Outcome::Unknown;
        return Outcome::Unknown;
    }
    // A take-over the session check learnt of meanwhile leaves the mark, if
    // it is in, under the token it was made with: read there.
    return readBack(kind, number, reprint, mark, reprint ? QString() : under);
}

Outcome afterMark(const QSqlQuery& mark, Kind kind, int number, bool reprint, Outcome* held,
                  const QString& marker)
{
    // Answered, no row counted: gone with a till taken for ended, fenced
    // off by a take-over, or booked already, as the read-back says.
    if (mark.isActive()) {
        const Outcome kept = readBack(kind, number, reprint, held, marker);
        if (kept != Outcome::Unknown || !Db::connectionLost())
            return kept;
    } else if (!Db::failedForLostConnection(mark.lastError())) {
        if (held)
            *held = Outcome::NotIn;
        return Outcome::NotIn;
    }
    return readBackLost(kind, number, reprint, held, marker);
}

Marked markReceipt(int recNo, const QList<int>& settles, bool charge)
{
    const QString mine = SaleRecording::token();
    QStringList named;
    for (int number : settles)
        named << QString::number(number);
    const QVariant chargeState = charge
                                     ? QVariant(QString(QLatin1Char(ReceiptRows::chargeNotKnown)))
                                     : QVariant(QMetaType(QMetaType::QString));
    // Only this till's own row: recorded, or marked already (a charge to
    // the Zeruza link marks first); never once its lease was taken over.
    const QSqlQuery q = Db::exec(
        QStringLiteral("UPDATE Receipt SET IssuedBy=?, Settles=?, ChargeState=? WHERE MyNumber=? "
                       "AND (IssuedBy=? OR IssuedBy=?) AND ") +
            TillLease::notTakenOver(),
        {mine, named.join(QLatin1Char(',')), chargeState, recNo, Payment::recordedBy(mine), mine,
         mine});
    if (q.isActive() && q.numRowsAffected() > 0)
        return Marked::Yes;
    if (!q.isActive())
        qWarning("Receipt %d not marked as issued: %s", recNo, qPrintable(Db::errorText(q)));
    const Outcome kept = afterMark(q, Kind::Receipt, recNo);
    if (kept == Outcome::In)
        return Marked::Yes;
    if (kept == Outcome::Unknown)
        return Marked::Unknown;
    Busy::interrupt();
    const QString caption = QCoreApplication::translate("Utility", "Corvane - Receipt");
    if (kept == Outcome::TakenOver) {
        // What became of the mark, under the token it was made with: in,
        // and then another till's to book (or, for a charge, to settle),
        // or not in, and nothing of it is booked anywhere.
        const ReceiptRows::Held row = ReceiptRows::read(recNo, mine);
        QString told;
        if (!row.read) {
            told = QCoreApplication::translate(
                       "Utility", "Receipt %1 was not printed or charged here. Before you take "
                                  "the payment again, check on the other till whether it holds "
                                  "the receipt as paid.")
                       .arg(recNo);
        } else if (row.exists && !row.recorded && row.chargeUnknown() && !row.booked) {
            told = ChargeTexts::notChargedWaitsText(recNo, ChargeTexts::Unsent::NotSent);
        } else if (row.exists && !row.recorded) {
            told = ChargeTexts::paidElsewhereText(
                recNo, row,
                QCoreApplication::translate("Utility", "was not printed or charged here"));
        } else {
            told = QCoreApplication::translate(
                       "Utility", "Receipt %1 was not issued: nothing of it was printed, charged "
                                  "or booked, and the payment is not taken: take it again.")
                       .arg(recNo);
        }
        Prompt::warning(nullptr, caption,
                        told + QStringLiteral("\n\n") + TillLease::takenOverText());
        return Marked::TakenOver;
    }
    Prompt::warning(
        nullptr, caption,
        QCoreApplication::translate(
            "Utility",
            "Receipt %1 was not issued: the database did not take it in time (another till or "
            "user may be working on it, or the server is out of reach).\n\nNothing was "
            "printed or charged and the payment is not taken: take it again.")
            .arg(recNo));
    return Marked::No;
}

QSqlQuery markCharged(int recNo)
{
    const QString mine = SaleRecording::token();
    return Db::exec(QStringLiteral("UPDATE Receipt SET ChargeState=? WHERE MyNumber=? AND "
                                   "IssuedBy=? AND ChargeState=? AND ") +
                        TillLease::notTakenOver(),
                    {QString(QLatin1Char(ReceiptRows::charged)), recNo, mine,
                     QString(QLatin1Char(ReceiptRows::chargeNotKnown)), mine});
}

QSqlQuery dropReceipt(int recNo)
{
    const QString mine = SaleRecording::token();
    return Db::exec(
        QStringLiteral("DELETE FROM Receipt WHERE MyNumber=? AND (IssuedBy=? OR IssuedBy=?)"),
        {recNo, Payment::recordedBy(mine), mine});
}

QSqlQuery takeBackReceipt(int recNo, bool refused)
{
    const QString mine = SaleRecording::token();
    return Db::exec(
        QStringLiteral("UPDATE Receipt SET IssuedBy=?, ChargeState=? WHERE MyNumber=? AND "
                       "IssuedBy=?"),
        {Payment::recordedBy(mine),
         refused ? QVariant(QString(QLatin1Char(ReceiptRows::refused)))
                 : QVariant(QMetaType(QMetaType::QString)),
         recNo, mine});
}

} // namespace IssueMarks
