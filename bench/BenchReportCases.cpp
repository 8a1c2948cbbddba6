#include "BenchCase.h"
#include "BenchContext.h"
#include "BenchShop.h"

#include "ActionsReport.h"
#include "Db.h"
#include "DbForward.h"
#include "Env.h"
#include "OpenInvoicesReport.h"
#include "Transaction.h"

#include <QSqlQuery>

#include <memory>

namespace {

// The rows of a statement and the sum of one of its columns.
struct Read
{
    int rows = 0;
    double sum = 0;
};

Read readAll(QSqlQuery q, int sumColumn = -1)
{
    Read r;
    while (q.next()) {
        ++r.rows;
        if (sumColumn >= 0)
            r.sum += q.value(sumColumn).toDouble();
    }
    return r;
}

} // namespace

QList<BenchCase> reportCases(BenchContext&)
{
    QList<BenchCase> cases;

    // The open invoices report over a day's pending invoices of clients,
    // read and laid out as the viewer gets it.
    struct Totals
    {
        Read report;
        Read floor;
    };
    auto open = std::make_shared<Totals>();
    BenchCase invoices;
    invoices.name = QStringLiteral("report-open-invoices");
    invoices.setUp = [] {
        // Twenty pending invoices of three lines each, on clients.
        const QString now = Db::dateTimeText(Env::current()->now());
        Db::Transaction t;
        for (int n = 0; n < 20; ++n) {
            Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,"
                                    "Info) VALUES (?,?,'P',0.15,0,'')"),
                     {now, 10 + n});
            const qlonglong invNo = Db::lastInsertId(QStringLiteral("invoice_mynumber_seq"));
            for (int k = 0; k < 3; ++k)
                Db::exec(QStringLiteral("INSERT INTO InvoiceItem (MyDate,InvoiceNumber,SP,"
                                        "Quantity,Category,Code,Price,Description) "
                                        "VALUES (?,?,'BE',1,'Inventory',?,?,'OPEN')"),
                         {now, invNo, BenchShop::itemCode(k), 10.0 + k});
        }
        return t.commit();
    };
    invoices.run = [open] {
        QList<OpenInvoicesReport::Row> rows;
        if (!OpenInvoicesReport::read(&rows).isActive())
            return false;
        open->report = {int(rows.size()), 0};
        for (const OpenInvoicesReport::Row& r : std::as_const(rows))
            open->report.sum += r.amount;
        return !OpenInvoicesReport::markup(rows).isEmpty();
    };
    // The program's statement is already the plain one: pending invoices
    // joined to their client and lines, summed by invoice. (The lines' sum
    // as a sub-select per invoice lets SQLite walk every invoice, its
    // statistics taking most invoices for pending.)
    invoices.floor = [open] {
        open->floor = readAll(
            Db::exec(QStringLiteral("SELECT i.MyDate, c.Name, SUM(l.Price) FROM Invoice i "
                                    "JOIN Clients c ON c.AccountNumber=i.AccountNumber "
                                    "JOIN InvoiceItem l ON l.InvoiceNumber=i.MyNumber "
                                    "WHERE i.Status='P' GROUP BY i.MyNumber, i.MyDate, c.Name"),
                     {}),
            2);
        return open->floor.rows > 0;
    };
    invoices.check = [open] {
        if (open->report.rows != open->floor.rows ||
            qAbs(open->report.sum - open->floor.sum) > 0.005)
            return QStringLiteral("report: %1 rows, %2; floor: %3 rows, %4")
                .arg(open->report.rows)
                .arg(open->report.sum)
                .arg(open->floor.rows)
                .arg(open->floor.sum);
        return QString();
    };
    cases << invoices;

    // The action log report: the whole log of every till, newest first.
    auto actions = std::make_shared<Totals>();
    BenchCase log;
    log.name = QStringLiteral("report-actions");
    log.run = [actions] {
        QList<ActionsReport::Row> rows;
        if (!ActionsReport::read(&rows).isActive())
            return false;
        actions->report.rows = int(rows.size());
        return !ActionsReport::markup(rows).isEmpty();
    };
    // The whole log newest first: its key walked backwards is the fastest
    // way (a plain read sorted in memory took half as long again on the
    // shop's PostgreSQL), so the floor reads it so too, forward only, every
    // value of every row taken; the report's own overhead is its markup.
    log.floor = [actions] {
        QSqlQuery q = Db::execForward(QStringLiteral(
            "SELECT MyDate, Who, Action, Info, Status FROM Actions ORDER BY id DESC"));
        Read r;
        while (q.next()) {
            for (int c = 0; c < 5; ++c)
                (void)q.value(c);
            ++r.rows;
        }
        actions->floor = r;
        return actions->floor.rows > 0;
    };
    // The log only grows between the report and its floor (each run of the
    // floor writes nothing; the case's runs neither).
    log.check = [actions] {
        return actions->report.rows == actions->floor.rows
                   ? QString()
                   : QStringLiteral("report %1 rows, floor %2")
                         .arg(actions->report.rows)
                         .arg(actions->floor.rows);
    };
    cases << log;
    return cases;
}
