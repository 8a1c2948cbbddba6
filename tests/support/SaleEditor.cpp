/*
 * Drives the till window as a cashier would: showItemPage() brings up the item page, then
 * scanItem() enters text and presses Return.
 */
#include "SaleEditor.h"

#include "Sales.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

void showItemPage(Sales& till)
{
    till.tab->setEnabled(true);
    till.TabWidget2->setCurrentIndex(0);
    till.tabWidget3->setCurrentIndex(0);
    till.show();
    till.activateWindow();
    if (!QTest::qWaitForWindowActive(&till))
        qWarning("the till window did not become active");
    till.TypeComboBox->setCurrentIndex(0);
    // Setting an index that is already 0 signals no change, so the slot is called by name to run
    // in either case.
    if (!QMetaObject::invokeMethod(&till, "categoryChanged", Q_ARG(int, 0)))
        qWarning("the till window has no categoryChanged(int)");
    till.QuantityEdit->setText(QStringLiteral("1"));
    till.ItemComboBox->setFocus();
}

void scanItem(Sales& till, const QString& text)
{
    till.ItemComboBox->setFocus();
    till.tw->setText(text);
    QTest::keyClick(till.ItemComboBox, Qt::Key_Return);
}
