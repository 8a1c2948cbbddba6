#include "DepartmentIncomeDoc.h"

#include "Db.h"
#include "DocMarkup.h"
#include "DocumentTerms.h"
#include "Money.h"
#include "PeriodDoc.h"
#include "Utility.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <map>

namespace {

struct Income
{
    Money::Cents value = 0;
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

// The lines of the range's sales invoices and refunds (the work tables
// hold the documents posted in the range), with the department of
// `Departments` each matches (NULL without one). Notes are no part of a
// document's figures. Prices that include tax hold their taxes: the lines
// of documents issued so are added up by department and category alone,
// as document 0. Prices that exclude it take their share of their
// document's taxes: added up per document by department, category and tax
// flags, with the document's own rates, a document's groups in one order
// on every engine (its tax's cents are shared so). A document that keeps
// no mode is read in the shop's, bound first.
QString linesStatement(const PeriodDoc& period)
{
    auto exclusive = [](const char* then, const char* otherwise) {
        return QStringLiteral("CASE WHEN COALESCE(i.TaxMode, ?)='E' THEN %1 ELSE %2 END")
            .arg(QLatin1String(then), QLatin1String(otherwise));
    };
    const QString select =
        QStringList{exclusive("t.InvoiceNumber", "0"), QStringLiteral("d.Department"),
                    QStringLiteral("t.Department"),    QStringLiteral("t.Category"),
                    exclusive("t.Tax1", "'N'"),        exclusive("t.Tax2", "'N'"),
                    QStringLiteral("SUM(t.Price)"),    QStringLiteral("SUM(t.Cost)"),
                    exclusive("i.Tax1", "0"),          exclusive("i.Tax2", "0")}
            .join(QStringLiteral(", "));
    return QStringLiteral("SELECT %1 FROM %2 t JOIN %3 j ON j.MyNumber=t.InvoiceNumber "
                          "LEFT JOIN Departments d ON d.Department=t.Department "
                          "LEFT JOIN Invoice i ON i.MyNumber=t.InvoiceNumber "
                          "WHERE j.Description IN ('I','RF') AND "
                          "(t.Category IS NULL OR t.Category<>'Notes') "
                          "GROUP BY 1, 2, 3, 4, 5, 6, 9, 10 ORDER BY 1, "
                          "COALESCE(t.Department, ''), COALESCE(t.Category, ''), 5, 6")
        .arg(select, period.u.tempTable, period.u.tempJTable);
}

// One document's lines of one department, category and tax flags.
struct Group
{
    Income* income = nullptr; // none: the lines count in no department
    Money::Cents price = 0;
    double cost = 0;
    bool taxed1 = false;
    bool taxed2 = false;
};

// Adds a document's groups to their departments: the prices, and where
// they exclude tax each group's share of the document's taxes, made once
// on the document at the rates it was issued with, so the departments add
// up to what it invoiced.
void addDocument(const QList<Group>& groups, const Money::Rates& rates, bool exclusive)
{
    QList<Money::TaxLine> lines;
    for (const Group& g : groups)
        lines.append({g.price, g.taxed1, g.taxed2});
    QList<Money::Taxes> shares;
    Money::taxes(lines, rates, !exclusive, &shares);
    for (qsizetype k = 0; k < groups.size(); ++k) {
        const Group& g = groups[k];
        if (!g.income)
            continue;
        g.income->value += g.price + (exclusive ? shares[k].tax1 + shares[k].tax2 : 0);
        g.income->cost += g.cost;
    }
}

// Stock lines and the deposits charged with them (a line without a
// category) count in their department; remarks do not.
bool counted(const QVariant& category)
{
    const QString c = category.toString().trimmed();
    return c.isEmpty() || c == QLatin1String("Inventory");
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

    // A failed lines statement leaves the departments out; the rest is shown.
    std::map<QString, Income> named; // stays where it is as names are added
    Income unnamed;
    const QString shopMode = DocumentTerms::modeText(u.getTaxMode() == Utility::Inclusive);
    q = Db::exec(linesStatement(period), QVariantList(5, shopMode));
    const bool linesRead = !u.showDBError(q);
    QList<Group> groups;
    Money::Rates rates;
    int document = 0;
    while (linesRead && q.next()) {
        if (q.value(0).toInt() != document) {
            addDocument(groups, rates, document != 0);
            groups.clear();
            document = q.value(0).toInt();
            rates = Money::Rates::of(q.value(8).toDouble(), q.value(9).toDouble());
        }
        Group g;
        if (counted(q.value(3))) {
            if (!q.value(1).isNull())
                g.income = &named[q.value(1).toString()];
            else if (q.value(2).toString().trimmed().isEmpty())
                g.income = &unnamed;
        }
        g.price = Money::cents(q.value(6).toDouble());
        g.cost = q.value(7).toDouble();
        g.taxed1 = q.value(4).toString() == QLatin1String("Y");
        g.taxed2 = q.value(5).toString() == QLatin1String("Y");
        groups.append(g);
    }
    addDocument(groups, rates, document != 0);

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
        const double value = Money::amount(dep.value);
        doc.begin("item");
        doc.attr("description", period.esc(name));
        doc.attr("value", period.money(value));
        doc.attr("cost", period.money(dep.cost));
        doc.attr("percent", period.money(PeriodDoc::percent(value, invoiced)));
        doc.attr("margin", period.money(PeriodDoc::percent(dep.cost, value)));
        doc.end();
        total.value += dep.value;
        total.cost += dep.cost;
    };
    if (linesRead) {
        for (const QString& name : std::as_const(departments))
            item(name, named[name]);
        item(QString(), unnamed);
    }

    doc.begin("tail");
    doc.attr("description", period.esc(Utility::tr("Totals")));
    doc.attr("value", period.money(Money::amount(total.value)));
    doc.attr("cost", period.money(total.cost));
    doc.attr("percent", QString());
    doc.attr("margin", period.money(PeriodDoc::percent(total.cost, Money::amount(total.value))));
    doc.end();
    return doc.finish();
}
