/*
 * Opens the stock receiving and supplier dialogs from the till, each behind its own user right.
 * Without the right the call returns silently, with no log entry written here.
 */
#include "Sales.h"

#include "Globals.h"
#include "Prompt.h"
#include "Stock.h"
#include "Supplier.h"
#include "Utility.h"

void Sales::receiveStock()
{
    if (!utils->hasRight(QStringLiteral("ReceiveStock")))
        return;
    // Logged before the dialog opens, so the entry stands even if nothing is received.
    utils->logAction(QStringLiteral("Stock Receieved"), QString(), QString(), '0');
    // The price rights as they stand now, not as the last check read them.
    stockPriceAdjust = utils->hasRight(QStringLiteral("StockPriceAdjust"));
    viewStockPrice = utils->hasRight(QStringLiteral("StockPriceView"));
    Stock dialog(stockPriceAdjust, viewStockPrice, this);
    Prompt::run(dialog);
}

void Sales::manageSuppliers()
{
    if (!utils->hasRight(QStringLiteral("Suppliers")))
        return;
    utils->logAction(QStringLiteral("Suppliers"), QStringLiteral("Manage"), QString(), '0');
    Supplier dialog(this);
    Prompt::run(dialog);
}
