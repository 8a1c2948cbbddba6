#include "BenchCase.h"
#include "BenchContext.h"

#include "Db.h"
#include "SnapScan.h"
#include "Transaction.h"

#include <QSqlQuery>

#include <memory>

QList<BenchCase> snapScanCases(BenchContext&)
{
    // A completed SnapScan payment is looked up by its reference before it
    // is booked: one receipt in 25 carries one; the lookup of a booked one
    // and of a new one, against the bare search by reference.
    struct State
    {
        int booked = 0;
        int found = 0;
        int fresh = -1;
        int floorFound = 0;
    };
    auto s = std::make_shared<State>();
    auto reference = [](int number) { return QStringLiteral("SnapScan Auth: S%1").arg(number); };
    BenchCase lookup;
    lookup.name = QStringLiteral("snapscan-reference");
    lookup.setUp = [s, reference] {
        const int last = Db::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Receipt")).toInt();
        Db::Transaction t;
        for (int n = 25; n <= last; n += 25) {
            if (!Db::exec(QStringLiteral("UPDATE Receipt SET PayRef=? WHERE MyNumber=?"),
                          {Db::storedText(reference(n), true), n})
                     .isActive())
                return false;
        }
        s->booked = last / 50 * 25;
        return s->booked > 0 && t.commit();
    };
    lookup.run = [s, reference] {
        s->found = SnapScan::receiptWithReference(reference(s->booked));
        s->fresh = SnapScan::receiptWithReference(reference(s->booked + 1));
        return s->found > 0;
    };
    // A receipt voided since does not count: its void posting, live or
    // archived, is looked for as the till must.
    lookup.floor = [s, reference] {
        const QString sql = QStringLiteral(
            "SELECT MyNumber FROM Receipt r WHERE PayRef=? AND NOT EXISTS (SELECT 1 FROM Journal "
            "j WHERE j.MyNumber=r.MyNumber AND j.Description='VR') AND NOT EXISTS (SELECT 1 FROM "
            "JournalArchive a WHERE a.MyNumber=r.MyNumber AND a.Description='VR')");
        QSqlQuery q = Db::exec(sql, {Db::storedText(reference(s->booked), true)});
        s->floorFound = q.next() ? q.value(0).toInt() : 0;
        q = Db::exec(sql, {Db::storedText(reference(s->booked + 1), true)});
        return s->floorFound > 0 && !q.next();
    };
    lookup.check = [s] {
        if (s->found != s->booked || s->fresh != 0 || s->floorFound != s->booked)
            return QStringLiteral("receipt %1 found as %2 (the statement %3), a new one as %4")
                .arg(s->booked)
                .arg(s->found)
                .arg(s->floorFound)
                .arg(s->fresh);
        return QString();
    };
    return {lookup};
}
