/*
 * Supplies what a document over a span of days shares: its opening head, the print date and time,
 * and the formatting of amounts, text and percentages.
 */
#include "PeriodDoc.h"

#include "Config.h"
#include "DocMarkup.h"
#include "Env.h"
#include "Utility.h"

#include <cmath>

// The clock is read once here, so today() and printTime() agree even when printing runs past
// midnight. Dates not in ISO form leave first and last invalid, while summary still shows them as
// given.
PeriodDoc::PeriodDoc(Utility& u, const QString& start, const QString& end)
    : u(u), first(QDate::fromString(start, Qt::ISODate)), last(QDate::fromString(end, Qt::ISODate)),
      summary(start + QStringLiteral(" 00:00:00 - ") + end + QStringLiteral(" 23:59:59")),
      now(Env::current()->now())
{
}

// Begins the head without ending it here.
void PeriodDoc::openHead(DocMarkup& doc, const char* type)
{
    doc.begin("head");
    doc.attr("type", QLatin1String(type));
    doc.attr("printer", QStringLiteral("Mail"));
    if (settings->readEntry(QStringLiteral("/MailPrinter/Mode")) == QLatin1String("logo"))
        doc.attr("logo", QStringLiteral("&lt;img src=PrintLogo&gt;"));
    doc.attr("summary", esc(summary));
    u.writeStoreLines(doc);
}

QString PeriodDoc::today() const
{
    return DocMarkup::shortDate(now.date());
}

QString PeriodDoc::printTime() const
{
    return DocMarkup::time(now.time());
}

QString PeriodDoc::money(double v) const
{
    return u.centsStr(Money::cents(v));
}

QString PeriodDoc::esc(const QString& text) const
{
    return u.escapeXML(text, false);
}

// The sign of whole is kept: 5 of -20 gives -25, while 5 of 0.004 gives 0.
double PeriodDoc::percent(double part, double whole)
{
    // A sum of amounts that cancel out may miss 0 by a trace.
    return std::abs(whole) < 0.005 ? 0 : part * 100 / whole;
}
