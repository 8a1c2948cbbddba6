#pragma once

#include "Config.h"

#include <QTemporaryDir>

// A fresh configuration store in a temporary folder, installed as the
// program's `settings` while it lives.
class TestSettings
{
public:
    TestSettings();
    ~TestSettings();
    QString folder() const { return dir.path(); }

private:
    QTemporaryDir dir;
    Config* previous;
};
