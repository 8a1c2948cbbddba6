#pragma once

#include "StockReceiving.h"

#include <QList>
#include <QString>

class QLineEdit;
class QWidget;

// Numbers typed into an editor's fields, read as the till reads them.
namespace NumberFields {

// The quantities and markups their columns keep.
constexpr double quantityLimit = StockReceiving::levelLimit;
constexpr double markupLimit = 999999.9999;

struct Field
{
    QLineEdit* field;
    QString label; // as the form shows it
    double* value;
    bool money; // whole cash units cut money only
    double limit;
};

// Reads the fields in order into their values, each a number as the shop's
// locale writes it (no exponent). False, after a warning that names the
// first field holding something that is not such a number or more than its
// limit, with the cursor put in that field.
bool read(QWidget* parent, const QString& caption, const QList<Field>& fields);

} // namespace NumberFields
