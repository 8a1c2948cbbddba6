#include "TestSettings.h"

#include "TillForms.h"

TestSettings::TestSettings() : previous(settings)
{
    settings = new Config(dir.path());
    // The application objects made under it get the till's forms and preview.
    TillForms::install();
}

TestSettings::~TestSettings()
{
    delete settings;
    settings = previous;
}
