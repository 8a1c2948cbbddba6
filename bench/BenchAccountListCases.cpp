#include "BenchCase.h"
#include "BenchContext.h"
#include "BenchShop.h"

#include "ClientDebtReport.h"
#include "Db.h"
#include "OutstandingInvoicesReport.h"
#include "PriceListReport.h"
#include "ReturnablesReport.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace {

// The shop's last day of trade.
const QDate today(2026, 11, 30);

// What a report and its floor found, to be compared.
struct Found
{
    int rows = 0;
    double sum = 0;
};

struct Both
{
    Found report;
    Found floor;

    QString differs() const
    {
        if (report.rows == floor.rows &&
            qAbs(report.sum - floor.sum) < 0.01 + 1e-9 * qAbs(floor.sum))
            return {};
        return QStringLiteral("report: %1 rows, %2; floor: %3 rows, %4")
            .arg(report.rows)
            .arg(report.sum, 0, 'f', 2)
            .arg(floor.rows)
            .arg(floor.sum, 0, 'f', 2);
    }
};

// Rows of a statement and the sum of some of its columns; every value of
// every row taken, as the report takes what it shows.
Found readAll(QSqlQuery q, const QList<int>& sumColumns = {})
{
    Found f;
    const int columns = q.record().count();
    while (q.next()) {
        ++f.rows;
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            if (sumColumns.contains(c))
                f.sum += v.toDouble();
        }
    }
    return f;
}

// Rows inserted a few hundred to a statement.
bool insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows)
{
    const QString one = QLatin1Char('(') +
                        QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    for (qsizetype from = 0; from < rows.size(); from += 400) {
        const QList<QVariantList> part = rows.mid(from, 400);
        QVariantList values;
        for (const QVariantList& row : part)
            values += row;
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(table, columns.join(QLatin1Char(',')),
                                     QStringList(part.size(), one).join(QLatin1Char(',')));
        if (!Db::exec(sql, values).isActive())
            return false;
    }
    return true;
}

} // namespace

QList<BenchCase> accountListCases(BenchContext&)
{
    QList<BenchCase> cases;

    // Client debt: every account's balance and its debits before the four
    // cut-offs, over the live journal, as the viewer gets it.
    auto debt = std::make_shared<Both>();
    BenchCase debtCase;
    debtCase.name = QStringLiteral("report-client-debt");
    debtCase.run = [debt] {
        QList<ClientDebtReport::Row> rows;
        if (!ClientDebtReport::read(&rows, today).isActive())
            return false;
        debt->report = {int(rows.size()), 0};
        for (const ClientDebtReport::Row& r : std::as_const(rows))
            debt->report.sum += r.total;
        return !ClientDebtReport::markup(rows).isEmpty();
    };
    // Each account's postings summed first on the journal alone, with the
    // invoices before each cut-off (the first of the month, two, three and
    // four months back); the owing accounts then named.
    debtCase.floor = [debt] {
        const QDate month(today.year(), today.month(), 1);
        QVariantList days;
        for (int back : {4, 3, 2, 0})
            days << Db::dateText(month.addMonths(-back));
        const QString before = QStringLiteral(
            "SUM(CASE WHEN Description IN ('I','IA') AND MyDate<? THEN Amount-Rounding END)");
        debt->floor = readAll(
            Db::exec(QStringLiteral("SELECT c.AccountNumber, c.Name, c.Phone, c.Cell, d.Owed, "
                                    "d.Paid, d.D120, d.D90, d.D60, d.D30 FROM (SELECT "
                                    "AccountNumber, SUM(CASE WHEN Description NOT IN "
                                    "('Q','VI','VR') THEN Amount-Rounding END) AS Owed, SUM(CASE "
                                    "WHEN Description IN ('R','RF') THEN Amount-Rounding END) AS "
                                    "Paid, %1 AS D120, %1 AS D90, %1 AS D60, %1 AS D30 FROM "
                                    "Journal GROUP BY AccountNumber) d JOIN Clients c ON "
                                    "c.AccountNumber=d.AccountNumber WHERE ROUND(d.Owed, 2) > 1")
                         .arg(before),
                     days),
            {4});
        return debt->floor.rows > 0;
    };
    debtCase.check = [debt] { return debt->differs(); };
    cases << debtCase;

    // Outstanding invoices: the unsettled invoice postings of the accounts
    // that owe more than 1.00.
    auto open = std::make_shared<Both>();
    BenchCase openCase;
    openCase.name = QStringLiteral("report-outstanding");
    openCase.run = [open] {
        QList<OutstandingInvoicesReport::Row> rows;
        if (!OutstandingInvoicesReport::read(&rows).isActive())
            return false;
        open->report = {int(rows.size()), 0};
        for (const OutstandingInvoicesReport::Row& r : std::as_const(rows))
            open->report.sum += r.amount;
        return !OutstandingInvoicesReport::markup(rows).isEmpty();
    };
    // The accounts that owe, as a table of their balances, joined to their
    // clients and their open invoice postings.
    openCase.floor = [open] {
        open->floor = readAll(
            Db::exec(QStringLiteral(
                "SELECT c.AccountNumber, c.Name, c.Phone, c.Cell, j.MyNumber, "
                "j.Amount-j.Rounding FROM (SELECT AccountNumber FROM Journal WHERE Description "
                "NOT IN ('Q','RF','VI','VR') GROUP BY AccountNumber HAVING "
                "ROUND(SUM(Amount-Rounding), 2) > 1) o JOIN Clients c ON "
                "c.AccountNumber=o.AccountNumber JOIN Journal j ON j.AccountNumber=o.AccountNumber "
                "AND j.Description='I' AND j.CrossRef=0")),
            {5});
        return open->floor.rows > 0;
    };
    openCase.check = [open] { return open->differs(); };
    cases << openCase;

    // Returnables: a return noted for every twentieth line sold, live or
    // archived, one in 25 of them still outstanding; each with its line
    // and client.
    auto returns = std::make_shared<Both>();
    BenchCase returnsCase;
    returnsCase.name = QStringLiteral("report-returnables");
    returnsCase.setUp = [] {
        Db::Transaction t;
        for (const char* lines : {"InvoiceItemArchive", "InvoiceItem"})
            if (!Db::exec(QStringLiteral("INSERT INTO Returns (InvoiceNumber, InvoiceItemNumber, "
                                         "DateDone, Status) SELECT InvoiceNumber, MyNumber, "
                                         "MyDate, CASE WHEN MyNumber % 500 = 0 THEN 'O' "
                                         "ELSE 'R' END FROM %1 WHERE MyNumber % 20 = 0")
                              .arg(QLatin1String(lines)))
                     .isActive())
                return false;
        return t.commit() && BenchContext::analyze(QStringLiteral("Returns"));
    };
    returnsCase.run = [returns] {
        QList<ReturnablesReport::Row> rows;
        if (!ReturnablesReport::read(&rows).isActive())
            return false;
        returns->report = {int(rows.size()), 0};
        for (const ReturnablesReport::Row& r : std::as_const(rows))
            returns->report.sum += r.quantity;
        return !ReturnablesReport::markup(rows).isEmpty();
    };
    // Each outstanding return with its line where the line is: the live
    // lines' branch and the archive's, every return having its line in one.
    returnsCase.floor = [returns] {
        QString sql;
        for (const char* lines : {"InvoiceItem", "InvoiceItemArchive"})
            sql += QStringLiteral("%1SELECT r.DateDone, r.InvoiceNumber, i.AccountNumber, c.Name, "
                                  "c.Phone, c.Cell, l.Quantity, l.Description FROM Returns r "
                                  "JOIN %2 l ON l.MyNumber=r.InvoiceItemNumber JOIN Invoice i "
                                  "ON i.MyNumber=r.InvoiceNumber LEFT JOIN Clients c ON "
                                  "c.AccountNumber=i.AccountNumber WHERE r.Status='O'")
                       .arg(sql.isEmpty() ? QString() : QStringLiteral(" UNION ALL "),
                            QLatin1String(lines));
        returns->floor = readAll(Db::exec(sql), {6});
        return returns->floor.rows > 0;
    };
    returnsCase.check = [returns] { return returns->differs(); };
    cases << returnsCase;

    // The price list in three tiers: every item, and a composition of four
    // items for every fiftieth, priced from its contents.
    auto prices = std::make_shared<Both>();
    BenchCase priceCase;
    priceCase.name = QStringLiteral("report-price-list");
    priceCase.setUp = [] {
        const int items = Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt();
        const int departments =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt();
        if (items == 0 || departments == 0)
            return false;
        Db::Transaction t;
        QList<QVariantList> heads;
        for (int k = 0; k < items / 50; ++k)
            heads.append({QStringLiteral("KIT %1").arg(k),
                          QStringLiteral("DEPT%1").arg(k % departments, 4, 10, QLatin1Char('0'))});
        if (!insertRows(QStringLiteral("Compositions"), {"Description", "Department"}, heads))
            return false;
        QSqlQuery codes = Db::exec(QStringLiteral("SELECT Code FROM Compositions ORDER BY Code"));
        QList<QVariantList> contents;
        for (int k = 0; codes.next(); ++k)
            for (int j = 0; j < 4; ++j)
                contents.append({codes.value(0), 1 + j,
                                 BenchShop::itemCode((k * 7 + j * 13) % items), 5.0 * j});
        if (!insertRows(QStringLiteral("CompositionContents"),
                        {"CompId", "Quantity", "Code", "Discount"}, contents))
            return false;
        return t.commit() &&
               BenchContext::analyze(QStringLiteral("Compositions, CompositionContents"));
    };
    priceCase.run = [prices] {
        QList<PriceListReport::Row> rows;
        if (!PriceListReport::read(&rows).isActive())
            return false;
        prices->report = {0, 0};
        for (const PriceListReport::Row& r : std::as_const(rows)) {
            if (r.kind == PriceListReport::Row::Department)
                continue;
            ++prices->report.rows;
            prices->report.sum += r.prices[0] + r.prices[1] + r.prices[2];
        }
        return !PriceListReport::markup(rows, {{QStringLiteral("Base"), 0},
                                               {QStringLiteral("Trade"), 1},
                                               {QStringLiteral("Staff"), 2}})
                    .isEmpty();
    };
    priceCase.floor = [prices] {
        if (!Db::exec(QStringLiteral("SELECT Department FROM Departments")).isActive())
            return false;
        // The catalogue read in its own order, each item's department
        // probed: led from the departments, SQLite fetches every item by the
        // department index, three times slower.
        const Found items =
            readAll(Db::exec(QStringLiteral(
                        "SELECT i.Department, i.Description, i.Price, i.Tier1Price, i.Tier2Price "
                        "FROM Inventory i CROSS JOIN Departments d WHERE "
                        "d.Department=i.Department")),
                    {2, 3, 4});
        // 100.0: SQLite keeps whole prices as integers and would divide them whole.
        const Found kits =
            readAll(Db::exec(QStringLiteral(
                        "SELECT m.Code, m.Department, m.Description, "
                        "SUM(COALESCE(c.Quantity*i.Price*(100-c.Discount)/100.0, 0)), "
                        "SUM(COALESCE(c.Quantity*i.Tier1Price*(100-c.Discount)/100.0, 0)), "
                        "SUM(COALESCE(c.Quantity*i.Tier2Price*(100-c.Discount)/100.0, 0)) "
                        "FROM Compositions m JOIN Departments d ON d.Department=m.Department "
                        "LEFT JOIN CompositionContents c ON c.CompId=m.Code "
                        "LEFT JOIN Inventory i ON i.Code=UPPER(c.Code) "
                        "GROUP BY m.Code, m.Department, m.Description")),
                    {3, 4, 5});
        prices->floor = {items.rows + kits.rows, items.sum + kits.sum};
        return items.rows > 0;
    };
    priceCase.check = [prices] { return prices->differs(); };
    cases << priceCase;
    return cases;
}
