/*
 * Holds the wait cursor for the life of one report and passes its text to a viewer it does not
 * own. The date questions are static, so they can be asked before a frame, and with it the cursor,
 * exists. show(), showOpen() and nothing() each release the cursor early.
 */
#include "ReportFrame.h"

#include "DateDialog.h"
#include "Globals.h"
#include "MainWidget.h"
#include "Prompt.h"
#include "Reporter.h"

ReportFrame::ReportFrame(Reporter* viewer) : viewer(viewer) {}

QDate ReportFrame::askDate(const QString& caption, bool dateMode)
{
    DateDialog picker;
    picker.setWindowTitle(caption);
    picker.showDateEdit(dateMode);
    // The dialog's result is not looked at; the date is whatever the picker holds afterwards.
    Prompt::run(picker);
    return picker.selectedDate();
}

std::pair<QDate, QDate> ReportFrame::askRange(const QString& fromCaption,
                                              const QString& untilCaption, bool dateMode)
{
    DateDialog picker;
    picker.setWindowTitle(fromCaption);
    picker.showDateEdit(dateMode);
    Prompt::run(picker);
    const QDate from = picker.selectedDate();
    picker.setWindowTitle(untilCaption);
    Prompt::run(picker);
    return {from, picker.selectedDate()};
}

bool ReportFrame::failed(bool shown)
{
    // The display took the wait cursor away.
    return shown;
}

void ReportFrame::nothing(const QString& caption, const QString& text, bool warning)
{
    if (warning)
        Prompt::warning(mainWidget(), caption, text);
    else
        Prompt::information(mainWidget(), caption, text);
    wait.release();
}

int ReportFrame::show(const QString& markup)
{
    const bool loaded = viewer->parseXml(markup);
    // Released before the modal run, or the wait cursor would stay over the open viewer.
    wait.release();
    return loaded ? Prompt::run(*viewer) : 0;
}

bool ReportFrame::showOpen(const QString& markup)
{
    const bool loaded = viewer->parseXml(markup);
    wait.release();
    return loaded;
}
