#include "Globals.h"

#include <QPointer>
#include <QWidget>

Utility* utils = nullptr;
Sales* shop = nullptr;
QTranslator* nls = nullptr;
QString defStyle;
const char* RELEASE = "3.1";

namespace {
QPointer<QWidget> theMainWidget;
}

QWidget* mainWidget()
{
    return theMainWidget.data();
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
