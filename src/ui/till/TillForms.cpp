#include "TillForms.h"

#include "Change.h"
#include "DocPrint.h"
#include "NumEntry.h"
#include "Prompt.h"
#include "ReportFrame.h"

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

QDate TillForms::month(const QString& caption)
{
    return ReportFrame::askDate(caption, false);
}

std::pair<QDate, QDate> TillForms::days(const QString& firstCaption, const QString& secondCaption)
{
    return ReportFrame::askRange(firstCaption, secondCaption, true);
}

void TillForms::install()
{
    static TillForms forms;
    TillAsk::install(&forms);
    DocPrint::installFactory();
}
