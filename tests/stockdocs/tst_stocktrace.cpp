#include "LogCapture.h"
#include "DbFailure.h"
#include "DateDialog.h"
#include "Sales.h"
#include "StockDocsFixture.h"
#include "StockTraceDoc.h"

#include <QDateEdit>
#include <QStandardPaths>

#include <memory>

// The stock trace report: one "stock" document per trace of a range of
// days, its lines banded under their suppliers.
class StockTraceTest : public QObject, public StockDocsFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        CORVANE_CREATE_DB(db);
        setUp();
    }
    void cleanup() { closeShop(); }

    void markup();
    void range_data();
    void range();
    void failedRead();
    void printed_data();
    void printed();
    void fromTheMenu();

private:
    static qlonglong trace(const QDate& date, const QString& notes,
                           const QList<StockTraceDoc::Line>& lines);
    // Queues the two runs of the date picker; the second records the date
    // it opened on.
    void answerDates(const QDate& from, const QDate& until, QDate* secondOpenedOn = nullptr);
};

qlonglong StockTraceTest::trace(const QDate& date, const QString& notes,
                                const QList<StockTraceDoc::Line>& lines)
{
    sql(QStringLiteral("INSERT INTO StockTrace (MyDate, SP, Notes) VALUES (?, 'SAM', ?)"),
        {Db::dateText(date), notes});
    const qlonglong number = Db::lastInsertId(QStringLiteral("stocktraceitem_seq"));
    for (const StockTraceDoc::Line& line : lines)
        sql(QStringLiteral("INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, "
                           "Description, Supplier, Adjustment) VALUES (?,?,?,?,?,?)"),
            {number, line.quantity, line.uom, line.description, line.supplier,
             line.adjustment ? QStringLiteral("Y") : QStringLiteral("N")});
    return number;
}

void StockTraceTest::answerDates(const QDate& from, const QDate& until, QDate* secondOpenedOn)
{
    for (const QDate& date : {from, until}) {
        const bool second = date == until && secondOpenedOn;
        prompt->answerDialog([date, second, secondOpenedOn](QDialog& d) {
            auto* picker = qobject_cast<DateDialog*>(&d);
            if (!picker)
                return -1;
            if (second)
                *secondOpenedOn = picker->selectedDate();
            picker->dateEdit1->setDate(date);
            // Closed, not accepted: the date shown is taken all the same.
            return int(QDialog::Rejected);
        });
    }
}

// Lines before any supplier, a supplier's two lines under one heading, a
// second supplier, the first one back under a heading of its own; an
// adjustment's prefix runs into its description; quantities keep their
// decimals under a cash rounding unit of 100.
void StockTraceTest::markup()
{
    sql(QStringLiteral("UPDATE SysInfo SET Rounding=100"));
    newUtility();
    setLogin(QStringLiteral("Admin"));
    trace(day().addDays(-1), QStringLiteral("the day before"),
          {{1, QStringLiteral("EACH"), QStringLiteral("OTHER"), QStringLiteral("ACME"), false}});
    trace(
        day(), QStringLiteral("Van of A & B's\nsecond line"),
        {{2.5, QStringLiteral("EACH"), QStringLiteral("LOOSE NAILS"), QString(), false},
         {12, QStringLiteral("BOX"), QStringLiteral("SCREWS"), QStringLiteral("ACME"), false},
         {-3, QStringLiteral("BOX"), QStringLiteral("BOLTS"), QStringLiteral("ACME"), true},
         {1, QStringLiteral("KG"), QStringLiteral("GLUE <FAST>"), QStringLiteral("O'BRIEN"), false},
         {4, QStringLiteral("EACH"), QStringLiteral("HAMMER"), QStringLiteral("ACME"), false}});

    QList<StockTraceDoc::Trace> traces;
    check(StockTraceDoc::read(day(), day(), &traces));
    QCOMPARE(traces.size(), 1);
    compareGolden(QStringLiteral("stocktrace.xml"),
                  StockTraceDoc::markup(*utils, traces.first(), env->clock));
}

void StockTraceTest::range_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<QStringList>("documents"); // their notes, in the order shown

    const QDate d = day();
    QTest::newRow("both ends included") << d << d.addDays(1) << QStringList{"T14", "T15"};
    QTest::newRow("one day") << d.addDays(1) << d.addDays(1) << QStringList{"T15"};
    QTest::newRow("by number, not by date")
        << d.addDays(-1) << d.addDays(2) << QStringList{"T16", "T14", "T13", "T15"};
    QTest::newRow("start after the end") << d.addDays(2) << d << QStringList();
}

// Traces of the 16th, 14th, 13th and 15th, numbered in that order; the
// 15th's has no lines.
void StockTraceTest::range()
{
    QFETCH(QDate, from);
    QFETCH(QDate, until);
    QFETCH(QStringList, documents);
    const StockTraceDoc::Line widget{3, QStringLiteral("EACH"), QStringLiteral("WIDGET"),
                                     QStringLiteral("ACME"), false};
    for (int offset : {2, 0, -1})
        trace(day().addDays(offset), QStringLiteral("T%1").arg(14 + offset), {widget});
    trace(day().addDays(1), QStringLiteral("T15"), {});

    QDate secondOpenedOn;
    answerDates(from, until, &secondOpenedOn);
    QStringList shown;
    for (int i = 0; i < documents.size(); ++i)
        answerPreview(0, &shown);
    if (documents.isEmpty())
        prompt->answerMessage(0);
    utils->stockTraceAudit();

    QCOMPARE(prompt->shown().at(0).caption, QStringLiteral("Stock Trace Audit from .."));
    QCOMPARE(prompt->shown().at(1).caption, QStringLiteral("Stock Trace Audit until .."));
    QCOMPARE(secondOpenedOn, from);
    QCOMPARE(shown.size(), documents.size());
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY2(shown.at(i).contains(documents.at(i)), qPrintable(shown.at(i)));
        // A trace without lines shows its head alone.
        QCOMPARE(shown.at(i).contains(QLatin1String("WIDGET")),
                 documents.at(i) != QLatin1String("T15"));
    }
    if (documents.isEmpty()) {
        QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane - Stock Trace Report"));
        QCOMPARE(prompt->lastText(), QStringLiteral("No Stock Received for the specified period."));
    }
    QCOMPARE(logged(QStringLiteral("STOCK TRACE")), QStringList{"REPORT|0"});
    QVERIFY(!QGuiApplication::overrideCursor());
}

// A failed read is shown, no document follows and the wait cursor goes.
void StockTraceTest::failedRead()
{
    trace(day(), QStringLiteral("T14"), {});
    sql(QStringLiteral("ALTER TABLE StockTraceItem RENAME TO StockTraceItemGone"));
    answerDates(day(), day());
    prompt->answerMessage(0);
    LogCapture log;
    utils->stockTraceAudit();
    QCOMPARE(prompt->shown().size(), 3);
    QCOMPARE(prompt->shown().last().icon, Prompt::Warning);
    QCOMPARE(prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
    QVERIFY2(log.holds(QStringLiteral("StockTraceItem")), qPrintable(log.text()));
    QVERIFY(!QGuiApplication::overrideCursor());
    sql(QStringLiteral("ALTER TABLE StockTraceItemGone RENAME TO StockTraceItem"));
}

void StockTraceTest::printed_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("page") << QStringLiteral("page");
    QTest::newRow("slip 40") << QStringLiteral("slip40");
}

// Printed on the mail printer role: a page arrives as a PDF, a slip as the
// printer's bytes.
void StockTraceTest::printed()
{
    QFETCH(QString, mode);
    if (mode == QLatin1String("page") &&
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    TestCups cups;
    CORVANE_START_CUPS(cups);
    mailPrinter(cups, mode);
    trace(day(), QStringLiteral("Morning delivery"),
          {{12, QStringLiteral("BOX"), QStringLiteral("SCREWS"), QStringLiteral("ACME"), false},
           {-3, QStringLiteral("BOX"), QStringLiteral("BOLTS"), QStringLiteral("ACME"), true}});
    answerDates(day(), day());
    answerPrint();
    utils->stockTraceAudit();
    QVERIFY(cups.waitForJobs(1));

    const QByteArray job = cups.jobs().first();
    QCOMPARE(job.startsWith("%PDF"), mode == QLatin1String("page"));
    const QString text = TestCups::jobText(job);
    for (const char* expected : {"STOCK TRACE", "2026-03-14", "SAM", "Morning delivery", "ACME",
                                 "12.00", "SCREWS", "-3.00", "** Level Adjustment **BOLTS"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(expected + (": " + text)));
}

// View > Reports > Received Stock Audit, for a user with the right to view
// reports only.
void StockTraceTest::fromTheMenu()
{
    trace(day(), QStringLiteral("T14"), {});
    auto till = std::make_unique<Sales>(nullptr, "sales");
    answerDates(day(), day());
    QStringList shown;
    answerPreview(0, &shown);
    QMetaObject::invokeMethod(till.get(), "stockTraceAudit");
    QCOMPARE(shown.size(), 1);

    sql(QStringLiteral("UPDATE Personel SET Reports='N' WHERE Name='Admin'"));
    QMetaObject::invokeMethod(till.get(), "stockTraceAudit"); // nothing may be asked
    QCOMPARE(logged(QStringLiteral("STOCK TRACE")).size(), 1);
}

QTEST_MAIN(StockTraceTest)
#include "tst_stocktrace.moc"
