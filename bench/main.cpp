// corvane-bench: a synthetic shop on each engine, the till's main operations
// timed against their floor. See README.md in this folder.
#include "BenchCase.h"
#include "BenchContext.h"
#include "BenchShop.h"

#include "Db.h"
#include "Env.h"
#include "TestDb.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace {

// Flushed after each line, so that progress shows during a long run even when the output goes to a
// pipe or a file.
void print(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Pads each cell to its column's width and adds a blank: "void-invoice" has 12 characters, so the
// next cell starts 19 characters in. A longer cell is not cut; it pushes the rest of its line to
// the right.
QString row(const QStringList& cells)
{
    // The last width serves the eighth cell and any after it; 0 adds no padding.
    static const int widths[] = {18, 8, 6, 10, 10, 8, 12, 0};
    QString out;
    for (int i = 0; i < cells.size(); ++i)
        out += cells.at(i).leftJustified(widths[qMin(i, 7)]) + QLatin1Char(' ');
    return out.trimmed();
}

// A case without a floor gets ratio 0.0 here, where the table shows a dash; the test also keeps a
// division by zero out of the file. 12 ms against a floor of 4 ms gives 3.0.
QJsonObject toJson(const BenchResult& r)
{
    return {{"case", r.name},
            {"engine", r.engine},
            {"scale", r.scale},
            {"runs", r.runs},
            {"median_ms", r.medianMs},
            {"floor_ms", r.floorMs},
            {"ratio", r.floorMs > 0 ? r.medianMs / r.floorMs : 0.0},
            {"statements", r.statements},
            {"floor_statements", r.floorStatements},
            {"problem", r.problem}};
}

} // namespace

// Loads the shop into a database of its own for each engine, runs the chosen cases there and
// gathers the results for one table and one JSON file. An engine that fails is noted and left, so
// that the others are still measured.
int main(int argc, char** argv)
{
    Env::pinTimeZone();
    Env::keepFreedMemory();
    // Defaults go in only where the caller's environment has no value, and before QApplication,
    // which reads the platform as it is constructed. With offscreen no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("CORVANE_SOURCE_DIR"))
        qputenv("CORVANE_SOURCE_DIR", CORVANE_BENCH_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("CORVANE_DATA_DIR"))
        qputenv("CORVANE_DATA_DIR", CORVANE_BENCH_DATA_DIR);
    // The servers of the test command, as the build was configured.
    if (qEnvironmentVariableIsEmpty("CORVANE_TEST_MARIADB_PORT"))
        qputenv("CORVANE_TEST_MARIADB_PORT", CORVANE_BENCH_MARIADB_PORT);
    if (qEnvironmentVariableIsEmpty("CORVANE_TEST_PG_PORT"))
        qputenv("CORVANE_TEST_PG_PORT", CORVANE_BENCH_PG_PORT);
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Times the till's main operations on a synthetic shop."));
    p.addHelpOption();
    p.addOption({QStringLiteral("engine"),
                 QStringLiteral("sqlite, mariadb, pgsql or all (repeatable)."),
                 QStringLiteral("engine"), QStringLiteral("all")});
    p.addOption({QStringLiteral("scale"), QStringLiteral("small, shop or chain."),
                 QStringLiteral("scale"), QStringLiteral("small")});
    p.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs per case (median)."),
                 QStringLiteral("n"), QStringLiteral("21")});
    // This has no default, so without --case the list of names is empty, which below means every
    // case.
    p.addOption({QStringLiteral("case"),
                 QStringLiteral("Only cases whose name starts so (repeatable)."),
                 QStringLiteral("name")});
    p.addOption({QStringLiteral("explain"),
                 QStringLiteral("Print each engine's plans of every case and floor.")});
    p.addOption({QStringLiteral("json"), QStringLiteral("Where the results go as JSON."),
                 QStringLiteral("file")});
    p.addOption({QStringLiteral("action-log"),
                 QStringLiteral("on (a shop that keeps its audit trail) or off."),
                 QStringLiteral("on|off"), QStringLiteral("on")});
    p.addOption({QStringLiteral("check"),
                 QStringLiteral("Exit 1 when a case's results do not hang together.")});
    p.process(app);

    bool scaleOk = false;
    const BenchScale scale = BenchScale::byName(p.value(QStringLiteral("scale")), &scaleOk);
    if (!scaleOk) {
        print(QStringLiteral("unknown scale; one of ") +
              BenchScale::names().join(QStringLiteral(", ")));
        return 2;
    }
    // "all" is replaced in place by the three engines; the list keeps its order and repeats, so an
    // engine given twice runs twice.
    QStringList engines;
    for (const QString& e : p.values(QStringLiteral("engine")))
        engines << (e == QLatin1String("all") ? QStringList{"sqlite", "mariadb", "pgsql"}
                                              : QStringList{e});
    const QString actionLog = p.value(QStringLiteral("action-log"));
    if (actionLog != QLatin1String("on") && actionLog != QLatin1String("off")) {
        print(QStringLiteral("--action-log: on or off"));
        return 2;
    }
    // toInt() gives 0 for text that is no number, so "--runs x" and "--runs 0" both come to one
    // run.
    const int runs = qMax(1, p.value(QStringLiteral("runs")).toInt());
    const QStringList only = p.values(QStringLiteral("case"));

    QList<BenchResult> all;
    bool problems = false;
    for (const QString& engine : std::as_const(engines)) {
        // This skip is not counted as a problem, so --check can still exit 0.
        if (scale.name == QLatin1String("chain") && engine == QLatin1String("sqlite")) {
            print(QStringLiteral("chain scale: MariaDB and PostgreSQL only, sqlite skipped"));
            continue;
        }
        // TestDb is handed no engine, so the variable is set before it is constructed, anew on
        // each turn.
        qputenv("CORVANE_TEST_ENGINE", engine.toLatin1());
        TestDb db;
        QString why;
        if (!db.create(&why)) {
            print(QStringLiteral("%1: %2").arg(engine, why));
            problems = true;
            continue;
        }
        QElapsedTimer loading;
        loading.start();
        const QString error = BenchShop::load(scale);
        if (!error.isEmpty()) {
            print(QStringLiteral("%1: loading the shop failed: %2").arg(engine, error));
            problems = true;
            continue;
        }
        print(QStringLiteral("%1: the %2 shop loaded in %3 s; action log %4")
                  .arg(engine, scale.name)
                  .arg(loading.elapsed() / 1000.0, 0, 'f', 1)
                  .arg(actionLog));
        BenchContext ctx(db);
        ctx.logActions = actionLog == QLatin1String("on");
        if (!ctx.open()) {
            print(QStringLiteral("%1: the till did not start").arg(engine));
            problems = true;
            continue;
        }
        // Both lists are declared after ctx, so that they are destroyed before it: cases keep
        // references to it, as the void case's prepare step does.
        QList<BenchCase> cases;
        QList<BenchCase> every;
        // One line an area, so that a new area adds one line.
        // clang-format off
        const std::initializer_list<QList<BenchCase> (*)(BenchContext&)> areas = {
            saleCases,
            paymentCases,
            cashUpCases,
            reportCases,
            catalogueCases,
            documentCases,
            clientCases,
            snapScanCases,
            stockCases,
            orderCases,
            voidCases,
            schemaCases,
            salesReportCases,
            accountListCases,
            accountCases,
            monthEndCases,
            sixMonthCases,
            tillPageCases,
        };
        // clang-format on
        for (const auto& area : areas)
            every += area(ctx);
        // A case's name is known only once it is built, so every area builds its cases and the
        // choice comes after. "--case void" keeps "void-invoice", "--case invoice" does not; one
        // matching start is enough.
        for (const BenchCase& c : every) {
            const bool wanted =
                only.isEmpty() || std::any_of(only.begin(), only.end(), [&c](const QString& o) {
                    return c.name.startsWith(o);
                });
            if (wanted)
                cases << c;
        }
        const QList<BenchResult> results =
            runCases(cases, scale.name, runs, p.isSet(QStringLiteral("explain")));
        for (const BenchResult& r : results) {
            for (const QString& line : r.plans)
                print(line);
            // The result still goes into the table and the JSON, where "problem" holds the same
            // text.
            if (!r.problem.isEmpty()) {
                print(QStringLiteral("PROBLEM %1 (%2): %3").arg(r.name, r.engine, r.problem));
                problems = true;
            }
        }
        // Counted over all cases of this engine, hence looked at once they have run.
        if (ctx.prompt.unexpected() != 0) {
            print(QStringLiteral("PROBLEM %1: %2 unexpected prompts; the last shown:")
                      .arg(engine)
                      .arg(ctx.prompt.unexpected()));
            // The last eight at most: with 20 shown the list starts at index 12, with fewer than
            // eight at 0.
            for (const ScriptedPrompt::Shown& shown :
                 ctx.prompt.shown().mid(qMax(0, int(ctx.prompt.shown().size()) - 8)))
                print(QStringLiteral("  %1 \"%2\" %3")
                          .arg(shown.dialogClass, shown.caption, shown.text.left(120)));
            problems = true;
        }
        all += results;
    }

    print(QString());
    print(row({"case", "engine", "scale", "median ms", "floor ms", "ratio", "statements",
               "floor stmts"}));
    QJsonArray json;
    for (const BenchResult& r : std::as_const(all)) {
        const QString ratio =
            r.floorMs > 0 ? QString::number(r.medianMs / r.floorMs, 'f', 1) : QStringLiteral("-");
        print(row(
            {r.name, r.engine, r.scale, QString::number(r.medianMs, 'f', 3),
             r.floorMs > 0 ? QString::number(r.floorMs, 'f', 3) : QStringLiteral("-"), ratio,
             QString::number(r.statements, 'f', 1),
             r.floorMs > 0 ? QString::number(r.floorStatements, 'f', 1) : QStringLiteral("-")}));
        json.append(toJson(r));
        // A part timed apart gets a second row, named case/part, with dashes in the floor and
        // statement columns.
        if (r.apartName.isEmpty())
            continue;
        const QString apart = r.name + QLatin1Char('/') + r.apartName;
        print(row(
            {apart, r.engine, r.scale, QString::number(r.apartMs, 'f', 3), "-", "-", "-", "-"}));
        // Only these five keys: a reader of the file has to expect entries without floor, ratio,
        // statements and problem.
        json.append(QJsonObject{{"case", apart},
                                {"engine", r.engine},
                                {"scale", r.scale},
                                {"runs", r.runs},
                                {"median_ms", r.apartMs}});
    }
    QString file = p.value(QStringLiteral("json"));
    // Scale, action log and engines are in the name, so runs that differ in them keep separate
    // files: a small run on all engines with the log off gives
    // bench-small-nolog-sqlite-mariadb-pgsql.json. Runs that differ only in --runs or --case share
    // a name, and the later replaces the earlier.
    if (file.isEmpty())
        file = QStringLiteral("%1/bench-%2%3-%4.json")
                   .arg(QLatin1String(CORVANE_BENCH_BUILD_DIR), scale.name,
                        actionLog == QLatin1String("on") ? QString() : QStringLiteral("-nolog"),
                        engines.join(QLatin1Char('-')));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        out.write(QJsonDocument(json).toJson());
        print(QStringLiteral("results in ") + file);
    }
    // The && binds before the ?:, so 1 needs both a problem and --check; without the option
    // problems are only printed.
    return problems && p.isSet(QStringLiteral("check")) ? 1 : 0;
}
