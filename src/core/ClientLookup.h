#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Finding account clients for the till, and the documents found by a
// number from paper. Every function shows a database error through utils
// and then returns false.
namespace ClientLookup {

// What a client search looks for. Texts are matched as stored (upper-cased).
struct Criterion
{
    enum class Kind {
        None,    // nothing to look for: finds no client
        Account, // the account number `value`
        Name,    // names containing `value`
        Column,  // `column` beginning with `value`
        Band,    // the discount band letter `value`
        BadDebt, // clients marked as bad debts
    };
    Kind kind = Kind::None;
    QString column; // Phone, Email, IDno, Fax, Cell, VatNo, Notes, PostalAddr, ShippingAddr
    QVariant value;
};

struct Client
{
    QString name; // upper-cased
    QString phone;
    int account = 0;
    QString badDebt;
    QString discount;
    int tier = 0;
    QString status;
};
// The clients the criterion finds, by name except for an account number.
bool find(const Criterion& criterion, QList<Client>* out);

// An account's full row; `found` false when there is none.
struct Record
{
    bool found = false;
    QString name; // upper-cased
    QString shippingAddr;
    QString postalAddr; // addresses and notes with their line feeds as stored
    QString email;
    QString idNo;
    QString phone;
    QString fax;
    QString cell;
    QString notes;
    QString vatNo;
    QString badDebt;
    QString discount;
    int tier = 0;
    QString status;
};
bool record(int account, Record* out);

// The names the shop gives its price tiers; empty for an unnamed tier or
// a failed read.
struct TierNames
{
    QString base;
    QString tier1;
    QString tier2;
};
TierNames tierNames();

// The invoice that sold an item of that serial number, live lines first,
// then archived; null when none did.
bool invoiceOfSerial(const QString& serial, QVariant* invoice);
// The account of an invoice or a quote, live journal first, then archived;
// null when there is none.
bool accountOfDocument(int number, bool quote, QVariant* account);
// The posting code an invoice was issued as ("I", "RF" or "Q"), live
// journal first, then archived; null when it is not posted.
bool kindOfDocument(int number, QVariant* code);

} // namespace ClientLookup
