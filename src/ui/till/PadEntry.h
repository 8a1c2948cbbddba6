#pragma once

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The touch keypad for an amount, with a decimal point. The mode names the
// payment kind: 0 cash, 1 card, 2 cheque, 3 EFT, 4 coupon, any other a tip.
// It only collects text; callers read getValue() whatever exec() returned.
class PadEntry : public QDialog
{
    Q_OBJECT

public:
    explicit PadEntry(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~PadEntry() override;

    QPushButton* pushButton1;
    QPushButton* pushButton2;
    QPushButton* pushButton3;
    QPushButton* pushButton4;
    QPushButton* pushButton5;
    QPushButton* pushButton6;
    QPushButton* pushButton7;
    QPushButton* pushButton8;
    QLabel* logoLable;
    QLabel* textLabel1;
    QPushButton* pushButton12;
    QLineEdit* lineEdit1;
    QPushButton* pushButton11;
    QPushButton* pushButton9;
    QPushButton* pushButton10;
    QPushButton* pushButton13;

public slots:
    virtual QString getValue();
    virtual void clear();
    virtual void setMode(int m);

protected:
    QGridLayout* PadEntryLayout;
    QHBoxLayout* layout2;
    QHBoxLayout* layout3;

protected slots:
    virtual void languageChange();
    virtual void num1();
    virtual void num2();
    virtual void num6();
    virtual void num7();
    virtual void num5();
    virtual void num8();
    virtual void num4();
    virtual void num9();
    virtual void num3();
    virtual void num0();
    virtual void dot();

private:
    void append(QChar c);
};
