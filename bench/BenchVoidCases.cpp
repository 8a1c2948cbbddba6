#include "BenchCase.h"
#include "BenchContext.h"

#include "Db.h"
#include "Env.h"
#include "Globals.h"
#include "Transaction.h"
#include "Utility.h"

#include <QSqlQuery>

#include <memory>

QList<BenchCase> voidCases(BenchContext& ctx)
{
    // Voiding a sale: its posting re-coded, live and archived, the stock its
    // stock lines took given back by the one rule the sale took it by, the
    // void recorded. Each run voids another of the newest invoices.
    struct State
    {
        QList<int> invoices;
        int next = 0;
        int current = 0;
    };
    auto s = std::make_shared<State>();
    BenchCase v;
    v.name = QStringLiteral("void-invoice");
    v.setUp = [s] {
        QSqlQuery q = Db::exec(QStringLiteral("SELECT MyNumber FROM Journal WHERE Description='I' "
                                              "ORDER BY MyNumber DESC LIMIT 200"));
        while (q.next())
            s->invoices << q.value(0).toInt();
        return s->invoices.size() >= 100;
    };
    auto take = [s] { s->current = s->invoices.value(s->next++); };
    v.prepare = [&ctx, take] {
        take();
        ctx.prompt.answerText(QStringLiteral("bench"));
    };
    // Voided: no sale posting of the invoice is left.
    v.run = [s] {
        utils->voidInvoice(s->current);
        return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND "
                                         "Description='I'"),
                          {s->current})
                   .toInt() == 0;
    };
    v.preparefloor = take;
    // One transaction: the postings re-coded, the stock of the live lines
    // back per code, the void recorded.
    v.floor = [s] {
        Db::Transaction t;
        for (const char* table : {"Journal", "JournalArchive"})
            Db::exec(QStringLiteral("UPDATE %1 SET Description='VI' WHERE MyNumber=? AND "
                                    "Description='I'")
                         .arg(QLatin1String(table)),
                     {s->current});
        Db::exec(QStringLiteral("UPDATE Inventory SET Quantity=Quantity+(SELECT SUM(l.Quantity) "
                                "FROM InvoiceItem l WHERE l.InvoiceNumber=? AND "
                                "l.Code=Inventory.Code) WHERE ToQuantity<>0 AND Code IN "
                                "(SELECT Code FROM InvoiceItem WHERE InvoiceNumber=?)"),
                 {s->current, s->current});
        Db::exec(QStringLiteral("INSERT INTO Voids (Reason,DocType,Number,MyDate,Who) "
                                "VALUES ('BENCH','I',?,?,'BENCH')"),
                 {s->current, Db::dateText(Env::current()->now().date())});
        return t.commit();
    };
    return {v};
}
