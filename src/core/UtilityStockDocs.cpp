#include "Utility.h"

#include "DocOutput.h"
#include "Env.h"
#include "Globals.h"
#include "OrderForms.h"
#include "Prompt.h"
#include "StockTraceDoc.h"
#include "TillAsk.h"

#include <QCursor>
#include <QGuiApplication>

void Utility::stockTraceAudit()
{
    logAction(tr("Stock Trace"), tr("Report"), QString(), '0');
    const QList<QDate> range = TillAsk::current()->dates(
        {tr("Stock Trace Audit from .."), tr("Stock Trace Audit until ..")});

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QList<StockTraceDoc::Trace> traces;
    // The error display gives the cursor back.
    if (showDBError(StockTraceDoc::read(range.value(0), range.value(1), &traces)))
        return;
    if (traces.isEmpty()) {
        QGuiApplication::restoreOverrideCursor();
        Prompt::information(mainWidget(), tr("Corvane - Stock Trace Report"),
                            tr("No Stock Received for the specified period."));
        return;
    }
    bool waiting = true;
    for (const StockTraceDoc::Trace& trace : std::as_const(traces)) {
        docPrint->parseXml(StockTraceDoc::markup(*this, trace, Env::current()->now()));
        if (waiting)
            QGuiApplication::restoreOverrideCursor();
        waiting = false;
        (void)docPrint->exec(false);
    }
}

void Utility::manageStockOrders()
{
    const QString caption = tr("Order Management");
    const int answer = Prompt::current()->message(
        mainWidget(), Prompt::Information, caption,
        tr("Confirm that you wish to print order forms\nThis may take a few minutes"),
        {tr("&Yes"), tr("&No")}, 1, 1);
    if (answer != 0) {
        Prompt::information(mainWidget(), caption, tr("Operation cancelled"));
        return;
    }
    logAction(tr("Order"), tr("Management"), QString(), '0');
    const QDate day = Env::current()->now().date();

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QList<OrderForms::Supplier> due;
    if (showDBError(OrderForms::read(&due)))
        return;
    QGuiApplication::restoreOverrideCursor();
    for (const OrderForms::Supplier& supplier : std::as_const(due)) {
        docPrint->parseXml(OrderForms::markup(*this, supplier, day, Env::current()->now()));
        // A closed form puts nothing on order; a failed write was shown and
        // the next form follows.
        if (docPrint->exec(false) == 1)
            OrderForms::putOnOrder(*this, supplier);
    }
}
