#include "BenchCase.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QTest>

// The bench's runner: how it takes turns between a case and its floor, and
// how it reads the engines' plans.
class BenchRunTest : public QObject
{
    Q_OBJECT

private slots:
    void caseAndFloorTakeTurns();
    void sharedAliasNamesItsOwnTable_data();
    void sharedAliasNamesItsOwnTable();
    void floorFindsPostedLines();
};

// A case's runs and its floor's alternate, so that a change of the
// machine's load between them meets both; each is prepared before its run.
void BenchRunTest::caseAndFloorTakeTurns()
{
    QString order;
    BenchCase c;
    c.name = QStringLiteral("turns");
    c.prepare = [&order] { order += QLatin1Char('p'); };
    c.run = [&order] {
        order += QLatin1Char('c');
        return true;
    };
    c.preparefloor = [&order] { order += QLatin1Char('q'); };
    c.floor = [&order] {
        order += QLatin1Char('f');
        return true;
    };
    const QList<BenchResult> results = runCases({c}, QStringLiteral("small"), 3, false);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().problem, QString());
    // The warm-up and three timed runs of each.
    QCOMPARE(order, QStringLiteral("pcqfpcqfpcqfpcqf"));

    // A failed run ends both.
    order.clear();
    int runs = 0;
    c.run = [&order, &runs] {
        order += QLatin1Char('c');
        return ++runs < 3;
    };
    QCOMPARE(runCases({c}, QStringLiteral("small"), 5, false).first().problem,
             QStringLiteral("a run failed"));
    QCOMPARE(order, QStringLiteral("pcqfpcqfpc"));
}

void BenchRunTest::sharedAliasNamesItsOwnTable_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<QStringList>("marks");

    // The live lines read by their number, the archived ones walked whole.
    QTest::newRow("sqlite") << int(Db::Engine::Sqlite)
                            << QStringList{"COMPOUND QUERY", "LEFT-MOST SUBQUERY",
                                           "SEARCH l USING INDEX InvoiceItem_Number "
                                           "(InvoiceNumber=?)",
                                           "UNION ALL", "SCAN l"}
                            << QStringList{"", "", "", "", "FULL SCAN of invoiceitemarchive"};
    QTest::newRow("mariadb") << int(Db::Engine::MySql)
                             << QStringList{"table=l type=ALL key= rows=9000",
                                            "table=l type=ref key=InvoiceItem_Number rows=3",
                                            "table=<union1,2> type=ALL key= rows="}
                             << QStringList{"FULL SCAN of invoiceitem", "", ""};
    QTest::newRow("pgsql") << int(Db::Engine::Postgres)
                           << QStringList{"Append  (cost=0.29..8.31 rows=2 width=32)",
                                          "  ->  Index Scan using invoiceitem_number on "
                                          "invoiceitem l  (cost=0.29..4.30 rows=1 width=32)",
                                          "        Index Cond: (invoicenumber = 7)",
                                          "  ->  Seq Scan on invoiceitemarchive l  "
                                          "(cost=0.00..4.00 rows=1 width=32)"}
                           << QStringList{"", "", "", "FULL SCAN of invoiceitemarchive"};
}

// Two sub-selects that give their tables the same alias: each line of the
// plan is marked with the table it reads, in the order the statement names
// them.
void BenchRunTest::sharedAliasNamesItsOwnTable()
{
    QFETCH(int, engine);
    QFETCH(QStringList, plan);
    QFETCH(QStringList, marks);
    const QString sql =
        QTest::currentDataTag() == QLatin1String("mariadb")
            ? QStringLiteral("SELECT l.Code FROM InvoiceItem l WHERE l.Price<>0 UNION ALL SELECT "
                             "l.Code FROM InvoiceItemArchive l WHERE l.InvoiceNumber=7")
            : QStringLiteral("SELECT l.Code FROM InvoiceItem l WHERE l.InvoiceNumber=7 UNION ALL "
                             "SELECT l.Code FROM InvoiceItemArchive l WHERE l.Price<>0");
    const QStringList marked = markPlan(sql, plan, Db::Engine(engine));
    QCOMPARE(marked.size(), plan.size());
    for (int i = 0; i < plan.size(); ++i) {
        const QString mark = marked.at(i).section(QStringLiteral("   <-- "), 1);
        QCOMPARE(mark, marks.at(i));
    }
}

// The floors' posted test finds the lines whose
// document is posted under one of the codes, in either journal, whichever
// table holds the lines; not a quote, a voided invoice, an unposted one or
// a receipt that shares a document's number.
void BenchRunTest::floorFindsPostedLines()
{
    TestDb db;
    QString why;
    QVERIFY2(db.create(&why), qPrintable(why));
    const struct
    {
        const char* lines;
        int document;
        const char* journal;
        const char* code;
    } rows[] = {
        {"InvoiceItem", 1, "Journal", "I"},
        {"InvoiceItem", 2, "JournalArchive", "RF"},
        {"InvoiceItem", 3, "Journal", "Q"},
        {"InvoiceItem", 4, nullptr, nullptr},
        {"InvoiceItem", 5, "Journal", "R"},
        {"InvoiceItemArchive", 6, "JournalArchive", "I"},
        {"InvoiceItemArchive", 7, "Journal", "I"},
        {"InvoiceItemArchive", 8, "JournalArchive", "VI"},
    };
    for (const auto& r : rows) {
        // The archive keeps its lines' numbers: each line numbered here.
        QVERIFY(Db::exec(QStringLiteral("INSERT INTO %1 (MyNumber, InvoiceNumber, MyDate, Code) "
                                        "VALUES (?, ?, '2026-11-02 10:00:00', 'X')")
                             .arg(QLatin1String(r.lines)),
                         {100 + r.document, r.document})
                    .isActive());
        if (r.journal)
            QVERIFY(Db::exec(QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyDate, "
                                            "MyNumber) VALUES (1, ?, '2026-11-02 10:00:00', ?)")
                                 .arg(QLatin1String(r.journal)),
                             {QLatin1String(r.code), r.document})
                        .isActive());
    }
    const QString posted = floorPosted("'I','RF'", "l.InvoiceNumber");
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT l.InvoiceNumber FROM InvoiceItem l WHERE ") + posted +
                 QStringLiteral(" UNION ALL SELECT l.InvoiceNumber FROM "
                                "InvoiceItemArchive l WHERE ") +
                 posted + QStringLiteral(" ORDER BY 1"));
    QList<int> found;
    while (q.next())
        found << q.value(0).toInt();
    QVERIFY(q.isActive());
    QCOMPARE(found, (QList<int>{1, 2, 6, 7}));
}

QTEST_GUILESS_MAIN(BenchRunTest)
#include "tst_benchrun.moc"
