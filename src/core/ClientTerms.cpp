/*
 * Looks up one client row and reduces it to a sale's terms.
 */
#include "ClientTerms.h"

#include "Db.h"
#include "Globals.h"
#include "Utility.h"

bool ClientTerms::read(int account, ClientTerms* terms)
{
    *terms = {};
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT PriceTier, Discount FROM Clients WHERE AccountNumber=?"), {account});
    if (utils->showDBError(q))
        return false;
    if (q.next()) {
        terms->tier = q.value(0).toInt();
        // Only the first letter counts: "b2" gives "B", and empty text stays empty.
        terms->band = q.value(1).toString().left(1).toUpper();
    }
    return true;
}
