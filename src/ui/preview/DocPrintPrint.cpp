/*
 * Prints the built document, either directly or through the print dialog, and ends the preview
 * only on success.
 */
#include "DocPrint.h"

#include "Prompt.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBrowser>

void DocPrint::printPage()
{
    if (printDocument())
        done(doc.issuedCode());
}

bool DocPrint::printDocument()
{
    if (!doc.built())
        return false;
    // Index 0 is the "Default" entry; the others go through the dialog.
    if (comboBox1->currentIndex() == 0)
        return doc.print(view->font(), palette());
    QPrintDialog dialog(doc.printer());
    if (Prompt::run(dialog) != QDialog::Accepted)
        return false;
    return doc.printChosen(view->font(), palette());
}

void DocPrint::openDrawer()
{
    if (doc.kickDrawer())
        done(1);
}
