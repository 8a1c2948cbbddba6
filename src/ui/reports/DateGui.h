#pragma once

#include <QDialog>

class QButtonGroup;
class QDate;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QSpacerItem;
class QToolButton;

// The form of the date picker: year buttons, a date field and twelve month
// buttons numbered 0 to 11. The slots are filled in by DateDialog.
class DateGui : public QDialog
{
    Q_OBJECT

public:
    explicit DateGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                     Qt::WindowFlags fl = {});
    ~DateGui() override;

    QDateEdit* dateEdit1;
    QToolButton* toolButton2; // "-"
    QToolButton* toolButton1; // "+"
    QGroupBox* buttonGroup1;
    QToolButton* Button1;
    QToolButton* Button2;
    QToolButton* Button3;
    QToolButton* Button4;
    QToolButton* Button5;
    QToolButton* Button6;
    QToolButton* Button7;
    QToolButton* Button8;
    QToolButton* Button9;
    QToolButton* Button10;
    QToolButton* Button11;
    QToolButton* Button12;
    QPushButton* pushButton15; // "OK"

    // The month button of a month 1 to 12.
    QToolButton* monthButton(int month) const;

public slots:
    virtual void incYear();
    virtual void decYear();
    virtual void monthSelect(int month);
    virtual void dateChanged(const QDate& date);

protected:
    QGridLayout* DateGuiLayout;
    QGridLayout* buttonGroup1Layout;
    QSpacerItem* spacer2;
    QSpacerItem* spacer1;
    QButtonGroup* months; // numbers the month buttons

protected slots:
    virtual void languageChange();
};
