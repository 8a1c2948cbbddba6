#include "BenchCase.h"
#include "BenchContext.h"
#include "BenchShop.h"

#include "Db.h"
#include "Globals.h"
#include "Utility.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>

#include <memory>

QList<BenchCase> clientCases(BenchContext& ctx)
{
    // A client found by a fragment of the name typed in the client box and
    // Enter: the matches listed, the first one shown in full and made
    // current, against the bare search statement read to its end.
    struct State
    {
        QString firstAccount;
        int listed = 0;
        int floorRows = 0;
        QString floorFirst;
    };
    auto s = std::make_shared<State>();
    const QString fragment = QStringLiteral("123");
    BenchCase search;
    search.name = QStringLiteral("client-search");
    // The documents page on its first period, as the till starts, whatever
    // the cases before left in the box.
    search.prepare = [&ctx, fragment] {
        ctx.till->comboBox5->setCurrentIndex(0);
        ctx.till->NameComboBox->setEditText(fragment);
    };
    search.run = [&ctx, s] {
        if (!ctx.call("clientDetails"))
            return false;
        s->listed = ctx.till->NameComboBox->count();
        s->firstAccount = ctx.till->AccEdit->text();
        return utils->getAccountNumber() == s->firstAccount.toInt();
    };
    search.floor = [s, fragment] {
        QSqlQuery q = Db::exec(
            QStringLiteral("SELECT UPPER(Name),Phone,AccountNumber,BadDebt,Discount,PriceTier,"
                           "Status FROM Clients WHERE UPPER(Name) LIKE ? ESCAPE '!' ORDER BY Name"),
            {QStringLiteral("%") + fragment + QStringLiteral("%")});
        s->floorRows = 0;
        while (q.next()) {
            if (s->floorRows++ == 0)
                s->floorFirst = q.value(2).toString();
        }
        return s->floorRows > 0;
    };
    search.check = [s] {
        // The till goes back to the bench's cash account for the cases after.
        utils->setDetails(BenchShop::cashAccount);
        if (s->listed != s->floorRows || s->firstAccount != s->floorFirst)
            return QStringLiteral("listed %1 from account %2, the statement %3 from %4")
                .arg(s->listed)
                .arg(s->firstAccount)
                .arg(s->floorRows)
                .arg(s->floorFirst);
        return QString();
    };
    return {search};
}
