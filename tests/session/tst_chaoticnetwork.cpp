#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "LoginCode.h"
#include "TcpRelay.h"
#include "TestCups.h"
#include "TestDb.h"
#include "TillChild.h"
#include "TillSettings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <random>
#include <tuple>

// Several tills selling and paying at once, each on a machine of its own
// (its own name and temporary folder, where its lock files are) whose
// network is flaky: a relay that, at seeded random statements (COMMIT
// included), lets the server run the statement and loses its answer, and
// now and then cuts every connection for up to several times the tills'
// short lease grace. While a till's cut outlasts the grace, a stand-in
// logs in under that till's machine name from a machine of its own and
// takes over what the lease held; the tills' own next logins take over too.
// Each till rings up
// baskets (cash and client accounts, several lines), presses F8 until the
// list goes, pays with F10 and Return, and reports what its cashier saw:
// the list at each F8, every box, the status bar, each document that went
// out and its receipt page once a sale was issued; its printer's queue
// holds what it printed. Afterwards the database must agree with what the
// cashiers saw, and each printed invoice must have been due on its own
// sale's receipt page (or the page said that the database cannot be
// reached), never first on a later customer's.
//
// CORVANE_CHAOS_SEED repeats a run (the seed is printed either way): losses
// and cuts are timed by the statements each till runs, not by the clock;
// CORVANE_CHAOS_LONG=1 runs hundreds of sales per engine (run the program
// directly: it takes longer than ctest allows). CORVANE_CHAOS_TILLS,
// CORVANE_CHAOS_ROUNDS and CORVANE_CHAOS_SALES (per till and round) size it.
class ChaoticNetworkTest : public QObject
{
    Q_OBJECT

private slots:
    void tillsSellOnAFlakyNetwork();
};

namespace {

// Items without questions at the scan (no returnable bottle, no weight).
const QStringList codes = {"1001",          "1002",          "1003",
                           "1004",          "1005",          "6001234500018",
                           "6001234500025", "6001234500032", "6001234500049"};

struct Size
{
    int tills = 4;
    int rounds = 2;
    int sales = 3;
    // Each stand-in's sales, per login.
    int standInSales = 1;
    // Every till's /Global/TillLeaseSeconds.
    int graceSeconds = 4;
    TcpRelay::Chaos chaos;
    int limitMs = 480000;
};

Size sizeOfRun(quint64 seed)
{
    Size size;
    const bool longRun = qEnvironmentVariableIsSet("CORVANE_CHAOS_LONG");
    size.chaos.seed = seed;
    if (longRun) {
        size.tills = 6;
        size.rounds = 4;
        size.sales = 20;
        size.standInSales = 3;
        size.chaos.maxLosses = 40;
        size.chaos.maxCuts = 3;
        size.chaos.cutOdds = 600;
        size.limitMs = 3 * 3600 * 1000;
    } else {
        size.chaos.maxLosses = 6;
        size.chaos.maxCuts = 1;
        size.chaos.cutOdds = 150;
    }
    // The till's checks run by the clock are left alone: a seed repeats
    // what the cashier's work met.
    size.chaos.apart = {"FROM Login WHERE", "TillLease SET Renewed", "SELECT MailStatement",
                        "SELECT Tax1Name, Tax2Name"};
    // From shorter than the grace to long enough for a stand-in's login.
    size.chaos.cutMs[0] = 1000;
    size.chaos.cutMs[1] = (size.graceSeconds + 14) * 1000;
    auto set = [](const char* name, int* value) {
        if (qEnvironmentVariableIsSet(name))
            *value = qEnvironmentVariableIntValue(name);
    };
    set("CORVANE_CHAOS_TILLS", &size.tills);
    set("CORVANE_CHAOS_ROUNDS", &size.rounds);
    set("CORVANE_CHAOS_SALES", &size.sales);
    size.tills = qBound(4, size.tills, 9);
    return size;
}

// "qty~description" of a list row or a stored line, the amount left out.
QString lineKey(double quantity, const QString& description)
{
    return QString::number(quantity) + QLatin1Char('~') + description;
}

QStringList listLines(const QString& list)
{
    QStringList lines;
    for (const QString& row : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        lines << lineKey(row.section(QLatin1Char('~'), 0, 0).toDouble(),
                         row.section(QLatin1Char('~'), 1, 1));
    lines.sort();
    return lines;
}

// The lines stored on an invoice, as listLines() gives a list's.
QStringList storedLines(int invNo)
{
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Quantity, Description FROM InvoiceItem WHERE InvoiceNumber=?"),
        {invNo});
    QStringList lines;
    while (q.next())
        lines << lineKey(q.value(0).toDouble(), q.value(1).toString());
    lines.sort();
    return lines;
}

// The amount at the end of the first line that names label and goes on
// without a lower-case letter ("Total", not "Total excl. VAT").
QString amountOn(const QString& text, const QString& label)
{
    const QRegularExpression line(QRegularExpression::escape(label) +
                                      QStringLiteral("[^a-z\\n]*?(-?[0-9,]*[0-9]\\.[0-9]{2})"
                                                     "[^0-9\\n]*$"),
                                  QRegularExpression::MultilineOption);
    return line.match(text).captured(1).remove(QLatin1Char(','));
}

QString cents(double amount)
{
    return QString::number(amount, 'f', 2);
}

QString numbersOf(const QList<int>& numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    return texts.join(QLatin1String(", "));
}

// What a till's cashier saw, from its reports.
struct Seen
{
    struct Sale
    {
        int till, round, index;
        QString client;
        QStringList lists; // the list at each F8
        bool issued = false, kept = false, paid = false, unpaid = false;
        // The invoices the till said, while the sale was under way, another
        // till took over (the one on its screen, or those it names as taken
        // and booked there), or were not printed now though issued.
        QList<int> toldBooked{};
        // The invoices that went out while the sale was under way; its
        // receipt page's rows once issued, and what the page said over them
        // (empty when it was read); whether the till said another till took
        // its work over meanwhile.
        QList<int> printed{};
        QList<int> payList{};
        bool pageShown = false;
        QString notice{};
        bool takenOver = false;
    };
    QList<Sale> sales;
    QStringList prompts; // "till|round|sale|caption|text"
    QStringList said;    // every prompt's and status text
    int f8 = 0, pays = 0, scanFails = 0;
};

void readReport(Seen& seen, int till, int round, const QStringList& report)
{
    int current = -1;
    for (const QString& line : report) {
        const QString kind = line.section(QLatin1Char('|'), 0, 0);
        const QString rest = line.section(QLatin1Char('|'), 1);
        Seen::Sale* sale = current >= 0 ? &seen.sales[current] : nullptr;
        if (kind == QLatin1String("SALE")) {
            seen.sales.append({till,
                               round,
                               rest.section(QLatin1Char('|'), 0, 0).toInt(),
                               rest.section(QLatin1Char('|'), 1),
                               {}});
            current = int(seen.sales.size()) - 1;
        } else if (kind == QLatin1String("LIST") && sale) {
            sale->lists << rest.section(QLatin1Char('|'), 1);
            ++seen.f8;
        } else if (kind == QLatin1String("ISSUED") && sale) {
            sale->issued = true;
        } else if (kind == QLatin1String("KEPT") && sale) {
            sale->kept = true;
        } else if (kind == QLatin1String("PAY")) {
            ++seen.pays;
        } else if (kind == QLatin1String("PAID") && sale) {
            sale->paid = true;
        } else if (kind == QLatin1String("UNPAID") && sale) {
            sale->unpaid = true;
        } else if (kind == QLatin1String("PRINTED") && sale) {
            if (rest.section(QLatin1Char('|'), 0, 0) == QLatin1String("Invoice"))
                sale->printed << rest.section(QLatin1Char('|'), 1, 1).toInt();
        } else if (kind == QLatin1String("PAYLIST") && sale) {
            sale->payList << rest.section(QLatin1Char('|'), 0, 0).toInt();
        } else if (kind == QLatin1String("PAGE") && sale) {
            sale->pageShown = true;
            sale->notice = rest.section(QLatin1Char('|'), 1);
        } else if (kind == QLatin1String("SCANFAIL")) {
            ++seen.scanFails;
        } else if (kind == QLatin1String("PROMPT")) {
            static const QRegularExpression onScreen(
                QStringLiteral("\\b[Ii]nvoice (\\d+),? (is (the other|another) till's now|was left "
                               "pending on its client's account)"));
            static const QRegularExpression notPrinted(
                QStringLiteral("\\bInvoice (\\d+) was not printed now\\."));
            static const QRegularExpression bookedThere(
                QStringLiteral("Taken over by the other till, and booked there: ([0-9, ]+)\\."));
            if (sale) {
                sale->takenOver |= rest.contains(QLatin1String("taken over"));
                for (const QRegularExpression* told : {&onScreen, &notPrinted}) {
                    const QRegularExpressionMatch m = told->match(rest);
                    if (m.hasMatch())
                        sale->toldBooked << m.captured(1).toInt();
                }
                const QRegularExpressionMatch there = bookedThere.match(rest);
                for (const QString& n :
                     there.captured(1).split(QStringLiteral(", "), Qt::SkipEmptyParts))
                    sale->toldBooked << n.toInt();
            }
            seen.prompts << QStringLiteral("%1|%2|%3|%4")
                                .arg(till)
                                .arg(round)
                                .arg(sale ? sale->index : -1)
                                .arg(rest);
            seen.said << rest.section(QLatin1Char('|'), 1);
        } else if (kind == QLatin1String("STATUS")) {
            seen.said << rest;
        }
    }
}

// A printed slip: its till, its number and its amount as printed.
struct Slip
{
    int till;
    int number;
    QString amount;
    QString text;
};

} // namespace

void ChaoticNetworkTest::tillsSellOnAFlakyNetwork()
{
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no network to lose");
    const quint64 seed = qEnvironmentVariableIsSet("CORVANE_CHAOS_SEED")
                             ? qEnvironmentVariable("CORVANE_CHAOS_SEED").toULongLong()
                             : QRandomGenerator::global()->bounded(1000000000u);
    const Size size = sizeOfRun(seed);
    const QString engine = qEnvironmentVariable("CORVANE_TEST_ENGINE");
    qInfo("chaotic network on %s: seed %llu, %d tills, %d rounds of %d sales each "
          "(repeat with CORVANE_CHAOS_SEED=%llu)",
          qPrintable(engine), seed, size.tills, size.rounds, size.sales, seed);

    TestDb db;
    CORVANE_CREATE_DB(db);
    TillSettings testSettings;
    const TillChild::ShortBound bound(size.graceSeconds);
    {
        const QString error = Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QVERIFY(Db::exec(QStringLiteral("UPDATE Inventory SET Quantity=100000")).isActive());
    // Each till's cashier (and each stand-in's, numbered after the tills)
    // sells for cash on an account of its own and to a client of its own.
    const int machineCount = 2 * size.tills;
    for (int t = 1; t <= machineCount; ++t) {
        for (const auto& [name, like] :
             {std::pair{QStringLiteral("CASH T%1").arg(t), QStringLiteral("CASH JO")},
              std::pair{QStringLiteral("SITE OFFICE %1").arg(t), QStringLiteral("NALEDI MOKOENA")}})
            QVERIFY(Db::exec(QStringLiteral(
                                 "INSERT INTO Clients (Name, ShippingAddr, PostalAddr, Email, "
                                 "IDno, Phone, Fax, Cell, Notes, VatNo, BadDebt, PriceTier, "
                                 "Discount, Status, Created) SELECT ?, ShippingAddr, PostalAddr, "
                                 "Email, IDno, Phone, Fax, Cell, Notes, VatNo, BadDebt, PriceTier, "
                                 "Discount, Status, Created FROM Clients WHERE Name=?"),
                             {name, like})
                        .isActive());
        QVERIFY(Db::exec(QStringLiteral("INSERT INTO Personel (Name, Code, SP, Gross, CashAcc, "
                                        "ViewStatement, ModifyClient, ViewDocuments, StickyCash) "
                                        "SELECT ?, ?, ?, 'Y', AccountNumber, 'Y', 'Y', 'Y', 'Y' "
                                        "FROM Clients WHERE Name=?"),
                         {QStringLiteral("Till%1").arg(t),
                          LoginCode::hash(QStringLiteral("300%1").arg(t)),
                          QStringLiteral("T%1").arg(t), QStringLiteral("CASH T%1").arg(t)})
                    .isActive());
    }
    QHash<QString, double> stockBefore;
    for (const QString& code : codes)
        stockBefore[code] =
            Db::scalar(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"), {code})
                .toDouble();
    QStringList descriptions;
    for (const QString& code : codes)
        descriptions << Db::scalar(QStringLiteral("SELECT Description FROM Inventory WHERE Code=?"),
                                   {code})
                            .toString();

    // Each till and each stand-in on a machine of its own: its settings,
    // its temporary folder, its printer, its network.
    const QSqlDatabase con = QSqlDatabase::database();
    std::vector<std::unique_ptr<TestCups>> printers;
    std::vector<std::unique_ptr<TcpRelay>> relays;
    std::vector<std::unique_ptr<QTemporaryDir>> machines;
    for (int t = 0; t < machineCount; ++t) {
        printers.push_back(std::make_unique<TestCups>());
        CORVANE_START_CUPS(*printers.back());
        relays.push_back(std::make_unique<TcpRelay>(con.hostName(), quint16(con.port())));
        QVERIFY(relays.back()->port() != 0);
        machines.push_back(std::make_unique<QTemporaryDir>());
        QVERIFY(QDir(machines.back()->path()).mkpath(QStringLiteral("tmp")));
        Config* kept = settings;
        settings = new Config(machines.back()->path());
        db.writeConnectionSettings();
        settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                             qEnvironmentVariable("CORVANE_DATA_DIR"));
        for (const char* role : {"Invoice", "Receipt"}) {
            const QString group = QStringLiteral("/%1Printer/").arg(QLatin1String(role));
            settings->writeEntry(group + QStringLiteral("Mode"), QStringLiteral("slip"));
            settings->writeEntry(group + QStringLiteral("PrinterName"), printers.back()->queue());
        }
        settings->writeEntry(QStringLiteral("/Global/DBServer"), QStringLiteral("127.0.0.1"));
        settings->writeEntry(QStringLiteral("/Global/DBPport"), int(relays.back()->port()));
        settings->writeEntry(QStringLiteral("/Global/TillLeaseSeconds"), size.graceSeconds);
        settings->sync();
        delete settings;
        settings = kept;
    }

    // The baskets of each till's round, from the seed: a third to the till's client, 1 to 4
    // items of 1 to 3 each.
    auto baskets = [seed, &size](int till, int round) {
        std::mt19937_64 rng(seed * 1000 + quint64(till * 100 + round));
        QStringList sales;
        for (int i = 0; i < (till < size.tills ? size.sales : size.standInSales); ++i) {
            QStringList pool = codes;
            QStringList lines;
            const int n = 1 + int(rng() % 4);
            for (int l = 0; l < n; ++l)
                lines << QStringLiteral("%1*%2")
                             .arg(pool.takeAt(qsizetype(rng() % quint64(pool.size()))))
                             .arg(1 + rng() % 3);
            const QString client =
                rng() % 3 == 0 ? QStringLiteral("SITE OFFICE %1").arg(till + 1) : QString();
            sales << client + QLatin1Char(':') + lines.join(QLatin1Char(','));
        }
        return sales.join(QLatin1Char(';'));
    };

    struct Till
    {
        QProcess process;
        int round = 0;
        bool running = false;
        bool armed = false;
        // A till's cuts a stand-in was sent for.
        int cutsServed = 0;
    };
    std::vector<std::unique_ptr<Till>> tills;
    Seen seen;
    // Each till's report by "till/round", printed when something did not hold.
    QMap<QString, QStringList> reports;
    QStringList violations;
    auto violation = [&violations, seed](const QString& what, const QString& text) {
        violations << QStringLiteral("[%1] seed %2: %3").arg(what).arg(seed).arg(text);
    };
    // Each till on a machine of its own name; a cashier whose last session
    // on that machine is still shown as running recovers it, prints what the
    // till says was not printed (what it says may not have been, as the till
    // offers), and closes the till at the end.
    qputenv("CORVANE_CHILD_YES",
            "Would you like to recover|It was not printed|Are you sure you wish to quit");
    // What may not have been printed was: not printed again (Yes is its default).
    qputenv("CORVANE_CHILD_ANSWER", "1");
    qputenv("CORVANE_CHILD_PRINT", "1");
    // Machine t: till t + 1, or for t >= tills the stand-in that logs in
    // under the name of till t - tills + 1. Its cashier is number t + 1.
    auto onMachine = [&machines, &size](int t) {
        qputenv("CORVANE_CHILD_HOST", QStringLiteral("till%1").arg(t % size.tills + 1).toLatin1());
        qputenv("CORVANE_CHILD_TMPDIR",
                QDir(machines[t]->path()).filePath(QStringLiteral("tmp")).toLocal8Bit());
    };
    auto start = [&](int t) {
        Till& till = *tills[t];
        onMachine(t);
        qputenv("CORVANE_CHILD_BASKETS", baskets(t, till.round).toLatin1());
        TillChild::start(till.process, machines[t]->path(), QStringLiteral("300%1").arg(t + 1),
                         size.limitMs);
        qunsetenv("CORVANE_CHILD_BASKETS");
        till.process.setReadChannel(QProcess::StandardError);
        till.running = true;
        till.armed = false;
    };
    auto ended = [&](int t, const TillChild::Run& run) {
        Till& till = *tills[t];
        readReport(seen, t + 1, till.round + 1, run.report);
        reports.insert(QStringLiteral("%1/%2").arg(t + 1).arg(till.round + 1), run.report);
        if (run.exitCode != 0 || !run.done)
            violation(QStringLiteral("till crashed"),
                      QStringLiteral("till %1 round %2 ended with %3%4")
                          .arg(t + 1)
                          .arg(till.round + 1)
                          .arg(run.exitCode == -998 ? QStringLiteral("a crash")
                               : run.exitCode == -999
                                   ? QStringLiteral("no end in time")
                                   : QStringLiteral("status %1").arg(run.exitCode))
                          .arg(run.done ? QString() : QStringLiteral(", not through its end")));
    };

    QElapsedTimer clock;
    clock.start();
    for (int t = 0; t < machineCount; ++t) {
        tills.push_back(std::make_unique<Till>());
        if (t < size.tills)
            start(t);
    }
    int standIns = 0;
    QDeadlineTimer limit(size.limitMs);
    for (;;) {
        QTest::qWait(50);
        bool any = false;
        for (int t = 0; t < machineCount; ++t) {
            Till& till = *tills[t];
            // A till cut off past the grace, and for long enough to take
            // its lease over: a stand-in logs in under its name.
            qint64 lasted = 0, left = 0;
            if (t < size.tills && till.running && relays[t]->chaosCuts() > till.cutsServed &&
                relays[t]->cutUnderWay(&lasted, &left) &&
                lasted > size.graceSeconds * 1000 + 1500 && left > 4000) {
                till.cutsServed = relays[t]->chaosCuts();
                if (!tills[t + size.tills]->running) {
                    start(t + size.tills);
                    ++standIns;
                }
            }
            if (!till.running)
                continue;
            any = true;
            // Logged in: the network turns flaky.
            if (t < size.tills && !till.armed &&
                till.process.peek(till.process.bytesAvailable()).contains("SALE|0|")) {
                TcpRelay::Chaos plan = size.chaos;
                plan.seed = seed * 100 + quint64(t * 10 + till.round);
                relays[t]->chaos(plan);
                till.armed = true;
            }
            if (till.process.state() == QProcess::NotRunning) {
                relays[t]->calm();
                ended(t, TillChild::finish(till.process, 0));
                till.running = false;
                if (++till.round < size.rounds && t < size.tills)
                    start(t);
            }
        }
        if (!any)
            break;
        if (limit.hasExpired()) {
            for (int t = 0; t < machineCount; ++t) {
                if (tills[t]->running) {
                    relays[t]->calm();
                    ended(t, TillChild::finish(tills[t]->process, 0));
                    tills[t]->running = false;
                    ++tills[t]->round;
                }
            }
            break;
        }
    }
    const qint64 sellingMs = clock.elapsed();
    // The next login on each machine, on a calm network, finishes what a
    // till left to it, once every lease left has run out.
    QTest::qWait((size.graceSeconds + 2) * 1000);
    for (int t = 0; t < machineCount; ++t) {
        if (t >= size.tills && tills[t]->round == 0)
            continue;
        onMachine(t);
        qputenv("CORVANE_CHILD_BASKETS", ";");
        const TillChild::Run next =
            TillChild::run(machines[t]->path(), QStringLiteral("300%1").arg(t + 1), 60000);
        qunsetenv("CORVANE_CHILD_BASKETS");
        readReport(seen, t + 1, tills[t]->round + 1, next.report);
        reports.insert(QStringLiteral("%1/%2").arg(t + 1).arg(tills[t]->round + 1), next.report);
        if (next.exitCode != 0 || !next.done)
            violation(QStringLiteral("till crashed"),
                      QStringLiteral("till %1's last login ended with status %2")
                          .arg(t + 1)
                          .arg(next.exitCode));
    }

    qunsetenv("CORVANE_CHILD_HOST");
    qunsetenv("CORVANE_CHILD_TMPDIR");
    qunsetenv("CORVANE_CHILD_YES");
    qunsetenv("CORVANE_CHILD_ANSWER");
    qunsetenv("CORVANE_CHILD_PRINT");

    // What went out on each till's printer.
    static const QRegularExpression invoiceNo(QStringLiteral("Invoice No\\.\\s+(\\d+)"));
    static const QRegularExpression receiptNo(QStringLiteral("Receipt No\\.\\s+(\\d+)"));
    QList<Slip> invoiceSlips, receiptSlips;
    for (int t = 0; t < machineCount; ++t) {
        TestCups& cups = *printers[t];
        const int taken = int(TestCups::jobTitles(cups.queue()).size());
        if (!cups.waitForJobs(taken, 30000))
            violation(QStringLiteral("printing"), QStringLiteral("till %1: %2 jobs taken, %3 came")
                                                      .arg(t + 1)
                                                      .arg(taken)
                                                      .arg(cups.jobs().size()));
        for (const QByteArray& job : cups.jobs()) {
            const QString text = QString::fromLatin1(job);
            if (text.contains(QLatin1String("Receipt No."))) {
                const double tendered = amountOn(text, QStringLiteral("Tendered")).toDouble();
                const double change = amountOn(text, QStringLiteral("Change")).toDouble();
                receiptSlips.append({t + 1, receiptNo.match(text).captured(1).toInt(),
                                     cents(-(tendered - change)), text});
            } else if (text.contains(QLatin1String("Invoice No."))) {
                invoiceSlips.append({t + 1, invoiceNo.match(text).captured(1).toInt(),
                                     amountOn(text, QStringLiteral("Total")), text});
            }
        }
    }

    // Every box in words: no statement, driver or server text.
    static const QRegularExpression technical(QStringLiteral(
        "\\b(SELECT|INSERT|UPDATE|DELETE|FROM|WHERE|VALUES|SQL|SQLSTATE|QMYSQL|QPSQL|MySQL|"
        "MariaDB|PostgreSQL|Duplicate entry|duplicate key|gone away|Lost connection|"
        "server closed|Unable to|violates|syntax|ERROR:?)\\b"));
    for (const QString& prompt : std::as_const(seen.prompts)) {
        const QString text = prompt.section(QLatin1Char('|'), 3);
        if (technical.match(text).hasMatch())
            violation(QStringLiteral("box shows SQL, driver or server text"),
                      QStringLiteral("till %1 round %2 sale %3: %4")
                          .arg(prompt.section(QLatin1Char('|'), 0, 0),
                               prompt.section(QLatin1Char('|'), 1, 1),
                               prompt.section(QLatin1Char('|'), 2, 2), text));
    }

    // Postings by document.
    auto postings = [](const char* kind) {
        QHash<int, QStringList> byNumber;
        QSqlQuery q =
            Db::exec(QStringLiteral("SELECT MyNumber, Amount FROM Journal WHERE Description=?"),
                     {QString::fromLatin1(kind)});
        while (q.next())
            byNumber[q.value(0).toInt()] << cents(q.value(1).toDouble());
        return byNumber;
    };
    const QHash<int, QStringList> invoicePostings = postings("I");
    const QHash<int, QStringList> receiptPostings = postings("R");

    // A document a login booked for a till that ended "may not have been
    // printed": the cashier prints it, again if it was.
    QSet<QString> mayReprint;
    static const QRegularExpression bookedForEnded(QStringLiteral(
        "\\b(Invoice|Receipt) (\\d+) (\\(total [^)]*\\) )?was issued before the till ended"));
    for (const QString& text : std::as_const(seen.said)) {
        for (const QRegularExpressionMatch& m : bookedForEnded.globalMatch(text))
            mayReprint << m.captured(1).toLower() + QLatin1Char(' ') + m.captured(2);
    }

    // Every printed document booked once at its printed total; a number
    // printed twice is two documents under one number, unless the second is
    // such a print again (its total and items checked all the same).
    QSet<int> printedInvoices, printedReceipts;
    auto bookedOnce = [&violation,
                       &mayReprint](const Slip& slip, const char* kind, const QString& invariant,
                                    const QHash<int, QStringList>& postings, QSet<int>* printed) {
        const QStringList booked = postings.value(slip.number);
        const bool again =
            printed->contains(slip.number) &&
            !mayReprint.contains(QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(slip.number));
        if (again || booked != QStringList{slip.amount})
            violation(invariant,
                      QStringLiteral("till %1 printed %2 %3 at %4; booked: %5%6")
                          .arg(slip.till)
                          .arg(QLatin1String(kind))
                          .arg(slip.number)
                          .arg(slip.amount,
                               booked.isEmpty() ? QStringLiteral("nothing")
                                                : booked.join(QLatin1String(", ")),
                               again ? QStringLiteral(" (its number printed before)") : QString()));
        printed->insert(slip.number);
    };
    for (const Slip& slip : std::as_const(invoiceSlips)) {
        bookedOnce(slip, "invoice", QStringLiteral("printed document not booked once at its total"),
                   invoicePostings, &printedInvoices);
        // Its items are its stored lines, each once.
        const QStringList stored = storedLines(slip.number);
        for (const QString& description : std::as_const(descriptions)) {
            const int onSlip = int(slip.text.count(description));
            const int inDb = int(stored.filter(QLatin1Char('~') + description).size());
            if (onSlip != inDb)
                violation(QStringLiteral("item seen issued not booked once on its invoice"),
                          QStringLiteral("till %1 invoice %2: %3 printed %4 times, stored %5")
                              .arg(slip.till)
                              .arg(slip.number)
                              .arg(description)
                              .arg(onSlip)
                              .arg(inDb));
        }
    }
    for (const Slip& slip : std::as_const(receiptSlips))
        bookedOnce(slip, "receipt", QStringLiteral("payment told taken not booked once"),
                   receiptPostings, &printedReceipts);

    // Nothing unprinted booked without the cashier being told; nothing
    // booked twice.
    auto told = [&seen](const QString& document, int number) {
        const QRegularExpression named(QStringLiteral("\\b%1 %2\\b").arg(document).arg(number),
                                       QRegularExpression::CaseInsensitiveOption);
        for (const QString& text : std::as_const(seen.said)) {
            if (named.match(text).hasMatch())
                return true;
        }
        return false;
    };
    for (const auto& [kind, booked, printed] :
         {std::tuple{QStringLiteral("Invoice"), &invoicePostings, &printedInvoices},
          std::tuple{QStringLiteral("Receipt"), &receiptPostings, &printedReceipts}}) {
        for (auto it = booked->cbegin(); it != booked->cend(); ++it) {
            if (it.value().size() > 1 && !printed->contains(it.key()))
                violation(QStringLiteral("document booked twice"),
                          QStringLiteral("%1 %2 posted %3")
                              .arg(kind)
                              .arg(it.key())
                              .arg(it.value().join(QLatin1String(", "))));
            if (!printed->contains(it.key()) && !told(kind, it.key()))
                violation(QStringLiteral("unprinted document booked untold"),
                          QStringLiteral("%1 %2 (%3) was booked, never printed, and no cashier "
                                         "was told")
                              .arg(kind)
                              .arg(it.key())
                              .arg(it.value().join(QLatin1String(", "))));
        }
    }
    // No document the cashier was told was not issued (a payment not taken)
    // is booked: unprinted, or a receipt a later login booked as issued
    // before its till ended (a receipt's number told so may go out again on
    // a later payment, printed).
    static const QRegularExpression refused(
        QStringLiteral("\\b(Invoice|Receipt) (\\d+)\\b[^|]*(was not issued|not taken)"));
    QMap<std::pair<QString, int>, QString> refusedAt; // (kind, number) -> "till|round"
    for (const QString& prompt : std::as_const(seen.prompts)) {
        const QRegularExpressionMatch m = refused.match(prompt.section(QLatin1Char('|'), 4));
        if (m.hasMatch())
            refusedAt.insert({m.captured(1), m.captured(2).toInt()},
                             prompt.section(QLatin1Char('|'), 0, 1));
    }
    for (auto it = refusedAt.cbegin(); it != refusedAt.cend(); ++it) {
        const auto& [kind, number] = it.key();
        const bool invoice = kind == QLatin1String("Invoice");
        const QStringList booked = (invoice ? invoicePostings : receiptPostings).value(number);
        if (booked.isEmpty())
            continue;
        const QRegularExpression takenOver(
            QStringLiteral("\\bReceipt %1 was issued before the till ended").arg(number));
        const bool printed = (invoice ? printedInvoices : printedReceipts).contains(number);
        const bool bookedLater =
            !invoice &&
            std::any_of(seen.said.cbegin(), seen.said.cend(), [&takenOver](const QString& text) {
                return takenOver.match(text).hasMatch();
            });
        if (!printed || bookedLater)
            violation(QStringLiteral("document told not issued is booked"),
                      QStringLiteral("till/round %1 was told %2 %3 was not issued; it is posted "
                                     "%4, %5")
                          .arg(it.value(), kind)
                          .arg(number)
                          .arg(booked.join(QLatin1String(", ")),
                               printed ? QStringLiteral("booked by a later login")
                                       : QStringLiteral("never printed")));
    }

    // Every booked invoice holds the list of one F8 of its till (any till's
    // for one never printed); every list that went at F8 is on a printed
    // invoice of its till, one each.
    QMultiHash<int, int> printedBy; // invoice number -> each till that printed it
    for (const Slip& slip : std::as_const(invoiceSlips))
        printedBy.insert(slip.number, slip.till);
    QMap<int, QStringList> bookedLines;
    for (auto it = invoicePostings.cbegin(); it != invoicePostings.cend(); ++it)
        bookedLines.insert(it.key(), storedLines(it.key()));
    for (auto it = bookedLines.cbegin(); it != bookedLines.cend(); ++it) {
        const QList<int> tills = printedBy.values(it.key());
        bool matched = false;
        for (const Seen::Sale& sale : std::as_const(seen.sales)) {
            if (!tills.isEmpty() && !tills.contains(sale.till))
                continue;
            for (const QString& list : sale.lists)
                matched |= listLines(list) == it.value();
        }
        QStringList by;
        for (int till : tills)
            by << QString::number(till);
        if (!matched)
            violation(QStringLiteral("invoice carries lines not in its list at F8"),
                      QStringLiteral("invoice %1 (%2) holds %3, which no list at F8 of %4 held")
                          .arg(it.key())
                          .arg(by.isEmpty() ? QStringLiteral("never printed")
                                            : QStringLiteral("printed by till %1")
                                                  .arg(by.join(QLatin1String(", "))))
                          .arg(it.value().join(QLatin1String(", ")))
                          .arg(by.isEmpty() ? QStringLiteral("any till")
                                            : QStringLiteral("a till that printed it")));
    }
    QMultiHash<int, int> unmatchedSlips; // till -> invoice number
    for (const Slip& slip : std::as_const(invoiceSlips))
        unmatchedSlips.insert(slip.till, slip.number);
    for (const Seen::Sale& sale : std::as_const(seen.sales)) {
        const QString where = QStringLiteral("till %1 round %2 sale %3")
                                  .arg(sale.till)
                                  .arg(sale.round)
                                  .arg(sale.index);
        if (sale.kept)
            violation(QStringLiteral("sale never issued"),
                      QStringLiteral("%1: F8 pressed %2 times over about 90 s, the list stayed")
                          .arg(where)
                          .arg(sale.lists.size()));
        // The last list that went; after it, F8 on the empty list issued
        // what it had left pending on the client's account.
        QStringList last;
        for (const QString& list : sale.lists) {
            if (!list.isEmpty())
                last = listLines(list);
        }
        if (!sale.issued || last.isEmpty())
            continue;
        // A slip of that till with the list's lines: first one the sale
        // itself printed, as two sales of a till may ring up the same list.
        auto slipOf = [&](bool printedHere) {
            for (auto it = unmatchedSlips.find(sale.till);
                 it != unmatchedSlips.end() && it.key() == sale.till; ++it) {
                if ((!printedHere || sale.printed.contains(it.value())) &&
                    storedLines(it.value()) == last) {
                    unmatchedSlips.erase(it);
                    return true;
                }
            }
            return false;
        };
        bool found = slipOf(true);
        // Or the till said another till took its invoice over (the one on
        // its screen, left pending on its client's account, or booked
        // there), or that it was not printed now: booked all the same, the
        // list's lines among its own.
        QStringList handed;
        for (int invNo : sale.toldBooked) {
            const QStringList stored = storedLines(invNo);
            handed << QStringLiteral("%1 (%2)").arg(invNo).arg(stored.join(QLatin1String(", ")));
            found |= invoicePostings.contains(invNo) &&
                     std::all_of(last.cbegin(), last.cend(),
                                 [&stored](const QString& l) { return stored.contains(l); });
        }
        found = found || slipOf(false);
        if (!found)
            violation(QStringLiteral("list went at F8 without its invoice printed"),
                      QStringLiteral("%1: the list (%2) went, and no invoice printed by that "
                                     "till holds it%3")
                          .arg(where, last.join(QLatin1String(", ")),
                               handed.isEmpty()
                                   ? QString()
                                   : QStringLiteral(", nor one booked of those it was told "
                                                    "of: ") +
                                         handed.join(QLatin1String("; "))));
    }

    // What each cashier was shown: the invoice a sale printed is due on its
    // receipt page (or the page says the database cannot be reached), and
    // one that turns up on a later customer's page was on its own sale's.
    // A sale's invoice is the newest it printed that holds its last list.
    QHash<int, qsizetype> printedFor; // invoice number -> its sale
    for (qsizetype k = 0; k < seen.sales.size(); ++k) {
        const Seen::Sale& sale = seen.sales.at(k);
        QStringList last;
        for (const QString& list : sale.lists) {
            if (!list.isEmpty())
                last = listLines(list);
        }
        int own = 0;
        for (int invNo : sale.printed) {
            if (invNo > own && !printedFor.contains(invNo) && storedLines(invNo) == last)
                own = invNo;
        }
        if (!sale.issued || last.isEmpty() || own == 0)
            continue;
        printedFor.insert(own, k);
        // Another till's now, or taken over: not this till's to be paid.
        if (!sale.pageShown || sale.takenOver || sale.toldBooked.contains(own))
            continue;
        if (!sale.payList.contains(own) &&
            !sale.notice.startsWith(QLatin1String("The database cannot be reached")))
            violation(QStringLiteral("printed invoice not due on its receipt page"),
                      QStringLiteral("till %1 round %2 sale %3 printed invoice %4; its receipt "
                                     "page listed %5%6")
                          .arg(sale.till)
                          .arg(sale.round)
                          .arg(sale.index)
                          .arg(own)
                          .arg(sale.payList.isEmpty() ? QStringLiteral("nothing")
                                                      : numbersOf(sale.payList))
                          .arg(sale.notice.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" and said: ") + sale.notice));
    }
    for (const Seen::Sale& sale : std::as_const(seen.sales)) {
        for (int invNo : sale.payList) {
            const auto own = printedFor.constFind(invNo);
            if (own == printedFor.cend())
                continue;
            const Seen::Sale& first = seen.sales.at(*own);
            if (&first == &sale || first.payList.contains(invNo))
                continue;
            violation(QStringLiteral("invoice due on a later customer's page, missed on its own"),
                      QStringLiteral("invoice %1 of till %2 round %3 sale %4 (its page listed "
                                     "%5) is on the page of till %6 round %7 sale %8")
                          .arg(invNo)
                          .arg(first.till)
                          .arg(first.round)
                          .arg(first.index)
                          .arg(first.payList.isEmpty() ? QStringLiteral("nothing")
                                                       : numbersOf(first.payList))
                          .arg(sale.till)
                          .arg(sale.round)
                          .arg(sale.index));
        }
    }

    // A payment the till said the change of went out on a receipt.
    for (int t = 1; t <= machineCount; ++t) {
        const auto paidAt =
            std::count_if(seen.sales.cbegin(), seen.sales.cend(),
                          [t](const Seen::Sale& s) { return s.till == t && s.paid; });
        const auto receipts = std::count_if(receiptSlips.cbegin(), receiptSlips.cend(),
                                            [t](const Slip& slip) { return slip.till == t; });
        if (paidAt > receipts)
            violation(
                QStringLiteral("payment told taken not booked once"),
                QStringLiteral("till %1 told the change of %2 payments and printed %3 receipts")
                    .arg(t)
                    .arg(paidAt)
                    .arg(receipts));
    }

    // Every invoice on a till's cash account or its client: none on no
    // account, none on the shop's.
    {
        QSqlQuery q = Db::exec(QStringLiteral(
            "SELECT MyNumber, AccountNumber FROM Invoice WHERE AccountNumber NOT IN (SELECT "
            "AccountNumber FROM Clients WHERE Name LIKE 'CASH T%' OR Name LIKE 'SITE OFFICE %')"));
        while (q.next())
            violation(QStringLiteral("invoice on an account no sale was for"),
                      QStringLiteral("invoice %1 is on account %2")
                          .arg(q.value(0).toInt())
                          .arg(q.value(1).toInt()));
    }

    // Nothing left pending.
    {
        QSqlQuery q = Db::exec(QStringLiteral("SELECT MyNumber, AccountNumber FROM Invoice "
                                              "WHERE Status='P'"));
        while (q.next())
            violation(QStringLiteral("left pending"),
                      QStringLiteral("invoice %1 of account %2 is still pending (%3)")
                          .arg(q.value(0).toInt())
                          .arg(q.value(1).toInt())
                          .arg(storedLines(q.value(0).toInt()).join(QLatin1String(", "))));
        q = Db::exec(QStringLiteral("SELECT MyNumber FROM Receipt r WHERE NOT EXISTS (SELECT 1 "
                                    "FROM Journal j WHERE j.MyNumber=r.MyNumber AND "
                                    "j.Description='R')"));
        while (q.next())
            violation(
                QStringLiteral("left pending"),
                QStringLiteral("receipt %1 has a row and no posting").arg(q.value(0).toInt()));
        q = Db::exec(QStringLiteral("SELECT Name FROM Login"));
        while (q.next())
            violation(QStringLiteral("left pending"),
                      QStringLiteral("%1 is still logged in").arg(q.value(0).toString()));
    }

    // Stock moved once per booked line.
    {
        QHash<QString, double> sold;
        QSqlQuery q = Db::exec(QStringLiteral(
            "SELECT Code, SUM(Quantity) FROM InvoiceItem WHERE InvoiceNumber IN (SELECT MyNumber "
            "FROM Journal WHERE Description='I') GROUP BY Code"));
        while (q.next())
            sold[q.value(0).toString()] = q.value(1).toDouble();
        for (const QString& code : codes) {
            const double now =
                Db::scalar(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"), {code})
                    .toDouble();
            if (qAbs(stockBefore.value(code) - now - sold.value(code)) > 0.0005)
                violation(QStringLiteral("stock not moved once per booked line"),
                          QStringLiteral("item %1: booked lines sold %2, the stock went down by %3")
                              .arg(code)
                              .arg(sold.value(code))
                              .arg(stockBefore.value(code) - now));
        }
    }

    // The counts of the run, then what did not hold.
    int losses = 0, cuts = 0, issued = 0, paid = 0;
    for (const auto& relay : relays) {
        losses += relay->chaosLosses();
        cuts += relay->chaosCuts();
    }
    for (const Seen::Sale& sale : std::as_const(seen.sales)) {
        issued += sale.issued ? 1 : 0;
        paid += sale.paid ? 1 : 0;
    }
    qInfo("seed %llu on %s: %d sales (%d issued, %d paid) in %lld s; %d F8, %d payments, "
          "%d scans refused, %d boxes; %d answers lost, %d cuts, %d stand-in logins; %d invoices "
          "and %d receipts printed, %d invoices and %d receipts booked",
          seed, qPrintable(engine), int(seen.sales.size()), issued, paid, sellingMs / 1000, seen.f8,
          seen.pays, seen.scanFails, int(seen.prompts.size()), losses, cuts, standIns,
          int(invoiceSlips.size()), int(receiptSlips.size()), int(invoicePostings.size()),
          int(receiptPostings.size()));
    // The boxes the cashiers saw, numbers left out.
    QMap<QString, int> boxes;
    static const QRegularExpression number(QStringLiteral("[0-9]+([.,][0-9]+)*"));
    for (const QString& prompt : std::as_const(seen.prompts))
        ++boxes[prompt.section(QLatin1Char('|'), 3).replace(number, QStringLiteral("#"))];
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        qInfo("box shown %d times: %s", it.value(), qPrintable(it.key()));
    for (const QString& v : violations.mid(0, 200))
        qWarning("%s", qPrintable(v));
    if (!violations.isEmpty()) {
        for (auto it = reports.cbegin(); it != reports.cend(); ++it)
            qInfo("till/round %s:\n%s", qPrintable(it.key()),
                  qPrintable(it.value().join(QLatin1Char('\n'))));
        for (int t = 0; t < size.tills; ++t)
            qInfo("till %d's network:\n%s", t + 1,
                  qPrintable(relays[t]->chaosEvents().join(QLatin1Char('\n'))));
    }
    QMap<QString, int> byInvariant;
    for (const QString& v : std::as_const(violations))
        ++byInvariant[v.section(QLatin1Char(']'), 0, 0).mid(1)];
    QStringList summary;
    for (auto it = byInvariant.cbegin(); it != byInvariant.cend(); ++it)
        summary << QStringLiteral("%1 x %2").arg(it.value()).arg(it.key());
    QVERIFY2(violations.isEmpty(),
             qPrintable(QStringLiteral("seed %1 on %2 (repeat with CORVANE_CHAOS_SEED=%1): %3")
                            .arg(seed)
                            .arg(engine, summary.join(QLatin1String("; ")))));
}

int main(int argc, char** argv)
{
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    // A long run takes hours; ctest bounds the short one.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "14400000");
    QApplication app(argc, argv);
    ChaoticNetworkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chaoticnetwork.moc"
