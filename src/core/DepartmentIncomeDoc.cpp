#include "DepartmentIncomeDoc.h"

#include "Db.h"
#include "DocMarkup.h"
#include "PeriodDoc.h"
#include "Utility.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

struct Income
{
    double value = 0;
    double cost = 0;
};

// The first column summed over the rows; 0 when it holds no number.
double sumOf(QSqlQuery& q)
{
    double total = 0;
    while (q.next())
        total += q.value(0).toDouble();
    return total;
}

// Income and cost of the stock lines of sales invoices and refunds posted in
// the range: per named department (joined on its name) or of the lines
// without a department (a blank text, as the catalogue kept one, or NULL
// where a null text was bound; the work tables hold the range alone). In
// the Exclusive mode the taxes are added per line, rounded to cents: lines
// of one price and the same flags carry the same tax, so they are grouped
// by these too.
QString linesStatement(const PeriodDoc& period, bool exclusive, bool named)
{
    const QString perLine = exclusive ? QStringLiteral(", t.Price, t.Tax1, t.Tax2") : QString();
    const QString key = named ? QStringLiteral("d.Department") : QStringLiteral("t.Department");
    return QStringLiteral("SELECT %1, SUM(t.Price), SUM(t.Cost), COUNT(*)%2 FROM %3%4 t, %5 j "
                          "WHERE %6 AND t.Category='Inventory' AND t.InvoiceNumber=j.MyNumber "
                          "AND j.Description IN ('I','RF') GROUP BY %1%2")
        .arg(key, perLine, named ? QStringLiteral("Departments d, ") : QString(),
             period.u.tempTable, period.u.tempJTable,
             named ? QStringLiteral("t.Department=d.Department")
                   : QStringLiteral("(TRIM(t.Department)='' OR t.Department IS NULL)"));
}

// Adds each row of a lines statement to the income of its department.
void addLines(QSqlQuery& q, Utility& u, bool exclusive,
              const std::function<Income&(const QString&)>& incomeOf)
{
    while (q.next()) {
        Income& dep = incomeOf(q.value(0).toString());
        dep.value += q.value(1).toDouble();
        dep.cost += q.value(2).toDouble();
        if (!exclusive)
            continue;
        const double lines = q.value(3).toDouble();
        const double price = q.value(4).toDouble();
        if (q.value(5).toString() == QLatin1String("Y"))
            dep.value += lines * u.calcTax(price, u.getTax1());
        if (q.value(6).toString() == QLatin1String("Y"))
            dep.value += lines * u.calcTax(price, u.getTax2());
    }
}

} // namespace

std::optional<QString> DepartmentIncomeDoc::build(PeriodDoc& period, double* interest)
{
    Utility& u = period.u;
    // Invoiced as every page of the run and the cash-up count it: sales
    // invoices less credit notes, the lines' own documents. A range that
    // credited more than it invoiced has no share to show.
    QSqlQuery q = Db::exec(QStringLiteral("SELECT SUM(Amount-Rounding) FROM ") + u.tempJTable +
                           QStringLiteral(" WHERE Description IN ('I','RF')"));
    if (u.showDBError(q))
        return std::nullopt;
    const double invoiced = std::max(sumOf(q), 0.0);

    // Interest is charged on days: compared as dates, whatever form the
    // engine keeps them in.
    q = Db::exec(QStringLiteral("SELECT SUM(D30+D60+D90+D120) FROM Interest "
                                "WHERE MyDate>=? AND MyDate<?"),
                 {Db::dateText(period.first), Db::dateText(period.last.addDays(1))});
    if (u.showDBError(q))
        return std::nullopt;
    *interest = sumOf(q);

    q = Db::exec(QStringLiteral("SELECT Department FROM Departments ORDER BY Department"));
    if (u.showDBError(q))
        return std::nullopt;
    QStringList departments;
    while (q.next())
        departments << q.value(0).toString();

    // A failed lines statement leaves its departments out; the rest is shown.
    const bool exclusive = u.getTaxMode() == Utility::Exclusive;
    QHash<QString, Income> named;
    Income unnamed;
    q = Db::exec(linesStatement(period, exclusive, true));
    const bool namedRead = !u.showDBError(q);
    if (namedRead)
        addLines(q, u, exclusive, [&named](const QString& name) -> Income& { return named[name]; });
    q = Db::exec(linesStatement(period, exclusive, false));
    const bool unnamedRead = !u.showDBError(q);
    if (unnamedRead)
        addLines(q, u, exclusive, [&unnamed](const QString&) -> Income& { return unnamed; });

    DocMarkup doc;
    period.openHead(doc, "monthend2");
    doc.attr("auto", QStringLiteral("no"));
    doc.attr("date", period.today());
    doc.attr("printtime", period.printTime());
    doc.attr("printdate", period.today());
    doc.end();

    doc.begin("item");
    doc.attr("description", period.esc(Utility::tr("Interest On Arrears")));
    doc.attr("value", period.money(*interest));
    doc.attr("percent", period.money(PeriodDoc::percent(*interest, invoiced)));
    doc.end();

    Income total;
    auto item = [&](const QString& name, const Income& dep) {
        doc.begin("item");
        doc.attr("description", period.esc(name));
        doc.attr("value", period.money(dep.value));
        doc.attr("cost", period.money(dep.cost));
        doc.attr("percent", period.money(PeriodDoc::percent(dep.value, invoiced)));
        doc.attr("margin", period.money(PeriodDoc::percent(dep.cost, dep.value)));
        doc.end();
        total.value += dep.value;
        total.cost += dep.cost;
    };
    if (namedRead)
        for (const QString& name : std::as_const(departments))
            item(name, named.value(name));
    if (unnamedRead)
        item(QString(), unnamed);

    doc.begin("tail");
    doc.attr("description", period.esc(Utility::tr("Totals")));
    doc.attr("value", period.money(total.value));
    doc.attr("cost", period.money(total.cost));
    doc.attr("percent", QString());
    doc.attr("margin", period.money(PeriodDoc::percent(total.cost, total.value)));
    doc.end();
    return doc.finish();
}
