#pragma once

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The touch keypad for digits: the login code (mode 0, hidden input), a
// quote number (mode 1) or an invoice number (any other mode). It only
// collects text; callers read getValue() whatever exec() returned.
class NumEntry : public QDialog
{
    Q_OBJECT

public:
    explicit NumEntry(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~NumEntry() override;

    QPushButton* pushButton1;
    QPushButton* pushButton2;
    QPushButton* pushButton3;
    QPushButton* pushButton4;
    QPushButton* pushButton5;
    QPushButton* pushButton6;
    QPushButton* pushButton7;
    QPushButton* pushButton8;
    QPushButton* pushButton9;
    QPushButton* pushButton10;
    QPushButton* pushButton11;
    QLabel* logoLable;
    QLabel* textLabel1;
    QPushButton* pushButton12;
    QLineEdit* lineEdit1;

public slots:
    virtual QString getValue();
    virtual void clear();
    virtual void setMode(int m);

protected:
    QGridLayout* NumEntryLayout;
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

private:
    void append(QChar digit);
};
