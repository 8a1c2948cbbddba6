#pragma once

#include <QDialog>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QString>

class HkListView;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QToolButton;
class QTreeWidgetItem;
class QVBoxLayout;

// The stock catalogue editor: the list of items (all, or one department's)
// beside the fields of the item picked in it. Form and logic are one class;
// its members are spread over files by concern: the form (VendTableForm.cpp),
// set-up and reset (VendTable.cpp), the list, selection and search
// (VendTableList.cpp), the prices (VendTablePrices.cpp) and the writes
// (VendTableWrites.cpp).
class VendTable : public QDialog
{
    Q_OBJECT

public:
    explicit VendTable(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags fl = {});
    ~VendTable() override;

    QLabel* textLabel1;
    QToolButton* toolButton2;
    QLabel* textLabel2;
    QLineEdit* DescriptionEdit;
    QLineEdit* CodeEdit;
    QLabel* textLabel1_5;
    QLineEdit* DTREdit;
    QLabel* textLabel4;
    QComboBox* DepartmentComboBox;
    QLabel* textLabel1_3;
    QLineEdit* TouchEdit;
    QLabel* textLabel3;
    QLineEdit* UomEdit;
    QLabel* textLabel9;
    QLineEdit* StockLevelEdit;
    QToolButton* toolButton1;
    QLabel* textLabel10;
    QLineEdit* ReOrderEdit;
    QLabel* textLabel2_2;
    QLineEdit* ToQuantityEdit;
    QLabel* textLabel1_2;
    QLineEdit* OnOrderEdit;
    QLabel* textLabel11;
    QComboBox* SupplierComboBox;
    QLabel* MFClabel;
    QLineEdit* MFCodeEdit;
    QLabel* textLabel1_4;
    QComboBox* comboBox3;
    QPushButton* ClearButton;
    QPushButton* CloseButton;
    QFrame* frame3_2;
    QCheckBox* ReturnableCheckBox;
    QLineEdit* depositEdit;
    QLabel* textLabel1_6;
    QLineEdit* Tier1MarkupEdit;
    QLabel* textLabel2_3;
    QLineEdit* Tier1SellEdit;
    QLabel* textLabel1_6_2;
    QLineEdit* Tier2MarkupEdit;
    QLabel* textLabel2_3_2;
    QLineEdit* Tier2SellEdit;
    QLabel* textLabel1_7;
    QLineEdit* discountEdit;
    QCheckBox* checkBox3;
    QLabel* textLabel5;
    QLineEdit* CostEdit;
    QLabel* textLabel6;
    QLineEdit* MarkupEdit;
    QLabel* textLabel8;
    QLineEdit* SellEdit;
    QCheckBox* Tax1CheckBox;
    QCheckBox* Tax2CheckBox;
    QPushButton* DeleteButton;
    QPushButton* NewButton;
    QPushButton* UpdateButton;
    QPushButton* SearchButton;
    QGroupBox* groupBox1;
    QPushButton* pushButton7;
    QPushButton* pushButton6;
    HkListView* ListView;

    // Set-up and reset (VendTable.cpp); the list (VendTableList.cpp); the
    // price colours (VendTablePrices.cpp)
    virtual void init();
    virtual void selectTable(QString table);
    virtual void setPalettes();

    // The touch picture of the item in the fields, at its full size.
    const QImage& touchPicture() const { return touchIcon; }

public slots:
    virtual void clear();
    virtual void rankUp();
    virtual void rankDown();

protected:
    QGridLayout* VendTableLayout;
    QHBoxLayout* layout6;
    QHBoxLayout* layout5;
    QSpacerItem* spacer3;
    QSpacerItem* spacer4;
    QSpacerItem* spacer6;
    QSpacerItem* spacer5;
    QHBoxLayout* layout6_2;
    QHBoxLayout* layout3;
    QSpacerItem* spacer1;
    QHBoxLayout* layout8;
    QHBoxLayout* layout8_2;
    QSpacerItem* spacer6_2;
    QVBoxLayout* layout8_3;
    QGridLayout* groupBox1Layout;

protected slots:
    virtual void languageChange();
    virtual void close();
    virtual void deleteEntry();
    virtual void filterChange(const QString& text);
    virtual void forceSell();
    virtual void updateEntry();
    virtual void updateSell(const QString& text);
    virtual void newEntry();
    virtual void itemSelected(QTreeWidgetItem* row);
    virtual void taxableChange();
    virtual void searchEntry();
    virtual void stockLevelFix();
    virtual void imageSelection();
    virtual void departmentChanged(const QString& text);
    virtual void barcodeScanned();
    virtual void depositEnabled();
    virtual void rankToggle(bool on);

private:
    // The form (VendTableForm.cpp)
    void buildForm();
    void connectForm();
    // The list (VendTableList.cpp)
    void fillRow(QTreeWidgetItem* row, const QVariantList& values);
    void showItem(const QString& code);
    void showTouchRow(const QString& code);
    void sortList();
    void descriptionHeaderClicked(int section);
    QTreeWidgetItem* selectedRow() const;
    // Selects a search match and follows it with the filter.
    void takeMatch(QTreeWidgetItem* row);
    // The touch picture shown on toolButton2, at most 56 x 56.
    void showTouchIcon();
    // Fills a combo box from a one-column query; false after a database
    // error (shown).
    bool fillCombo(QComboBox* box, bool suppliers, bool blankFirst);
    // The prices the fields give, per tier (VendTablePrices.cpp).
    void expectedPrices(double out[3]);

    QString category;
    QPalette bluePal;
    QPalette redPal;
    QPalette defPal;
    QImage touchIcon;
    QPixmap image0;
    QPixmap image1;
    QPixmap image2;
    int sortColumn = 11;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};
