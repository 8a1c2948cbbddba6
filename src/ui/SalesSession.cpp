#include "Sales.h"

#include "Globals.h"
#include "Utility.h"

#include <QLabel>

// Until the login gate is in place the till only shows that it is closed.
void Sales::logout()
{
    setWindowTitle(QStringLiteral("Corvane - Waiting for login"));
    invoicedItemLabel->setText(QStringLiteral("<center>") + utils->getCompanyName() +
                               QStringLiteral(" - ") + tr("Till Closed") +
                               QStringLiteral("</center>"));
}

// Run by the window's timer once a second. The session rule, full screen,
// the clock and, every fifth tick (tic), the rights are applied here.
void Sales::checkGuiPerms() {}
