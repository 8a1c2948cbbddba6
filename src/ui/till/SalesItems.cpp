#include "Sales.h"

#include "Db.h"
#include "DbPrepared.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "HkListView.h"
#include "Prompt.h"
#include "Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTextEdit>

#include <algorithm>

namespace {

struct Hit
{
    QString description;
    QString code;
};

QList<Hit> hits(QSqlQuery& q)
{
    QList<Hit> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

const char* const categoryNames[] = {"Inventory", "Remarks", "Pvt. Notes"};

// The most hits the item drop-down lists.
constexpr int dropDownRows = 200;

} // namespace

QString Sales::lineCategory() const
{
    return storedCategory(TypeComboBox->currentText());
}

QString Sales::storedCategory(const QString& shown) const
{
    if (categories.contains(shown))
        return categories.value(shown);
    // Until the language loader has filled the table, the form's captions.
    for (const char* name : categoryNames) {
        if (shown == SalesGui::tr(name))
            return QLatin1String(name);
    }
    return QString();
}

bool Sales::noteCategory() const
{
    const QString category = lineCategory();
    return category == QLatin1String("Remarks") || category == QLatin1String("Pvt. Notes");
}

// Returns of deposit items: only returnable items are found, at no price.
bool Sales::depositMode() const
{
    return depositCheckBox->isChecked();
}

QString Sales::currentCode() const
{
    const int i = ItemComboBox->currentIndex();
    return i >= 0 && i < Codes.size() ? Codes.at(i) : QString();
}

// The band discount comes written with a point whatever the language; the
// discount field holds it in the language's form.
QString Sales::bandDiscount(const QString& allowedBands) const
{
    // Without the Discount right the band box is off, and a band chosen
    // before the right was taken counts as none.
    const QString band = discountAllowed ? discountComboBox->currentText() : QString();
    const char cur = band.isEmpty() ? 'N' : band.at(0).toLatin1();
    QString value = utils->getDiscountValue(priceTier(), cur, allowedBands);
    return value.replace(QLatin1Char('.'), utils->getLocale().decimalPoint());
}

namespace {

// The catalogue row of one item: the price of the sale's tier first.
// Kept prepared: every scan runs it. Finish the query once it is read.
QSqlQuery& itemRow(int tier, const QString& code, bool depositMode)
{
    static const char* const priceColumns[] = {"Price", "Tier1Price", "Tier2Price"};
    const char* price = priceColumns[tier == 1 || tier == 2 ? tier : 0];
    QString sql = QStringLiteral("SELECT %1,Code,UnitOfMeasure,Tax1,Tax2,Quantity,Department,Cost,"
                                 "ToQuantity,ReOrder,Returnable,DTR,Deposit,Discount "
                                 "FROM Inventory WHERE Code=?")
                      .arg(QLatin1String(price));
    QVariantList values = {code.toUpper()};
    if (depositMode) {
        sql += QStringLiteral(" AND Returnable != ?");
        values << QStringLiteral("N");
    }
    return Db::execPrepared(sql, values);
}

} // namespace

// Fills the editor from a catalogue row (all empty or 0 when there is none).
// A row chosen from the drop-down always shows its deposit and ignores a
// price taken from a barcode.
void Sales::loadItem(const QSqlQuery& q, bool haveRow, bool chosen)
{
    auto text = [&](int column) { return haveRow ? q.value(column).toString() : QString(); };
    auto number = [&](int column) { return haveRow ? q.value(column).toDouble() : 0.0; };
    const double price = number(0);
    const bool itemReturnable = text(10) == QLatin1String("Y");
    const double deposit = number(12);

    itemCode = text(1);
    codeLabel->setText(itemCode);
    if (chosen || itemReturnable || deposit != 0)
        depositLabel->setText(utils->numStr(deposit, 2, true));
    else
        depositLabel->clear();
    if (chosen || !barPrice)
        PriceEdit->setText(utils->numStr(depositMode() ? 0 : price, 2, true));
    unitOfMeasure = text(2);
    uomLabel->setText(unitOfMeasure);
    tax1_tb->setChecked(text(3) == QLatin1String("Y"));
    tax2_tb->setChecked(text(4) == QLatin1String("Y"));

    const double stock = number(5);
    stockLevelLabel->setText(utils->numStr(qMax(stock, 0.0), 2, false));
    const bool controlled = number(8) > 0;
    stockLevelLabel->setVisible(controlled);
    StockLabel->setVisible(controlled);
    if (controlled)
        form::setColours(stockLevelLabel, QColor(255, 255, 255),
                         stock > number(9) ? QColor(0, 0, 255) : QColor(255, 0, 0));

    Department = text(6);
    itemCost = number(7);
    returnable = itemReturnable;
    DTR = text(11);
    Deposit = utils->numStr(returnable ? deposit : 0, 2, true);
    LessEdit->setText(bandDiscount(text(13)));
    vendItemChanged(QStringLiteral("0"));
}

// Return in the item field: a code, a description or an in-store barcode.
void Sales::itemReturnPressed()
{
    const QString typed = tw->text().toUpper();
    if (typed.isEmpty()) {
        // A Return on an empty field only clears the barcode marks.
        if (!noteCategory())
            barPrice = barQuantity = false;
        return;
    }
    // The cash account's balance only moves when a sale or refund is
    // issued, which empties the list: checked for a sale's first line.
    const int account = utils->getAccountNumber();
    if (VendListView->topLevelItemCount() == 0 && account == utils->getCashAccountNumber() &&
        utils->getBalBF(account, true) < 0) {
        Prompt::warning(this, tr("Error"),
                        tr("Refund process not yet completed\nPlease Process in Receipt page."));
        return;
    }
    if (noteCategory())
        return;

    barPrice = false;
    barQuantity = false;
    const int current = ItemComboBox->currentIndex();
    const QString listed = current >= 0 ? ItemComboBox->itemText(current).toUpper() : QString();

    if (compWildCard && addComposition(typed))
        return;

    if (typed == listed && validated && currentCode() == itemCode) {
        if (qtyCheck) {
            QuantityEdit->setFocus();
            QuantityEdit->selectAll();
        } else {
            vendAddItem();
        }
        return;
    }

    const QString returnableOnly =
        depositMode() ? QStringLiteral(" AND Returnable != ?") : QString();
    auto restricted = [this](QVariantList values) {
        if (depositMode())
            values << QStringLiteral("N");
        return values;
    };

    bool autoAdd = false;
    if (typed != listed) {
        // Codes and descriptions are stored upper-case: a code is one key
        // lookup, a description one lookup on its index.
        // Both kept prepared: every scan runs one or both.
        QSqlQuery& byCode = Db::execPrepared(
            QStringLiteral("SELECT UPPER(Description),Code FROM Inventory WHERE Code=?") +
                returnableOnly,
            restricted({typed}));
        if (utils->showDBError(byCode))
            return;
        QList<Hit> rows = hits(byCode);
        byCode.finish();
        bool foundMatch = !rows.isEmpty();
        autoAdd = foundMatch;
        if (!foundMatch) {
            QSqlQuery& byName = Db::execPrepared(
                QStringLiteral(
                    "SELECT UPPER(Description),Code FROM Inventory WHERE Description=?") +
                    returnableOnly,
                restricted({typed}));
            if (utils->showDBError(byName))
                return;
            rows = hits(byName);
            byName.finish();
            foundMatch = !rows.isEmpty();
            autoAdd = foundMatch && rows.first().code == typed;
        }
        QSqlQuery q;

        const bool hasDigit =
            std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
        if (!foundMatch && typed.size() == 13 && hasDigit) {
            // An in-store barcode: the item code, then a weight or a price.
            const double value = utils->strNum(typed.mid(7, 5), true);
            q = Db::exec(QStringLiteral("SELECT UPPER(Description),Code,Price FROM Inventory "
                                        "WHERE Code IN (?,?)") +
                             returnableOnly,
                         restricted({typed.left(7), typed.mid(1, 5)}));
            if (utils->showDBError(q))
                return;
            rows.clear();
            double basePrice = 0;
            while (q.next()) {
                if (rows.isEmpty())
                    basePrice = q.value(2).toDouble();
                rows.append({q.value(0).toString(), q.value(1).toString()});
            }
            if (basePrice != 0) {
                QuantityEdit->setText(utils->numStr(value / 1000, 3, false));
                barQuantity = true;
            } else {
                PriceEdit->setText(utils->numStr(value / 100, 2, true));
                barPrice = true;
            }
            foundMatch = !rows.isEmpty();
            autoAdd = true;
        }

        // The drop-down shows the first hits in the description's order,
        // which the description's index gives without a sort.
        if (!foundMatch) {
            q = Db::exec(QStringLiteral("SELECT UPPER(Description),Code FROM Inventory "
                                        "WHERE (Description LIKE ? OR Description LIKE ?)") +
                             returnableOnly + QStringLiteral(" ORDER BY Description LIMIT ") +
                             QString::number(dropDownRows),
                         restricted({typed + QLatin1Char('%'),
                                     QStringLiteral("% ") + typed + QLatin1Char('%')}));
            if (utils->showDBError(q))
                return;
            rows = hits(q);
            if (rows.isEmpty()) {
                q = Db::exec(QStringLiteral("SELECT UPPER(Description),Code FROM Inventory "
                                            "WHERE Description LIKE ?") +
                                 returnableOnly + QStringLiteral(" ORDER BY Description LIMIT ") +
                                 QString::number(dropDownRows),
                             restricted({QLatin1Char('%') + typed + QLatin1Char('%')}));
                if (utils->showDBError(q))
                    return;
                rows = hits(q);
            }
        }

        // The hits replace the list; the clean-up of the item field stays out.
        const QSignalBlocker quiet(tw);
        ItemComboBox->clear();
        ItemComboBox->clearEditText();
        Codes.clear();
        for (const Hit& hit : rows) {
            ItemComboBox->addItem(hit.description.toUpper());
            Codes << hit.code;
        }
    }

    QSqlQuery& row = itemRow(priceTier(), currentCode(), depositMode());
    if (utils->showDBError(row))
        return;
    const bool haveRow = row.next();
    if (!haveRow) {
        row.finish();
        if (addComposition(typed) || compWildCard)
            return;
    }
    loadItem(row, haveRow, false);
    row.finish();
    validated = !itemCode.isEmpty();

    if (!validated) {
        QApplication::beep();
        if (typed.toUInt() != 0)
            Prompt::warning(this, tr("Error"), tr("Inventory item not found"));
        itemCode.clear();
        Department.clear();
        itemCost = 0;
        tax1_tb->setChecked(tax1_tb->isEnabled());
        tax2_tb->setChecked(tax2_tb->isEnabled());
    }

    if (autoAdd) {
        if (qtyCheck) {
            QuantityEdit->setFocus();
            QuantityEdit->selectAll();
        } else {
            vendAddItem();
        }
    }
}

// A hit chosen from the drop-down: loaded, never added.
void Sales::itemSelected(const QString&)
{
    if (compWildCard || noteCategory())
        return;
    QSqlQuery& row = itemRow(priceTier(), currentCode(), depositMode());
    if (utils->showDBError(row))
        return;
    const bool haveRow = row.next();
    if (haveRow)
        loadItem(row, true, true);
    row.finish();
    if (!haveRow)
        return;
    validated = true;
}

// The line total from price, discount, deposit and quantity, or the unit
// price from a total the cashier types.
void Sales::vendItemChanged(const QString& text)
{
    if (text.isEmpty())
        return;
    const double deposit = utils->strNum(Deposit, true);
    const double disc = utils->strNum(LessEdit->text(), false);
    const double quan = utils->strNum(QuantityEdit->text(), false);
    const double price = utils->strNum(PriceEdit->text(), true);
    QtyLabel->setText(QuantityEdit->text());

    if (TotalEdit->hasFocus()) {
        // The unit price that gives back the typed total once discounted.
        if (quan != 0 && disc < 100) {
            const double total = utils->strNum(TotalEdit->text(), true);
            PriceEdit->setText(utils->numStr(total / quan / (1 - disc / 100), 2, true));
        }
        return;
    }
    // Rounded as the line will be: its amount and its deposit each to cents.
    TotalEdit->setText(utils->numStr(Utility::roundCents((price - price * disc / 100) * quan) +
                                         Utility::roundCents(deposit * quan),
                                     2, true));
}

// The editor for a stock line (index 0) or a note line.
void Sales::categoryChanged(int index)
{
    auto setShown = [](const QList<QWidget*>& widgets, bool shown) {
        for (QWidget* w : widgets)
            w->setVisible(shown);
    };
    if (index == 0) {
        setShown({StockLabel, stockLevelLabel, NotesEdit}, false);
        setShown({ItemLabel, ItemComboBox}, true);
        ItemComboBox->clear();
        ItemComboBox->clearEditText();
        Codes.clear();
        setShown({SNLabel, SNEdit, QuantityLabel, QuantityEdit, LessLabel, LessEdit}, true);
        LessEdit->setText(QStringLiteral("0"));
        setShown({TextLabel16, TextLabel12, TotalEdit, PriceLabel, PriceEdit, CodeLabel, codeLabel,
                  tax1_tb, tax2_tb},
                 true);
        // Read afresh: a tax named on another till shows at the next sale.
        // A failed read counts as two unused taxes.
        QSqlQuery q = Db::exec(QStringLiteral("SELECT Tax1Name, Tax2Name FROM SysInfo"));
        const bool row = q.next();
        if (!row || q.value(0).toString().isEmpty())
            tax1_tb->hide();
        if (!row || q.value(1).toString().isEmpty())
            tax2_tb->hide();
        LessEdit->clear();
        return;
    }

    QPalette notes = QApplication::palette();
    if (index == 2) {
        notes.setColor(QPalette::Text, Qt::white);
        notes.setColor(QPalette::Base, Qt::blue);
        statBar->showMessage(tr("Notes DO NOT appear on the Invoice"));
        QApplication::beep();
    }
    NotesEdit->setPalette(notes);
    NotesEdit->show();
    setShown({StockLabel, stockLevelLabel, ItemLabel, ItemComboBox, SNLabel, SNEdit, QuantityLabel,
              QuantityEdit, LessLabel, LessEdit, TextLabel16, TextLabel12, TotalEdit, PriceLabel,
              PriceEdit, CodeLabel, codeLabel, tax1_tb, tax2_tb},
             false);
    LessEdit->clear();
}

// An edit of the item field by the cashier forgets the previous item; a
// barcode's weight or price stays.
void Sales::itemCleanup(const QString& text)
{
    if (!ItemComboBox->hasFocus() && !tw->hasFocus())
        return;
    depositLabel->clear();
    Deposit.clear();
    SNEdit->clear();
    if (!barQuantity && text.isEmpty())
        QuantityEdit->setText(QStringLiteral("1"));
    if (!barPrice)
        PriceEdit->clear();
    TotalEdit->clear();
    codeLabel->clear();
    stockLevelLabel->clear();
    tax1_tb->setChecked(tax1_tb->isEnabled());
    tax2_tb->setChecked(tax2_tb->isEnabled());
    validated = false;
}

void Sales::scannerDetect()
{
    qDebug("scanner");
    ItemComboBox->setFocus();
}
