#pragma once

#include "Db.h"

#include <QString>
#include <QVariantList>

// The document lines of a range of days whose document is posted under one
// of a few codes. The posting counts wherever it is: a cash-up archives every
// completed document's lines but only the postings of settled accounts, so
// an archived line may have its posting in Journal or in JournalArchive.
namespace PostedLines {

// <posted>: the line l's document is posted under one of the codes.
QString posted(const char* codes);
// "SELECT <columns> FROM <lines> l WHERE l.MyDate >= ? AND l.MyDate < ?
// AND <condition> AND <posted>", its two values the range's ends.
QString select(const char* lines, const QString& columns, const QString& condition,
               const char* codes);
// The same over InvoiceItem and InvoiceItemArchive, joined by UNION ALL;
// its values are twice the range's ends.
QString both(const QString& columns, const QString& condition, const char* codes);
QVariantList values(const Db::Range& range, int times);

} // namespace PostedLines
