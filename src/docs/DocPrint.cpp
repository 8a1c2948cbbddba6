/*
 * Sets up the dialog with the application name as its title and stores the zoom.
 */
#include "DocPrint.h"

DocPrint::DocPrint(const QString& AppName, QWidget* parent, const char* name)
    : QDialog(parent)
    , App(AppName)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setWindowTitle(App);
}

DocPrint::~DocPrint() = default;

void DocPrint::setZoom(int z)
{
    zoom = z;
}
