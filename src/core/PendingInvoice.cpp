#include "PendingInvoice.h"

#include "Db.h"
#include "DocumentHistory.h"
#include "Globals.h"
#include "SaleRecording.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QSqlQuery>

namespace PendingInvoice {

Totals totals(int invoice)
{
    Totals out;
    // Without a pending invoice there are no lines to read.
    if (invoice == 0)
        return out;
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Price,Tax1,Tax2 FROM InvoiceItem WHERE InvoiceNumber=?"), {invoice});
    while (q.isActive() && q.next()) {
        const double price = q.value(0).toDouble();
        out.total += price;
        if (q.value(1).toString() == QLatin1String("Y"))
            out.tax1 += utils->calcTax(price, utils->getTax1());
        if (q.value(2).toString() == QLatin1String("Y"))
            out.tax2 += utils->calcTax(price, utils->getTax2());
    }
    return out;
}

QDateTime started(int invoice)
{
    return Db::toDateTime(
        Db::scalar(QStringLiteral("SELECT MyDate FROM Invoice WHERE MyNumber=?"), {invoice}));
}

bool take(int invoice, Taken* out)
{
    *out = Taken();
    QSqlQuery q = Db::exec(QStringLiteral("SELECT ") + SaleRecording::lineColumns +
                               QStringLiteral(" FROM InvoiceItem WHERE InvoiceNumber=? "
                                              "ORDER BY MyNumber DESC"),
                           {invoice});
    if (utils->showDBError(q))
        return false;
    while (q.next())
        out->lines.append(SaleRecording::storedLine(q));
    q.finish();

    if (!DocumentHistory::info(invoice, &out->info, &out->haveInfo))
        return false;

    WriteBatch batch;
    QSqlQuery gone =
        batch.exec(QStringLiteral("DELETE FROM Invoice WHERE MyNumber=? AND Status='P' AND "
                                  "IssuedAs IS NULL AND (ClaimToken IS NULL OR ClaimToken=?)"),
                   {invoice, SaleRecording::token()});
    if (batch.ok() && gone.numRowsAffected() != 1)
        batch.abandon();
    batch.exec(QStringLiteral("DELETE FROM InvoiceItem WHERE InvoiceNumber=?"), {invoice});
    batch.exec(QStringLiteral("DELETE FROM Returns WHERE InvoiceNumber=?"), {invoice});
    return batch.finish(utils);
}

} // namespace PendingInvoice
