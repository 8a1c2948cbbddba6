#pragma once

#include "TestSettings.h"

// A fresh configuration store under which the application objects get the
// till's forms and the document preview.
class TillSettings : public TestSettings
{
public:
    TillSettings();
};
