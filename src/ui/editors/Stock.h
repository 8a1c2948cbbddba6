#pragma once

#include "StockGui.h"

#include <QString>
#include <QStringList>

class QTreeWidgetItem;

// The receive-stock dialog: lines of received items (or stock-level
// adjustments) collected from the catalogue and processed into one stock
// trace. With the right `adj` the user sees and changes cost, markup and
// price and may have the catalogue's prices adjusted; with `view` alone
// sees cost and price; with neither sees none of them.
class Stock : public StockGui
{
    Q_OBJECT

public:
    Stock(bool adj, bool view, QWidget* parent = nullptr, const char* name = nullptr);
    ~Stock() override;

public slots:
    void addItem() override;
    void removeItem() override;

protected slots:
    void ok() override;
    void cancel() override;
    void itemSelected(const QString& item) override;

private slots:
    void itemReturnPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRights(bool adj, bool view);
    void moveOn();
    void loadCode(const QString& code);
    void showTotals();
    void selectSupplier(const QString& name);
    void selectRow(QTreeWidgetItem* row);

    QString lastItem;  // the text the last item load ran with
    QStringList Codes; // the item code of each entry of ItemComboBox
    bool validated = false;
    double onHand = 0; // the stock of the loaded item, as it was read
    bool pricesShown = false;
    // A search found its text by exact code or description; taken by the
    // next load without a search, in this dialog or a later one.
    static bool lad;
};
