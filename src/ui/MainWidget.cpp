#include "MainWidget.h"

Sales* shop = nullptr;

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
