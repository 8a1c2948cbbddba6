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

// One side of a case, the program's or its floor's: its runs so far.
struct Side
{
    Side(std::function<void()> prepare, std::function<bool()> fn, std::function<double()> apart,
         QList<Db::Logged>* log)
        : prepare(std::move(prepare)), fn(std::move(fn)), apart(std::move(apart)), log(log)
    {
    }

    std::function<void()> prepare;
    std::function<bool()> fn;
    std::function<double()> apart;
    QList<Db::Logged>* log = nullptr;
    QList<double> times;
    QList<double> apartTimes;
    quint64 statements = 0;
    bool ok = true;

    // Run i of `runs` after the untimed warm-up (i == 0); the last one's
    // statements go to the log.
    void run(int i, int runs)
    {
        if (prepare)
            prepare();
        if (apart)
            apart();
        if (i == runs && log)
            Db::setStatementLog(log);
        const quint64 before = Db::statementCount();
        QElapsedTimer clock;
        clock.start();
        ok = fn();
        const qint64 ns = clock.nsecsElapsed();
        Db::setStatementLog(nullptr);
        const double apartMs = apart ? apart() : 0;
        if (i == 0)
            return; // the warm-up fills caches and prepares statements
        times << ns / 1e6 - apartMs;
        apartTimes << apartMs;
        statements += Db::statementCount() - before;
    }

    double statementsPerRun() const
    {
        return times.isEmpty() ? 0 : double(statements) / times.size();
    }
};

const QStringList growing = {"invoiceitem", "invoiceitemarchive",
                             "journal",     "journalarchive",
                             "receipt",     "actions",
                             "invoice",     "returns",
                             "dtrhistory",  "voids",
                             "stocktrace",  "stocktraceitem"};

// The tables of a statement by the names its plans give them: the table's
// own and its alias ("FROM Journal j" gives journal and j). A name that
// stands for several tables ("FROM InvoiceItem l ... UNION ALL ... FROM
// InvoiceItemArchive l") lists them in the statement's order, the order in
// which the plans meet them.
QHash<QString, QStringList> tablesOf(const QString& sql)
{
    static const QRegularExpression named(
        QStringLiteral("\\b(?:FROM|JOIN|UPDATE|INTO)\\s+(\\w+)(?:\\s+(?:AS\\s+)?(\\w+))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QSet<QString> keywords = {
        "where",  "join",   "left",  "right", "inner",         "outer",  "cross", "on",
        "group",  "order",  "limit", "set",   "union",         "having", "using", "natural",
        "values", "select", "as",    "full",  "straight_join", "for",    "window"};
    QHash<QString, QStringList> tables;
    for (const QRegularExpressionMatch& m : named.globalMatch(sql)) {
        const QString table = m.captured(1).toLower();
        tables[table] << table;
        const QString alias = m.captured(2).toLower();
        if (!alias.isEmpty() && !keywords.contains(alias))
            tables[alias] << table;
    }
    return tables;
}

// What a line of a plan reads, by the name the plan gives it, and whether
// it walks it whole: "FULL SCAN of" the table, "FULL INDEX SCAN of" its
// index, else an empty text. The line's position in the plan counts:
// PostgreSQL's index scans are full only without an "Index Cond" below
// them.
struct Read
{
    QString name;
    QString whole;
};

Read readOf(const QStringList& plan, int at, Db::Engine e)
{
    // SQLite: "SCAN t" walks the table, "SCAN t USING [COVERING] INDEX i"
    // the whole index; a bounded read is "SEARCH".
    static const QRegularExpression sqlite(
        QStringLiteral("^\\W*(SCAN|SEARCH) (\\w+)( USING (?:COVERING )?INDEX)?"));
    static const QRegularExpression mysql(QStringLiteral("table=(\\w+) type=(\\w+)"));
    static const QRegularExpression pgSeq(QStringLiteral("Seq Scan on (\\w+)"));
    static const QRegularExpression pgIndex(
        QStringLiteral("^(\\s*)(?:->\\s*)?(?:Parallel )?Index (?:Only )?Scan(?: Backward)? using "
                       "\\w+ on (\\w+)"));
    const QString table = QStringLiteral("FULL SCAN of ");
    const QString index = QStringLiteral("FULL INDEX SCAN of ");
    const QString& line = plan.at(at);
    if (e == Db::Engine::Sqlite) {
        const QRegularExpressionMatch m = sqlite.match(line);
        if (!m.hasMatch() || m.captured(1) == QLatin1String("SEARCH"))
            return {m.captured(2), {}};
        return {m.captured(2), m.captured(3).isEmpty() ? table : index};
    }
    if (e == Db::Engine::MySql) {
        const QRegularExpressionMatch m = mysql.match(line);
        const QString type = m.captured(2);
        return {m.captured(1), type == QLatin1String("ALL")     ? table
                               : type == QLatin1String("index") ? index
                                                                : QString()};
    }
    // PostgreSQL names the table itself.
    if (const QRegularExpressionMatch m = pgSeq.match(line); m.hasMatch())
        return {m.captured(1), table};
    const QRegularExpressionMatch m = pgIndex.match(line);
    if (!m.hasMatch())
        return {};
    // The node's own details sit below it, indented deeper, up to the next
    // node.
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
            return {m.captured(2), {}};
    }
    return {m.captured(2), index};
}

} // namespace

QStringList markPlan(const QString& sql, const QStringList& plan, Db::Engine e)
{
    const QHash<QString, QStringList> tables = tablesOf(sql);
    // A name met again in the plan stands for the next table it names.
    QHash<QString, int> met;
    // A LIMIT may end a walk early: said beside the mark.
    const bool limited = sql.contains(QLatin1String("LIMIT"), Qt::CaseInsensitive);
    QStringList out;
    for (int i = 0; i < plan.size(); ++i) {
        const Read read = readOf(plan, i, e);
        QString mark;
        if (!read.name.isEmpty()) {
            const QString name = read.name.toLower();
            const QStringList named = tables.value(name, {name});
            const QString table = named.at(qMin(met[name]++, int(named.size()) - 1));
            if (!read.whole.isEmpty() && growing.contains(table))
                mark = QStringLiteral("   <-- ") + read.whole + table +
                       (limited ? QStringLiteral(" (under a LIMIT)") : QString());
        }
        out << QStringLiteral("    ") + plan.at(i) + mark;
    }
    return out;
}

namespace {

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
        out << markPlan(s.sql, plan, e);
    }
    return out;
}

QString floorPosted(const char* codes, const char* number)
{
    return QStringLiteral("(SELECT COUNT(*) FROM Journal p WHERE p.MyNumber=%2 AND p.Description "
                          "IN (%1)) + (SELECT COUNT(*) FROM JournalArchive pa WHERE "
                          "pa.MyNumber=%2 AND pa.Description IN (%1)) > 0")
        .arg(QLatin1String(codes), QLatin1String(number));
}

QString floorLines(const QString& columns, const QString& condition)
{
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition;
    return QStringLiteral("SELECT %1 FROM InvoiceItem WHERE MyDate>=? AND MyDate<?%2 UNION ALL "
                          "SELECT %1 FROM InvoiceItemArchive WHERE MyDate>=? AND MyDate<?%2")
        .arg(columns, where);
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
        Side program(c.prepare, c.run, c.apart, explain ? &caseLog : nullptr);
        Side floor(c.preparefloor, c.floor, {}, explain ? &floorLog : nullptr);
        // A run of the case, then one of its floor, and so on: a change of
        // the machine's load meets both alike.
        for (int i = 0; i <= runs && program.ok && floor.ok; ++i) {
            program.run(i, runs);
            if (program.ok && c.floor)
                floor.run(i, runs);
        }
        r.medianMs = median(program.times);
        if (c.apart) {
            r.apartName = c.apartName;
            r.apartMs = median(program.apartTimes);
        }
        r.statements = program.statementsPerRun();
        if (!program.ok)
            r.problem = QStringLiteral("a run failed");
        else if (!floor.ok)
            r.problem = QStringLiteral("the floor failed");
        if (c.floor) {
            r.floorMs = median(floor.times);
            r.floorStatements = floor.statementsPerRun();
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
