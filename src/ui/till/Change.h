#pragma once

#include <QDialog>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;

// The tendered-amount dialog: an amount field and up to six bank-note
// buttons, each adding its note's value to the amount.
class Change : public QDialog
{
    Q_OBJECT

public:
    Change(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
           Qt::WindowFlags fl = {});
    ~Change() override;

    // Runs the dialog; the amount in its field, or -1 after Cancel.
    static double getChange();

    QPushButton* pushButton1;
    QPushButton* pushButton2;
    QPushButton* pushButton3;
    QPushButton* pushButton4;
    QPushButton* pushButton5;
    QPushButton* pushButton6;
    QFrame* line1;
    QLineEdit* CashAmountEdit;
    QLabel* textLabel1;
    QPushButton* pushButton7;
    QPushButton* pushButton8;

protected:
    QGridLayout* ChangeLayout;
    QSpacerItem* spacer15;
    QSpacerItem* spacer14;
    QHBoxLayout* layout13;
    QSpacerItem* spacer13;
    QSpacerItem* spacer12;

protected slots:
    virtual void languageChange();
    virtual void fastCash1();
    virtual void fastCash2();
    virtual void fastCash3();
    virtual void fastCash4();
    virtual void fastCash5();
    virtual void fastCash6();
    virtual void cancel();

private:
    void init();
    QPushButton* noteButton(int note) const;
    void addNote(int note);
    double amount() const;
};
