#pragma once

#include "CoreFixture.h"

// The shop with the till's forms and the document preview installed, for
// tests that run windows. A test class derives from it:
//
//     void init()    { CORVANE_CREATE_DB(db); openShop(); newUtility(); }
//     void cleanup() { closeShop(); }
class TillFixture : public CoreFixture
{
protected:
    void openShop(bool logActions = false);
};
