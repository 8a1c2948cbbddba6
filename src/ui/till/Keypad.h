#pragma once

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The touch keypad: a title row (picture and title), the digit keys, OK and
// a field row (CLR and the entry field). It only collects text; callers read
// getValue() whatever exec() returned. Its two forms are NumEntry (digits)
// and PadEntry (an amount, with a decimal-point key).
class Keypad : public QDialog
{
    Q_OBJECT

public:
    ~Keypad() override;

    QPushButton* pushButton1;
    QPushButton* pushButton2;
    QPushButton* pushButton3;
    QPushButton* pushButton4;
    QPushButton* pushButton5;
    QPushButton* pushButton6;
    QPushButton* pushButton7;
    QPushButton* pushButton8;
    QPushButton* pushButton9;
    QPushButton* pushButton10; // "0"
    QPushButton* pushButton11; // OK
    QPushButton* pushButton12; // CLR
    QPushButton* pushButton13; // the decimal point; none on the digit keypad
    QLabel* logoLable;
    QLabel* textLabel1;
    QLineEdit* lineEdit1;

public slots:
    virtual QString getValue();
    virtual void clear();
    // The digit keypad: 0 the login code (hidden input), 1 a quote number,
    // any other an invoice number. The amount keypad: the payment kind, 0
    // cash, 1 card, 2 cheque, 3 EFT, 4 coupon, any other a tip.
    virtual void setMode(int m);

protected:
    enum Kind { Digits, Amount };
    // context is the form's class name: its object name when none is given
    // and the translation context of its texts.
    Keypad(Kind kind, const char* context, QWidget* parent, const char* name, Qt::WindowFlags fl);

    QGridLayout* keypadLayout;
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
    QString translated(const char* text) const;
    void build();
    void append(QChar c);

    const Kind kind;
    const char* const context;
};
