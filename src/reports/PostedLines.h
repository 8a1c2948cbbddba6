#pragma once

#include "Db.h"

#include <QString>
#include <QVariantList>

// The document lines of a range of days whose document is posted under one
// of a few codes. The posting counts wherever it is: a cash-up archives every
// completed document's lines but only the postings of settled accounts, so
// an archived line may have its posting in Journal or in JournalArchive.
namespace PostedLines {

// How <posted> looks a line's document up. Set: two EXISTS joined by OR,
// which PostgreSQL answers from the journals' posted numbers read once,
// the cheapest there for a month or more of lines. PerLine: one EXISTS
// over a UNION ALL, which every engine probes line by line on the
// journals' MyNumber indexes, the cheapest for a day's few lines, and on
// SQLite and MariaDB, which probe the set form line by line too, for any
// range (it is used there for both).
enum Lookup { Set, PerLine };

// <posted>: the line l's document is posted under one of the codes.
QString posted(const char* codes, Lookup lookup = Set);
// "SELECT <columns> FROM <lines> l WHERE l.MyDate >= ? AND l.MyDate < ?
// AND <condition> AND <posted>", its two values the range's ends.
QString select(const char* lines, const QString& columns, const QString& condition,
               const char* codes, Lookup lookup = Set);
// The same over InvoiceItem and InvoiceItemArchive, joined by UNION ALL;
// its values are twice the range's ends.
QString both(const QString& columns, const QString& condition, const char* codes,
             Lookup lookup = Set);
QVariantList values(const Db::Range& range, int times);

} // namespace PostedLines
