#include "Utility.h"

#include "Db.h"

#include <QSqlQuery>

#include <utility>

namespace {

// The user's row, found whatever the case of the stored name.
QSqlQuery cashAccountOf(const QString& login)
{
    return Db::exec(QStringLiteral("SELECT CashAcc FROM Personel WHERE UPPER(Name)=?"),
                    {login.toUpper()});
}

} // namespace

// Read once for the user logged in: every scan asks for it. A user without
// a row of its own sells on the shop's cash account 1; 1 when the read
// failed, nothing kept.
int Utility::getCashAccountNumber()
{
    if (!loginName.isEmpty() && cashAccountUser == loginName)
        return cashAccount;
    QSqlQuery q = cashAccountOf(loginName);
    if (showDBError(q))
        return 1;
    cashAccount = q.next() ? q.value(0).toInt() : 1;
    cashAccountUser = loginName;
    return cashAccount;
}

void Utility::setDetails(int acc)
{
    // 0 and 1 stand for the user's cash account, read afresh: it may have
    // changed since the login. A failed read keeps the one read before; with
    // none read yet no account is chosen: a sale is never taken for the
    // shop's or for no one's.
    if (acc == 0 || acc == 1) {
        if (accNo == 1)
            return;
        // Forgotten, so that getCashAccountNumber() reads it again.
        const QString readBefore = std::exchange(cashAccountUser, QString());
        const int cash = getCashAccountNumber();
        if (cashAccountUser == loginName) {
            accNo = cash;
            return;
        }
        cashAccountUser = readBefore;
        accNo = readBefore == loginName ? cashAccount : -1;
        return;
    }
    accNo = acc;
}

QString Utility::balanceStatement(bool incInterest)
{
    return QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE AccountNumber=?") +
           (incInterest ? QString() : QStringLiteral(" AND Description<>'IA'")) +
           QStringLiteral(" AND Description NOT IN ('VR','VI','Q')");
}

double Utility::getBalBF(int acc, bool incInterest)
{
    QSqlQuery q = Db::exec(balanceStatement(incInterest), {acc});
    if (showDBError(q))
        return 0;
    // In whole cents: SQLite sums its amounts as floating point, so postings
    // that add up to nothing can come to -5.7e-14. "+ 0.0" makes -0 zero.
    return q.next() ? roundCents(q.value(0).toDouble()) + 0.0 : 0;
}

double Utility::getBalBF(int acc, int invNo)
{
    const double balance = getBalBF(acc, true);
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Amount,Rounding FROM Journal WHERE AccountNumber=? "
                                "AND Description='I' AND MyNumber=?"),
                 {acc, invNo});
    if (showDBError(q))
        return balance;
    if (q.next())
        return roundCents(balance - (q.value(0).toDouble() - q.value(1).toDouble())) + 0.0;
    return balance;
}

void Utility::setQuoteMode(bool tf)
{
    salesMode = tf ? 1 : 0;
}

void Utility::setRefundMode(bool tf)
{
    salesMode = tf ? 2 : 0;
}

void Utility::setOrderMode(bool tf)
{
    salesMode = tf ? 3 : 0;
}
