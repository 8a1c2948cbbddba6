/*
 * Follows returnable containers by invoice: whether some are still out, which lines they were sold
 * on, and their marking as returned. The open state is kept in Returns, while the lines come from
 * the invoice's items, so marking does not change what the lines query gives.
 */
#include "DepositReturns.h"

#include "Db.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlQuery>

namespace DepositReturns {

bool hasOpen(int invoice, bool* open)
{
    *open = false;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT id, InvoiceItemNumber FROM Returns "
                                          "WHERE InvoiceNumber=? AND Status=?"),
                           {invoice, QStringLiteral("O")});
    if (utils->showDBError(q))
        return false;
    *open = q.next();
    return true;
}

bool lines(int invoice, QList<Line>* out)
{
    out->clear();
    // UNION ALL keeps equal rows: two lines of the same quantity and description both appear,
    // where UNION would merge them. The placeholders are positional, so the invoice and flag are
    // bound once for each half.
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Quantity,Description FROM InvoiceItem "
                                          "WHERE InvoiceNumber=? AND Returnable=? "
                                          "UNION ALL "
                                          "SELECT Quantity,Description FROM InvoiceItemArchive "
                                          "WHERE InvoiceNumber=? AND Returnable=?"),
                           {invoice, QStringLiteral("Y"), invoice, QStringLiteral("Y")});
    if (utils->showDBError(q))
        return false;
    while (q.next())
        out->append({q.value(0).toString(), q.value(1).toString()});
    return true;
}

bool markReturned(int invoice)
{
    QSqlQuery q = Db::exec(QStringLiteral("UPDATE Returns SET Status=? WHERE InvoiceNumber=?"),
                           {QStringLiteral("R"), invoice});
    return !utils->showDBError(q);
}

} // namespace DepositReturns
