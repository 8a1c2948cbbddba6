#pragma once

#include "Busy.h"

#include <QApplication>

// The wait as the till shows it: the wait cursor over every window.
class BusyCursor : public Busy
{
public:
    void show() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void hide() override { QApplication::restoreOverrideCursor(); }
};
