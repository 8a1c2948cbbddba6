#pragma once

#include "Utility.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The texts of the Zeruza link: the picker's rows read from the list
// replies, and the posting line sent for a receipt on account.
namespace Zeruza {

// The guest and account rows of list replies, in the order received: a
// guest "room,name,detail" when its status is exactly "In House", an
// account "id,name".
QStringList pickerRows(const QString& reply);

// A money value as the peer reads it: exactly two decimals, whatever its
// size, so that the amount and the tax add up to the charge to the cent.
QString number(double v);

// What a receipt charges: the tax share of the amount on account (the
// selected documents' tax scaled to the part on account, to cents) and the
// amount, less that tax when prices include it.
struct Charge
{
    double amount = 0;
    double tax = 0;
};
Charge charge(double onAccount, double documentsTotal, double documentsTax, Utility::TaxModes mode);

// The posting of a receipt to the picked row: "<ACCTRN>" for an account
// row (one comma), else "<GSTTRN>".
QString postingLine(const QString& picked, const QDateTime& when, int recNo, const Charge& charge,
                    const QString& terminal);

// What became of a posting: charged (a reply without "FALSE"); refused
// (a reply with "FALSE" anywhere); not sent (the connection never came up,
// so nothing went out); or not known (sent, and no reply came, or one cut
// off: the peer may have posted it).
enum class Posted { Charged, Refused, NotSent, NotKnown };
Posted posted(const QString& reply, bool sent);

// The most bytes a reply to the request can take: a list of guests or
// accounts, or the line that answers a posting. A peer that sends more is
// cut off.
qint64 replyLimit(const QString& request);

} // namespace Zeruza
