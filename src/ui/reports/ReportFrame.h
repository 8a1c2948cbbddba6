#pragma once

#include "Busy.h"

#include <QDate>
#include <QString>

#include <utility>

class Reporter;

// The frame of every report slot of the till window. A slot checks its
// right, logs, asks its dates, then reads and writes its report under the
// frame's wait cursor and hands the text to show():
//
//     if (!utils->hasRight(QStringLiteral("Reports")))
//         return;
//     const QDate month = ReportFrame::askDate(tr("Report For"), false);
//     ReportFrame frame(reporter);
//     QList<SomeReport::Row> rows;
//     if (frame.failed(utils->showDBError(SomeReport::read(&rows, month))))
//         return;
//     frame.show(SomeReport::markup(rows));
class ReportFrame
{
public:
    // The wait cursor shows until the report is shown or the frame ends.
    explicit ReportFrame(Reporter* viewer);
    ReportFrame(const ReportFrame&) = delete;
    ReportFrame& operator=(const ReportFrame&) = delete;

    // A month (only its year and month count) or, in date mode, a day,
    // asked with the date picker under the caption.
    static QDate askDate(const QString& caption, bool dateMode);
    // A start and an end on one picker: the second question starts at the
    // first answer.
    static std::pair<QDate, QDate> askRange(const QString& fromCaption, const QString& untilCaption,
                                            bool dateMode);

    // Takes what the database error display returned: true when a read
    // failed and was shown, which took the wait cursor away.
    bool failed(bool shown);
    // Nothing to report: the message (a warning on request) under its
    // caption, then the normal cursor.
    void nothing(const QString& caption, const QString& text, bool warning = false);
    // Loads the report text into the viewer, removes the wait cursor and
    // runs the viewer modally; returns its result (1 after Print, 0 when
    // the viewer refused the text).
    int show(const QString& markup);
    // Loads the report text into the viewer and leaves it on screen: the
    // slot returns while the viewer stays open. False when it refused the
    // text.
    bool showOpen(const QString& markup);

private:
    Reporter* viewer;
    Busy::Scope wait;
};
