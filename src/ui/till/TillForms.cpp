#include "TillForms.h"

#include "Change.h"
#include "DocPrint.h"
#include "NumEntry.h"
#include "Prompt.h"

QString TillForms::loginCode()
{
    NumEntry pad(nullptr);
    pad.clear();
    pad.setMode(0);
    Prompt::run(pad);
    return pad.getValue();
}

double TillForms::tendered()
{
    return Change::getChange();
}

void TillForms::install()
{
    static TillForms forms;
    TillAsk::install(&forms);
    DocPrint::installFactory();
}
