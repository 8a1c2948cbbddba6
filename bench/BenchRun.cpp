#include "BenchCase.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype m = v.size() / 2;
    return v.size() % 2 ? v.at(m) : (v.at(m - 1) + v.at(m)) / 2;
}

struct Timed
{
    double ms = 0;
    double apartMs = 0;
    double statements = 0;
    bool ok = true;
};

// Runs fn `runs` times after one untimed warm-up run.
Timed timeRuns(const std::function<void()>& prepare, const std::function<bool()>& fn, int runs,
               QList<Db::Logged>* log, const std::function<double()>& apart = {})
{
    Timed t;
    QList<double> times;
    QList<double> apartTimes;
    quint64 statements = 0;
    for (int i = 0; i <= runs && t.ok; ++i) {
        if (prepare)
            prepare();
        if (apart)
            apart();
        if (i == runs && log)
            Db::setStatementLog(log);
        const quint64 before = Db::statementCount();
        QElapsedTimer clock;
        clock.start();
        t.ok = fn();
        const qint64 ns = clock.nsecsElapsed();
        Db::setStatementLog(nullptr);
        const double apartMs = apart ? apart() : 0;
        if (i == 0)
            continue; // the warm-up fills caches and prepares statements
        times << ns / 1e6 - apartMs;
        apartTimes << apartMs;
        statements += Db::statementCount() - before;
    }
    t.ms = median(times);
    t.apartMs = median(apartTimes);
    t.statements = times.isEmpty() ? 0 : double(statements) / times.size();
    return t;
}

const QStringList growing = {"invoiceitem", "invoiceitemarchive",
                             "journal",     "journalarchive",
                             "receipt",     "actions",
                             "invoice",     "returns",
                             "dtrhistory"};

QString fullScanOf(const QString& planLine, Db::Engine e)
{
    static const QRegularExpression sqlite(
        QStringLiteral("^\\s*SCAN (\\w+)(?! USING (COVERING )?INDEX)"));
    static const QRegularExpression mysql(QStringLiteral("table=(\\w+) type=ALL"));
    static const QRegularExpression pg(QStringLiteral("Seq Scan on (\\w+)"));
    const QRegularExpression& re = e == Db::Engine::Sqlite  ? sqlite
                                   : e == Db::Engine::MySql ? mysql
                                                            : pg;
    const QRegularExpressionMatch m = re.match(planLine);
    if (!m.hasMatch())
        return {};
    const QString table = m.captured(1).toLower();
    return growing.contains(table) ? table : QString();
}

// The statement with its values written in: PostgreSQL explains no
// statement with parameters of unknown type.
QString inlined(const Db::Logged& s)
{
    QString out;
    int next = 0;
    for (const QChar c : s.sql) {
        if (c != QLatin1Char('?') || next >= s.values.size()) {
            out += c;
            continue;
        }
        const QVariant& v = s.values.at(next++);
        if (v.isNull())
            out += QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                 v.typeId() == QMetaType::Double)
            out += v.toString();
        else
            out += QLatin1Char('\'') +
                   v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                   QLatin1Char('\'');
    }
    return out;
}

} // namespace

QStringList explainStatements(const QList<Db::Logged>& statements)
{
    const Db::Engine e = Db::engine();
    QStringList out;
    QSet<QString> seen;
    for (const Db::Logged& s : statements) {
        const QString head = s.sql.trimmed().left(6).toUpper();
        if (head != QLatin1String("SELECT") && head != QLatin1String("UPDATE") &&
            head != QLatin1String("DELETE"))
            continue;
        if (seen.contains(s.sql))
            continue;
        seen.insert(s.sql);
        const QString prefix = e == Db::Engine::Sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ")
                                                       : QStringLiteral("EXPLAIN ");
        QSqlQuery q = e == Db::Engine::Postgres ? Db::exec(prefix + inlined(s))
                                                : Db::exec(prefix + s.sql, s.values);
        out << QStringLiteral("  ") + s.sql.simplified();
        while (q.next()) {
            QString line;
            if (e == Db::Engine::MySql) {
                const QSqlRecord r = q.record();
                line = QStringLiteral("table=%1 type=%2 key=%3 rows=%4")
                           .arg(r.value(QStringLiteral("table")).toString(),
                                r.value(QStringLiteral("type")).toString(),
                                r.value(QStringLiteral("key")).toString(),
                                r.value(QStringLiteral("rows")).toString());
            } else if (e == Db::Engine::Sqlite) {
                line = q.value(3).toString();
            } else {
                line = q.value(0).toString();
            }
            const QString table = fullScanOf(line, e);
            out << QStringLiteral("    ") + line +
                       (table.isEmpty() ? QString()
                                        : QStringLiteral("   <-- FULL SCAN of ") + table);
        }
    }
    return out;
}

QList<BenchResult> runCases(const QList<BenchCase>& cases, const QString& scale, int runs,
                            bool explain)
{
    QList<BenchResult> results;
    for (const BenchCase& c : cases) {
        BenchResult r;
        r.name = c.name;
        r.engine = Db::engineName(Db::engine());
        r.scale = scale;
        r.runs = runs;
        if (c.setUp && !c.setUp()) {
            r.problem = QStringLiteral("set-up failed");
            results << r;
            continue;
        }
        QList<Db::Logged> caseLog;
        QList<Db::Logged> floorLog;
        const Timed run = timeRuns(c.prepare, c.run, runs, explain ? &caseLog : nullptr, c.apart);
        r.medianMs = run.ms;
        if (c.apart) {
            r.apartName = c.apartName;
            r.apartMs = run.apartMs;
        }
        r.statements = run.statements;
        if (!run.ok)
            r.problem = QStringLiteral("a run failed");
        if (run.ok && c.floor) {
            const Timed floor =
                timeRuns(c.preparefloor, c.floor, runs, explain ? &floorLog : nullptr);
            r.floorMs = floor.ms;
            r.floorStatements = floor.statements;
            if (!floor.ok)
                r.problem = QStringLiteral("the floor failed");
        }
        if (r.problem.isEmpty() && c.check)
            r.problem = c.check();
        if (explain) {
            r.plans << QStringLiteral("case %1 (%2):").arg(r.name, r.engine)
                    << explainStatements(caseLog)
                    << QStringLiteral("floor of %1 (%2):").arg(r.name, r.engine)
                    << explainStatements(floorLog);
        }
        results << r;
    }
    return results;
}
