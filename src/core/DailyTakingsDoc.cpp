#include "DailyTakingsDoc.h"

#include "Db.h"
#include "DocMarkup.h"
#include "PeriodDoc.h"
#include "Utility.h"

#include <QLocale>
#include <QSqlQuery>

namespace {

struct Takings
{
    int count = 0;     // sales invoices
    int documents = 0; // sales invoices and credit notes
    Money::Cents invoiced = 0;
    Money::Cents received = 0;

    void add(const Takings& other)
    {
        count += other.count;
        documents += other.documents;
        invoiced += other.invoiced;
        received += other.received;
    }
};

void figures(DocMarkup& doc, const PeriodDoc& period, const Takings& t)
{
    const double invoiced = Money::amount(t.invoiced);
    const double received = Money::amount(t.received);
    doc.attr("count", t.count);
    doc.attr("invtotal", period.u.centsStr(t.invoiced));
    doc.attr("rectotal", period.u.centsStr(t.received));
    doc.attr("invave", period.money(t.count ? invoiced / t.count : 0));
    doc.attr("recave", period.money(t.count ? received / t.count : 0));
}

void item(DocMarkup& doc, const PeriodDoc& period, const QDate& day, const Takings& t)
{
    doc.begin("item");
    doc.attr("day", day.day());
    // The names in the program's language (a text date would be English).
    doc.attr("date", period.esc(QLocale().toString(day, QStringLiteral("ddd MMM d yyyy"))));
    figures(doc, period, t);
    doc.end();
}

} // namespace

std::optional<QString> DailyTakingsDoc::build(PeriodDoc& period)
{
    // Voids and quotes count nowhere, not even as a day. In date order, so
    // that a day's live and archived postings make one item.
    QSqlQuery q = Db::exec(QStringLiteral("SELECT MyDate, Description, Amount, Rounding FROM ") +
                           period.u.tempJTable +
                           QStringLiteral(" WHERE Description NOT IN ('VR','VI','Q') "
                                          "ORDER BY MyDate"));
    if (period.u.showDBError(q))
        return std::nullopt;

    DocMarkup doc;
    period.openHead(doc, "monthend1");
    doc.attr("date", period.today());
    doc.attr("auto", QStringLiteral("no"));
    doc.attr("printtime", period.printTime());
    doc.attr("printdate", period.today());
    doc.end();

    QDate current = period.first;
    Takings day, range;
    while (q.next()) {
        // A date, or a date and time where the engine keeps the text.
        const QDate date = Db::toDate(q.value(0));
        if (date != current) {
            // A day of receipts alone has no item; they still count.
            if (day.documents != 0)
                item(doc, period, current, day);
            range.add(day);
            day = {};
            current = date;
        }
        const QString code = q.value(1).toString();
        // What the document printed as due, or the receipt took.
        const Money::Cents net =
            Money::cents(q.value(2).toDouble()) - Money::cents(q.value(3).toDouble());
        if (code == QLatin1String("R")) {
            day.received -= net;
        } else if (code == QLatin1String("I") || code == QLatin1String("RF")) {
            // Invoiced as the other pages and the cash-up have it: sales
            // invoices less credit notes; only the invoices are counted.
            day.invoiced += net;
            ++day.documents;
            if (code == QLatin1String("I"))
                ++day.count;
        }
    }
    // The last day read always has its item, the start date when none was.
    item(doc, period, current, day);
    range.add(day);

    doc.begin("tail");
    figures(doc, period, range);
    doc.end();
    return doc.finish();
}
