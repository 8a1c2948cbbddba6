#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>

class Utility;

// The "stock" document: one stock trace, received or adjusted stock, with
// its lines banded under their suppliers.
class StockTraceDoc
{
public:
    struct Line
    {
        double quantity = 0;
        QString uom;
        QString description;
        QString supplier;
        bool adjustment = false;
    };

    struct Trace
    {
        qlonglong number = 0;
        QDate date;
        QString sp;
        QString notes;
        QList<Line> lines; // in the order they were written
    };

    // The band colours: a flag set, a flag clear; the flag starts clear
    // and flips at every supplier heading.
    static const char* const setBand;
    static const char* const clearBand;

    // The traces dated from first to last, both days included, by number,
    // each with its lines, in one statement; returns it for the error
    // display.
    static QSqlQuery read(const QDate& first, const QDate& last, QList<Trace>* traces);
    // The document of a trace, built at `now`.
    static QString markup(Utility& u, const Trace& trace, const QDateTime& now);
};
