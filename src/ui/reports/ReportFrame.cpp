#include "ReportFrame.h"

#include "DateDialog.h"
#include "Db.h"
#include "Globals.h"
#include "Prompt.h"
#include "Reporter.h"
#include "Utility.h"

#include <QApplication>
#include <QSqlQuery>

ReportFrame::ReportFrame(Reporter* viewer) : viewer(viewer)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

ReportFrame::~ReportFrame()
{
    restoreCursor();
}

void ReportFrame::restoreCursor()
{
    if (waiting)
        QApplication::restoreOverrideCursor();
    waiting = false;
}

bool ReportFrame::granted(const char* right)
{
    const QString column = Db::safeIdentifier(QString::fromLatin1(right));
    const QVariant value = Db::scalar(
        QStringLiteral("SELECT %1 FROM Personel WHERE Name=?").arg(column), {utils->getLogin()});
    return value.toString() == QLatin1String("Y");
}

QDate ReportFrame::askDate(const QString& caption, bool dateMode)
{
    DateDialog picker;
    picker.setWindowTitle(caption);
    picker.showDateEdit(dateMode);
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

bool ReportFrame::failed(const QSqlQuery& q)
{
    if (!utils->showDBError(q))
        return false;
    // The display removed the cursor.
    waiting = false;
    return true;
}

void ReportFrame::nothing(const QString& caption, const QString& text)
{
    Prompt::information(mainWidget(), caption, text);
    restoreCursor();
}

int ReportFrame::show(const QString& markup)
{
    const bool loaded = viewer->parseXml(markup);
    restoreCursor();
    return loaded ? Prompt::run(*viewer) : 0;
}
