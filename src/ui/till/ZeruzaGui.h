#pragma once

#include <QDialog>

class QGridLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpacerItem;

// The picker of the Zeruza link: "CASH SALE", then the guests in house and
// the accounts of the list replies; the highlighted row is the selection.
class ZeruzaGui : public QDialog
{
    Q_OBJECT

public:
    explicit ZeruzaGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags fl = {});
    ~ZeruzaGui() override;

    QListWidget* listBox1;
    QLabel* textLabel1;
    QPushButton* pushButton2;
    QPushButton* pushButton1;
    QPushButton* pushButton3;

    // The row of the selection; 0 is "CASH SALE", -1 none highlighted.
    int selectedRow() const { return picked; }

public slots:
    virtual void populate(QString text);
    virtual QString getSelection();
    virtual void itemSelected(QListWidgetItem* item);

protected slots:
    virtual void languageChange();
    virtual void selUp();
    virtual void selDown();

protected:
    QGridLayout* ZeruzaGuiLayout;
    QSpacerItem* spacer1;
    QSpacerItem* spacer2;
    QSpacerItem* spacer3;

private:
    int picked = -1;
};
