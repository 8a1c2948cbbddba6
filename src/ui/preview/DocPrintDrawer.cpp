#include "DocPrint.h"

#include "Config.h"

// The cash drawer behind the receipt slip printer: its kick code as one raw
// job, whatever the receipt role's number of copies.
void DocPrint::openDrawer()
{
    const QString mode = settings->readEntry(QStringLiteral("/ReceiptPrinter/Mode"));
    QString key;
    if (mode == QLatin1String("slip40"))
        key = QStringLiteral("/Slip40Codes/KICK");
    else if (mode == QLatin1String("slip"))
        key = QStringLiteral("/SlipCodes/KICK");
    else
        return;

    // The name as configured: the print system forgets names it does not know.
    slipPrn = settings->readEntry(QStringLiteral("/ReceiptPrinter/PrinterName")).toLocal8Bit();
    slipRaw = slipCode(key);
    slipBody = QString::fromLatin1(slipRaw);
    if (sendRaw(slipPrn, slipRaw))
        done(1);
}
