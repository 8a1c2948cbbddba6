#include "Utility.h"

#include "Db.h"
#include "Env.h"
#include "FieldLengths.h"
#include "InvoiceStock.h"
#include "Prompt.h"
#include "WriteBatch.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

// Asks until a reason is given and logs the void; false when the user
// cancelled (told so, nothing logged).
bool startVoid(Utility* u, const char* caption, const char* label, const char* emptyMessage,
               const char* who, int number, QString* reason)
{
    const QString title = tr(caption);
    for (;;) {
        bool ok = false;
        *reason = Prompt::current()->text(nullptr, title, tr(label).arg(number), QString(), &ok);
        if (!ok) {
            Prompt::information(nullptr, title, tr("Operation cancelled"));
            return false;
        }
        const int longest = FieldLengths::of("Voids", "Reason");
        if (longest > 0 && reason->size() > longest) {
            Prompt::information(nullptr, title,
                                tr("A reason may have at most %1 characters").arg(longest));
            continue;
        }
        if (!reason->isEmpty())
            break;
        Prompt::information(nullptr, title, tr(emptyMessage));
    }
    u->logAction(title, tr("Acc: %1").arg(u->getAccountNumber()),
                 tr(who).arg(QString::number(number), *reason), '0');
    return true;
}

// The document's posting, live or archived, no longer counts. One that no
// longer stands as `from` (voided meanwhile by another till, or never
// booked) is not voided: the batch is refused with `notPosted`.
void recode(WriteBatch& batch, const char* from, const char* to, int number,
            const QString& notPosted)
{
    int rows = 0;
    for (const char* table : {"Journal", "JournalArchive"}) {
        const QSqlQuery q =
            batch.exec(QStringLiteral("UPDATE %1 SET Description=? WHERE MyNumber=? AND "
                                      "Description=?")
                           .arg(QLatin1String(table)),
                       {QString::fromLatin1(to), number, QString::fromLatin1(from)});
        if (batch.ok())
            rows += q.numRowsAffected();
    }
    if (batch.ok() && rows == 0)
        batch.refuse(notPosted);
}

// The writes of a void end with its record; all or nothing.
void finishVoid(Utility* u, WriteBatch& batch, const QString& reason, const char* docType,
                int number)
{
    batch.exec(QStringLiteral("INSERT INTO Voids (Reason,DocType,Number,MyDate,Who) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {Db::storedText(reason, true), QString::fromLatin1(docType), number,
                Db::dateText(Env::current()->now().date()), Db::storedText(u->getLogin(), true)});
    batch.finish(u);
}

} // namespace

void Utility::voidInvoice(int invNo)
{
    QString reason;
    if (!startVoid(
            this, QT_TRANSLATE_NOOP("Utility", "Void Invoice"),
            QT_TRANSLATE_NOOP("Utility", "Enter the reason why you will void invoice number %1"),
            QT_TRANSLATE_NOOP("Utility",
                              "You must give a reason you are trying to void this Invoice"),
            QT_TRANSLATE_NOOP("Utility", "Inv #: %1 - %2"), invNo, &reason))
        return;

    WriteBatch batch;
    recode(batch, "I", "VI", invNo,
           tr("Invoice %1 is not booked as an issued invoice any more (another till may have "
              "voided it meanwhile): nothing was voided.")
               .arg(invNo));
    // The stock the sale took comes back: lines live and archived, two lines
    // of one code both; returned goods and items that keep no stock stay out.
    InvoiceStock::giveBack(batch, invNo);
    finishVoid(this, batch, reason, "I", invNo);
}

void Utility::voidReceipt(int recNo)
{
    QString reason;
    if (!startVoid(
            this, QT_TRANSLATE_NOOP("Utility", "Void Receipt"),
            QT_TRANSLATE_NOOP("Utility", "Enter the reason why you will void receipt number %1"),
            QT_TRANSLATE_NOOP("Utility",
                              "You must give a reason you are trying to void this Receipt"),
            QT_TRANSLATE_NOOP("Utility", "Rec #: %1 - %2"), recNo, &reason))
        return;

    WriteBatch batch;
    recode(batch, "R", "VR", recNo,
           tr("Receipt %1 is not booked as a receipt any more (another till may have voided it "
              "meanwhile): nothing was voided.")
               .arg(recNo));
    // What it settled is open again: invoices, refunds and interest alike.
    batch.exec(QStringLiteral("UPDATE Journal SET CrossRef=0 WHERE CrossRef=? AND Description IN "
                              "('I','IA','RF')"),
               {recNo});
    finishVoid(this, batch, reason, "R", recNo);
}
