#include "DepartmentPaysReport.h"

#include "Config.h"
#include "Db.h"
#include "DocumentTerms.h"
#include "Globals.h"
#include "Money.h"
#include "ReportMarkup.h"
#include "Utility.h"

#include <QMap>
#include <QSqlError>

#include <cmath>

namespace {

bool failed(const QSqlQuery& q)
{
    return q.lastError().isValid();
}

// A department's figures in whole cents: its prices, its taxes, and the
// part of them its prices hold (of documents whose prices include tax).
struct Figures
{
    Money::Cents amount = 0;
    Money::Cents tax1 = 0;
    Money::Cents tax2 = 0;
    Money::Cents held1 = 0;
    Money::Cents held2 = 0;
};

// A department's figures over the range, per payment kind.
struct PerKind
{
    std::array<Money::Cents, DepartmentPaysReport::kinds> amount{};
    std::array<Money::Cents, DepartmentPaysReport::kinds> tax1{};
    std::array<Money::Cents, DepartmentPaysReport::kinds> tax2{};
};

// The receipt being read: its amounts per kind, and the documents it
// settles, each taken as it was printed: its taxes made once on it at its
// own rates and shared over its departments, its rounding as posted.
class ReceiptSpread
{
public:
    explicit ReceiptSpread(const DepartmentPaysReport::Result& known) : known(known) {}

    void start(const QList<Money::Cents>& paid)
    {
        amounts = paid;
        rounding = 0;
        departments.clear();
    }
    void document(const DocumentTerms& terms, Money::Cents documentRounding)
    {
        closeDocument();
        current = terms;
        rounding += documentRounding;
    }
    void line(const QString& department, Money::Cents price, bool taxed1, bool taxed2)
    {
        // Such a line is left out; its tax still counts on its document.
        if (!known.departments.contains(department))
            qDebug("Internal Error #3");
        for (qsizetype i = 0; i < groups.size(); ++i) {
            if (groupNames[i] == department && groups[i].taxed1 == taxed1 &&
                groups[i].taxed2 == taxed2) {
                groups[i].price += price;
                return;
            }
        }
        groupNames.append(department);
        groups.append({price, taxed1, taxed2});
    }
    // Shares the documents out over the kinds the receipt was paid in: every
    // figure split in proportion to the kinds, the largest department's
    // amount taking what makes each kind's total the documents' total
    // shared the same way, so a receipt that pays its documents exactly
    // comes to what it took in each kind.
    void spread(QMap<QString, PerKind>* range,
                std::array<Money::Cents, DepartmentPaysReport::kinds>* rangeRounding,
                std::array<Money::Cents, DepartmentPaysReport::kinds>* rangeHeld)
    {
        closeDocument();
        Money::Cents received = 0;
        for (Money::Cents a : std::as_const(amounts))
            received += a;
        if (received == 0) {
            start({});
            return;
        }
        Money::Cents due = -rounding;
        auto largest = departments.cend();
        for (auto it = departments.cbegin(); it != departments.cend(); ++it) {
            due += it->amount + it->tax1 + it->tax2 - it->held1 - it->held2;
            if (largest == departments.cend() || qAbs(it->amount) > qAbs(largest->amount))
                largest = it;
        }
        const QList<Money::Cents> dueParts = Money::split(due, amounts);
        const QList<Money::Cents> roundingParts = Money::split(rounding, amounts);
        QList<Money::Cents> rest = dueParts;
        for (int k = 0; k < DepartmentPaysReport::kinds; ++k) {
            (*rangeRounding)[k] += roundingParts[k];
            rest[k] += roundingParts[k];
        }
        for (auto it = departments.cbegin(); it != departments.cend(); ++it) {
            PerKind& p = (*range)[it.key()];
            const QList<Money::Cents> amount = Money::split(it->amount, amounts);
            const QList<Money::Cents> tax1 = Money::split(it->tax1, amounts);
            const QList<Money::Cents> tax2 = Money::split(it->tax2, amounts);
            const QList<Money::Cents> held1 = Money::split(it->held1, amounts);
            const QList<Money::Cents> held2 = Money::split(it->held2, amounts);
            for (int k = 0; k < DepartmentPaysReport::kinds; ++k) {
                p.tax1[k] += tax1[k];
                p.tax2[k] += tax2[k];
                (*rangeHeld)[k] += held1[k] + held2[k];
                // Taxes added on top of the prices.
                rest[k] -= tax1[k] + tax2[k] - held1[k] - held2[k];
                if (it != largest) {
                    p.amount[k] += amount[k];
                    rest[k] -= amount[k];
                }
            }
        }
        if (largest != departments.cend()) {
            PerKind& p = (*range)[largest.key()];
            for (int k = 0; k < DepartmentPaysReport::kinds; ++k)
                p.amount[k] += rest[k];
        }
        start({});
    }

private:
    // The document's lines by department and tax flags, shared its taxes.
    void closeDocument()
    {
        QList<Money::Taxes> shares;
        Money::taxes(groups, current.rates, current.inclusive, &shares);
        for (qsizetype i = 0; i < groups.size(); ++i) {
            if (!known.departments.contains(groupNames[i]))
                continue;
            Figures& f = departments[groupNames[i]];
            f.amount += groups[i].price;
            f.tax1 += shares[i].tax1;
            f.tax2 += shares[i].tax2;
            if (current.inclusive) {
                f.held1 += shares[i].tax1;
                f.held2 += shares[i].tax2;
            }
        }
        groups.clear();
        groupNames.clear();
    }

    const DepartmentPaysReport::Result& known;
    QList<Money::Cents> amounts;
    Money::Cents rounding = 0;
    QMap<QString, Figures> departments;
    DocumentTerms current;
    QList<Money::TaxLine> groups;
    QStringList groupNames;
};

} // namespace

QSqlQuery DepartmentPaysReport::read(Result* result, const QDate& from, const QDate& until)
{
    const Db::Range range = Db::daysRange(from, until);
    // "SELECT <columns> FROM <live> WHERE <range> AND <condition> UNION ALL
    // the same FROM <archive>", each on its MyDate index.
    const auto both = [](const char* live, const char* archive, const char* columns,
                         const char* condition) {
        QString sql;
        for (const char* table : {live, archive})
            sql += QStringLiteral("%1SELECT %2 FROM %3 WHERE MyDate >= ? AND MyDate < ?%4")
                       .arg(sql.isEmpty() ? QString() : QStringLiteral(" UNION ALL "),
                            QLatin1String(columns), QLatin1String(table), QLatin1String(condition));
        return sql;
    };
    const QVariantList twice{range.from, range.to, range.from, range.to};
    // A document counts in the range of its posting, all its lines.
    const QString posted =
        both("Journal", "JournalArchive", "MyNumber", " AND Description IN ('I','RF')");

    // The departments of the invoices and refunds posted in the range, each
    // line table joined on its InvoiceNumber index.
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT l.Department FROM (%1) d JOIN InvoiceItem l ON "
                                "l.InvoiceNumber=d.MyNumber UNION SELECT l.Department FROM (%1) d "
                                "JOIN InvoiceItemArchive l ON l.InvoiceNumber=d.MyNumber")
                     .arg(posted),
                 twice + twice);
    if (failed(q))
        return q;
    while (q.next())
        result->departments.insert(q.value(0).toString(), {});

    // Every invoice and refund of the range settled by a receipt posted in
    // the range, with the receipt's amounts, the document's tax rates and
    // all its lines: its live lines (or one row without a line), then its
    // archived ones, each table joined on its InvoiceNumber index. By
    // receipt, document, department and flags: a document's tax is shared
    // in one order on every engine.
    QString sql;
    QVariantList values;
    for (const char* lines : {"InvoiceItem", "InvoiceItemArchive"}) {
        const bool live = qstrcmp(lines, "InvoiceItem") == 0;
        sql += QStringLiteral("%1SELECT d.CrossRef, r.CashAmount, r.CardAmount, r.ChequeAmount, "
                              "r.EFTAmount, r.CouponAmount, r.BadDebtAmount, d.MyNumber, "
                              "d.Rounding, i.Tax1, i.Tax2, l.Department, l.Price, l.Tax1, l.Tax2, "
                              "l.Category, i.TaxMode, i.RoundingUnit "
                              "FROM (")
                   .arg(live ? QString() : QStringLiteral(" UNION ALL ")) +
               both("Journal", "JournalArchive", "MyNumber, CrossRef, Rounding",
                    " AND Description IN ('I','RF') AND CrossRef<>0") +
               QStringLiteral(") d JOIN Receipt r ON r.MyNumber=d.CrossRef "
                              "LEFT JOIN Invoice i ON i.MyNumber=d.MyNumber %1 JOIN %2 l ON "
                              "l.InvoiceNumber=d.MyNumber WHERE d.CrossRef IN (")
                   .arg(QLatin1String(live ? "LEFT" : ""), QLatin1String(lines)) +
               both("Journal", "JournalArchive", "MyNumber", " AND Description='R'") +
               QStringLiteral(")");
        values << twice << twice;
    }
    q = Db::exec(sql + QStringLiteral(" ORDER BY 1, 8, 12, 14, 15"), values);
    if (failed(q))
        return q;
    QMap<QString, PerKind> spread;
    std::array<Money::Cents, kinds> rounding{};
    std::array<Money::Cents, kinds> held{};
    ReceiptSpread receipt(*result);
    int current = 0;
    int document = 0;
    while (q.next()) {
        const int number = q.value(0).toInt();
        if (number != current) {
            receipt.spread(&spread, &rounding, &held);
            current = number;
            QList<Money::Cents> paid;
            for (int k = 0; k < kinds; ++k)
                paid << Money::cents(q.value(1 + k).toDouble());
            receipt.start(paid);
            document = 0;
        }
        if (q.value(7).toInt() != document) {
            document = q.value(7).toInt();
            receipt.document(
                DocumentTerms::of(*utils, q.value(9), q.value(10), q.value(16), q.value(17)),
                Money::cents(q.value(8).toDouble()));
        }
        // A document without lines; notes are no part of its figures.
        if (q.value(12).isNull() || q.value(15).toString() == QLatin1String("Notes"))
            continue;
        receipt.line(q.value(11).toString(), Money::cents(q.value(12).toDouble()),
                     q.value(13).toString() == QLatin1String("Y"),
                     q.value(14).toString() == QLatin1String("Y"));
    }
    receipt.spread(&spread, &rounding, &held);

    for (auto it = spread.cbegin(); it != spread.cend(); ++it) {
        payTypes& p = result->departments[it.key()];
        for (int k = 0; k < kinds; ++k) {
            p.amount[k] = Money::amount(it->amount[k]);
            p.tax1[k] = Money::amount(it->tax1[k]);
            p.tax2[k] = Money::amount(it->tax2[k]);
        }
    }
    for (int k = 0; k < kinds; ++k) {
        result->rounding[k] = Money::amount(rounding[k]);
        result->held[k] = Money::amount(held[k]);
    }
    return q;
}

QString DepartmentPaysReport::markup(const Result& result, const QDate& from, const QDate& until)
{
    // The reader keeps a line feed in an attribute only as a character
    // reference; the dates need no escaping.
    QString title =
        tr("Payment by Department Report\n%1 - %2").arg(Db::dateText(from), Db::dateText(until));
    title.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    const bool onAccount = settings->readBoolEntry(QStringLiteral("/Global/Zeruza/Enabled"), false);
    ReportMarkup text(title, {tr("Department"), tr("Cash"), tr("C/Card"), tr("Cheque"),
                              onAccount ? tr("On Acc") : tr("EFT"), tr("Coupon"),
                              ReportMarkup::cell(tr("Write Off's"))});
    text.head("sorting", QStringLiteral("false"));
    text.head("chart", QStringLiteral("disabled"));
    text.head("export", QStringLiteral("enabled"));
    for (int k = 1; k <= kinds; ++k)
        text.head(QByteArray("col" + QByteArray::number(k) + "align").constData(),
                  QStringLiteral("right"));

    // The totals added up in whole cents.
    using Sums = std::array<Money::Cents, kinds>;
    Sums g{}, t1{}, t2{}, r{}, h{};
    for (auto it = result.departments.cbegin(); it != result.departments.cend(); ++it) {
        QStringList cells{ReportMarkup::cell(it.key())};
        for (int k = 0; k < kinds; ++k) {
            cells << ReportMarkup::money(it->amount[k]);
            g[k] += Money::cents(it->amount[k]);
            t1[k] += Money::cents(it->tax1[k]);
            t2[k] += Money::cents(it->tax2[k]);
        }
        text.row(cells, 0);
    }
    for (int k = 0; k < kinds; ++k) {
        r[k] = Money::cents(result.rounding[k]);
        h[k] = Money::cents(result.held[k]);
    }

    const auto totalsRow = [&text](const QString& caption, int visual, auto value) {
        QStringList cells{ReportMarkup::cell(caption)};
        for (int k = 0; k < kinds; ++k)
            cells << ReportMarkup::money(Money::amount(value(k)));
        text.row(cells, visual);
    };
    const bool named1 = !utils->getTax1Name().isEmpty();
    const bool named2 = !utils->getTax2Name().isEmpty();
    // Each document's prices as it was issued: those that include tax hold
    // their share of it.
    if (named1 || named2)
        totalsRow(tr("Totals Excl."), 4, [&](int k) { return g[k] - h[k]; });
    if (named1)
        totalsRow(utils->getTax1Name(), 4, [&](int k) { return t1[k]; });
    if (named2)
        totalsRow(utils->getTax2Name(), 4, [&](int k) { return t2[k]; });
    totalsRow(tr("Rounding"), 2, [&](int k) { return -r[k]; });
    totalsRow(tr("Totals"), 4, [&](int k) {
        return (named1 || named2) ? g[k] - h[k] + t1[k] + t2[k] - r[k] : g[k] - h[k] - r[k];
    });
    return text.finish();
}

int DepartmentPaysReport::notNumbers(const Result& result)
{
    int count = 0;
    for (const payTypes& p : result.departments)
        count += std::isnan(p.tax1[0]) ? 1 : 0;
    return count;
}
