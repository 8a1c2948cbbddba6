#include "BenchCase.h"
#include "BenchContext.h"

#include "Db.h"
#include "DocPrint.h"
#include "Env.h"
#include "Globals.h"
#include "Transaction.h"
#include "Utility.h"

#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace {

constexpr int suppliers = 200;

QString supplierName(int n)
{
    return QStringLiteral("BENCH SUPPLIER %1").arg(n, 3, 10, QLatin1Char('0'));
}

const QLatin1String dueItems("Quantity+OnOrder<=ReOrder AND ToQuantity>0");

bool ran(const QSqlQuery& q)
{
    return !q.lastError().isValid();
}

struct State
{
    int due = 0;         // items due, over all suppliers
    int withDue = 0;     // suppliers with a due item
    int putOnOrder = -1; // items on order after the case's last run
};

// The quantities on order as the shop had them: nothing.
void noneOnOrder()
{
    Db::exec(QStringLiteral("UPDATE Inventory SET OnOrder=0 WHERE OnOrder<>0"));
}

int count(const QString& where)
{
    return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory WHERE ") + where).toInt();
}

// The bare statement: every due item with its supplier.
bool readDue(int* rows)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Supplier, Code, Description, UnitOfMeasure, "
                                          "ToQuantity, MFCode FROM Inventory WHERE ") +
                           dueItems);
    *rows = 0;
    while (q.next())
        ++*rows;
    return ran(q);
}

bool logRow()
{
    return BenchContext::logLine(QStringLiteral("ORDER"), QStringLiteral("MANAGEMENT"));
}

} // namespace

QList<BenchCase> orderCases(BenchContext& ctx)
{
    // The catalogue spread over the suppliers by department (500 items
    // each at shop scale), about one item in forty at its re-order level.
    auto s = std::make_shared<State>();
    auto setUp = [s] {
        if (s->due > 0)
            return true;
        Db::Transaction t;
        for (int n = 0; n < suppliers; ++n) {
            const QString dept = QStringLiteral("DEPT%1").arg(n, 4, 10, QLatin1Char('0'));
            if (!ran(Db::exec(QStringLiteral("INSERT INTO Supply (Company, Contact, Email) "
                                             "VALUES (?, 'ORDERS', 'orders@bench.example')"),
                              {supplierName(n)})) ||
                !ran(Db::exec(QStringLiteral("UPDATE Inventory SET Supplier=? WHERE Department=?"),
                              {supplierName(n), dept})))
                return false;
        }
        // The statistics the server keeps of the suppliers as they are now.
        if (!ran(Db::exec(QStringLiteral("UPDATE Inventory SET Quantity=2 WHERE Price<6"))) ||
            !t.commit() || !BenchContext::analyze(QStringLiteral("Inventory, Supply")))
            return false;
        s->due = count(dueItems);
        s->withDue = Db::scalar(QStringLiteral("SELECT COUNT(DISTINCT Supplier) FROM Inventory "
                                               "WHERE ") +
                                dueItems)
                         .toInt();
        return s->due > 0;
    };
    // The forms are built and rendered, each preview answered at once.
    auto answer = [&ctx, s](int result) {
        noneOnOrder();
        ctx.prompt.answerMessage(0);
        for (int i = 0; i < s->withDue; ++i)
            ctx.prompt.answerDialog(
                [result](QDialog& d) { return qobject_cast<DocPrint*>(&d) ? result : -1; });
    };
    auto run = [&ctx] {
        utils->manageStockOrders();
        return ctx.prompt.pending() == 0;
    };

    // Every form closed: the reading and building of the forms, against
    // the one statement that reads every due item.
    BenchCase closed;
    closed.name = QStringLiteral("order-forms-closed");
    closed.setUp = setUp;
    closed.prepare = [answer] { answer(0); };
    closed.run = run;
    closed.apart = [] { return BenchContext::TimedDocEngine::takeMs(); };
    closed.apartName = QStringLiteral("render");
    closed.floor = [s] {
        int rows = 0;
        return readDue(&rows) && rows == s->due && logRow();
    };
    closed.check = [s] {
        const int onOrder = count(QStringLiteral("OnOrder<>0"));
        return onOrder == 0 ? QString()
                            : QStringLiteral("%1 items put on order by closed forms").arg(onOrder);
    };

    // Every form issued: each supplier's items put on order in a
    // transaction of their own, after its form.
    BenchCase issued;
    issued.name = QStringLiteral("order-forms-issued");
    issued.setUp = setUp;
    issued.prepare = [answer] { answer(1); };
    issued.run = run;
    issued.apart = [] { return BenchContext::TimedDocEngine::takeMs(); };
    issued.apartName = QStringLiteral("render");
    issued.preparefloor = [s] {
        if (s->putOnOrder < 0)
            s->putOnOrder = count(QStringLiteral("OnOrder=ToQuantity AND OnOrder>0"));
        noneOnOrder();
    };
    issued.floor = [s] {
        int rows = 0;
        if (!readDue(&rows) || rows != s->due || !logRow())
            return false;
        for (int n = 0; n < suppliers; ++n) {
            Db::Transaction t;
            if (!ran(Db::exec(QStringLiteral("UPDATE Inventory SET OnOrder=OnOrder+ToQuantity "
                                             "WHERE Supplier=? AND ") +
                                  dueItems,
                              {supplierName(n)})) ||
                !t.commit())
                return false;
        }
        return true;
    };
    issued.check = [s] {
        const int floorOnOrder = count(QStringLiteral("OnOrder=ToQuantity AND OnOrder>0"));
        if (s->putOnOrder != s->due || floorOnOrder != s->due)
            return QStringLiteral("%1 due, %2 put on order by the forms, %3 by the floor")
                .arg(s->due)
                .arg(s->putOnOrder)
                .arg(floorOnOrder);
        return QString();
    };
    return {closed, issued};
}
