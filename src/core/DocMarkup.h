#pragma once

#include <QDateTime>
#include <QString>

// Writes a document in the markup the document engine reads: the root, then
// elements (head, item, tail) with one attribute on a line each.
class DocMarkup
{
public:
    DocMarkup();

    void begin(const char* element);
    void attr(const char* name, const QString& value);
    void attr(const char* name, qlonglong value) { attr(name, QString::number(value)); }
    // An attribute written at the start of its line, without indentation.
    void bareAttr(const char* name, const QString& value);
    // date, datetime, shortdate and time of a moment; datetime in the text
    // form or the system's local form.
    void dates(const QDateTime& when, bool localDateTime);
    void end();
    // A whole element with its attributes, as begin(), attr() of each and
    // end() write it, in one piece: a list of many rows grows the text once
    // a row.
    void element(const char* element, const char* const* names, const QStringView* values,
                 int count);
    // The complete text, closed with the root's end tag. More elements may
    // follow; the next finish() closes the text again.
    QString finish();

    // The date forms of the documents.
    static QString textDate(const QDateTime& when);
    static QString textDateTime(const QDateTime& when);
    static QString localDateTime(const QDateTime& when);
    static QString shortDate(const QDate& day);
    static QString time(const QTime& at);
    // The whole part of a quantity, cut toward zero; empty when it is 0.
    static QString wholePart(double quantity);
    // Whole cents as two decimals with a point, whatever the locale and the
    // shop's rounding unit.
    static QString fixed(qint64 cents);

private:
    // Takes the root's end tag off again before more is written.
    void reopen();

    QString text;
    bool closed = false;
};
