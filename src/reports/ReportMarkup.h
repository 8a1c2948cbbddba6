#pragma once

#include "DocMarkup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// Writes a report text for the report viewer: the head with its type,
// title and column headings, further head switches, then one item a row.
// Fixed texts go in as they stand; texts from the database go through
// cell() first.
class ReportMarkup
{
    Q_DECLARE_TR_FUNCTIONS(ReportMarkup)

public:
    ReportMarkup(const QString& title, const QStringList& headings);

    // A head attribute such as "sorting", "chart", "export" or "col1align";
    // only before the first row.
    void head(const char* name, const QString& value);
    // One row: its cells as written, and its visual code (none when
    // negative).
    void row(const QStringList& cells, int visual = 0);
    // One row without a visual code: the viewer's own colours.
    void plainRow(const QStringList& cells);
    // The complete text.
    QString finish();

    // A database text made fit for a cell (escaped, not upper-cased).
    static QString cell(const QString& text);
    // A date and time as the list reports show it, in the locale's names.
    static QString dateTime(const QDateTime& when);

    // dateTime() for the rows of one list, the same texts: the format is
    // read once, and a day's text is kept while the rows stay on that day.
    class DateTimes
    {
    public:
        DateTimes();
        QString operator()(const QDateTime& when);

    private:
        QLocale locale;
        QString format;
        // The format's date fields and its time fields, when all of the
        // first come before the second; else the whole format every time.
        QString datePart;
        QString timePart;
        bool split = false;
        // The time fields are "hh:mm:ss" in the digits 0 to 9.
        bool plainTime = false;
        QDate day;
        QString dayText;
    };
    // An amount with two decimals in the till's form of money.
    static QString money(double amount);
    // A quantity: a whole number in plain digits, else three decimals.
    static QString quantity(double quantity);

private:
    void closeHead();
    // Begins an item with its cells.
    void cellsOf(const QStringList& cells);

    DocMarkup doc;
    int columns;
    bool headOpen = true;
};
