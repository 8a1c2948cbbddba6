/*
 * Cash up, its recall for a chosen day and month end each read their own right first; without it a
 * message is shown and nothing runs. Otherwise utils does the work between a status text and its
 * clearing.
 */
#include "Sales.h"

#include "DateDialog.h"
#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"

#include <QDate>
#include <QStatusBar>

void Sales::cashUp()
{
    // The right is read when the command runs, whatever the menu shows.
    if (!utils->hasRight(QStringLiteral("CashUp"))) {
        Prompt::information(this, Utility::tr("Corvane - Cash Up"), tr("Operation cancelled"));
        return;
    }
    statBar->showMessage(tr("Performing Cash Up ..."));
    utils->cashUp();
    statBar->clearMessage();
}

void Sales::cashDate()
{
    // Asked before the picker opens, so that a user without the right is not made to choose a date
    // first.
    if (!utils->hasRight(QStringLiteral("CashDate"))) {
        Prompt::information(this, tr("Cash Date"), tr("Operation cancelled"));
        return;
    }
    // The picker has no Cancel: however it closes, its date is recalled.
    DateDialog picker;
    picker.setWindowTitle(Utility::tr("Cash Date"));
    picker.showDateEdit(true);
    Prompt::run(picker);
    const QDate day = picker.selectedDate();
    statBar->showMessage(tr("Recalling Cash Up ..."));
    utils->cashDate(day);
    statBar->clearMessage();
}

void Sales::monthEnd()
{
    // With the right held, month end starts at once: no question is asked here before the call.
    if (!utils->hasRight(QStringLiteral("MonthEnd"))) {
        Prompt::information(this, Utility::tr("Month End"), tr("Operation cancelled"));
        return;
    }
    statBar->showMessage(tr("Performing Month End ..."));
    utils->monthEnd();
    statBar->clearMessage();
}
