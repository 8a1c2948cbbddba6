#pragma once

#include <QDialog>
#include <QPixmap>

class HkListView;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTextEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The form of the receive-stock dialog: the entry of one line (supplier,
// item, quantity, cost, markup, price) on the left, the received lines on
// the right. Its slots do nothing; Stock gives them their work.
class StockGui : public QDialog
{
    Q_OBJECT

public:
    explicit StockGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~StockGui() override;

    QPushButton* pushButton1; // Process
    QPushButton* pushButton2; // Cancel
    QSplitter* splitter2;
    QFrame* frame3;
    QLabel* textLabel4;
    QTextEdit* textEdit1;
    QLabel* textLabel1;
    QComboBox* SupplierComboBox;
    QLabel* textLabel3;
    QComboBox* ItemComboBox;
    QLabel* textLabel1_4;
    QLabel* codeLabel;
    QCheckBox* checkBox2;
    QLabel* textLabel2;
    QLineEdit* QuantityEdit;
    QLabel* unitsLabel;
    QCheckBox* adjustCheckBox;
    QLabel* textLabel1_2;
    QLabel* onHandLabel;
    QLabel* textLabel1_3;
    QLineEdit* costEdit;
    QLabel* textLabel2_2;
    QLineEdit* markUpEdit;
    QLabel* textLabel3_2;
    QLineEdit* priceEdit;
    QToolButton* toolButton1; // add a line
    QToolButton* toolButton2; // take a line back
    QWidget* listPane;
    HkListView* listView1;
    QLabel* infoLabel;

    // The columns of listView1.
    enum Column { Qty, Uom, Item, Supplier, Adjustment, Price, Markup, Cost, Code, Columns };

public slots:
    virtual void addItem();
    virtual void removeItem();

protected:
    QGridLayout* StockGuiLayout;
    QHBoxLayout* buttonRow;
    QGridLayout* frame3Layout;
    QHBoxLayout* priceRow;
    QVBoxLayout* arrowStrip;
    QVBoxLayout* listPaneLayout;

protected slots:
    virtual void languageChange();
    virtual void ok();
    virtual void cancel();
    virtual void itemSelected(const QString& item);

private:
    QPixmap image0; // right arrow
    QPixmap image1; // left arrow
};
