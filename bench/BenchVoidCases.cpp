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
        QList<int> voided;
    };
    auto s = std::make_shared<State>();
    BenchCase v;
    v.name = QStringLiteral("void-invoice");
    // The newest sales that took stock: their lines give it back.
    v.setUp = [s] {
        QSqlQuery q = Db::exec(QStringLiteral(
            "SELECT j.MyNumber FROM Journal j WHERE j.Description='I' AND EXISTS (SELECT 1 FROM "
            "InvoiceItem l JOIN Inventory i ON i.Code=l.Code WHERE l.InvoiceNumber=j.MyNumber "
            "AND l.Category='Inventory' AND i.ToQuantity<>0) ORDER BY j.MyNumber DESC LIMIT 200"));
        while (q.next())
            s->invoices << q.value(0).toInt();
        return s->invoices.size() >= 100;
    };
    auto take = [s] { s->current = s->invoices.value(s->next++); };
    v.prepare = [&ctx, take] {
        take();
        ctx.prompt.answerText(QStringLiteral("bench"));
    };
    v.run = [s] {
        utils->voidInvoice(s->current);
        s->voided << s->current;
        return true;
    };
    v.preparefloor = take;
    // One transaction, as the till writes it: the log line, the postings
    // re-coded, the stock of the lines (live and archived) read per code and
    // given back in one update on the item key, the void recorded. (One
    // correlated update over the items reads every item on MariaDB.)
    v.floor = [s] {
        Db::Transaction t;
        BenchContext::logLine(QStringLiteral("Void Invoice"), QStringLiteral("BENCH"));
        for (const char* table : {"Journal", "JournalArchive"})
            Db::exec(QStringLiteral("UPDATE %1 SET Description='VI' WHERE MyNumber=? AND "
                                    "Description='I'")
                         .arg(QLatin1String(table)),
                     {s->current});
        QSqlQuery lines = Db::exec(
            QStringLiteral("SELECT Code, SUM(Quantity) FROM (SELECT Code, Quantity FROM "
                           "InvoiceItemArchive WHERE InvoiceNumber=? AND Category='Inventory' "
                           "UNION ALL SELECT Code, Quantity FROM InvoiceItem WHERE "
                           "InvoiceNumber=? AND Category='Inventory') l GROUP BY Code"),
            {s->current, s->current});
        QString cases;
        QStringList marks;
        QVariantList moved;
        QVariantList codes;
        while (lines.next()) {
            cases += QStringLiteral(" WHEN ? THEN ?");
            marks << QStringLiteral("?");
            moved << lines.value(0) << lines.value(1).toDouble();
            codes << lines.value(0);
        }
        lines.finish();
        if (codes.isEmpty())
            return false;
        Db::exec(QStringLiteral("UPDATE Inventory SET Quantity=Quantity+CASE Code") + cases +
                     QStringLiteral(" ELSE 0.0 END WHERE ToQuantity<>0 AND Code IN (") +
                     marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                 moved + codes);
        Db::exec(QStringLiteral("INSERT INTO Voids (Reason,DocType,Number,MyDate,Who) "
                                "VALUES ('BENCH','I',?,?,'BENCH')"),
                 {s->current, Db::dateText(Env::current()->now().date())});
        return t.commit();
    };
    // Every invoice the till voided has no sale posting left.
    v.check = [s] {
        for (const int invNo : std::as_const(s->voided)) {
            if (Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND "
                                          "Description='I'"),
                           {invNo})
                    .toInt() != 0)
                return QStringLiteral("invoice %1 was not voided").arg(invNo);
        }
        return s->voided.isEmpty() ? QStringLiteral("nothing voided") : QString();
    };
    return {v};
}
