/*
 * Moves the store row between StoreRow and the page's widgets. loadStoreRow fills the fields and
 * keeps three numbers as loaded, readStoreFields parses the fields back into a row, and
 * logStoreChanges compares that row with the kept numbers. Values travel in the order of
 * StoreRow::columns(), and the column without a line edit is handled by the TaxMode box.
 */
#include "Prefs.h"

#include "Globals.h"
#include "PrefsChange.h"
#include "StoreRow.h"
#include "Utility.h"

#include <QComboBox>
#include <QLineEdit>

// The order matters: index 0 stands for "E" and index 1 for "I" when the row is loaded and read
// back.
void Prefs::fillTaxModes()
{
    TaxMode->clear();
    TaxMode->addItem(tr("Exclusive"));
    TaxMode->addItem(tr("Inclusive"));
}

// Null for a column that has no line edit, which callers take to mean the TaxMode box.
QLineEdit* Prefs::storeField(int column) const
{
    return storeFields.value(column);
}

// The store row into its fields; false when there is none to show.
bool Prefs::loadStoreRow()
{
    QVariantList values;
    if (StoreRow::read(&values) != StoreRow::Read::Loaded)
        return false;
    const QList<StoreRow::Column>& columns = StoreRow::columns();
    for (int i = 0; i < columns.size(); ++i) {
        const QString text = StoreRow::shown(columns[i], values[i]);
        if (QLineEdit* field = storeField(i))
            field->setText(text);
        else
            TaxMode->setCurrentIndex(text == QLatin1String("E") ? 0 : 1);
    }
    // Kept as the old values that logStoreChanges compares with.
    Rounding = values[StoreRow::indexOf("Rounding")].toInt();
    ArrearsInterest = values[StoreRow::indexOf("ArrearsInterest")].toDouble();
    MaxStatementDays = values[StoreRow::indexOf("MaxStatementDays")].toInt();
    return true;
}

// The values to store; false, after naming the field, when a number field
// holds something that is not a number.
bool Prefs::readStoreFields(QVariantList* row)
{
    // After a failure the row holds just the columns before the refused one, so it is usable only
    // when true is returned.
    row->clear();
    const QList<StoreRow::Column>& columns = StoreRow::columns();
    for (int i = 0; i < columns.size(); ++i) {
        QLineEdit* field = storeField(i);
        const QString text =
            field ? field->text()
                  : (TaxMode->currentIndex() == 0 ? QStringLiteral("E") : QStringLiteral("I"));
        QVariant value;
        if (!StoreRow::parse(columns[i], text, &value)) {
            // Brings the page with the refused field to the front before refuseNumber is called;
            // without a field, tab stands in for it.
            TabWidget3->setCurrentIndex(pageIndex(field ? field : tab));
            refuseNumber(field, StoreRow::label(columns[i]));
            return false;
        }
        row->append(value);
    }
    return true;
}

// Rounding, interest and statement days as they went into the row.
void Prefs::logStoreChanges(const QVariantList& row)
{
    const int rounding = row[StoreRow::indexOf("Rounding")].toInt();
    if (rounding != Rounding)
        PrefsChange::log(tr("Changed Rounding"), QString::number(Rounding),
                         QString::number(rounding));
    // The new value is logged with up to six significant digits, so 12.50 appears as 12.5.
    const double interest = row[StoreRow::indexOf("ArrearsInterest")].toDouble();
    if (interest != ArrearsInterest)
        PrefsChange::log(tr("Changed Arrears Interest"), utils->numStr(ArrearsInterest, 2, false),
                         QString::number(interest, 'g', 6));
    const int days = row[StoreRow::indexOf("MaxStatementDays")].toInt();
    if (days != MaxStatementDays)
        PrefsChange::log(tr("Changed Max Statement days"), QString::number(MaxStatementDays),
                         MaxStatementDaysEdit->text());
}
