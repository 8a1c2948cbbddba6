#include "Globals.h"

Utility* utils = nullptr;
Sales* shop = nullptr;
QTranslator* nls = nullptr;
QString defStyle;
const char* RELEASE = "3.1";

namespace {
// Set and cleared by the one owner of the till window.
QWidget* theMainWidget = nullptr;
} // namespace

QWidget* mainWidget()
{
    return theMainWidget;
}

void setMainWidget(QWidget* w)
{
    theMainWidget = w;
}

QString getDocPath()
{
    return qEnvironmentVariable("HOMEDRIVE") + qEnvironmentVariable("HOMEPATH") +
           QStringLiteral("\\My Documents");
}
