#include "Utility.h"

#include "Busy.h"
#include "Db.h"
#include "WriteBatch.h"

#include <QSqlQuery>
#include <QStringList>

#include <cmath>

namespace {

const int lineBatch = 1000;
const int accountBatch = 500;

const QLatin1String archivedLineColumns(
    "MyNumber,MyDate,InvoiceNumber,SP,Quantity,Category,Department,Code,UnitOfMeasure,Cost,"
    "Price,Discount,Description,Tax1,Tax2,SerialNo,DTR,UnitPrice");
const QLatin1String
    journalColumns("AccountNumber,Description,MyDate,Amount,MyNumber,Rounding,Status,CrossRef");

QString markers(qsizetype n)
{
    QString text = QStringLiteral("?");
    text += QStringLiteral(",?").repeated(n - 1);
    return QLatin1Char('(') + text + QLatin1Char(')');
}

// The error display takes the wait away; a waiting run shows it again.
void keepWaiting(Busy::Scope* waiting)
{
    if (waiting)
        waiting->resume();
}

} // namespace

QList<int> Utility::archiveInvoiceLines()
{
    Busy::Scope* const waiting = Busy::Scope::innermost();
    // Lines of completed documents, except those of a document whose
    // posting came after the run's claim: the next cash-up reports them.
    const QString select =
        QStringLiteral("SELECT l.MyNumber FROM InvoiceItem l, Invoice i "
                       "WHERE l.InvoiceNumber=i.MyNumber AND i.Status<>'P' AND NOT EXISTS "
                       "(SELECT 1 FROM Journal j WHERE j.MyNumber=l.InvoiceNumber "
                       "AND j.Description IN ('I','RF','Q','VI') AND j.Status<>'P') "
                       "ORDER BY l.MyNumber LIMIT %1")
            .arg(lineBatch);
    QList<int> batches;
    for (;;) {
        QSqlQuery q = Db::exec(select);
        if (showDBError(q)) {
            keepWaiting(waiting);
            break;
        }
        QVariantList numbers;
        while (q.next())
            numbers << q.value(0);
        q.finish();
        if (numbers.isEmpty())
            break;

        // Copied, counted and deleted by the same numbers, or not at all.
        const QString in = markers(numbers.size());
        WriteBatch batch;
        QSqlQuery copy = batch.exec(
            QStringLiteral("INSERT INTO InvoiceItemArchive (%1) SELECT %1 FROM InvoiceItem "
                           "WHERE MyNumber IN %2")
                .arg(archivedLineColumns, in),
            numbers);
        if (batch.ok() && copy.numRowsAffected() != numbers.size())
            batch.abandon();
        QSqlQuery gone =
            batch.exec(QStringLiteral("DELETE FROM InvoiceItem WHERE MyNumber IN ") + in, numbers);
        if (batch.ok() && gone.numRowsAffected() != numbers.size())
            batch.abandon();
        if (!batch.finish(this)) {
            qWarning("line archiving stopped at a batch of %d lines", int(numbers.size()));
            keepWaiting(waiting);
            break;
        }
        batches << int(numbers.size());
    }
    return batches;
}

void Utility::archiveJournals()
{
    Busy::Scope* const waiting = Busy::Scope::innermost();
    // The posted balance of every client account; only posted rows move, so
    // an account keeps whatever was written after the run's claim.
    QSqlQuery q = Db::exec(QStringLiteral(
        "SELECT j.AccountNumber, SUM(CASE WHEN j.Description NOT IN ('VR','VI','Q') "
        "THEN j.Amount-j.Rounding ELSE 0 END) FROM Journal j "
        "WHERE j.Status='P' AND j.AccountNumber IN (SELECT AccountNumber FROM Clients) "
        "GROUP BY j.AccountNumber ORDER BY j.AccountNumber"));
    if (showDBError(q)) {
        keepWaiting(waiting);
        return;
    }
    QVariantList settled;
    while (q.next()) {
        // Stored amounts are whole cents: a balance is zero when its cents are.
        if (std::llround(q.value(1).toDouble() * 100) == 0)
            settled << q.value(0);
    }
    q.finish();

    for (qsizetype at = 0; at < settled.size(); at += accountBatch) {
        const QVariantList accounts = settled.mid(at, accountBatch);
        const QString in = markers(accounts.size());
        WriteBatch batch;
        batch.exec(QStringLiteral("INSERT INTO JournalArchive (%1) SELECT %1 FROM Journal "
                                  "WHERE Status='P' AND AccountNumber IN %2")
                       .arg(journalColumns, in),
                   accounts);
        batch.exec(QStringLiteral("DELETE FROM Journal WHERE Status='P' AND AccountNumber IN ") +
                       in,
                   accounts);
        if (!batch.finish(this))
            keepWaiting(waiting);
    }
}
