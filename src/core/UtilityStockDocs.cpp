/*
 * Prints two sets of stock documents, one print dialog per document. Both methods read all their
 * data first under a busy wait, leave if the read fails, then turn each record into markup, load
 * it into the shared docPrint and run it. The order run also writes back, supplier by supplier, as
 * each form is accepted.
 */
#include "Utility.h"

#include "Busy.h"
#include "DocOutput.h"
#include "Env.h"
#include "OrderForms.h"
#include "Prompt.h"
#include "StockTraceDoc.h"
#include "TillAsk.h"

void Utility::stockTraceAudit()
{
    logAction(tr("Stock Trace"), tr("Report"), QString(), '0');
    const QList<QDate> range = TillAsk::current()->dates(
        {tr("Stock Trace Audit from .."), tr("Stock Trace Audit until ..")});

    Busy::Scope wait;
    QList<StockTraceDoc::Trace> traces;
    // The error display takes the wait away.
    if (showDBError(StockTraceDoc::read(range.value(0), range.value(1), &traces)))
        return;
    if (traces.isEmpty()) {
        wait.release();
        Prompt::information(nullptr, tr("Corvane - Stock Trace Report"),
                            tr("No Stock Received for the specified period."));
        return;
    }
    // No wait is resumed in this loop, so it covers only the read and the first document's markup.
    for (const StockTraceDoc::Trace& trace : std::as_const(traces)) {
        docPrint->parseXml(StockTraceDoc::markup(*this, trace, Env::current()->now()));
        wait.release();
        (void)docPrint->exec(false);
    }
}

void Utility::manageStockOrders()
{
    const QString caption = tr("Order Management");
    const int answer = Prompt::current()->message(
        nullptr, Prompt::Information, caption,
        tr("Confirm that you wish to print order forms\nThis may take a few minutes"),
        {tr("&Yes"), tr("&No")}, 1, 1);
    // The answer is the index into the button list, so only 0 (Yes) goes on; a cancelled run
    // leaves no log entry.
    if (answer != 0) {
        Prompt::information(nullptr, caption, tr("Operation cancelled"));
        return;
    }
    logAction(tr("Order"), tr("Management"), QString(), '0');
    // Taken once, so every form of a run carries the same day even when printing passes midnight;
    // the time is read anew for each form.
    const QDate day = Env::current()->now().date();

    Busy::Scope wait;
    QList<OrderForms::Supplier> due;
    if (showDBError(OrderForms::read(&due)))
        return;
    wait.release();
    for (const OrderForms::Supplier& supplier : std::as_const(due)) {
        docPrint->parseXml(OrderForms::markup(*this, supplier, day, Env::current()->now()));
        // A closed form puts nothing on order; a failed write was shown and
        // the next form follows.
        if (docPrint->exec(false) == 1)
            OrderForms::putOnOrder(*this, supplier);
    }
}
