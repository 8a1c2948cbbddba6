/*
 * Fills a shop database with hand-picked sales lines, postings and clients, then compares what
 * three reports make of them with rows written out in full. Two paths lead to a report: the static
 * read() calls take a SixMonths window and fill a list that cells() flattens to text, while
 * runInTill() triggers the till's menu action and collects title and rows from the viewer. Sales
 * lines and postings are stored apart and meet through the invoice number, so a sales test that
 * expects figures has to call post() or postedOrNot() before it reads. The database and login are
 * set up again by init() for each test row.
 */
#include "DateDialog.h"
#include "Db.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "InventoryPerformanceReport.h"
#include "MainWidget.h"
#include "NewClientsReport.h"
#include "Reporter.h"
#include "Sales.h"
#include "SixMonths.h"
#include "SpPerformanceReport.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QTest>

#include <memory>

// The six-month reports and the sales-person performance report on each
// engine: the month window, the figures the statements gather, and the
// till's slots around the viewer.
class SixMonthReportsTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and once per row where a
    // _data() function supplies rows.
    void init();
    void cleanup();

    void window_data();
    void window();
    void inventoryPerformance();
    void inventoryCountsPostedSales_data();
    void inventoryCountsPostedSales();
    void inventoryInTheTill();
    void newClients();
    void spPerformance();
    void spPerformanceRounding();
    void spCountsPostedSales_data();
    void spCountsPostedSales();
    void spProbesTheJournals();

private:
    // A failed check inside this helper returns from the helper alone: the failure is recorded,
    // but the calling test runs on.
    static void exec(const QString& sql, const QVariantList& values = {});
    // A line of the live table (archived = false) or of the archive.
    void line(bool archived, const QString& when, const QString& description, double quantity,
              const QString& sp = QStringLiteral("JB"),
              const QString& category = QStringLiteral("Inventory"), int invoice = 1);
    // The invoice's posting, live or archived.
    static void post(int invoice, const QString& code = QStringLiteral("I"), bool archived = false);
    // Invoice 5's line of 2.125 cakes with its posting under code (none when
    // empty), and a line of invoice 6 whose number a receipt posts.
    void postedOrNot(const QString& code, bool postingArchived, bool linesArchived);
    // The caller owns the window and has to keep it alive for as long as its actions are
    // triggered.
    std::unique_ptr<Sales> openTill();
    // Runs a report entry: the picker is left at `until`, the viewer's
    // title and rows ("cell|cell #visual") are kept.
    QStringList runInTill(QAction* entry, const QDate& until, QString* title);
    static QStringList cells(const QList<Items>& rows);

    // The MyNumber the next archived line gets; it counts up within a test and starts again at 1
    // in init().
    int archiveNumber = 1;
};

void SixMonthReportsTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility();
    setLogin(QStringLiteral("Admin"));
    archiveNumber = 1;
}

void SixMonthReportsTest::cleanup()
{
    // A report that shows a wait cursor has to take it back on each way out, after a failed
    // statement too; one left over fails the test here.
    QVERIFY(!QApplication::overrideCursor());
    closeShop();
}

void SixMonthReportsTest::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = Db::exec(sql, values);
    QVERIFY2(q.lastError().type() == QSqlError::NoError, qPrintable(Db::errorText(q)));
}

void SixMonthReportsTest::line(bool archived, const QString& when, const QString& description,
                               double quantity, const QString& sp, const QString& category,
                               int invoice)
{
    // The archive insert supplies MyNumber itself, from the counter, so no two archived lines of a
    // test share one. The live insert names no such column. Apart from that both tables get the
    // same values, which lets a test move a line between them by the flag alone.
    if (archived)
        exec(QStringLiteral("INSERT INTO InvoiceItemArchive (MyNumber, InvoiceNumber, MyDate, SP, "
                            "Quantity, Category, Description) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {archiveNumber++, invoice, when, sp, quantity, category, description});
    else
        exec(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, SP, Quantity, "
                            "Category, Description) VALUES (?, ?, ?, ?, ?, ?)"),
             {invoice, when, sp, quantity, category, description});
}

void SixMonthReportsTest::post(int invoice, const QString& code, bool archived)
{
    // The posting's code goes into Description and the invoice number into MyNumber, the value
    // that ties it to the lines. A table name cannot be a bound value, so it is put into the text
    // with arg(), while the code and number are bound.
    exec(QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyNumber) VALUES (1, ?, ?)")
             .arg(archived ? QLatin1String("JournalArchive") : QLatin1String("Journal")),
         {code, invoice});
}

void SixMonthReportsTest::postedOrNot(const QString& code, bool postingArchived, bool linesArchived)
{
    if (!code.isEmpty())
        post(5, code, postingArchived);
    // 2.125 needs three decimals and is exact in binary, so the expected text depends on neither
    // rounding nor a sum's error.
    line(linesArchived, "2024-03-10 10:00:00", "CAKE", 2.125, QStringLiteral("JB"),
         QStringLiteral("Inventory"), 5);
    // Invoice 6 has a posting, but not one of a sale. A report that looked for the number alone
    // would add its 1 to March and show 3.125 in place of 2.125, or 1 where the cell should be
    // empty.
    post(6, QStringLiteral("R"));
    line(linesArchived, "2024-03-11 10:00:00", "CAKE", 1, QStringLiteral("JB"),
         QStringLiteral("Inventory"), 6);
}

QStringList SixMonthReportsTest::cells(const QList<Items>& rows)
{
    QStringList out;
    for (const Items& r : rows) {
        QStringList c;
        // Column 0 is the description and 1 to 6 are the months, oldest first. An empty cell keeps
        // its separator, so a listed item without sales reads "CHIPS||||||" and a figure's place
        // in the text tells its month.
        for (int i = 0; i <= 6; ++i)
            c << r.col(i);
        out << c.join(QLatin1Char('|'));
    }
    return out;
}

std::unique_ptr<Sales> SixMonthReportsTest::openTill()
{
    auto till = std::make_unique<Sales>(nullptr, "sales");
    setMainWidget(till.get());
    till->reporter->debugCopyPath = store->folder() + QStringLiteral("/helmark.xml");
    return till;
}

QStringList SixMonthReportsTest::runInTill(QAction* entry, const QDate& until, QString* title)
{
    // Both answers are queued before the action is triggered and are used in the order the dialogs
    // open: first the month picker, then the viewer. The casts rely on that order.
    prompt->answerDialog([until](QDialog& d) {
        auto& picker = static_cast<DateDialog&>(d);
        // qFail() records the failure without leaving the lambda, so the date is still set and the
        // dialog still gets its answer instead of blocking the run.
        if (picker.windowTitle() != QLatin1String("Report Until") || !picker.dateEdit1->isHidden())
            QTest::qFail("not the month picker", __FILE__, __LINE__);
        picker.dateEdit1->setDate(until);
        return 0; // closed: the month shown counts
    });
    // The second answer writes to rows and title by reference, so it has to run before this
    // function returns. If no viewer opens, rows stays empty and the caller's comparison fails.
    QStringList rows;
    prompt->answerDialog([&](QDialog& d) {
        auto& viewer = static_cast<Reporter&>(d);
        *title = viewer.textLabel1->text();
        QStringList heads;
        for (int i = 0; i < viewer.list->columnCount(); ++i)
            heads << viewer.list->headerItem()->text(i);
        // The headings are the first entry, so one comparison covers the month columns and the
        // data.
        rows << heads.join(QLatin1Char('|'));
        for (const HkListItem* row : viewer.shownRows()) {
            QStringList c;
            for (int i = 0; i < viewer.list->columnCount(); ++i)
                c << row->text(i);
            rows << c.join(QLatin1Char('|')) + QStringLiteral(" #%1").arg(row->getAltVisual());
        }
        viewer.closePage();
        return viewer.result();
    });
    // The report runs inside this call, with both dialogs answered by the time it comes back.
    entry->trigger();
    return rows;
}

// The chosen days fall at the start, middle and end of a month, since the day must not matter. For
// 2024-01-15 the window reaches back to 2023-08 and ends at 2024-02-01, the first day that no
// longer belongs to it; December moves that end into the next year.
void SixMonthReportsTest::window_data()
{
    QTest::addColumn<QDate>("chosen");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QDate>("end");
    QTest::newRow("march") << QDate(2024, 3, 31) << QStringList{"2023-10", "2023-11", "2023-12",
                                                                "2024-01", "2024-02", "2024-03"}
                           << QDate(2024, 4, 1);
    QTest::newRow("june") << QDate(2024, 6, 1) << QStringList{"2024-01", "2024-02", "2024-03",
                                                              "2024-04", "2024-05", "2024-06"}
                          << QDate(2024, 7, 1);
    QTest::newRow("january") << QDate(2024, 1, 15) << QStringList{"2023-08", "2023-09", "2023-10",
                                                                  "2023-11", "2023-12", "2024-01"}
                             << QDate(2024, 2, 1);
    QTest::newRow("december") << QDate(2024, 12, 31) << QStringList{"2024-07", "2024-08", "2024-09",
                                                                    "2024-10", "2024-11", "2024-12"}
                              << QDate(2025, 1, 1);
}

void SixMonthReportsTest::window()
{
    QFETCH(QDate, chosen);
    QFETCH(QStringList, headings);
    QFETCH(QDate, end);
    const SixMonths w(chosen);
    QCOMPARE(w.headings(), headings);
    QCOMPARE(w.end(), end);
}

// Live and archived lines of a month add up; the window's last second
// counts, the next month's midnight does not; a description listed twice
// fills its first row; other spellings, categories and unlisted
// descriptions count nowhere.
void SixMonthReportsTest::inventoryPerformance()
{
    // The items go in out of alphabetical order, and the expected rows are sorted by description:
    // CHIPS twice, COLA, TEA.
    const QString item = QStringLiteral("INSERT INTO Inventory (Code, Description) VALUES (?, ?)");
    exec(item, {"1", "COLA"});
    exec(item, {"2", "CHIPS"});
    exec(item, {"3", "CHIPS"});
    // Listed as Tea but expected as TEA: the listed description is put in capitals, then compared
    // with the line's own spelling. The line "TEA" therefore counts, while the line "cola" further
    // down does not.
    exec(item, {"4", "Tea"});
    // Lines belong to invoice 1 unless told otherwise, so this one live posting makes the live and
    // the archived lines below count as sold.
    post(1);
    line(false, "2024-03-31 23:59:59", "COLA", 2);
    line(true, "2024-03-05 10:00:00", "COLA", 1.5);
    line(false, "2024-04-01 00:00:00", "COLA", 100);
    // One second before the window opens; the next line falls on its first instant. October is
    // thus 0.1 archived plus 0.2 live, shown as 0.300, and March is 2 plus 1.5, shown as 3.500,
    // with the 100 of April left out.
    line(true, "2023-09-30 23:59:59", "COLA", 7);
    line(true, "2023-10-01 00:00:00", "COLA", 0.1);
    line(false, "2023-10-20 12:00:00", "COLA", 0.2);
    line(false, "2024-01-10 12:00:00", "cola", 9);
    line(false, "2024-02-10 12:00:00", "COLA", 5, "JB", "Notes");
    line(true, "2023-12-10 09:00:00", "CHIPS", 4);
    // A negative quantity lowers the month's sum: 4 and -1 give CHIPS 3 in December, on the first
    // of its two rows only, so the item is not counted twice.
    line(true, "2023-12-11 09:00:00", "CHIPS", -1);
    line(false, "2024-02-10 12:00:00", "FANTA", 3);
    line(true, "2024-02-10 12:00:00", "TEA", 6);

    const SixMonths w(QDate(2024, 3, 15));
    QList<Items> rows;
    QSqlQuery q = InventoryPerformanceReport::read(&rows, QStringLiteral("Inventory"), true, w);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    QCOMPARE(cells(rows),
             (QStringList{"CHIPS|||3|||", "CHIPS||||||", "COLA|0.300|||||3.500", "TEA|||||6|"}));

    // The markup is built from rows already read, without another query; col1 is the oldest month
    // and col6 the newest.
    const QString text = InventoryPerformanceReport::markup(rows, QStringLiteral("Inventory"), w);
    QVERIFY(text.contains(QLatin1String("title=\"Inventory Report\"")));
    QVERIFY(text.contains(QLatin1String("col1=\"2023-10\"")));
    QVERIFY(text.contains(QLatin1String("col6align=\"right\"")));
    QVERIFY(text.contains(QLatin1String("chart=\"enabled\"")));
    QVERIFY(!text.contains(QLatin1String("visual")));

    // Counting in place of summing.
    rows.clear();
    InventoryPerformanceReport::read(&rows, QStringLiteral("Inventory"), false, w);
    // Index 2 is COLA in the sorted list. October and March each have two lines that count, so
    // both cells read 2 whatever the quantities were.
    QCOMPARE(cells(rows).at(2), QStringLiteral("COLA|2|||||2"));
}

// These rows also serve the sales-person test, so a change here has to hold for both reports.
void SixMonthReportsTest::inventoryCountsPostedSales_data()
{
    QTest::addColumn<QString>("code"); // the invoice's posting; empty for none
    QTest::addColumn<bool>("archived");
    QTest::addColumn<QString>("shown"); // March
    QTest::newRow("sale") << "I" << false << "2.125";
    QTest::newRow("archived sale") << "I" << true << "2.125";
    QTest::newRow("quote") << "Q" << false << "";
    QTest::newRow("voided invoice") << "VI" << false << "";
    QTest::newRow("voided, archived") << "VI" << true << "";
    QTest::newRow("refund") << "RF" << false << "";
    QTest::newRow("not issued") << "" << false << "";
}

// A line counts as sold when its invoice is posted as a sale and was not
// voided, its line and its posting live or archived.
void SixMonthReportsTest::inventoryCountsPostedSales()
{
    QFETCH(QString, code);
    QFETCH(bool, archived);
    QFETCH(QString, shown);
    exec(QStringLiteral("INSERT INTO Inventory (Code, Description) VALUES ('1', 'CAKE')"));
    // The flag moves the line and its posting together, so the archived rows find nothing in
    // either live table.
    postedOrNot(code, archived, archived);
    QList<Items> rows;
    QSqlQuery q = InventoryPerformanceReport::read(&rows, QStringLiteral("Inventory"), true,
                                                   SixMonths(QDate(2024, 3, 1)));
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    // March is the last of the six months, so the expected text follows the sixth separator. A
    // listed item keeps its row even when nothing was sold.
    QCOMPARE(cells(rows), QStringList{QStringLiteral("CAKE||||||") + shown});
}

// From the menu, as Admin: logged, the seven columns in the viewer; a
// failing statement shows its error and no viewer.
void SixMonthReportsTest::inventoryInTheTill()
{
    exec(QStringLiteral("INSERT INTO Inventory (Code, Description) VALUES ('1', 'COLA')"));
    post(1, QStringLiteral("I"), true);
    line(true, "2023-11-05 10:00:00", "COLA", 12);
    setActionLog(true);
    auto till = openTill();
    QString title;
    const QStringList shown =
        runInTill(till->viewReportsInventoryAction, QDate(2024, 3, 2), &title);
    QCOMPARE(title, QStringLiteral("Inventory Report"));
    QCOMPARE(shown, (QStringList{"Description|2023-10|2023-11|2023-12|2024-01|2024-02|2024-03",
                                 "COLA||12|||| #0"}));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT Info FROM Actions WHERE Action=?"),
                        {QStringLiteral("INVENTORY PERFORMANCE")})
                 .toString(),
             QStringLiteral("REPORT"));

    // Dropping the table makes the report's statement fail on any engine. It has to come after the
    // successful run above, which reads its 12 from that table.
    exec(QStringLiteral("DROP TABLE InvoiceItemArchive"));
    // The picker is closed on the month it opens with, as the date plays no part here; the message
    // answered next is the error, whose text names the dropped table.
    prompt->answerDialog([](QDialog&) { return 0; });
    prompt->answerMessage(0);
    till->viewReportsInventoryAction->trigger();
    QVERIFY(prompt->lastText().contains(QLatin1String("InvoiceItemArchive")));
    QVERIFY(!till->reporter->isVisible());
}

// One row of monthly counts, 0 for an empty month; bare dates at both ends
// of the window.
void SixMonthReportsTest::newClients()
{
    // Clients already in the shop are moved far before the window, so only those inserted below
    // can be counted.
    exec(QStringLiteral("UPDATE Clients SET Created='2000-01-01'"));
    const QString client =
        QStringLiteral("INSERT INTO Clients (AccountNumber, Name, Created) VALUES (?, ?, ?)");
    // A falls the day before the window and F the day after it. B gives October 1, C and D give
    // November 2, and E, on the last day, gives March 1.
    exec(client, {2, "A", "2023-09-30"});
    exec(client, {3, "B", "2023-10-01"});
    exec(client, {4, "C", "2023-11-15"});
    exec(client, {5, "D", "2023-11-30"});
    exec(client, {6, "E", "2024-03-31"});
    exec(client, {7, "F", "2024-04-01"});
    auto till = openTill();
    QString title;
    const QStringList shown =
        runInTill(till->viewReportsNewClientsAction, QDate(2024, 3, 1), &title);
    QCOMPARE(title, QStringLiteral("New Clients Report"));
    QCOMPARE(shown, (QStringList{"Description|2023-10|2023-11|2023-12|2024-01|2024-02|2024-03",
                                 "New Clients|1|2|0|0|0|1 #0"}));
}

// Archived lines only, per description and sales person, in that order;
// one description's rows share a shade and the next one flips it.
void SixMonthReportsTest::spPerformance()
{
    post(1, QStringLiteral("I"), true);
    line(true, "2024-01-02 10:00:00", "COLA", 3, "zz");
    line(true, "2024-01-03 10:00:00", "COLA", 2.5, "JB");
    // Spelling is folded here, unlike in the inventory report: this "cola" lands in the October
    // cell of COLA [JB], beside the 2.500 of January, and the sales person "zz" is shown as ZZ.
    line(true, "2023-10-01 00:00:00", "cola", 1, "JB");
    line(true, "2024-02-03 10:00:00", "COLA", 1, "AB");
    line(true, "2023-12-03 10:00:00", "CHIPS", 4, "AB");
    line(true, "2024-03-31 23:59:59", "WATER", 6, "JB");
    // The lines from here to TEA must leave no row: one is past the window, two are in the
    // categories Notes and Remarks, and the last is still in the live table.
    line(true, "2024-04-01 00:00:00", "BREAD", 1, "JB");
    line(true, "2024-02-01 10:00:00", "SOUP", 1, "JB", "Notes");
    line(true, "2024-02-01 10:00:00", "SOUP", 1, "JB", "Remarks");
    line(false, "2024-02-01 10:00:00", "TEA", 1, "JB");
    setActionLog(true);
    auto till = openTill();
    QString title;
    const QStringList shown =
        runInTill(till->ViewReportsGroupSP_PerformanceAction, QDate(2024, 3, 9), &title);
    QCOMPARE(title, QStringLiteral("Sales Personel Performance Report"));
    // Whole quantities show two decimals and broken ones three, as in 4.00 and 2.500. The number
    // after # is the shade: CHIPS 0, the three COLA rows 1, WATER 0 again.
    QCOMPARE(shown, (QStringList{
                        "Description [S/P]|2023-10|2023-11|2023-12|2024-01|2024-02|2024-03",
                        "CHIPS [AB]|||4.00||| #0",
                        "COLA [AB]|||||1.00| #1",
                        "COLA [JB]|1.00|||2.500|| #1",
                        "COLA [ZZ]||||3.00|| #1",
                        "WATER [JB]||||||6.00 #0",
                    }));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action=?"),
                        {QStringLiteral("SALES PERSONEL PERFORMANCE")})
                 .toInt(),
             1);
}

// Quantities are not money: a rounding unit of 100 keeps the decimals.
void SixMonthReportsTest::spPerformanceRounding()
{
    post(1);
    line(true, "2024-03-02 10:00:00", "COLA", 2.5, "JB");
    exec(QStringLiteral("UPDATE SysInfo SET Rounding=100"));
    // The utility object is made anew after the change so that it works with the new unit. The
    // check below proves this: 2.5 comes out as 2. Without it, the report's 2.500 would say
    // nothing about rounding.
    newUtility();
    QCOMPARE(utils->numStr(2.5, 2, true), QStringLiteral("2"));
    QList<Items> rows;
    SpPerformanceReport::read(&rows, SixMonths(QDate(2024, 3, 1)));
    QCOMPARE(cells(rows), QStringList{QStringLiteral("COLA [JB]||||||2.500")});
}

void SixMonthReportsTest::spCountsPostedSales_data()
{
    inventoryCountsPostedSales_data();
}

// An archived line counts as sold when its invoice is posted as a sale and
// was not voided, the posting live or archived.
void SixMonthReportsTest::spCountsPostedSales()
{
    QFETCH(QString, code);
    QFETCH(bool, archived);
    QFETCH(QString, shown);
    // The lines are archived in each row, because this report reads no live ones; only the posting
    // moves between the journals.
    postedOrNot(code, archived, true);
    QList<Items> rows;
    QSqlQuery q = SpPerformanceReport::read(&rows, SixMonths(QDate(2024, 3, 1)));
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    // This report has rows only for what was sold, so an invoice that does not count leaves an
    // empty list, not a row of empty cells.
    QCOMPARE(cells(rows), shown.isEmpty() ? QStringList()
                                          : QStringList{QStringLiteral("CAKE [JB]||||||") + shown});
}

// PostgreSQL: the journals are probed by each line's number, never read
// whole into a hash (which grows with the shop's history), and the session
// compiles nothing to machine code (its cost estimate would ask for it).
void SixMonthReportsTest::spProbesTheJournals()
{
    if (Db::engine() != Db::Engine::Postgres)
        QSKIP("PostgreSQL's plans");
    {
        // A connection as the till opens it.
        QSqlDatabase till =
            QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("till"));
        QVERIFY(Db::open(till));
        QCOMPARE(Db::scalar(QStringLiteral("SHOW jit"), {}, till).toString(),
                 QStringLiteral("off"));
    }
    // Qt wants no QSqlDatabase object of a connection left when it is removed, which is why the
    // one above lives in a block of its own.
    QSqlDatabase::removeDatabase(QStringLiteral("till"));
    postedOrNot(QStringLiteral("I"), true, true);
    QList<Db::Logged> log;
    // The log is a local list, so logging is switched off again right after the read, before the
    // EXPLAIN adds a statement of its own.
    Db::setStatementLog(&log);
    QList<Items> rows;
    const QSqlQuery q = SpPerformanceReport::read(&rows, SixMonths(QDate(2024, 3, 1)));
    Db::setStatementLog(nullptr);
    QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
    QCOMPARE(log.size(), 1);
    // EXPLAIN takes no bound values: the dates go in as literals.
    QString sql = log.first().sql;
    // Each pass replaces the first question mark left, so the values go in by order of binding.
    // This holds as long as no value contains a question mark itself, which dates do not.
    for (const QVariant& v : std::as_const(log.first().values))
        sql.replace(sql.indexOf(QLatin1Char('?')), 1,
                    QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
    QSqlQuery plan = Db::exec(QStringLiteral("EXPLAIN ") + sql);
    QStringList lines;
    while (plan.next())
        lines << plan.value(0).toString();
    // An empty plan would pass the next check without proving anything. PostgreSQL writes "hashed
    // SubPlan" where it loads a subquery's whole result into a hash table.
    QVERIFY2(!lines.isEmpty(), qPrintable(Db::errorText(plan)));
    QVERIFY2(!lines.join(QLatin1Char('\n')).contains(QLatin1String("hashed SubPlan")),
             qPrintable(lines.join(QLatin1Char('\n'))));
}

// The reports need widgets, so the generated main() creates a QApplication. The class is declared
// in a source file, hence the moc include below.
QTEST_MAIN(SixMonthReportsTest)
#include "tst_sixmonthreports.moc"
