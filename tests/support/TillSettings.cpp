/*
 * Installs the till's forms once the base settings are constructed.
 */
#include "TillSettings.h"

#include "TillForms.h"

TillSettings::TillSettings()
{
    TillForms::install();
}
