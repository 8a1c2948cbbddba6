/*
 * Checks the price list from stored catalogue to open viewer. columns fills the tables, reads the
 * rows, turns them into markup for a given set of tiers, and parses that markup back into plain
 * strings for comparison. The till tests trigger the menu action on a Sales window instead, so
 * there the tiers come from the store's settings. Unlike a modal report, the list opens without
 * the prompt, and the slot returns while the viewer is still visible.
 */
#include "LogCapture.h"
#include "DbFailure.h"
#include "Db.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "MainWidget.h"
#include "PriceListReport.h"
#include "Reporter.h"
#include "Sales.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QSqlError>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using Tiers = QList<PriceListReport::Tier>;
// Lets a tier list travel through QVariant, which addColumn and QFETCH need. It has to stand at
// global scope and before the first use of the type in the test data.
Q_DECLARE_METATYPE(Tiers)

// The price list on each engine: items and compositions by department, the
// price columns the store's tiers name, and the slot that leaves the viewer
// open.
class PriceListTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void columns_data();
    void columns();
    void inTheTill();
    void refusedOrFailing();

private:
    // Three departments, "EMPTY" without anything; an item of a department
    // that is not in the table.
    static void fillCatalogue();
    // The head's attributes and the items as "col0|col1... #visual"; the
    // text must be well-formed.
    static QStringList read(const QString& text, QHash<QString, QString>* head);
};

void PriceListTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility();
    setLogin(QStringLiteral("Admin"));
}

void PriceListTest::cleanup()
{
    QVERIFY(!QApplication::overrideCursor());
    closeShop();
}

void PriceListTest::fillCatalogue()
{
    // The apostrophe in JOE'S would break a statement that pastes the department name in unquoted.
    // All three share rank 0.
    for (const char* name : {"BAKERY", "EMPTY", "JOE'S"})
        sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES (?, 0)"),
            {QLatin1String(name)});
    const QString item = QStringLiteral("INSERT INTO Inventory (Code, Department, Description, "
                                        "Price, Tier1Price, Tier2Price) VALUES (?, ?, ?, ?, ?, ?)");
    sql(item, {"A1", "BAKERY", "BREAD", 10.00, 9.00, 8.00});
    sql(item, {"A2", "BAKERY", "ROLL", 1.50, 1.40, 1.30});
    sql(item, {"B1", "JOE'S", "JOE'S PIE", 12.34, 11.11, 10.10});
    // GHOST is in no department row, so this item must not turn up in any expected list.
    sql(item, {"C1", "GHOST", "NOWHERE", 5.00, 5.00, 5.00});
    const QString comp =
        QStringLiteral("INSERT INTO Compositions (Code, Description, Department) VALUES (?, ?, ?)");
    sql(comp, {1, "BREAD PACK", "BAKERY"});
    sql(comp, {2, "EMPTY KIT", "JOE'S"});
    // Two breads less 10 % (not discountable: the discount applies all the
    // same), an item that left the catalogue, a roll by a lower-case code.
    const QString content = QStringLiteral("INSERT INTO CompositionContents (CompId, Quantity, "
                                           "Code, Discountable, Discount) VALUES (?, ?, ?, ?, ?)");
    // At the base price the pack costs 2 x 10.00 less 10 % = 18.00, plus one roll at 1.50 = 19.50;
    // the missing ZZ adds nothing. At tier 2 it is 14.40 + 1.30 = 15.70.
    sql(content, {1, 2, "A1", "N", 10});
    sql(content, {1, 3, "ZZ", "Y", 0});
    sql(content, {1, 1, "a2", "Y", 0});
}

QStringList PriceListTest::read(const QString& text, QHash<QString, QString>* head)
{
    QStringList items;
    QXmlStreamReader xml(text);
    // Parsing ends at the end of the text or at the first error, so broken markup cannot keep the
    // loop running.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("head")) {
            for (const QXmlStreamAttribute& one : a)
                head->insert(one.name().toString(), one.value().toString());
        } else if (xml.name() == QLatin1String("item")) {
            QStringList cells;
            // Counts columns up until one is missing, so a gap in the numbering cuts the row short
            // and shows up in the comparison. An empty attribute still counts: a department row
            // with one price column reads "BAKERY| #129".
            for (int i = 0; a.hasAttribute(QStringLiteral("col%1").arg(i)); ++i)
                cells << a.value(QStringLiteral("col%1").arg(i)).toString();
            items << cells.join(QLatin1Char('|')) + QStringLiteral(" #") +
                         a.value(QStringLiteral("visual")).toString();
        }
    }
    // The parser's error is added as an extra item, so malformed text fails the comparison and the
    // reason appears in its output.
    if (xml.hasError())
        items << QStringLiteral("ERROR ") + xml.errorString();
    return items;
}

void PriceListTest::columns_data()
{
    QTest::addColumn<Tiers>("tiers");
    QTest::addColumn<int>("rounding");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("items");
    const Tiers three = {{"Retail", 0}, {"Trade & Co", 1}, {"Staff", 2}};
    // Department rows carry visual 129 and empty price cells, the others 0. EMPTY keeps its header
    // with nothing under it, and EMPTY KIT, a composition without contents, is listed at 0.00.
    QTest::newRow("base only") << Tiers{{"Base", 0}} << 0 << QStringList{"Description", "Base"}
                               << QStringList{"BAKERY| #129",       "BREAD|10.00 #0",
                                              "ROLL|1.50 #0",       "BREAD PACK|19.50 #0",
                                              "EMPTY| #129",        "JOE'S| #129",
                                              "JOE'S PIE|12.34 #0", "EMPTY KIT|0.00 #0"};
    // The number beside a name picks the price, not the column's position: the second price column
    // holds tier 2, so BREAD shows 8.00 and not the 9.00 of tier 1.
    QTest::newRow("base and tier 2") << Tiers{{"Base", 0}, {"Trade & Co", 2}} << 0
                                     << QStringList{"Description", "Base", "Trade & Co"}
                                     << QStringList{"BAKERY|| #129",
                                                    "BREAD|10.00|8.00 #0",
                                                    "ROLL|1.50|1.30 #0",
                                                    "BREAD PACK|19.50|15.70 #0",
                                                    "EMPTY|| #129",
                                                    "JOE'S|| #129",
                                                    "JOE'S PIE|12.34|10.10 #0",
                                                    "EMPTY KIT|0.00|0.00 #0"};
    QTest::newRow("all three") << three << 0
                               << QStringList{"Description", "Retail", "Trade & Co", "Staff"}
                               << QStringList{"BAKERY||| #129",
                                              "BREAD|10.00|9.00|8.00 #0",
                                              "ROLL|1.50|1.40|1.30 #0",
                                              "BREAD PACK|19.50|17.60|15.70 #0",
                                              "EMPTY||| #129",
                                              "JOE'S||| #129",
                                              "JOE'S PIE|12.34|11.11|10.10 #0",
                                              "EMPTY KIT|0.00|0.00|0.00 #0"};
    // With this unit the prices lose their decimals and are cut, not rounded to the nearest: 19.50
    // becomes 19 and 17.60 becomes 17.
    QTest::newRow("rounding unit 100")
        << three << 100 << QStringList{"Description", "Retail", "Trade & Co", "Staff"}
        << QStringList{"BAKERY||| #129",         "BREAD|10|9|8 #0",   "ROLL|1|1|1 #0",
                       "BREAD PACK|19|17|15 #0", "EMPTY||| #129",     "JOE'S||| #129",
                       "JOE'S PIE|12|11|10 #0",  "EMPTY KIT|0|0|0 #0"};
}

// Items before compositions under their department's header; a composition
// priced from its contents with each line's discount; one price column per
// tier, carrying the tier it names.
void PriceListTest::columns()
{
    QFETCH(Tiers, tiers);
    QFETCH(int, rounding);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, items);
    fillCatalogue();
    // Written before initClass and before the list is built, so the row's rounding is in the store
    // by the time either of them runs.
    sql(QStringLiteral("UPDATE SysInfo SET Rounding=?"), {rounding});
    QVERIFY(utils->initClass(false));
    QList<PriceListReport::Row> rows;
    QSqlQuery q = PriceListReport::read(&rows);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    QHash<QString, QString> head;
    // The call to read also fills head, so the checks on the headings have to come after this
    // line.
    QCOMPARE(read(PriceListReport::markup(rows, tiers), &head), items);
    QCOMPARE(head.value("columns").toInt(), headings.size());
    QStringList gotHeadings;
    // The description column has no align attribute, which the hash returns as an empty string;
    // each price column must say "right". The loop stops at the first missing number, so the later
    // comparison also catches a heading too few or too many.
    for (int i = 0; head.contains(QStringLiteral("col%1").arg(i)); ++i) {
        gotHeadings << head.value(QStringLiteral("col%1").arg(i));
        QCOMPARE(head.value(QStringLiteral("col%1align").arg(i)),
                 i == 0 ? QString() : QStringLiteral("right"));
    }
    QCOMPARE(gotHeadings, headings);
    QCOMPARE(head.value("sorting"), QStringLiteral("false"));
    QCOMPARE(head.value("export"), QStringLiteral("enabled"));
    QCOMPARE(head.value("chart"), QStringLiteral("disabled"));
}

// The store names the base tier (as "Base") and tier 2 only: the slot
// takes the client page's tiers, and returns with the viewer open.
void PriceListTest::inTheTill()
{
    fillCatalogue();
    // Set before the window is made. An empty base name still gives a column, headed "Base", while
    // an empty tier 1 name gives none, so three columns are left with the description.
    sql(QStringLiteral("UPDATE SysInfo SET BaseName='', Tier1Name='', Tier2Name='Trade & Co'"));
    auto till = std::make_unique<Sales>(nullptr, "sales");
    setMainWidget(till.get());
    till->ViewReportsGroupPrice_ListAction->trigger();
    // Nothing goes through the prompt, so no answer is queued; the viewer is looked at directly
    // after the slot has returned.
    QCOMPARE(prompt->shown().size(), 0);
    Reporter* viewer = till->reporter;
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->textLabel1->text(), QStringLiteral("Price List"));
    QCOMPARE(viewer->list->columnCount(), 3);
    QCOMPARE(viewer->list->headerItem()->text(1), QStringLiteral("Base"));
    QCOMPARE(viewer->list->headerItem()->text(2), QStringLiteral("Trade & Co"));
    const QList<HkListItem*> shown = viewer->shownRows();
    // Three departments, three items and two compositions; the item of the unknown department is
    // not among them.
    QCOMPARE(shown.size(), 8);
    QCOMPARE(shown.at(3)->text(0), QStringLiteral("BREAD PACK"));
    // The last column must hold tier 2 prices even though tier 1 has no column: 15.70 for the
    // pack, where tier 1 would give 17.60.
    QCOMPARE(shown.at(3)->text(2), QStringLiteral("15.70"));
    QCOMPARE(shown.at(6)->text(0), QStringLiteral("JOE'S PIE"));
    QCOMPARE(shown.at(6)->text(2), QStringLiteral("10.10"));
    // The slot left the viewer open, so the test closes it before the window goes away.
    viewer->closePage();
}

// Without the Reports right nothing is shown; a failing statement is, and
// the list goes nowhere.
void PriceListTest::refusedOrFailing()
{
    auto till = std::make_unique<Sales>(nullptr, "sales");
    setMainWidget(till.get());
    sql(QStringLiteral("UPDATE Personel SET Reports='N' WHERE Name='Admin'"));
    till->ViewReportsGroupPrice_ListAction->trigger();
    QCOMPARE(prompt->shown().size(), 0);
    QVERIFY(!till->reporter->isVisible());

    sql(QStringLiteral("UPDATE Personel SET Reports='Y' WHERE Name='Admin'"));
    // No composition has been added in this test, so it is the missing table alone that has to
    // fail the report.
    sql(QStringLiteral("DROP TABLE CompositionContents"));
    prompt->answerMessage(0);
    LogCapture log;
    till->ViewReportsGroupPrice_ListAction->trigger();
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
    QVERIFY2(log.holds(QStringLiteral("CompositionContents")), qPrintable(log.text()));
    QVERIFY(!till->reporter->isVisible());
}

// Supplies the main function that runs the private slots as tests. The moc output is included
// below it because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(PriceListTest)
#include "tst_pricelist.moc"
