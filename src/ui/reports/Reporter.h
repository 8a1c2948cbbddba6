#pragma once

#include "ReporterGui.h"

#include <QDate>
#include <QList>
#include <QString>

class HkListItem;
class HkRichText;

// The report viewer: loads a report text into its list of rows, shows it
// without blocking, and offers the table pages (Print), the chart and a CSV
// file of the rows. Print, Chart and Export follow the order the list
// shows. One viewer serves the whole program; each load replaces the last.
class Reporter : public ReporterGui
{
    Q_OBJECT

public:
    explicit Reporter(QWidget* parent = nullptr, const char* name = nullptr);
    ~Reporter() override;

    // Loads a report text and shows the viewer. A text that is not a report
    // is noted on the debug output, one that cannot be read to its end is
    // shown as an error; either gives false.
    bool parseXml(const QString& text);

    // The rows in the order shown; only the selected ones on request.
    QList<HkListItem*> shownRows(bool selectedOnly = false) const;

    HkRichText* tableView;
    int numCols = 0;
    int currentTablePage = 0;
    int maxTablePage = 0;
    // Where the debug copy of each text goes when /Dovi/Debug is "ON";
    // empty for "helmark.xml" in the user's own runtime folder.
    QString debugCopyPath;

    // The first day of the month a heading such as "2023-11" names; an
    // invalid date for any other heading.
    static QDate headingMonth(const QString& heading);
    // The rich text of page currentTablePage.
    QString tableViewLoad() const;

public slots:
    void chartPage() override;
    void printPage() override;
    void closePage() override;
    void exportPage() override;

private slots:
    void tableViewAction(int code);

private:
    void showTablePage();
    static int rowsPerPage();
};
