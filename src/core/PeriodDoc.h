#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class DocMarkup;
class Utility;

// What the three documents of a month end or an analysis share: the range
// of whole days and the user's two work tables filled for it, the start of
// their heads and the form of their numbers.
class PeriodDoc
{
public:
    // first and last: the days of the range, both included; start and end:
    // the same as the caller wrote them ("yyyy-MM-dd").
    PeriodDoc(Utility& u, const QString& start, const QString& end);

    // type, printer, logo (in the logo mode), summary and the store lines.
    void openHead(DocMarkup& doc, const char* type);
    // Today and the time the documents were made.
    QString today() const;
    QString printTime() const;

    // An amount, an average or a percentage: two decimals through the
    // program's number form, never "-0.00".
    QString money(double v) const;
    QString esc(const QString& text) const;
    // part x 100 / whole; 0 when whole is 0.
    static double percent(double part, double whole);

    Utility& u;
    const QDate first;
    const QDate last;
    // "yyyy-MM-dd 00:00:00 - yyyy-MM-dd 23:59:59"
    const QString summary;
    const QDateTime now;
};
