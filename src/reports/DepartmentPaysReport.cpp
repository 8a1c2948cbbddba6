#include "DepartmentPaysReport.h"

#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "ReportMarkup.h"
#include "Utility.h"

#include <QHash>
#include <QSqlError>

#include <cmath>

namespace {

using Kinds = DepartmentPaysReport::Kinds;

bool failed(const QSqlQuery& q)
{
    return q.lastError().isValid();
}

// The receipt being read: its amounts per kind, the rounding of the
// documents it settles and their lines per department.
class ReceiptSpread
{
public:
    explicit ReceiptSpread(DepartmentPaysReport::Result* result) : result(result) {}

    void start(const Kinds& paid)
    {
        amounts = paid;
        rounding = 0;
        lines.clear();
    }
    void document(double documentRounding) { rounding += documentRounding; }
    void line(const QString& department, double price, double rate1, double rate2)
    {
        if (!result->departments.contains(department)) {
            qDebug("Internal Error #3");
            return;
        }
        DepartmentPaysReport::depPay& q = lines[department];
        q.amount += price;
        if (utils->getTaxMode() == Utility::Inclusive) {
            // Both taxes come out of one net price, as the tax totals do.
            const double net = price / (1 + rate1 + rate2);
            q.tax1 += net * rate1;
            q.tax2 += net * rate2;
        } else {
            q.tax1 += price * rate1;
            q.tax2 += price * rate2;
        }
    }
    // Shares the documents out over the kinds the receipt was paid in.
    void spread()
    {
        double total = 0;
        for (double a : amounts)
            total += a;
        if (std::fabs(total) >= 0.0001) {
            for (int k = 0; k < DepartmentPaysReport::kinds; ++k) {
                const double f = amounts[k] / total;
                if (std::fabs(f) <= (k == 0 ? 0.000001 : 0.0000001))
                    continue;
                result->rounding[k] += rounding * f;
                for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
                    const DepartmentPaysReport::depPay& q = it.value();
                    if (std::llround(q.amount * 100) == 0)
                        continue;
                    DepartmentPaysReport::payTypes& p = result->departments[it.key()];
                    p.amount[k] += q.amount * f;
                    p.tax1[k] += q.tax1 * f;
                    p.tax2[k] += q.tax2 * f;
                }
            }
        }
        start({});
    }

private:
    DepartmentPaysReport::Result* result;
    Kinds amounts{};
    double rounding = 0;
    QHash<QString, DepartmentPaysReport::depPay> lines;
};

} // namespace

QSqlQuery DepartmentPaysReport::read(Result* result, const QDate& from, const QDate& until)
{
    const Db::Range range = Db::daysRange(from, until);
    // "SELECT <columns> FROM <live> WHERE <range> AND <condition> UNION ALL
    // the same FROM <archive>", each on its MyDate index.
    const auto both = [](const char* live, const char* archive, const char* columns,
                         const char* condition, const char* unionKind = "UNION ALL") {
        QString sql;
        for (const char* table : {live, archive})
            sql += QStringLiteral("%1SELECT %2 FROM %3 WHERE MyDate >= ? AND MyDate < ?%4")
                       .arg(sql.isEmpty() ? QString()
                                          : QStringLiteral(" %1 ").arg(QLatin1String(unionKind)),
                            QLatin1String(columns), QLatin1String(table), QLatin1String(condition));
        return sql;
    };
    const QVariantList twice{range.from, range.to, range.from, range.to};

    QSqlQuery q =
        Db::exec(both("InvoiceItem", "InvoiceItemArchive", "Department", "", "UNION"), twice);
    if (failed(q))
        return q;
    while (q.next())
        result->departments.insert(q.value(0).toString(), {});

    // Every invoice and refund of the range settled by a receipt posted in
    // the range, with the receipt's amounts, the document's tax rates and
    // its lines of the range: its live lines (or one row without a line),
    // then its archived ones, each table joined on its InvoiceNumber index.
    QString sql;
    QVariantList values;
    for (const char* lines : {"InvoiceItem", "InvoiceItemArchive"}) {
        const bool live = qstrcmp(lines, "InvoiceItem") == 0;
        sql += QStringLiteral("%1SELECT d.CrossRef, r.CashAmount, r.CardAmount, r.ChequeAmount, "
                              "r.EFTAmount, r.CouponAmount, r.BadDebtAmount, d.MyNumber, "
                              "d.Rounding, i.Tax1, i.Tax2, l.Department, l.Price, l.Tax1, l.Tax2 "
                              "FROM (")
                   .arg(live ? QString() : QStringLiteral(" UNION ALL ")) +
               both("Journal", "JournalArchive", "MyNumber, CrossRef, Rounding",
                    " AND Description IN ('I','RF') AND CrossRef<>0") +
               QStringLiteral(") d JOIN Receipt r ON r.MyNumber=d.CrossRef "
                              "LEFT JOIN Invoice i ON i.MyNumber=d.MyNumber %1 JOIN %2 l ON "
                              "l.InvoiceNumber=d.MyNumber AND l.MyDate >= ? AND l.MyDate < ? "
                              "WHERE d.CrossRef IN (")
                   .arg(QLatin1String(live ? "LEFT" : ""), QLatin1String(lines)) +
               both("Journal", "JournalArchive", "MyNumber", " AND Description='R'") +
               QStringLiteral(")");
        values << twice << range.from << range.to << twice;
    }
    q = Db::exec(sql + QStringLiteral(" ORDER BY 1, 8"), values);
    if (failed(q))
        return q;
    ReceiptSpread receipt(result);
    int current = 0;
    int document = 0;
    while (q.next()) {
        const int number = q.value(0).toInt();
        if (number != current) {
            receipt.spread();
            current = number;
            Kinds paid;
            for (int k = 0; k < kinds; ++k)
                paid[k] = q.value(1 + k).toDouble();
            receipt.start(paid);
            document = 0;
        }
        if (q.value(7).toInt() != document) {
            document = q.value(7).toInt();
            receipt.document(q.value(8).toDouble());
        }
        if (q.value(12).isNull()) // a document without lines
            continue;
        const bool taxed1 = q.value(13).toString() == QLatin1String("Y");
        const bool taxed2 = q.value(14).toString() == QLatin1String("Y");
        receipt.line(q.value(11).toString(), q.value(12).toDouble(),
                     taxed1 ? q.value(9).toDouble() : 0, taxed2 ? q.value(10).toDouble() : 0);
    }
    receipt.spread();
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

    Kinds g{}, t1{}, t2{};
    for (auto it = result.departments.cbegin(); it != result.departments.cend(); ++it) {
        QStringList cells{ReportMarkup::cell(it.key())};
        for (int k = 0; k < kinds; ++k) {
            cells << ReportMarkup::money(it->amount[k]);
            g[k] += it->amount[k];
            t1[k] += it->tax1[k];
            t2[k] += it->tax2[k];
        }
        text.row(cells, 0);
    }

    const auto totalsRow = [&text](const QString& caption, int visual, auto value) {
        QStringList cells{ReportMarkup::cell(caption)};
        for (int k = 0; k < kinds; ++k)
            cells << ReportMarkup::money(value(k));
        text.row(cells, visual);
    };
    const Kinds& r = result.rounding;
    const bool named1 = !utils->getTax1Name().isEmpty();
    const bool named2 = !utils->getTax2Name().isEmpty();
    const bool inclusive = utils->getTaxMode() == Utility::Inclusive;
    if (named1 || named2)
        totalsRow(tr("Totals Excl."), 4,
                  [&](int k) { return inclusive ? g[k] - (t1[k] + t2[k]) : g[k]; });
    if (named1)
        totalsRow(utils->getTax1Name(), 4, [&](int k) { return t1[k]; });
    if (named2)
        totalsRow(utils->getTax2Name(), 4, [&](int k) { return t2[k]; });
    totalsRow(tr("Rounding"), 2, [&](int k) { return -r[k]; });
    totalsRow(tr("Totals"), 4, [&](int k) {
        if (inclusive)
            return (named1 || named2) ? g[k] - r[k] : g[k] - (t1[k] + t2[k]) - r[k];
        return (named1 || named2) ? g[k] + t1[k] + t2[k] - r[k] : g[k] - r[k];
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
