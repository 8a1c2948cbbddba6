#include "TillForms.h"

#include "Change.h"
#include "DocPrint.h"
#include "Env.h"
#include "Globals.h"
#include "NumEntry.h"
#include "Prompt.h"

#include <QCoreApplication>
#include <QLabel>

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

void TillForms::waitBeforeLogin(int seconds)
{
    QLabel notice(mainWidget(), Qt::Dialog);
    notice.setObjectName(QStringLiteral("loginWait"));
    notice.setWindowTitle(QStringLiteral("Corvane"));
    notice.setAlignment(Qt::AlignCenter);
    notice.setMargin(24);
    for (int left = seconds; left > 0; --left) {
        notice.setText(QCoreApplication::translate(
            "TillForms", "Too many wrong codes.\nThe keypad returns in %n second(s).", nullptr,
            left));
        notice.show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Env::current()->sleepSecond();
    }
}

void TillForms::install()
{
    static TillForms forms;
    TillAsk::install(&forms);
    DocPrint::installFactory();
}
