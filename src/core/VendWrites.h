#pragma once

#include <QString>
#include <QStringList>

class Utility;

// The catalogue editor's writes, every value bound and every text stored
// upper-cased (the discount bands as typed). Each runs its statements in one
// transaction; after a failure nothing stays and the error has been shown.
namespace VendWrites {

// An item's columns as the editor's fields give them.
struct Item
{
    QString code;
    QString department;
    QString description;
    QString uom;
    double price = 0;
    double markup = 0;
    double tier1Price = 0;
    double tier1Markup = 0;
    double tier2Price = 0;
    double tier2Markup = 0;
    double cost = 0;
    double reOrder = 0;
    double toQuantity = 0;
    double onOrder = 0;
    QString supplier;
    QString mfcode;
    bool tax1 = false;
    bool tax2 = false;
    bool returnable = false;
    double deposit = 0;
    int dtr = 0;
    QString discount;
    // The touch caption and the picture text of the item's Images row.
    QString label;
    QString image;
};

enum class Result { Done, Failed, Taken, Gone };

// 1 more than the highest code from 0 to 99999, 0 for none; false after a
// database error (shown).
bool nextCode(Utility& u, const QString& table, QString* code);
// The description of the item stored under a code (compared as stored),
// empty without one; false after a database error (shown).
bool holder(Utility& u, const QString& table, const QString& code, QString* description);

// Adds an item ranked last with its touch row and log entry, and for a stock
// above 0 an opening trace; Taken when its code is in use (holder named).
Result insert(Utility& u, const QString& table, const Item& item, double stock,
              const QString& logInfo, QString* holderDescription);

// Writes an item over the one stored under formerCode, with the given log
// entries; a change of code, department or description renames the sold
// lines, live and archived. Taken when the new code belongs to another item,
// Gone when the former code is stored no more.
Result update(Utility& u, const QString& table, const Item& item, const QString& formerCode,
              bool renameLines, const QStringList& logInfos, QString* holderDescription);

// Removes an item and its touch row after its log entry.
Result remove(Utility& u, const QString& table, const QString& code, const QString& logInfo);

// Exchanges the ranks of two items, after the log entry.
Result swapRanks(Utility& u, const QString& codeA, int rankA, const QString& codeB, int rankB,
                 const QString& logInfo);

// Sets an item's stock from the quantities received under its code (an
// opening-stock line without a code: under its description) less those
// sold of it on documents that are neither quotes nor voided invoices, in
// one statement. stored receives the level now stored; false
// after a failure (shown) or when no item matches.
bool recount(Utility& u, const QString& table, const QString& code, const QString& description,
             double* stored);

} // namespace VendWrites
