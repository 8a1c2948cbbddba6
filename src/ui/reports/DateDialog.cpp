/*
 * Holds the date under choice in td and the date field alike. The buttons go through choose(), and
 * a changed field answers through dateChanged(), which stores the date and refreshes the title and
 * month buttons.
 */
#include "DateDialog.h"

#include "Env.h"
#include "Globals.h"
#include "Palettes.h"
#include "Utility.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QToolButton>

DateDialog::DateDialog(QWidget* parent, const char* name) : DateGui(parent, name, true)
{
    td = Env::current()->now().date();
    choose(td);
    dateEdit1->hide();
}

void DateDialog::showDateEdit(bool show)
{
    dateEdit1->setVisible(show);
}

QDate DateDialog::selectedDate() const
{
    return dateEdit1->date();
}

void DateDialog::incYear()
{
    choose(td.addYears(1));
}

void DateDialog::decYear()
{
    choose(td.addYears(-1));
}

void DateDialog::monthSelect(int month)
{
    // Button ids start at 0: April arrives as 3 and becomes month 4. Day 1 exists in every month,
    // unlike 31.
    choose(QDate(td.year(), month + 1, 1));
}

void DateDialog::dateChanged(const QDate& date)
{
    td = date;
    updateGUI();
}

void DateDialog::choose(const QDate& date)
{
    td = date;
    // The field notifies only a change; the same date still refreshes.
    if (dateEdit1->date() == date)
        updateGUI();
    else
        dateEdit1->setDate(date);
}

void DateDialog::updateGUI()
{
    buttonGroup1->setTitle(td.toString(tr("yyyy-MM")));
    for (int m = 1; m <= 12; ++m)
        monthButton(m)->setPalette(m == td.month() ? Palettes::current().bluePal : QPalette());
}
