/*
 * Swaps the global settings pointer and restores it, so instances must nest.
 */
#include "TestSettings.h"

TestSettings::TestSettings() : previous(settings)
{
    settings = new Config(dir.path());
}

TestSettings::~TestSettings()
{
    // dir outlives the store.
    delete settings;
    settings = previous;
}
