/*
 * Answers the services' questions by running a form for each one and handing back what was entered
 * there. The forms are built inside the call or reached through static helpers, so this class
 * holds no state between two questions. The wait before a new login is different: it blocks the
 * caller and counts down second by second. install() hands TillAsk the one object that serves all
 * of these calls.
 */
#include "TillForms.h"

#include "Change.h"
#include "DateDialog.h"
#include "DocPrint.h"
#include "Env.h"
#include "Globals.h"
#include "MainWidget.h"
#include "NumEntry.h"
#include "Prompt.h"
#include "ReportFrame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>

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

QList<QDate> TillForms::dates(const QStringList& captions)
{
    DateDialog picker;
    QList<QDate> chosen;
    for (const QString& caption : captions) {
        picker.setWindowTitle(caption);
        picker.showDateEdit(true);
        Prompt::run(picker);
        chosen << picker.selectedDate();
    }
    return chosen;
}

QDate TillForms::month(const QString& caption)
{
    return ReportFrame::askDate(caption, false);
}

std::pair<QDate, QDate> TillForms::days(const QString& firstCaption, const QString& secondCaption)
{
    return ReportFrame::askRange(firstCaption, secondCaption, true);
}

void TillForms::waitBeforeLogin(int seconds)
{
    QLabel notice(mainWidget(), Qt::Dialog);
    notice.setObjectName(QStringLiteral("loginWait"));
    notice.setWindowTitle(QStringLiteral("Corvane"));
    notice.setAlignment(Qt::AlignCenter);
    notice.setMargin(24);
    QFont font = notice.font();
    font.setPointSize(16);
    notice.setFont(font);
    // With seconds at 3 the notice reads 3, 2, 1 and then goes; at zero or below the loop never
    // runs and nothing is shown.
    for (int left = seconds; left > 0; --left) {
        notice.setText(QCoreApplication::translate(
            "TillForms", "Too many wrong codes.\nThe keypad returns in %n second(s).", nullptr,
            left));
        // The size follows the new text, so it has to be settled before the centre is worked out
        // from it.
        notice.adjustSize();
        if (const QWidget* till = mainWidget())
            notice.move(till->geometry().center() - notice.rect().center());
        notice.show();
        // Drawn, with the till's window, before the pause holds everything.
        QElapsedTimer drawing;
        drawing.start();
        // At least one round of events runs on each pass, and the limit of 500 ms keeps a window
        // that is never exposed from holding the countdown. Keys and clicks are held back in the
        // queue meanwhile, not delivered.
        do
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        while (!(notice.windowHandle() && notice.windowHandle()->isExposed()) &&
               drawing.elapsed() < 500);
        notice.repaint();
        Env::current()->sleepSecond();
    }
}

void TillForms::install()
{
    // Static, so that the pointer given to TillAsk stays valid after this call returns.
    static TillForms forms;
    TillAsk::install(&forms);
    DocPrint::installFactory();
}
