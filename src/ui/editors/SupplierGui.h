#pragma once

#include <QDialog>

class HkListView;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QTextEdit;
class QTreeWidgetItem;
class QVBoxLayout;

// The form of the supplier manager: the fields of one supplier above the
// list of all of them. Its slots do nothing; Supplier gives them their work.
class SupplierGui : public QDialog
{
    Q_OBJECT

public:
    explicit SupplierGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags fl = {});
    ~SupplierGui() override;

    QLineEdit* LineEdit7; // phone
    QLineEdit* LineEdit3; // fax
    QLabel* TextLabel8;
    QLabel* TextLabel1_2;
    QLineEdit* LineEdit1; // company
    QLineEdit* LineEdit2; // contact
    QLineEdit* lineEdit6; // cell
    QLabel* TextLabel10;
    QLabel* textLabel2;
    QLineEdit* lineEdit5; // e-mail
    QLabel* TextLabel2_2;
    QLabel* textLabel1;
    QTextEdit* TextEdit1; // notes
    QLabel* TextLabel6;
    QLabel* TextLabel7;
    QTextEdit* TextEdit2; // postal address
    QLabel* TextLabel9;
    QTextEdit* TextEdit3; // collection address
    HkListView* ListView4;
    QPushButton* PushButton1;  // New
    QPushButton* PushButton3;  // Delete
    QPushButton* PushButton4;  // Update
    QPushButton* PushButton2;  // Clear
    QPushButton* PushButton12; // Close

    // The columns of ListView4, in the order of the Supply columns.
    enum Column {
        Company,
        Contact,
        Email,
        Tel,
        Fax,
        Cell,
        Notes,
        PostalAddr,
        PhysicalAddr,
        Columns
    };

public slots:
    virtual void saveSettings();
    virtual void newSupplier();
    virtual void updateSupplier();
    virtual void supplierSelected(QTreeWidgetItem* row);

protected:
    QGridLayout* SupplierGuiLayout;
    QVBoxLayout* layout3;
    QSpacerItem* spacer2_2;
    QHBoxLayout* layout2;
    QSpacerItem* spacer2;

protected slots:
    virtual void languageChange();
    virtual void deleteSupplier();

private slots:
    virtual void clearSupplier();
};
