/*
 * Turns stored InvoiceItem rows back into sale lines, and issues a recorded invoice under its
 * sale's mode. A query selects lineColumns, then storedLine() reads its current row by position
 * and derives the display texts from the numbers. issue() leaves the work to
 * Utility::processInvoice() and passes its result on.
 */
#include "SaleRecording.h"

#include "Db.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlQuery>

// storedLine() relies on this order, from Quantity as column 0 to UnitPrice as column 17: a column
// inserted midway shifts the later indexes there.
const QString SaleRecording::lineColumns = QStringLiteral(
    "Quantity,Description,Discount,Price,Category,Code,UnitOfMEasure,MyDate,Tax1,Tax2,SerialNo,"
    "SP,Department,Cost,Returnable,DTR,Deposit,UnitPrice");

SaleLine SaleRecording::storedLine(const QSqlQuery& row)
{
    auto text = [&row](int column) { return row.value(column).toString(); };
    auto number = [&row](int column) { return row.value(column).toDouble(); };
    SaleLine line;
    line.quantity = number(0);
    line.description = text(1);
    line.discount = number(2);
    line.price = Sale::shown(number(3));
    line.category = text(4);
    line.code = text(5);
    line.unitOfMeasure = text(6);
    line.myDate = Db::dateTimeText(Db::toDateTime(row.value(7)));
    line.tax1 = text(8);
    line.tax2 = text(9);
    line.serialNo = text(10);
    line.sp = text(11);
    line.department = text(12);
    line.cost = Sale::shown(number(13));
    line.returnable = text(14);
    line.dtr = row.value(15).toInt();
    // Only a returnable container's deposit comes back with it.
    if (line.returnable == QLatin1String("Y"))
        line.deposit = Sale::shown(number(16));
    line.unitPrice = Utility::roundDecimals(number(17), 4);
    // A weighed 0.125 kg stays 0.125, never 0.13; a rate is no money.
    line.quantityText = utils->numStr(line.quantity, 3, false);
    line.discountText = utils->numStr(line.discount, 2, false);
    return line;
}

int SaleRecording::issue(const Sale& sale, int invNo)
{
    // The guard needs a name to live until processInvoice() has returned; an unnamed temporary
    // would end before the call.
    const SalesModeScope mode(sale.mode());
    return utils->processInvoice(invNo, false, nullptr, nullptr, nullptr, false);
}
