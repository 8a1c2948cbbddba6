#include "DocPrint.h"

// Slip output for 80- and 40-column printers. The slip renderer and its
// printer codes are not built yet: a slip document leaves the preview as the
// reader emptied it.
void DocPrint::processSlip(QString prefix, QDomElement root)
{
    Q_UNUSED(prefix);
    Q_UNUSED(root);
}
