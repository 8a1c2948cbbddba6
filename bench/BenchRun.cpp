#include "BenchCase.h"

#include <QElapsedTimer>
#include <QHash>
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
                             "dtrhistory",  "voids",
                             "stocktrace",  "stocktraceitem"};

// The tables of a statement by the names its plans give them: the table's
// own and its alias ("FROM Journal j" gives journal and j).
QHash<QString, QString> tablesOf(const QString& sql)
{
    static const QRegularExpression named(
        QStringLiteral("\\b(?:FROM|JOIN|UPDATE|INTO)\\s+(\\w+)(?:\\s+(?:AS\\s+)?(\\w+))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QSet<QString> keywords = {
        "where",  "join",   "left",  "right", "inner",         "outer",  "cross", "on",
        "group",  "order",  "limit", "set",   "union",         "having", "using", "natural",
        "values", "select", "as",    "full",  "straight_join", "for",    "window"};
    QHash<QString, QString> tables;
    for (const QRegularExpressionMatch& m : named.globalMatch(sql)) {
        const QString table = m.captured(1).toLower();
        tables.insert(table, table);
        const QString alias = m.captured(2).toLower();
        if (!alias.isEmpty() && !keywords.contains(alias))
            tables.insert(alias, table);
    }
    return tables;
}

// What a line of a plan walks whole, with the line's position in the plan
// (PostgreSQL's index scans are full only without an "Index Cond" below
// them): "FULL SCAN of t" or "FULL INDEX SCAN of t" for a table that grows
// with trade, else an empty text.
QString fullScanOf(const QStringList& plan, int at, Db::Engine e,
                   const QHash<QString, QString>& tables)
{
    // SQLite: "SCAN t" walks the table, "SCAN t USING [COVERING] INDEX i"
    // the whole index; a bounded read is "SEARCH".
    static const QRegularExpression sqlite(
        QStringLiteral("^\\W*SCAN (\\w+)( USING (?:COVERING )?INDEX)?"));
    static const QRegularExpression mysql(QStringLiteral("table=(\\w+) type=(ALL|index)\\b"));
    static const QRegularExpression pgSeq(QStringLiteral("Seq Scan on (\\w+)"));
    static const QRegularExpression pgIndex(
        QStringLiteral("^(\\s*)(?:->\\s*)?(?:Parallel )?Index (?:Only )?Scan(?: Backward)? using "
                       "\\w+ on (\\w+)"));
    const QString& line = plan.at(at);
    QString name;
    bool index = false;
    if (e == Db::Engine::Sqlite) {
        const QRegularExpressionMatch m = sqlite.match(line);
        name = m.captured(1);
        index = m.hasMatch() && !m.captured(2).isEmpty();
    } else if (e == Db::Engine::MySql) {
        const QRegularExpressionMatch m = mysql.match(line);
        name = m.captured(1);
        index = m.captured(2) == QLatin1String("index");
    } else if (const QRegularExpressionMatch m = pgSeq.match(line); m.hasMatch()) {
        name = m.captured(1);
    } else if (const QRegularExpressionMatch m = pgIndex.match(line); m.hasMatch()) {
        // The node's own details sit below it, indented deeper, up to the
        // next node.
        auto indentOf = [](const QString& text) {
            int n = 0;
            while (n < text.size() && text.at(n).isSpace())
                ++n;
            return n;
        };
        const int indent = int(m.captured(1).size());
        for (int k = at + 1; k < plan.size(); ++k) {
            const QString& below = plan.at(k);
            if (below.contains(QLatin1String("->")) || indentOf(below) <= indent)
                break;
            if (below.contains(QLatin1String("Index Cond:")))
                return {};
        }
        name = m.captured(2);
        index = true;
    }
    const QString table = tables.value(name.toLower(), name.toLower());
    if (name.isEmpty() || !growing.contains(table))
        return {};
    return (index ? QStringLiteral("FULL INDEX SCAN of ") : QStringLiteral("FULL SCAN of ")) +
           table;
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
        QStringList plan;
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
            plan << line;
        }
        // A LIMIT may end a walk early: said beside the mark.
        const QHash<QString, QString> tables = tablesOf(s.sql);
        const bool limited = s.sql.contains(QLatin1String("LIMIT"), Qt::CaseInsensitive);
        for (int i = 0; i < plan.size(); ++i) {
            const QString full = fullScanOf(plan, i, e, tables);
            out << QStringLiteral("    ") + plan.at(i) +
                       (full.isEmpty()
                            ? QString()
                            : QStringLiteral("   <-- ") + full +
                                  (limited ? QStringLiteral(" (under a LIMIT)") : QString()));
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
