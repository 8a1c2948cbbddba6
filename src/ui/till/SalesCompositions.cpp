#include "Sales.h"

#include "Db.h"
#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlQuery>

// A composition typed by its description, or by its code with ".CMP" as the
// touch buttons carry it, enters its contents as sold lines. Any other text
// lists the compositions whose descriptions begin with, end with or contain
// it; nothing is entered then.
bool Sales::addComposition(QString comp)
{
    // Adding a content runs the add step, which would hand its text back here.
    if (enteringComposition)
        return false;
    const QString stored = Db::storedText(comp, true);
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Code FROM Compositions WHERE Description=?"), {stored});
    if (utils->showDBError(q))
        return false;
    bool found = q.next();
    const QLatin1String suffix(".CMP");
    if (!found && comp.endsWith(suffix)) {
        // Codes are whole numbers: any other text names no composition.
        bool number = false;
        const int code = comp.chopped(suffix.size()).toInt(&number);
        if (number) {
            q = Db::exec(QStringLiteral("SELECT Code FROM Compositions WHERE Code=?"), {code});
            if (utils->showDBError(q))
                return false;
            found = q.next();
        }
    }
    if (found)
        return enterComposition(q.value(0).toInt());
    listCompositions(stored);
    return false;
}

// One sold line per content, at the catalogue price of the sale's tier, with
// the content's discount plus, on a discountable content, the discount the
// cashier typed first. A content missing from the catalogue is left out.
bool Sales::enterComposition(int code)
{
    compWildCard = false;
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT c.Quantity,c.Code,c.Discountable,c.Discount,i.Description "
                                "FROM CompositionContents c LEFT JOIN Inventory i ON i.Code=c.Code "
                                "WHERE c.CompId=? ORDER BY c.id"),
                 {code});
    if (utils->showDBError(q))
        return false;
    const double extra = utils->strNum(LessEdit->text(), true);

    enteringComposition = true;
    while (q.next()) {
        const QString itemCode = q.value(1).toString();
        double discount = q.value(3).toDouble();
        if (q.value(2).toString() == QLatin1String("Y"))
            discount += extra;
        {
            const QSignalBlocker quiet(tw);
            ItemComboBox->clear();
            Codes.clear();
            Codes << itemCode;
            ItemComboBox->addItem(q.value(4).toString());
        }
        // In the language's form, as the add step reads it.
        QuantityEdit->setText(utils->numStr(q.value(0).toDouble(), 3, false));
        validated = false;
        if (!q.value(4).isNull())
            itemSelected(ItemComboBox->currentText());
        if (!validated) {
            QApplication::beep();
            Prompt::warning(this, tr("Error"), tr("Inventory item not found"));
            continue;
        }
        LessEdit->setText(utils->numStr(discount, 2, true));
        vendAddItem();
    }
    enteringComposition = false;
    return true;
}

// Fills the item box with the first of: the descriptions that begin with the
// text, that end with it, that contain it. Nothing found leaves it as it was.
void Sales::listCompositions(const QString& text)
{
    const QString patterns[] = {text + QLatin1Char('%'), QLatin1Char('%') + text,
                                QLatin1Char('%') + text + QLatin1Char('%')};
    for (const QString& pattern : patterns) {
        QSqlQuery q = Db::exec(QStringLiteral("SELECT Description FROM Compositions "
                                              "WHERE Description LIKE ? ORDER BY Description"),
                               {pattern});
        if (utils->showDBError(q))
            return;
        QStringList found;
        while (q.next())
            found << q.value(0).toString();
        if (found.isEmpty())
            continue;
        const QSignalBlocker quiet(tw);
        ItemComboBox->clear();
        Codes.clear();
        ItemComboBox->addItems(found);
        compWildCard = true;
        // A pattern the cashier typed offers its matches; none is taken on
        // its own by the next Return.
        if (isPattern(text)) {
            ItemComboBox->setCurrentIndex(-1);
            ItemComboBox->setEditText(text);
            ItemComboBox->showPopup();
        }
        return;
    }
}
