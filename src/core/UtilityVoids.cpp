#include "Utility.h"

#include "Db.h"
#include "Env.h"
#include "Globals.h"
#include "Prompt.h"
#include "WriteBatch.h"

#include <QCoreApplication>

namespace {

// Asks until a reason is given; false when the user cancelled (told so).
bool askReason(const QString& caption, const QString& label, const QString& emptyMessage,
               QString* reason)
{
    for (;;) {
        bool ok = false;
        *reason = Prompt::current()->text(mainWidget(), caption, label, QString(), &ok);
        if (!ok) {
            Prompt::information(mainWidget(), caption,
                                QCoreApplication::translate("Utility", "Operation cancelled"));
            return false;
        }
        if (!reason->isEmpty())
            return true;
        Prompt::information(mainWidget(), caption, emptyMessage);
    }
}

void recordVoid(WriteBatch& batch, const QString& reason, const char* docType, int number,
                const QString& who)
{
    batch.exec(QStringLiteral("INSERT INTO Voids (Reason,DocType,Number,MyDate,Who) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {Db::storedText(reason, true), QString::fromLatin1(docType), number,
                Db::dateText(Env::current()->now().date()), Db::storedText(who, true)});
}

} // namespace

void Utility::voidInvoice(int invNo)
{
    const QString caption = tr("Void Invoice");
    QString reason;
    if (!askReason(caption, tr("Enter the reason why you will void invoice number %1").arg(invNo),
                   tr("You must give a reason you are trying to void this Invoice"), &reason))
        return;
    logAction(caption, tr("Acc: %1").arg(accNo),
              tr("Inv #: %1 - %2").arg(QString::number(invNo), reason), '0');

    WriteBatch batch;
    batch.exec(QStringLiteral("UPDATE Journal SET Description='VI' WHERE MyNumber=? AND Description='I'"),
               {invNo});
    batch.exec(
        QStringLiteral("UPDATE JournalArchive SET Description='VI' WHERE MyNumber=? AND Description='I'"),
        {invNo});
    // Every line's quantity goes back, archived lines first, two lines of
    // one code both; returned goods ("RET:" lines) stay out.
    const QString returned = tr("RET:") + QLatin1Char('%');
    for (const char* lines : {"InvoiceItemArchive", "InvoiceItem"}) {
        const QString table = QLatin1String(lines);
        batch.exec(QStringLiteral("UPDATE Inventory SET Quantity=Quantity+"
                                  "(SELECT SUM(l.Quantity) FROM %1 l WHERE l.Code=Inventory.Code "
                                  "AND l.InvoiceNumber=? AND l.Description NOT LIKE ?) "
                                  "WHERE Code IN (SELECT Code FROM %1 WHERE InvoiceNumber=? "
                                  "AND Description NOT LIKE ?)")
                       .arg(table),
                   {invNo, returned, invNo, returned});
    }
    recordVoid(batch, reason, "I", invNo, loginName);
    batch.finish(this);
}

void Utility::voidReceipt(int recNo)
{
    const QString caption = tr("Void Receipt");
    QString reason;
    if (!askReason(caption, tr("Enter the reason why you will void receipt number %1").arg(recNo),
                   tr("You must give a reason you are trying to void this Receipt"), &reason))
        return;
    logAction(caption, tr("Acc: %1").arg(accNo),
              tr("Rec #: %1 - %2").arg(QString::number(recNo), reason), '0');

    WriteBatch batch;
    batch.exec(QStringLiteral("UPDATE Journal SET Description='VR' WHERE MyNumber=? AND Description='R'"),
               {recNo});
    batch.exec(
        QStringLiteral("UPDATE JournalArchive SET Description='VR' WHERE MyNumber=? AND Description='R'"),
        {recNo});
    // The invoices it settled are open again.
    batch.exec(QStringLiteral("UPDATE Journal SET CrossRef=0 WHERE CrossRef=? AND Description='I'"),
               {recNo});
    recordVoid(batch, reason, "R", recNo, loginName);
    batch.finish(this);
}
