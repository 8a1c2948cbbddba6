#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One line of a sale as the till's list holds it: the texts as shown, the
// amounts read in the till's locale.
struct SaleLine
{
    QString myDate;
    QString sp;
    double quantity = 0;
    QString category;
    QString department;
    QString code;
    QString unitOfMeasure;
    double price = 0;
    double cost = 0;
    double discount = 0;
    QString description;
    QString tax1;
    QString tax2;
    QString serialNo;
    QString returnable;
    int dtr = 0;
    double deposit = 0;
};

// Recording a sale: its Invoice, InvoiceItem and Returns rows, and the stock
// it takes off once issued.
class SaleRecording
{
public:
    // Writes the lines as a new invoice of the account (at heldNumber when
    // it is not -1), or adds them to the pending invoice `pending` when it is
    // not 0, in one transaction. Returns the invoice's number; -1 when
    // nothing was written (the failure was shown).
    static int write(const QList<SaleLine>& lines, int account, int pending, int heldNumber,
                     const QDateTime& now, const QString& info);
    // Takes the sold stock items off in one transaction (a refund's negative
    // quantity puts them back), then posts each to the web host; lines whose
    // description starts with `returned` are left alone. False after a
    // database error (shown), with no stock taken.
    static bool takeStock(const QList<SaleLine>& lines, const QString& returned);
};
