#pragma once

#include <QDate>
#include <QList>
#include <QString>

// An account's documents for the till's documents page: its postings over
// a period and the lines of a quote pulled back into a sale. Every
// function shows a database error through utils and then returns false.
namespace DocumentHistory {

// The periods of the page's period box.
enum Period { Today, Week, Month, Year, Forever };

struct Posting
{
    QString number;
    QString day; // in the format asked for
    double amount = 0;
    QString kind; // I, VI, R, VR, Q or RF
    int crossRef = 0;
};
// The period's postings and the account's unpaid invoices of any date,
// then, but for today, the archived ones; by number.
bool postings(int account, int period, const QDate& today, const QString& dayFormat,
              QList<Posting>* out);

struct QuoteLine
{
    double quantity = 0;
    QString category;
    QString code;
    double discount = 0;
    QString serialNo;
    QString description;  // a note's line feeds as stored
    double price = 0;     // the discounted line amount
    double unitPrice = 0; // its discounted unit, 0 on lines written before it was kept
};
// A quote's lines in one table, archived or live, in their order.
bool quoteLines(int quote, bool archived, QList<QuoteLine>* out);

// The Info of an invoice or quote; `found` false without its row.
bool info(int number, QString* text, bool* found);

} // namespace DocumentHistory
