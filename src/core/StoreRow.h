#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The store-wide settings row (SysInfo) as the preferences show and write
// it: 59 columns, read and written in one order. SequenceNo is not among them.
namespace StoreRow {

enum class Kind {
    Text,      // as typed
    UpperText, // stored upper-cased
    Rate,      // tax rates and markups: four decimals in the number locale
    Percent,   // discount cells: two decimals in the number locale
    Mode,      // TaxMode: "E" or "I"
    Whole,     // whole numbers
    Plain      // a point as decimal separator, up to six significant digits
};

struct Column
{
    const char* name;  // column of SysInfo
    const char* field; // object name of the dialog's field
    Kind kind;
    const char* label; // names a number field in a refusal (context "Prefs")
};

const QList<Column>& columns();
// Index of a column by its name; -1 when it is not one of the 59.
int indexOf(const char* name);

enum class Read { Loaded, Failed, Missing };
// Reads the first row: Failed after the database error was shown; Missing
// when there is no row or its ALINE1 is NULL.
Read read(QVariantList* values);

// The text a field shows for a stored value (Mode shows "E" or "I").
QString shown(const Column& c, const QVariant& value);
// The value to store for a field's text. An empty number field is 0; a
// number field holding anything but a number gives false.
bool parse(const Column& c, const QString& text, QVariant* value);
// The label of a number field, translated.
QString label(const Column& c);

// A rate as precise as the row and the invoices keep it (four decimals):
// the till prices with the rate its invoice is written with.
double keptRate(double rate);

// Writes the 59 values into every row of the table in one statement;
// false after the database error was shown.
bool write(const QVariantList& values);

} // namespace StoreRow
