/*
 * Opens the core shop first, then installs the till's forms.
 */
#include "TillFixture.h"

#include "TillForms.h"

void TillFixture::openShop(bool logActions)
{
    CoreFixture::openShop(logActions);
    TillForms::install();
}
