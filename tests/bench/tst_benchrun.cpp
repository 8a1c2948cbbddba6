#include "BenchCase.h"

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

QTEST_GUILESS_MAIN(BenchRunTest)
#include "tst_benchrun.moc"
