#include "Sales.h"

#include "Db.h"
#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"

#include <QSqlQuery>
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
        QSqlQuery open = Db::exec(QStringLiteral("SELECT id, InvoiceItemNumber FROM Returns "
                                                 "WHERE InvoiceNumber=? AND Status=?"),
                                  {invoice, QStringLiteral("O")});
        if (utils->showDBError(open))
            return;
        number = open.next();
    }
    if (!number) {
        Prompt::warning(this, tr("Error"),
                        tr("There are no returnable items for Invoice %1").arg(typed));
        return;
    }

    // Live and archived lines alike, returned before or not.
    QSqlQuery lines = Db::exec(QStringLiteral("SELECT Quantity,Description FROM InvoiceItem "
                                              "WHERE InvoiceNumber=? AND Returnable=? "
                                              "UNION ALL "
                                              "SELECT Quantity,Description FROM InvoiceItemArchive "
                                              "WHERE InvoiceNumber=? AND Returnable=?"),
                               {invoice, QStringLiteral("Y"), invoice, QStringLiteral("Y")});
    if (utils->showDBError(lines))
        return;
    QString text = tr("Confirm the return of ..\n");
    while (lines.next())
        text += lines.value(0).toString() + QLatin1Char(' ') + lines.value(1).toString() +
                QLatin1Char('\n');

    const int answer = Prompt::current()->message(this, Prompt::Question, QStringLiteral("Corvane"),
                                                  text, {tr("&Ok"), tr("&Cancel")}, 1, 1);
    if (answer != 0)
        return;
    QSqlQuery done = Db::exec(QStringLiteral("UPDATE Returns SET Status=? WHERE InvoiceNumber=?"),
                              {QStringLiteral("R"), invoice});
    statBar->clearMessage();
    utils->showDBError(done);
}
