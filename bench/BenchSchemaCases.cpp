#include "BenchCase.h"
#include "BenchContext.h"

#include "Db.h"
#include "SchemaCatalogue.h"
#include "SchemaUpgrade.h"

#include <QSqlQuery>

#include <memory>

namespace {

bool ok(const QString& sql)
{
    return Db::exec(sql).isActive();
}

// The shop as the first release left it where the steps have work on a shop
// of years: no balance index over the journal, Clients.Created a date on
// the servers; recorded as version 1.
void backToFirstRelease()
{
    const Db::Engine engine = Db::engine();
    ok(QStringLiteral("DROP INDEX Journal_Balance") +
       (engine == Db::Engine::MySql ? QStringLiteral(" ON Journal") : QString()));
    if (engine == Db::Engine::MySql)
        ok(QStringLiteral("ALTER TABLE Clients MODIFY Created DATE"));
    if (engine == Db::Engine::Postgres)
        ok(QStringLiteral("ALTER TABLE Clients ALTER COLUMN Created TYPE DATE USING "
                          "CAST(NULLIF(Created, '') AS DATE)"));
    ok(QStringLiteral("UPDATE SchemaVersion SET Version=1"));
}

QStringList shape()
{
    return SchemaCatalogue::describe(QSqlDatabase::database());
}

} // namespace

QList<BenchCase> schemaCases(BenchContext&)
{
    QList<BenchCase> cases;

    // Every till start: the recorded version read and found current,
    // against the bare read of it.
    BenchCase check;
    check.name = QStringLiteral("start-schema-check");
    check.run = [] {
        SchemaUpgrade upgrade;
        return upgrade.run() && !upgrade.ranSteps();
    };
    check.floor = [] {
        QSqlQuery q = Db::exec(QStringLiteral("SELECT Version FROM SchemaVersion WHERE Id=1"));
        return q.next() && q.value(0).toInt() > 0;
    };
    cases << check;

    // The first start after an upgrade of a shop of years: the steps from
    // the first release (the journal's balance index, the clients' dates
    // made text), against their bare statements.
    struct State
    {
        QStringList latest;
        int version = 0;
        QString problem;
    };
    auto s = std::make_shared<State>();
    BenchCase upgrade;
    upgrade.name = QStringLiteral("start-upgrade-from-first");
    upgrade.setUp = [s] {
        s->latest = shape();
        s->version = SchemaUpgrade().latest();
        return s->version > 1;
    };
    upgrade.prepare = backToFirstRelease;
    upgrade.run = [s] {
        SchemaUpgrade up;
        if (!up.run())
            s->problem = up.error();
        return s->problem.isEmpty() && up.from() == 1;
    };
    upgrade.preparefloor = backToFirstRelease;
    upgrade.floor = [s] {
        bool done = ok(QStringLiteral("CREATE INDEX Journal_Balance ON Journal (AccountNumber, "
                                      "Description, Amount, Rounding)"));
        if (Db::engine() == Db::Engine::MySql)
            done = done && ok(QStringLiteral("ALTER TABLE Clients MODIFY Created VARCHAR(10)"));
        if (Db::engine() == Db::Engine::Postgres)
            done = done && ok(QStringLiteral("ALTER TABLE Clients ALTER COLUMN Created TYPE "
                                             "VARCHAR(10) USING to_char(Created, 'YYYY-MM-DD')"));
        return done && Db::exec(QStringLiteral("UPDATE SchemaVersion SET Version=?"), {s->version})
                           .isActive();
    };
    upgrade.check = [s] {
        if (!s->problem.isEmpty())
            return s->problem;
        return shape() == s->latest ? QString()
                                    : QStringLiteral("the upgraded schema differs from the shop's");
    };
    cases << upgrade;
    return cases;
}
