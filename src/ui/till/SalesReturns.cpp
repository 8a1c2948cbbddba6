#include "Sales.h"

#include "DepositReturns.h"
#include "Prompt.h"

#include <QStatusBar>

// The containers sold on an invoice come back: after a look at every
// returnable line of the invoice, all its returnables are marked returned.
void Sales::editReturns()
{
    statBar->showMessage(tr("Returns for invoice number ..."));
    bool ok = false;
    const QString typed =
        Prompt::current()->text(this, QStringLiteral("Corvane Returns"),
                                QStringLiteral("Enter Invoice number."), QString(), &ok);
    if (!ok || typed.isEmpty()) {
        statBar->clearMessage();
        return;
    }

    // Invoice numbers are whole numbers: any other text finds no invoice.
    bool number = false;
    const int invoice = typed.toInt(&number);
    if (number) {
        if (!DepositReturns::hasOpen(invoice, &number))
            return;
    }
    if (!number) {
        Prompt::warning(this, tr("Error"),
                        tr("There are no returnable items for Invoice %1").arg(typed));
        return;
    }

    QList<DepositReturns::Line> lines;
    if (!DepositReturns::lines(invoice, &lines))
        return;
    QString text = tr("Confirm the return of ..\n");
    for (const DepositReturns::Line& line : lines)
        text += line.quantity + QLatin1Char(' ') + line.description + QLatin1Char('\n');

    const int answer = Prompt::current()->message(this, Prompt::Question, QStringLiteral("Corvane"),
                                                  text, {tr("&Ok"), tr("&Cancel")}, 1, 1);
    if (answer != 0)
        return;
    statBar->clearMessage();
    DepositReturns::markReturned(invoice);
}
