#pragma once

#include "Compositions.h"

#include <QDialog>
#include <QImage>

class HkListView;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpacerItem;
class QSplitter;
class QToolButton;
class QTreeWidgetItem;
class QVBoxLayout;

// The composition editor: compositions with their department, touch
// caption and picture, their lines of catalogue items, and their totals in
// the three price tiers. Every change goes to the database at once.
class CompTable : public QDialog
{
    Q_OBJECT

public:
    explicit CompTable(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags fl = {});
    ~CompTable() override;

    QPushButton* PushButton8;
    QSplitter* splitter5;
    QGroupBox* GroupBox6;
    QPushButton* PushButton1;
    QPushButton* PushButton2;
    QPushButton* PushButton3;
    QListWidget* compListBox;
    QLineEdit* compEdit;
    QGroupBox* groupBox5;
    QLabel* total1Edit;
    QGroupBox* groupBox4;
    QLabel* totalEdit;
    QGroupBox* groupBox6;
    QLabel* total2Edit;
    QGroupBox* groupBox3;
    QComboBox* comboBox3;
    QGroupBox* groupBox7;
    QLineEdit* TouchEdit;
    QToolButton* toolButton2;
    QGroupBox* GroupBox7;
    HkListView* compListView;
    QPushButton* PushButton4;
    QPushButton* PushButton5;
    QPushButton* PushButton6;
    QComboBox* descComboBox;
    QLabel* TextLabel9_3_2;
    QComboBox* DepartmentComboBox;
    QLabel* textLabel1;
    QLabel* TextLabel9_3;
    QLabel* TextLabel9_3_2_2;
    QLineEdit* discountEdit;
    QCheckBox* checkBox1;
    QLineEdit* quantityEdit;

    // The picture the next Update stores.
    const QImage& heldPicture() const { return touchIcon; }

public slots:
    virtual void reloadCompositions();
    virtual void itemSelected(QTreeWidgetItem* i);
    virtual void touchLabelChanged(const QString& label);

protected:
    QGridLayout* CompTableLayout;
    QHBoxLayout* Layout16_2;
    QSpacerItem* Horizontal_Spacing2_2;
    QGridLayout* GroupBox6Layout;
    QSpacerItem* Spacer15;
    QVBoxLayout* Layout14;
    QVBoxLayout* Layout15;
    QGridLayout* groupBox5Layout;
    QGridLayout* groupBox4Layout;
    QGridLayout* groupBox6Layout;
    QGridLayout* groupBox3Layout;
    QGridLayout* groupBox7Layout;
    QSpacerItem* spacer5;
    QSpacerItem* spacer6;
    QGridLayout* GroupBox7Layout;
    QSpacerItem* spacer44;
    QSpacerItem* spacer45;
    QVBoxLayout* Layout16;

protected slots:
    virtual void languageChange();
    virtual void deleteComposition();
    virtual void newComposition();
    virtual void updateComposition();
    virtual void deleteItem();
    virtual void newItem();
    virtual void updateItem();
    virtual void imageSelection();
    virtual void compSelected(const QString& comp);
    virtual void departmentSelected(const QString& dep);

private:
    void init();
    // The code of the current composition; false (after telling the user
    // under `caption`) when there is none.
    bool currentCode(const QString& caption, int* code);
    // The line editor's line; false (after telling the user) when the
    // quantity is no number.
    bool editedLine(const QString& caption, Compositions::LineValues* line);
    // The stored line behind the current row of the line list.
    bool currentLine(Compositions::Line* line) const;
    void showPicture();

    QImage touchIcon;
    QString fileFolder;                   // the chooser opens where it was left
    QList<Compositions::Line> shownLines; // in the order of the line list
};
