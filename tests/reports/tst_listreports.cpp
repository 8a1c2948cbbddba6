/*
 * Checks the action log and open invoices reports at two levels. The text tests fill the tables,
 * call a report's read and markup directly and compare the markup. The till tests trigger the menu
 * actions of a Sales window and look at the rows in its viewer, the messages and the entries left
 * in the log. Answers to dialogs and messages are queued on the prompt before an action is
 * triggered, since the action runs them before it returns. Rights are switched by updating the
 * Admin row, the user that init logs in.
 */
#include "ActionsReport.h"
#include "Config.h"
#include "DbFailure.h"
#include "DocMarkup.h"
#include "Db.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "LogCapture.h"
#include "MainWidget.h"
#include "OpenInvoicesReport.h"
#include "ReportMarkup.h"
#include "Reporter.h"
#include "Sales.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QStatusBar>
#include <QTest>

#include <memory>

// The action log and open invoices reports on each engine: the texts their
// builders write, and the till's slots around the viewer.
class ListReportsTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void actionsText();
    void dateTimeCells_data();
    void dateTimeCells();
    void markupGoesOnAfterFinish();
    void openInvoicesText();
    void actionsInTheTill_data();
    void actionsInTheTill();
    void actionsRefusedOrFailing();
    void openInvoicesInTheTill();
    void reportsRightGuardsTheMenu();

private:
    static void exec(const QString& sql, const QVariantList& values = {});
    void fillLog();
    void fillInvoices();
    std::unique_ptr<Sales> openTill();
    // The rows the viewer shows, as "cell|cell" with the row's code.
    static QStringList rowsOf(const Reporter& viewer);
};

void ListReportsTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility();
    setLogin(QStringLiteral("Admin"));
}

void ListReportsTest::cleanup()
{
    // A report that sets a wait cursor must take it back on each way out; checking here covers the
    // refused and failing runs as well as the good ones.
    QVERIFY(!QApplication::overrideCursor());
    closeShop();
}

void ListReportsTest::exec(const QString& sql, const QVariantList& values)
{
    // Values are bound, not pasted into the statement, so texts with quotes and angle brackets
    // arrive unchanged. A failing statement marks the test as failed with the database's error
    // text, but only this helper is left early.
    QSqlQuery q = Db::exec(sql, values);
    QVERIFY2(q.lastError().type() == QSqlError::NoError, qPrintable(Db::errorText(q)));
}

// Four entries of two tills, oldest first; the texts need escaping.
void ListReportsTest::fillLog()
{
    const QString insert = QStringLiteral(
        "INSERT INTO Actions (MyDate, Who, Action, Info, Status) VALUES (?, ?, ?, ?, ?)");
    exec(insert, {"2016-03-05 14:07:09", "HOST TILL1", "START UP", "", "3"});
    exec(insert, {"2016-03-05 14:08:00", "JO", "LOGIN", "TRIED LOGIN", "2"});
    // Carries an earlier date than the two entries before it, so the order of entry and the order
    // of dates differ. The report sorts by id descending and lists this one second; sorted by date
    // it would come last.
    exec(insert, {"2016-03-04 09:00:00", "HOST TILL2", "EDIT INVOICE", "A & B <PTY> \"12\"", "0"});
    exec(insert, {"2016-03-06 18:30:05", "JO", "LOGOUT", "", "1"});
}

// Client 2 has two pending invoices with lines, one without lines and a
// completed one; the cash client one pending invoice.
void ListReportsTest::fillInvoices()
{
    // The name holds an ampersand and angle brackets, so it reads differently as raw row text and
    // as escaped markup.
    exec(QStringLiteral(
             "INSERT INTO Clients (AccountNumber, Name, Created) VALUES (2, ?, '2016-01-01')"),
         {"J&J <Ltd>"});
    const QString invoice = QStringLiteral(
        "INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status) VALUES (?, ?, ?, ?)");
    exec(invoice, {10, "2016-03-05 14:07:09", 2, "P"});
    exec(invoice, {11, "2016-03-06 08:00:00", 2, "P"});
    exec(invoice, {12, "2016-03-06 09:00:00", 2, "P"});
    exec(invoice, {13, "2016-03-06 10:00:00", 2, "C"});
    exec(invoice, {14, "2016-03-07 11:15:00", 1, "P"});
    const QString line =
        QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Price) VALUES (?, ?)");
    // Invoice 10 adds up to 5.00 + 7.50 = 12.50. Invoice 12 gets no line here, which is what keeps
    // it out of the report.
    exec(line, {10, 5.00});
    exec(line, {10, 7.50});
    exec(line, {11, 1.25});
    exec(line, {13, 3.00});
    // These two cancel out to 0.00, yet invoice 14 must still be listed: having lines decides
    // whether an invoice shows, not its sum.
    exec(line, {14, -2.00});
    exec(line, {14, 2.00});
}

void ListReportsTest::actionsText()
{
    fillLog();
    QList<ActionsReport::Row> rows;
    // The rows come back through the pointer and the finished query is returned for its error
    // state, so the error has to be checked before the rows mean anything.
    QSqlQuery q = ActionsReport::read(&rows);
    QCOMPARE(q.lastError().type(), QSqlError::NoError);
    // The whole text is compared, so attribute order, indentation and the space before the title
    // count too. The Status of an entry comes out as its visual, the day has no leading zero, and
    // two spaces stand between date and time.
    QCOMPARE(ActionsReport::markup(rows),
             QStringLiteral(
                 "<helmark>\n  <head\n    type=\"report\"\n    title=\" Actions Report\"\n"
                 "    columns=\"4\"\n    col0=\"Date\"\n    col1=\"Who\"\n    col2=\"Action\"\n"
                 "    col3=\"Details\"\n    chart=\"false\"\n    sorting=\"false\"\n  />\n"
                 "  <item\n    col0=\"6 Mar 16  18:30:05\"\n    col1=\"JO\"\n    col2=\"LOGOUT\"\n"
                 "    col3=\"\"\n    visual=\"1\"\n  />\n"
                 "  <item\n    col0=\"4 Mar 16  09:00:00\"\n    col1=\"HOST TILL2\"\n"
                 "    col2=\"EDIT INVOICE\"\n    col3=\"A &amp; B &lt;PTY&gt; &quot;12&quot;\"\n"
                 "    visual=\"0\"\n  />\n"
                 "  <item\n    col0=\"5 Mar 16  14:08:00\"\n    col1=\"JO\"\n    col2=\"LOGIN\"\n"
                 "    col3=\"TRIED LOGIN\"\n    visual=\"2\"\n  />\n"
                 "  <item\n    col0=\"5 Mar 16  14:07:09\"\n    col1=\"HOST TILL1\"\n"
                 "    col2=\"START UP\"\n    col3=\"\"\n    visual=\"3\"\n  />\n</helmark>"));
}

// The list's cell formatter keeps a day's text: every cell reads as the
// single formatter writes it, in locales with other names and digits.
void ListReportsTest::dateTimeCells_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("English") << QStringLiteral("en_GB");
    QTest::newRow("German") << QStringLiteral("de_DE");
    QTest::newRow("Arabic digits") << QStringLiteral("ar_EG");
}

void ListReportsTest::dateTimeCells()
{
    QFETCH(QString, locale);
    // A default-built QLocale copies the current default, which is kept here to be put back at the
    // end.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    // Built after the locale is switched, so it works in the row's locale whether it looks the
    // locale up when made or when called. The one object serves all rows, since a kept day text
    // can only go stale between calls.
    ReportMarkup::DateTimes cells;
    // The order matters: two times on one day, then other days, then the first day again, where a
    // text kept from 31 December 2015 would be wrong. Midnight checks the zeros, and the last
    // value is an invalid date and time.
    const QList<QDateTime> rows{
        QDateTime(QDate(2016, 3, 6), QTime(18, 30, 5), Qt::UTC),
        QDateTime(QDate(2016, 3, 6), QTime(0, 0, 0), Qt::UTC),
        QDateTime(QDate(2016, 3, 5), QTime(23, 59, 59), Qt::UTC),
        QDateTime(QDate(2015, 12, 31), QTime(9, 7, 1), Qt::UTC),
        QDateTime(QDate(2016, 3, 6), QTime(12, 0, 0), Qt::UTC),
        QDateTime(),
    };
    for (const QDateTime& when : rows)
        QCOMPARE(cells(when), ReportMarkup::dateTime(when));
    // The default locale belongs to the whole process, and later tests compare English month names
    // such as "Mar".
    QLocale::setDefault(before);
}

// A finished text can take more elements: the next finish closes it again.
void ListReportsTest::markupGoesOnAfterFinish()
{
    DocMarkup doc;
    doc.begin("head");
    doc.end();
    const QString first = doc.finish();
    QCOMPARE(first, QStringLiteral("<helmark>\n  <head\n  />\n</helmark>"));
    doc.begin("item");
    doc.attr("a", QStringLiteral("1"));
    doc.end();
    // Compared a second time after more elements were added: the text handed out earlier must not
    // change along with the document.
    QCOMPARE(first, QStringLiteral("<helmark>\n  <head\n  />\n</helmark>"));
    QCOMPARE(doc.finish(), QStringLiteral("<helmark>\n  <head\n  />\n  <item\n    a=\"1\"\n  "
                                          "/>\n</helmark>"));
    // Finishing twice in a row must not add a second closing tag.
    QCOMPARE(doc.finish(), doc.finish());
}

void ListReportsTest::openInvoicesText()
{
    fillInvoices();
    QList<OpenInvoicesReport::Row> rows;
    QSqlQuery q = OpenInvoicesReport::read(&rows);
    QCOMPARE(q.lastError().type(), QSqlError::NoError);
    const QString text = OpenInvoicesReport::markup(rows);
    QVERIFY2(
        text.startsWith(QStringLiteral(
            "<helmark>\n  <head\n    type=\"report\"\n    title=\" Open Invoices\"\n    "
            "columns=\"3\"\n"
            "    col0=\"Date\"\n    col1=\"Client\"\n    col2=\"Amount\"\n    chart=\"false\"\n"
            "    sorting=\"false\"\n  />\n")),
        qPrintable(text));
    // The open invoices text has no export attribute at all; in the till this goes with the
    // disabled buttons of the viewer.
    QVERIFY(!text.contains(QLatin1String("export")));
    QStringList items;
    // Rows keep the client's name raw; the escaping is done by markup, as the next check on the
    // text shows.
    for (const OpenInvoicesReport::Row& r : rows)
        items << r.when.toString(Qt::ISODate) + QLatin1Char('|') + r.client;
    QCOMPARE(items, (QStringList{"2016-03-05T14:07:09|J&J <Ltd>", "2016-03-06T08:00:00|J&J <Ltd>",
                                 "2016-03-07T11:15:00|CASH"}));
    QVERIFY(text.contains(
        QStringLiteral("    col0=\"5 Mar 16  14:07:09\"\n    col1=\"J&amp;J &lt;Ltd&gt;\"\n"
                       "    col2=\"12.50\"\n    visual=\"0\"\n")));
    QVERIFY(text.contains(QStringLiteral("    col2=\"1.25\"\n")));
    QVERIFY(text.contains(QStringLiteral("    col2=\"0.00\"\n")));
    QVERIFY(text.endsWith(QStringLiteral("  />\n</helmark>")));
}

// The caller owns the window, and it is destroyed when the test function ends, before cleanup
// closes the shop.
std::unique_ptr<Sales> ListReportsTest::openTill()
{
    auto till = std::make_unique<Sales>(nullptr, "sales");
    setMainWidget(till.get());
    // Points the viewer's debug copy into the test's own store folder. It is set before a report
    // runs, so no copy goes to the default place.
    till->reporter->debugCopyPath = store->folder() + QStringLiteral("/helmark.xml");
    return till;
}

QStringList ListReportsTest::rowsOf(const Reporter& viewer)
{
    QStringList rows;
    for (const HkListItem* row : viewer.shownRows()) {
        QStringList cells;
        // Walks the column count and not the filled cells, so an empty cell keeps its place: a
        // logout without details reads "JO|LOGOUT| #1".
        for (int i = 0; i < viewer.list->columnCount(); ++i)
            cells << row->text(i);
        rows << cells.join(QLatin1Char('|')) + QStringLiteral(" #%1").arg(row->getAltVisual());
    }
    return rows;
}

void ListReportsTest::actionsInTheTill_data()
{
    // The number is an index into the buttons of the question, "&Yes" being 0 and "&No" 1.
    QTest::addColumn<int>("answer"); // to the clearing question
    QTest::addColumn<bool>("cleared");
    QTest::newRow("yes clears") << 0 << true;
    QTest::newRow("no keeps") << 1 << false;
}

// Admin runs "&Actions": newest first in the viewer, then the question;
// only "&Yes" clears every till's entries, and the clearing is logged.
void ListReportsTest::actionsInTheTill()
{
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    fillLog();
    auto till = openTill();
    // Logging is on during the run, so the four entries left after "&No" also show that viewing
    // the log adds no entry of its own.
    setActionLog(true);
    QStringList shown;
    QString title;
    // The title and rows are copied inside the answer, while the page is open; closePage then ends
    // the dialog, and its result goes back to the slot.
    prompt->answerDialog([&](QDialog& d) {
        auto& viewer = static_cast<Reporter&>(d);
        title = viewer.textLabel1->text();
        shown = rowsOf(viewer);
        viewer.closePage();
        return viewer.result();
    });
    // Queued second, because the question comes after the viewer has been closed.
    prompt->answerMessage(answer);
    till->ViewReportsGroupActionsAction->trigger();

    QCOMPARE(title, QStringLiteral(" Actions Report"));
    QCOMPARE(shown, (QStringList{"6 Mar 16  18:30:05|JO|LOGOUT| #1",
                                 "4 Mar 16  09:00:00|HOST TILL2|EDIT INVOICE|A & B <PTY> \"12\" #0",
                                 "5 Mar 16  14:08:00|JO|LOGIN|TRIED LOGIN #2",
                                 "5 Mar 16  14:07:09|HOST TILL1|START UP| #3"}));
    const ScriptedPrompt::Shown question = prompt->shown().last();
    QCOMPARE(question.caption, QStringLiteral("Corvane"));
    QCOMPARE(question.text, QStringLiteral("Do you wish to clear the Action log ?"));
    QCOMPARE(question.buttons, (QStringList{"&Yes", "&No"}));
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Action, Info, Status FROM Actions ORDER BY id"));
    QStringList left;
    while (q.next())
        left << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() +
                    QLatin1Char('|') + q.value(2).toString();
    // The one entry left must have been written after the delete, otherwise it would have gone
    // with the other four.
    if (cleared)
        QCOMPARE(left, QStringList{QStringLiteral("ACTIONS|LOG CLEARED|2")});
    else
        QCOMPARE(left.size(), 4);
    QVERIFY(till->statusBar()->currentMessage().isEmpty());
}

// Without the right nothing runs; an empty log gives its message only; a
// failing statement is shown and ends the report.
void ListReportsTest::actionsRefusedOrFailing()
{
    fillLog();
    auto till = openTill();
    // Changed after the login and without a new one: the action has to go by the right as it
    // stands in the table when it is triggered.
    exec(QStringLiteral("UPDATE Personel SET ViewActions='N' WHERE Name='Admin'"));
    till->ViewReportsGroupActionsAction->trigger();
    QCOMPARE(prompt->shown().size(), 0);

    exec(QStringLiteral("UPDATE Personel SET ViewActions='Y' WHERE Name='Admin'"));
    exec(QStringLiteral("DELETE FROM Actions"));
    prompt->answerMessage(0);
    till->ViewReportsGroupActionsAction->trigger();
    // The list of shown prompts grows over the whole test, so the counts run 0, 1, 2 from one part
    // to the next.
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Actions Report"));
    QCOMPARE(prompt->lastText(), QStringLiteral("The Actions log is empty."));
    QVERIFY(!till->reporter->isVisible());

    // Comes last, as nothing after it in this test can use the table. The user sees only the
    // general failure message, while the failing statement itself goes to the log.
    exec(QStringLiteral("DROP TABLE Actions"));
    prompt->answerMessage(0);
    // Must exist before the trigger to catch what the failing read writes.
    LogCapture log;
    till->ViewReportsGroupActionsAction->trigger();
    QCOMPARE(prompt->shown().size(), 2);
    QCOMPARE(prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
    QVERIFY2(log.holds(QStringLiteral("FROM Actions ORDER BY id DESC")), qPrintable(log.text()));
    QVERIFY(!till->reporter->isVisible());
}

// Open invoices: logged, two pending invoices of one client are two rows,
// the one without lines is absent; with none pending only the message.
void ListReportsTest::openInvoicesInTheTill()
{
    fillInvoices();
    setActionLog(true);
    auto till = openTill();
    QStringList shown;
    // Starts as true so that the later check fails if the viewer never opened and the answer never
    // ran.
    bool buttons = true;
    prompt->answerDialog([&](QDialog& d) {
        auto& viewer = static_cast<Reporter&>(d);
        shown = rowsOf(viewer);
        buttons = viewer.pushButton2->isEnabled() || viewer.pushButton4->isEnabled();
        viewer.closePage();
        return viewer.result();
    });
    till->viewOpen_InvoicesAction->trigger();
    QCOMPARE(shown, (QStringList{"5 Mar 16  14:07:09|J&J <Ltd>|12.50 #0",
                                 "6 Mar 16  08:00:00|J&J <Ltd>|1.25 #0",
                                 "7 Mar 16  11:15:00|CASH|0.00 #0"}));
    QVERIFY(!buttons); // no chart, no export
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT Info FROM Actions WHERE Action='ACTIONS'")).toString(),
        QStringLiteral("VIEW OPEN INVOICES"));

    // Completes all invoices, so the lines are still there but no pending invoice is left to list.
    exec(QStringLiteral("UPDATE Invoice SET Status='C'"));
    prompt->answerMessage(0);
    till->viewOpen_InvoicesAction->trigger();
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Open Invoices"));
    QCOMPARE(prompt->lastText(), QStringLiteral("There are no open invoices"));
}

// Without the Reports right every entry of the reports menu is off but the
// action log, which has its own right; "Open Invoices" stays open to all.
void ListReportsTest::reportsRightGuardsTheMenu()
{
    auto till = openTill();
    exec(QStringLiteral("UPDATE Personel SET Reports='N' WHERE Name='Admin'"));
    // Calls the slot by name, which works whatever its access level is and returns false if there
    // is no such slot. It runs five times before the entries are read, so the test does not ask
    // for the change to show after the first call.
    for (int tick = 0; tick < 5; ++tick)
        QVERIFY(QMetaObject::invokeMethod(till.get(), "checkGuiPerms"));
    const QList<QAction*> entries = till->popupMenu_42->actions();
    // Pins the size of the menu: adding or removing an entry means changing this number and
    // deciding which right guards the entry.
    QCOMPARE(entries.size(), 18);
    for (QAction* entry : entries)
        QVERIFY2(entry->isEnabled() == (entry == till->ViewReportsGroupActionsAction),
                 qPrintable(entry->objectName()));
    // This action can be enabled here only because it is not one of the entries checked above,
    // which are all off but the action log.
    QVERIFY(till->viewOpen_InvoicesAction->isEnabled());

    exec(QStringLiteral("UPDATE Personel SET Reports='Y' WHERE Name='Admin'"));
    for (int tick = 0; tick < 5; ++tick)
        QVERIFY(QMetaObject::invokeMethod(till.get(), "checkGuiPerms"));
    for (QAction* entry : entries)
        QVERIFY2(entry->isEnabled(), qPrintable(entry->objectName()));
}

QTEST_MAIN(ListReportsTest)
#include "tst_listreports.moc"
