#include "Payment.h"

#include "Db.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// Whole cents, so that sums of amounts compare as the page shows them.
double cents(double v)
{
    return Utility::roundCents(v) + 0.0;
}

} // namespace

double Payment::tendered() const
{
    return cash + card + cheque + coupon + eft + badDebt;
}

double Payment::net() const
{
    return cents(tendered() - change);
}

double Payment::storedCash() const
{
    return change != 0 ? cents(cash - change) : cash;
}

bool Payment::tooLarge(double* amount) const
{
    for (double a : {cash, card, cheque, coupon, eft, badDebt, tendered()}) {
        if (!(std::abs(a) <= Utility::maxTotal)) {
            *amount = a;
            return true;
        }
    }
    return false;
}

double Payment::amountDue(double balance, double selectedSum, double listTotal, bool anySelected)
{
    balance = cents(balance);
    selectedSum = cents(selectedSum);
    if (balance <= 0)
        return selectedSum;
    if (!anySelected)
        return cents(listTotal) == balance ? 0.0 : balance;
    return selectedSum > balance ? balance : selectedSum;
}

bool Payment::openDocuments(int acc, QList<OpenDocument>* docs)
{
    docs->clear();
    QSqlQuery q = Db::exec(QStringLiteral("SELECT MyNumber, (Amount-Rounding) FROM Journal "
                                          "WHERE AccountNumber=? AND Description IN ('I','RF') "
                                          "AND CrossRef=0 ORDER BY MyNumber"),
                           {acc});
    if (utils->showDBError(q))
        return false;
    while (q.next())
        docs->append({q.value(0).toInt(), cents(q.value(1).toDouble())});
    return true;
}

bool Payment::insert(int acc, int number, const QDateTime& when) const
{
    const bool held = number != -1;
    QVariantList values;
    if (held)
        values << number;
    values << Db::dateTimeText(when) << acc;
    for (double amount : {storedCash(), card, cheque, coupon, eft, badDebt})
        values << Utility::roundCents(amount);
    values << Db::storedText(payRef, true) << Utility::roundCents(tendered())
           << Utility::roundCents(change) << Utility::roundCents(outstanding);
    const QString sql =
        QStringLiteral("INSERT INTO Receipt (") +
        (held ? QStringLiteral("MyNumber, ") : QString()) +
        QStringLiteral("MyDate,AccountNumber,CashAmount,CardAmount,ChequeAmount,CouponAmount,"
                       "EFTAmount,BadDebtAmount,PayRef,Tendered,ChangeDue,Balance) VALUES (") +
        (held ? QStringLiteral("?,") : QString()) + QStringLiteral("?,?,?,?,?,?,?,?,?,?,?,?)");
    return !utils->showDBError(Db::exec(sql, values));
}

int Payment::record(int acc, int* heldNumber, const QDateTime& when) const
{
    const int held = *heldNumber;
    *heldNumber = -1;
    if (held != -1) {
        if (insert(acc, held, when))
            return held;
        // Another till took the number meanwhile: a new one serves.
    }
    if (!insert(acc, -1, when))
        return 0;
    const qlonglong number = Db::lastInsertId(QStringLiteral("receipt_mynumber_seq"));
    if (number <= 0)
        qDebug("Internal error #2");
    return number > 0 ? int(number) : 0;
}

void Payment::discard(int recNo)
{
    utils->showDBError(Db::exec(QStringLiteral("DELETE FROM Receipt WHERE MyNumber=?"), {recNo}));
}

void Payment::settle(int recNo, int acc, const QList<int>& documents)
{
    if (documents.isEmpty())
        return;
    QVariantList values{recNo, acc};
    QStringList marks;
    for (int number : documents) {
        values << number;
        marks << QStringLiteral("?");
    }
    utils->showDBError(
        Db::exec(QStringLiteral("UPDATE Journal SET CrossRef=? WHERE AccountNumber=? "
                                "AND Description IN ('I','IA','RF') "
                                "AND MyNumber IN (") +
                     marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                 values));
}
