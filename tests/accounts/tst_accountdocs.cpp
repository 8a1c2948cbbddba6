/*
 * Each test seeds a store, clients, invoices and journal postings through fixture helpers, then
 * calls one command on `utils`, most of which work on the account made current with setDetails().
 * A command hands its XML to RecordingEngine, which keeps it in `documents`; Markup reads it back
 * as head, tail and item columns for comparison, and rows written are checked with SQL. Answers to
 * message boxes are queued on `prompt` in the order the questions come, so they must be queued
 * before the call. Interest is checked through its table rows alone.
 */
#include "AccountFixture.h"
#include "FakeEnv.h"
#include "Payment.h"
#include "Sale.h"

#include <QSqlError>
#include <QSqlQuery>

// Interest on arrears, the statement and its run, the journal and audit
// trails and the renewal reminders, through the documents they hand to the
// engine and the rows they write.
class AccountDocsTest : public AccountFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every test function and every one of its
    // data rows, so checks such as documents.size() can count from nothing. Private slots run as
    // tests in the order declared; those ending in _data only supply rows.
    void init();
    void cleanup();

    void interest_data();
    void interest();
    void interestReplacedEachRun();

    void statement();
    void exclusiveTaxBlock();
    void postedRounding_data();
    void postedRounding();
    void waitingCounted_data();
    void waitingCounted();
    void handOver_data();
    void handOver();
    void statementRun();

    void journalTrail();
    void wholeUnitsNeverCut();
    void auditTrail();
    void auditWithoutInvoices();
    void renewals();
    void renewalsPreviewMarksNothing();

private:
    // Gives D30, D60, D90 and D120 as text, in that order. No row gives an empty list and two rows
    // would give eight entries, so one comparison checks both the figures and the number of rows.
    QStringList interestRow(int acc);
    // An account as on 2026-12-15: invoices, a receipt, two invoices with
    // lines in the months listed.
    void fixtureStatement(int acc);
};

namespace {

// The journal trail prints the time too and expects 2026-11-02T10:00:00, so a change of the
// default hour breaks its date column.
QDateTime at(int y, int m, int d, int hour = 10)
{
    return QDateTime(QDate(y, m, d), QTime(hour, 0));
}

} // namespace

void AccountDocsTest::init()
{
    CORVANE_CREATE_DB(db);
    openAccounts();
}

void AccountDocsTest::cleanup()
{
    closeAccounts();
}

QStringList AccountDocsTest::interestRow(int acc)
{
    QStringList out;
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT D30, D60, D90, D120 FROM Interest WHERE AccountNumber=?"), {acc});
    // QString::number() keeps six significant digits: an unrounded 4.244424 would read 4.24442 and
    // fail against 4.2444, so the figures must be kept at four decimals.
    while (q.next())
        for (int i = 0; i < 4; ++i)
            out << QString::number(q.value(i).toDouble());
    return out;
}

void AccountDocsTest::interest_data()
{
    // In the figures expected, a bucket is charged its age in months times the rate, on its own
    // balance plus the interest of the younger buckets. At rate 1 with 100 in each: 1% of 100 is
    // 1, 2% of 101 is 2.02, 3% of 103.02 is 3.0906 and 4% of 106.1106 is 4.2444. Together that is
    // 10.355, posted as 10.36.
    QTest::addColumn<double>("rate");
    QTest::addColumn<QStringList>("postings"); // "code yyyy-MM-dd amount"
    QTest::addColumn<QStringList>("row");      // D30 .. D120 as kept; empty: none
    QTest::addColumn<QString>("posted");

    // Today 2027-03-15: month end 2027-03-31, cut-offs 2027-02-28,
    // 2027-01-31, 2026-12-31 and 2026-11-30; a posting dated on a cut-off
    // belongs to the younger bucket.
    QTest::newRow("rate 1, every bucket")
        << 1.0
        << QStringList{"I 2026-11-29 100", "I 2026-12-30 100", "I 2027-01-30 100",
                       "I 2027-02-27 100"}
        << QStringList{"1", "2.02", "3.0906", "4.2444"} << "10.36";
    // The 50 is two months old, and 4% of it is 2. The 100 is in the oldest bucket, and 8% of 102
    // is 8.16. The empty buckets add nothing to the compounding.
    QTest::newRow("rate 2, 60 and 120 days")
        << 2.0 << QStringList{"I 2026-11-20 100", "I 2027-01-26 50"}
        << QStringList{"0", "2", "0", "8.16"} << "10.16";
    // Four months at 0.5 make 2%, which is 20 on 1000. October gets no more than November would:
    // the last bucket is open towards the past.
    QTest::newRow("rate 0.5, 120 days only")
        << 0.5 << QStringList{"I 2026-10-21 1000"} << QStringList{"0", "0", "0", "20"} << "20.00";
    // Nothing due means no Interest row and no posting at all, not a row of zeros.
    QTest::newRow("on the first cut-off: not yet due")
        << 1.0 << QStringList{"I 2027-02-28 100"} << QStringList() << QString();
    QTest::newRow("on the second cut-off: 30 days")
        << 1.0 << QStringList{"I 2027-01-31 100"} << QStringList{"1", "0", "0", "0"} << "1.00";
    QTest::newRow("on the third cut-off: 60 days")
        << 1.0 << QStringList{"I 2026-12-31 100"} << QStringList{"0", "2", "0", "0"} << "2.00";
    QTest::newRow("on the fourth cut-off: 90 days")
        << 1.0 << QStringList{"I 2026-11-30 100"} << QStringList{"0", "0", "3", "0"} << "3.00";
    // Refunds pay the oldest invoices as receipts do.
    QTest::newRow("refunded in full")
        << 1.0 << QStringList{"I 2026-10-01 100", "RF 2027-03-01 -100"} << QStringList()
        << QString();
    // The 150 settles the 100 of October and half of the January invoice, so 50 is left in the 60
    // day bucket, and 2% of that is 1.
    QTest::newRow("paid in part: the oldest first")
        << 1.0 << QStringList{"I 2026-10-01 100", "I 2027-01-28 100", "R 2027-03-01 -150"}
        << QStringList{"0", "1", "0", "0"} << "1.00";
    // Only the invoice of 2027-02-01 is aged, for 1% of 100. The other three are older than the
    // last cut-off, so counting one of them would show up in D120.
    QTest::newRow("interest, quotes and voids are not aged")
        << 1.0
        << QStringList{"IA 2026-10-31 100", "Q 2026-10-01 100", "VI 2026-10-01 100",
                       "I 2027-02-01 100"}
        << QStringList{"1", "0", "0", "0"} << "1.00";
}

void AccountDocsTest::interest()
{
    QFETCH(double, rate);
    QFETCH(QStringList, postings);
    QFETCH(QStringList, row);
    QFETCH(QString, posted);

    // The month end and the cut-offs follow from the clock, so it has to be set before the run.
    env->clock = at(2027, 3, 15);
    store(rate, 90);
    client(40, "ARREARS CC");
    int number = 100;
    for (const QString& p : std::as_const(postings)) {
        // A posting such as "R 2027-03-01 -150" is split at single spaces into code, ISO date and
        // amount. The numbers run from 101, one for each posting.
        const QStringList f = p.split(QLatin1Char(' '));
        post(40, qPrintable(f[0]), QDate::fromString(f[1], Qt::ISODate), f[2].toDouble(), ++number);
    }
    utils->setDetails(40);
    utils->processInterest();

    QCOMPARE(interestRow(40), row);
    // The posting made by the run has number 0. An IA entry from the test data is numbered from
    // 101 up, so it is not mistaken for the result.
    const QString interestPosting =
        QStringLiteral(" FROM Journal WHERE Description='IA' AND MyNumber=0 AND Status='C'");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*)") + interestPosting), posted.isEmpty() ? 0 : 1);
    // When nothing is posted both sides have to come to 0, as an empty `posted` converts to 0.
    QCOMPARE(value(QStringLiteral("SELECT Amount") + interestPosting).toDouble(),
             posted.toDouble());
    if (!posted.isEmpty()) {
        // The run is on the 15th, yet both rows carry the last day of the month, the journal one
        // at midnight.
        QCOMPARE(Db::toDate(value(QStringLiteral("SELECT MyDate FROM Interest"))),
                 QDate(2027, 3, 31));
        QCOMPARE(Db::toDateTime(value(QStringLiteral(
                     "SELECT MyDate FROM Journal WHERE Description='IA' AND MyNumber=0"))),
                 QDate(2027, 3, 31).startOfDay());
    }
}

// A second run of the month replaces both rows; once the account is paid,
// the month's rows stay as they were.
void AccountDocsTest::interestReplacedEachRun()
{
    // In December the first two cut-offs are 2026-11-30 and 2026-10-31, so the invoice of
    // 2026-11-01 is in the 30 day bucket and costs 1.
    env->clock = at(2026, 12, 2);
    store(1, 90);
    client(41, "LATE PAYER");
    post(41, "I", QDate(2026, 11, 1), 100, 7);
    utils->setDetails(41);
    utils->processInterest();
    utils->processInterest();
    QCOMPARE(interestRow(41), (QStringList{"1", "0", "0", "0"}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='IA'")), 1);

    // Entered late and dated before 2026-10-31, this one lands in the 60 day bucket: 2% of 100
    // plus the 1 from D30 is 2.02. The month's posting has to grow from 1 to 3.02 instead of
    // getting a second one beside it.
    post(41, "I", QDate(2026, 10, 15), 100, 8);
    env->clock = at(2026, 12, 20);
    utils->processInterest();
    QCOMPARE(interestRow(41), (QStringList{"1", "2.02", "0", "0"}));
    QCOMPARE(value(QStringLiteral("SELECT Amount FROM Journal WHERE Description='IA'")).toDouble(),
             3.02);

    // 300 covers the 200 invoiced and the 3.02 of interest. The run then finds no arrears, and
    // must neither delete nor rewrite what it wrote before.
    post(41, "R", QDate(2026, 12, 20), -300, 9);
    utils->processInterest();
    QCOMPARE(interestRow(41), (QStringList{"1", "2.02", "0", "0"}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='IA'")), 1);
}

void AccountDocsTest::fixtureStatement(int acc)
{
    // The angle brackets have to come back whole from the XML, which they do only if the name is
    // escaped on the way in.
    client(acc, "Acme <Plumbing>", "accounts@acme.example", "4120");
    post(acc, "I", QDate(2026, 7, 1), 100, 501);
    post(acc, "I", QDate(2026, 9, 1), 200, 502);
    // 501 and 502 are postings alone and end up in the balance brought forward. 503 and 504 have a
    // header, lines and a posting, because the statement lists them line by line.
    invoice(503, acc, at(2026, 11, 1));
    // The last number is the amount of the whole line, not the price of one: 2 for 50 gives the
    // unit price of 25.00 that statement() expects.
    line(9001, 503, at(2026, 11, 1), {"copper pipe", 2, 50});
    line(9002, 503, at(2026, 11, 1), {"delivery note", 1, 7, "Notes"});
    post(acc, "I", QDate(2026, 11, 1), 50, 503);
    post(acc, "R", QDate(2026, 12, 1), -150, 77);
    invoice(504, acc, at(2026, 12, 10));
    line(9003, 504, at(2026, 12, 10), {"elbow joint", 4, 80});
    post(acc, "I", QDate(2026, 12, 10), 80, 504);
    // Neither a quote nor a void counts anywhere.
    post(acc, "Q", QDate(2026, 12, 11), 999, 505);
    // Amounts of 999 would stand out in any total they slipped into.
    post(acc, "VI", QDate(2026, 12, 12), 999, 506);
}

// The aged balance and the balance brought forward add up with the postings
// listed to the total.
void AccountDocsTest::statement()
{
    store(0, 90);
    fixtureStatement(12);
    utils->setDetails(12);
    // Mode 0 is the preview, 1 prints and 2 e-mails.
    utils->processStatement(0);

    QCOMPARE(RecordingEngine::documents.size(), 1);
    const Markup doc(RecordingEngine::documents.first());
    QCOMPARE(doc.head.attribute(QStringLiteral("type")), QStringLiteral("statement"));
    QCOMPARE(doc.head.attribute(QStringLiteral("number")), QStringLiteral("15/12"));
    QCOMPARE(doc.head.attribute(QStringLiteral("auto")), QStringLiteral("no"));
    QCOMPARE(doc.head.attribute(QStringLiteral("client")),
             QStringLiteral("Acme <Plumbing>\\nVAT No. 4120"));
    QCOMPARE(doc.head.attribute(QStringLiteral("email")), QStringLiteral("accounts@acme.example"));

    // The receipt of 150 settles the 100 of July and 50 of the 200 of September. That leaves 150
    // in day90, the 50 of November in day30 and the 80 of December as current, together 280.
    QCOMPARE(doc.tail.attribute(QStringLiteral("day120")), QStringLiteral("0.00"));
    QCOMPARE(doc.tail.attribute(QStringLiteral("day90")), QStringLiteral("150.00"));
    QCOMPARE(doc.tail.attribute(QStringLiteral("day60")), QStringLiteral("0.00"));
    QCOMPARE(doc.tail.attribute(QStringLiteral("day30")), QStringLiteral("50.00"));
    QCOMPARE(doc.tail.attribute(QStringLiteral("total")), QStringLiteral("280.00"));
    QCOMPARE(doc.tail.attribute(QStringLiteral("current")), QStringLiteral("80.00"));
    QCOMPARE(doc.tail.attribute(QStringLiteral("statefoot1")),
             QStringLiteral("PAY WITHIN 30 DAYS"));
    // The account is past its limit here too, but a preview is not stamped as handed over.
    QCOMPARE(doc.tail.attribute(QStringLiteral("handed")), QString());

    // B/F 300.00, then the invoice of November with its line (the note is
    // left out), the receipt, the invoice of December: 300 + 50 - 150 + 80.
    QCOMPARE(
        doc.column("description"),
        (QStringList{"Balance B/F", "Invoice  #503", "COPPER PIPE", "Total for Invoice  #503",
                     "Receipt  77", "Invoice  #504", "ELBOW JOINT", "Total for Invoice  #504"}));
    // The balance brought forward stands in the total column. Its amount is empty, as are those of
    // the invoice headings.
    QCOMPARE(doc.column("total").first(), QStringLiteral("300.00"));
    QCOMPARE(doc.column("amount"),
             (QStringList{"", "", "50.00", "50.00", "-150.00", "", "80.00", "80.00"}));
    QCOMPARE(doc.items.at(4).attribute(QStringLiteral("date")),
             QStringLiteral("2026-12-01T10:00:00"));
    QCOMPARE(doc.items.at(2).attribute(QStringLiteral("unitprice")), QStringLiteral("25.00"));
    QCOMPARE(doc.items.at(2).attribute(QStringLiteral("itaxflags")), QStringLiteral("*"));
    QCOMPARE(doc.items.at(1).attribute(QStringLiteral("bgcolor")), QStringLiteral("#98bff0"));
    QCOMPARE(doc.items.at(3).attribute(QStringLiteral("bgcolor")), QStringLiteral("#f8bfbf"));
    // The preview flags nothing, and the next lists the same lines again.
    QCOMPARE(value(QStringLiteral("SELECT BadDebt FROM Clients WHERE AccountNumber=12")).toString(),
             QStringLiteral(" "));
    utils->processStatement(0);
    QCOMPARE(RecordingEngine::documents.size(), 2);
    const Markup again(RecordingEngine::documents.at(1));
    QCOMPARE(again.column("description"), doc.column("description"));
    QCOMPARE(again.column("amount"), doc.column("amount"));
    QCOMPARE(again.tail.attribute(QStringLiteral("total")), QStringLiteral("280.00"));
}

// Prices without tax: the invoice's own rate gives the tax line, and the
// posting the total that was charged and its rounding, whatever mode the
// till is in.
void AccountDocsTest::exclusiveTaxBlock()
{
    // "E" and the unit of 10 are the store's settings of today; the rate of 0.14 comes with each
    // invoice and the rounding with each posting.
    store(0, 90, "E", 10);
    client(20, "BUILDER");
    invoice(600, 20, at(2026, 12, 3), 0.14, 0);
    line(9100, 600, at(2026, 12, 3), {"cement", 1, 100});
    // "N" keeps this line out of the tax, so 14% is taken of the 100 alone. Its asterisk goes to
    // taxflags, that of the taxed line to itaxflags.
    line(9101, 600, at(2026, 12, 3), {"free advice", 1, 20.33, "Inventory", "N"});
    post(20, "I", QDate(2026, 12, 3), 134.33, 600);
    // Two deposits given back: 4.50 and 0.63 tax, issued as 5.12.
    invoice(601, 20, at(2026, 12, 4), 0.14, 0);
    // A return has a negative quantity but a positive amount, 4.50 for the two bottles, and 14% of
    // that is 0.63.
    line(9102, 601, at(2026, 12, 4), {"ret:bottle", -2, 4.50});
    post(20, "RF", QDate(2026, 12, 4), 5.12, 601);
    // The statement takes the rounding off the posted amount: 134.33 less 0.03 gives the total
    // line of 134.30.
    sql(QStringLiteral("UPDATE Journal SET Rounding=0.03 WHERE MyNumber=600"));
    sql(QStringLiteral("UPDATE Journal SET Rounding=0.02 WHERE MyNumber=601"));
    utils->setDetails(20);
    // The till's mode lasts as long as `kind`, one pass of the loop. Both passes expect the same
    // rows and signs; last() picks the document of the current pass, as each pass adds one.
    for (const SalesMode mode : {SalesMode::Sale, SalesMode::Refund}) {
        const SalesModeScope kind(mode);
        utils->processStatement(0);

        const Markup doc(RecordingEngine::documents.last());
        QCOMPARE(doc.column("description"),
                 (QStringList{"Balance B/F", "Invoice  #600", "CEMENT", "FREE ADVICE", "Rounding",
                              "VAT", "Total for Invoice  #600", "RF  #601", "RET:BOTTLE",
                              "Rounding", "VAT", "Total for Return  #601"}));
        // The first seven rows are the balance brought forward and all of invoice 600: heading,
        // two lines, rounding, tax and total.
        QCOMPARE(doc.column("taxflags").mid(0, 7), (QStringList{"", "", "", "*", "", "", ""}));
        QCOMPARE(doc.column("itaxflags").mid(0, 7), (QStringList{"", "", "*", "", "", "", ""}));
        // 100 + 20.33 + 14.00 tax = 134.33, of which 0.03 is rounded off;
        // 4.50 + 0.63 = 5.13, issued as 5.12 with 0.02 rounded off.
        QCOMPARE(doc.column("amount").mid(4),
                 (QStringList{"-0.03", "14.00", "134.30", "", "4.50", "-0.02", "0.63", "5.10"}));
    }
}

void AccountDocsTest::postedRounding_data()
{
    // The unit is in cents: 5 takes 12.37 to 12.35. Rounding afresh with 10 could not give 12.35,
    // and with 0 there would be no rounding row, so those two rows show that the stored figure is
    // used.
    QTest::addColumn<int>("unit");
    QTest::newRow("no unit now") << 0;
    QTest::newRow("unit 10 now") << 10;
    QTest::newRow("unit 5 as then") << 5;
}

// Invoice 600 of 12.37 was posted under a unit of 5 as 12.35: the statement
// shows that rounding and that amount whatever the unit is now.
void AccountDocsTest::postedRounding()
{
    QFETCH(int, unit);
    store(0, 90, "I", unit);
    client(20, "BUILDER");
    invoice(600, 20, at(2026, 12, 3));
    line(9100, 600, at(2026, 12, 3), {"cement", 1, 12.37});
    // Posted in full, with the 0.02 kept beside it in Rounding. What is owed is the difference,
    // 12.35, on the invoice's total line and in the tail alike.
    post(20, "I", QDate(2026, 12, 3), 12.37, 600);
    sql(QStringLiteral("UPDATE Journal SET Rounding=0.02 WHERE MyNumber=600"));
    utils->setDetails(20);
    utils->processStatement(0);

    const Markup doc(RecordingEngine::documents.last());
    QCOMPARE(doc.column("description"), (QStringList{"Balance B/F", "Invoice  #600", "CEMENT",
                                                     "Rounding", "Total for Invoice  #600"}));
    QCOMPARE(doc.column("amount").mid(2), (QStringList{"12.37", "-0.02", "12.35"}));
    QCOMPARE(doc.tail.attribute(QStringLiteral("total")), QStringLiteral("12.35"));
}

void AccountDocsTest::waitingCounted_data()
{
    QTest::addColumn<QString>("settles"); // what a receipt not booked yet pays; empty: none
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("total");
    // Three times 115 is 345.00. The waiting receipt of the next row takes 115 off again and
    // leaves 230.00.
    QTest::newRow("the sale waits")
        << "" << QStringList{"Invoice  #21", "SERVICE", "Total for Invoice  #21"} << "345.00";
    QTest::newRow("the sale and a receipt for it wait")
        << "21" << QStringList{"Invoice  #21", "SERVICE", "Total for Invoice  #21", "Receipt  70"}
        << "230.00";
}

// ACME owes invoices 11 and 12 of 115.00 posted, and sale 21 of 115.00
// issued on machine m1, whose booking waits: the statement owes what the
// balance owes, the sale listed as its document.
void AccountDocsTest::waitingCounted()
{
    QFETCH(QString, settles);
    QFETCH(QStringList, listed);
    QFETCH(QString, total);
    store(0, 90);
    client(300, "ACME");
    for (int inv : {11, 12}) {
        invoice(inv, 300, at(2026, 12, 6));
        line(9000 + inv, inv, at(2026, 12, 6), {"room", 1, 115});
        post(300, "I", QDate(2026, 12, 6), 115, inv);
    }
    // Sale 21 gets a header and a line but no journal posting, so its 115 has to be counted from
    // the document itself.
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2, "
                       "ClaimHost, ClaimToken, IssuedAs, IssuedTotal) VALUES (21, "
                       "'2026-12-14 09:00:00', 300, 'P', 0.15, 0, 'm1', 'ended-till', 'I', 115)"));
    line(9021, 21, at(2026, 12, 14), {"service", 1, 115});
    // Receipt 70 has no posting either; Settles holds the number of the invoice it pays.
    if (!settles.isEmpty())
        sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                           "Tendered, IssuedBy, Settles) VALUES (70, '2026-12-14 09:30:00', 300, "
                           "115, 115, 'ended-till', ?)"),
            {settles});
    utils->setDetails(300);
    utils->processStatement(0);

    const Markup doc(RecordingEngine::documents.last());
    // Seven rows come first: the balance brought forward, then heading, line and total for each of
    // 11 and 12. Row 9 is therefore the total line of sale 21.
    QCOMPARE(doc.column("description").mid(7), listed);
    QCOMPARE(doc.column("amount").at(9), QStringLiteral("115.00"));
    QCOMPARE(doc.tail.attribute(QStringLiteral("total")), total);
    QCOMPARE(doc.tail.attribute(QStringLiteral("current")), total);
    // Payment::balance() has to agree, or the till and the statement would ask the client for
    // different sums.
    QCOMPARE(utils->numStr(Payment::balance(300), 2, true), total);
}

void AccountDocsTest::handOver_data()
{
    QTest::addColumn<int>("mode");
    // 0 issues the statement and 1 holds it back. Closing the box, -1, counts as holding it back.
    QTest::addColumn<int>("answer"); // -2: not asked
    QTest::addColumn<bool>("issued");
    QTest::addColumn<QString>("handed");

    QTest::newRow("preview: never asked") << 0 << -2 << true << QString();
    QTest::newRow("print, skipped") << 1 << 1 << false << QString();
    QTest::newRow("print, closed") << 1 << -1 << false << QString();
    QTest::newRow("print anyway") << 1 << 0 << true << QStringLiteral("HANDED OVER");
    QTest::newRow("e-mail anyway") << 2 << 0 << true << QStringLiteral("HANDED OVER");
}

// Owing from before the statement limit flags the account when printing or
// e-mailing, and the statement may be skipped.
void AccountDocsTest::handOver()
{
    QFETCH(int, mode);
    QFETCH(int, answer);
    QFETCH(bool, issued);
    QFETCH(QString, handed);

    store(0, 90);
    // This leaves 150 of the invoice of 2026-09-01 unpaid. On 2026-12-15 that is 105 days old,
    // past the limit of 90.
    fixtureStatement(12);
    if (answer != -2)
        prompt->answerMessage(answer);
    utils->setDetails(12);
    utils->processStatement(mode);

    if (answer != -2) {
        QCOMPARE(prompt->lastCaption(), QStringLiteral("Mail Statements"));
        QVERIFY(
            prompt->lastText().startsWith(QStringLiteral("Account #12 is past the 90 day limit")));
        QCOMPARE(prompt->shown().last().buttons, (QStringList{"&No", "&Yes"}));
    }
    // Printing and e-mailing set the flag even when the statement itself is then skipped; the
    // preview leaves the blank in place.
    QCOMPARE(value(QStringLiteral("SELECT BadDebt FROM Clients WHERE AccountNumber=12")).toString(),
             QLatin1String(mode > 0 ? "Y" : " "));
    QCOMPARE(RecordingEngine::documents.size(), issued ? 1 : 0);
    if (issued) {
        const Markup doc(RecordingEngine::documents.first());
        QCOMPARE(doc.tail.attribute(QStringLiteral("handed")), handed);
        QCOMPARE(doc.head.attribute(QStringLiteral("auto")), QLatin1String(mode == 0   ? "no"
                                                                           : mode == 1 ? "print"
                                                                                       : "email"));
    }
}

// Every account owing more than 1.00 by name, account 1 as itself; the
// till's account is current again afterwards.
void AccountDocsTest::statementRun()
{
    store(0, 3650);
    client(30, "ZULU TRADING");
    client(31, "ALPHA STORES");
    client(32, "MIKE EXACTLY ONE");
    client(33, "BRAVO CREDIT");
    // 31 owes 0.51 + 0.50 = 1.01 and gets a statement. 32 owes exactly 1.00 and gets none, and
    // neither does 33, which is in credit.
    post(30, "I", QDate(2026, 12, 1), 5, 1);
    post(31, "I", QDate(2026, 12, 1), 0.51, 2);
    post(31, "I", QDate(2026, 12, 2), 0.50, 3);
    post(32, "I", QDate(2026, 12, 1), 0.70, 4);
    post(32, "I", QDate(2026, 12, 2), 0.30, 5);
    post(33, "R", QDate(2026, 12, 1), -40, 6);
    post(1, "I", QDate(2026, 12, 1), 9, 7);
    // The cashier's own cash account is not account 1.
    sql(QStringLiteral("UPDATE Personel SET CashAcc=33 WHERE Name='Admin'"));
    // 32 gets no statement, so finding it current at the end shows that the run put it back and
    // did not merely stop there.
    utils->setDetails(32);

    prompt->answerMessage(0);  // Yes
    prompt->answerMessage(-1); // Escape: preview
    prompt->answerMessage(0);  // Operation completed
    utils->mailStatements();

    QStringList accounts;
    for (const QString& xml : std::as_const(RecordingEngine::documents)) {
        const Markup doc(xml);
        accounts << doc.head.attribute(QStringLiteral("acc"));
        QCOMPARE(doc.head.attribute(QStringLiteral("auto")), QStringLiteral("no"));
    }
    // The order is by name, so 31, ALPHA STORES, comes before 30, ZULU TRADING. A 33 in place of
    // the 1 would mean that the cashier's cash account had been used.
    QCOMPARE(accounts, (QStringList{"31", "1", "30"}));
    QCOMPARE(prompt->lastText(), QStringLiteral("Operation completed"));
    QCOMPARE(utils->getAccountNumber(), 32);
    QCOMPARE(rows(QStringLiteral("SELECT Action, Info FROM Actions WHERE Action LIKE 'MAIL%'")),
             QStringList{"MAIL STATEMENTS|PREVIEW"});
}

// Live and archived postings by date, then number; quotes and voids left
// out; colours change with the date.
void AccountDocsTest::journalTrail()
{
    store(0, 90);
    client(50, "TRAIL CO", "", "77");
    // The 31 after the table name is the cross-reference, here the number of the receipt below. A
    // 0 is printed as an empty crossref.
    post(50, "I", at(2026, 11, 2), 40, 12, "JournalArchive", 31, "P");
    post(50, "R", at(2026, 11, 2), -40, 31, "JournalArchive", 0, "P");
    // Number 11 is in the live table with the same time as the archived 12 and 31, so only a sort
    // across both tables puts it first.
    post(50, "I", at(2026, 11, 2), 10, 11, "Journal");
    post(50, "Q", at(2026, 11, 3), 99, 13, "Journal");
    post(50, "VI", at(2026, 11, 3), 99, 14, "Journal");
    post(50, "RF", at(2026, 11, 4), -5, 15, "Journal");
    post(50, "IA", QDateTime(QDate(2026, 11, 30), QTime(0, 0)), 0.4, 0, "Journal");
    utils->setDetails(50);
    utils->processJournalTrail();

    // value(0) gives an empty string when nothing was recorded, so a missing document fails the
    // comparisons below instead of an index check.
    const Markup doc(RecordingEngine::documents.value(0));
    QCOMPARE(doc.head.attribute(QStringLiteral("type")), QStringLiteral("Journal"));
    QCOMPARE(doc.head.attribute(QStringLiteral("client")), QStringLiteral("TRAIL CO\\nVAT No. 77"));
    QCOMPARE(doc.column("ref"), (QStringList{"11", "12", "31", "15", "0"}));
    QCOMPARE(doc.column("description"), (QStringList{"Invoice", "Invoice", "Receipt", "RF", "IA"}));
    QCOMPARE(doc.column("amount"), (QStringList{"10.00", "40.00", "-40.00", "-5.00", "0.40"}));
    QCOMPARE(doc.column("crossref"), (QStringList{"", "31", "", "", ""}));
    QCOMPARE(doc.column("date"),
             (QStringList{"2026-11-02T10:00:00", "2026-11-02T10:00:00", "2026-11-02T10:00:00",
                          "2026-11-04T10:00:00", "2026-11-30T00:00:00"}));
    // The three rows of 2026-11-02 share a colour, 2026-11-04 takes the other and 2026-11-30
    // returns to the first.
    QCOMPARE(doc.column("bgcolor"),
             (QStringList{"#e0e8f8", "#e0e8f8", "#e0e8f8", "#98bff0", "#e0e8f8"}));
}

// A shop that rounds to whole units: an account that owed 118.45 (an
// invoice posted 12.37 before the unit, one of 106.08) and paid 10.45 of
// it shows its cents on the statement, the receipt and the journal trail.
void AccountDocsTest::wholeUnitsNeverCut()
{
    // A unit of 100 cents makes the shop round to whole amounts.
    store(0, 90, "I", 100);
    client(30, "WHOLE CO");
    invoice(610, 30, at(2026, 12, 3));
    line(9200, 610, at(2026, 12, 3), {"cement", 1, 12.37});
    post(30, "I", QDate(2026, 12, 3), 12.37, 610);
    invoice(611, 30, at(2026, 12, 4));
    line(9201, 611, at(2026, 12, 4), {"sand", 1, 106.08});
    post(30, "I", QDate(2026, 12, 4), 106.08, 611);
    // The balance stored here is 108.45, while the postings leave 118.45 - 10.45 = 108.00. The
    // receipt is expected to print its own stored figure, the statement that of the postings.
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "Tendered, ChangeDue, Balance) VALUES (80, ?, 30, 10.45, 20, 9.55, 108.45)"),
        {Db::dateTimeText(at(2026, 12, 5))});
    post(30, "R", QDate(2026, 12, 5), -10.45, 80);
    utils->setDetails(30);

    utils->processStatement(0);
    const Markup statement(RecordingEngine::documents.last());
    QCOMPARE(statement.column("amount"),
             (QStringList{"", "", "12.37", "12.37", "", "106.08", "106.08", "-10.45"}));
    // In such a shop a whole figure is printed without decimals, like 108 here and 20 for the
    // tender, but one with cents keeps them, like 9.55.
    QCOMPARE(statement.tail.attribute(QStringLiteral("total")), QStringLiteral("108"));

    const Markup receipt(utils->buildReceipt(80, false, 0, 0, false));
    QCOMPARE(receipt.column("payment"), QStringList{"10.45"});
    QCOMPARE(receipt.tail.attribute(QStringLiteral("tender")), QStringLiteral("20"));
    QCOMPARE(receipt.tail.attribute(QStringLiteral("change")), QStringLiteral("9.55"));
    QCOMPARE(receipt.tail.attribute(QStringLiteral("outstanding")), QStringLiteral("108.45"));

    utils->processJournalTrail();
    const Markup journal(RecordingEngine::documents.last());
    QCOMPARE(journal.column("amount"), (QStringList{"12.37", "106.08", "-10.45"}));
}

// Every line of every invoice, archived or live, once; a cent or less
// shows as nothing; a weighed quantity keeps its three decimals.
void AccountDocsTest::auditTrail()
{
    store(0, 90);
    client(60, "AUDITED");
    const QDateTime second = at(2026, 10, 5, 9);
    // 701 has a line of -5 and 702 one of 0.01, so a negative amount and a single cent both show
    // as 0.00. The 0.02 of 703 is the first amount above that.
    for (int inv : {701, 702}) {
        post(60, "I", second, 1, inv, "JournalArchive", 0, "P");
        line(inv * 10, inv, second,
             {"archived", inv == 701 ? 1.0 : 0.125, inv == 701 ? -5.0 : 0.01},
             "InvoiceItemArchive");
    }
    post(60, "I", at(2026, 11, 5), 1, 703);
    line(7030, 703, at(2026, 11, 5), {"live", 2, 0.02});
    // The quote has a line as well, and its 50 must not be listed.
    post(60, "Q", at(2026, 11, 6), 1, 704);
    line(7040, 704, at(2026, 11, 6), {"quoted", 1, 50});
    utils->setDetails(60);
    utils->processAuditTrail();

    const Markup doc(RecordingEngine::documents.value(0));
    QCOMPARE(doc.head.attribute(QStringLiteral("type")), QStringLiteral("audit"));
    // The audit trail keeps descriptions as stored, where the statement puts them in upper case.
    QCOMPARE(doc.column("description"), (QStringList{"archived", "archived", "live"}));
    QCOMPARE(doc.column("amount"), (QStringList{"0.00", "0.00", "0.02"}));
    // Weighed to the gram: the three decimals stored; whole ones as before.
    QCOMPARE(doc.column("quantity"), (QStringList{"1.00", "0.125", "2.00"}));
    // Only the day is printed: postings of nine and ten o'clock both come out at midnight.
    QCOMPARE(doc.column("date"),
             (QStringList{"2026-10-05T00:00:00", "2026-10-05T00:00:00", "2026-11-05T00:00:00"}));
    QCOMPARE(doc.column("bgcolor"), (QStringList{"#e0e8f8", "#e0e8f8", "#98bff0"}));

    // A second trail lists the same lines again.
    utils->processAuditTrail();
    const Markup again(RecordingEngine::documents.value(1));
    QCOMPARE(again.column("description"), doc.column("description"));
    QCOMPARE(again.column("amount"), doc.column("amount"));
}

void AccountDocsTest::auditWithoutInvoices()
{
    store(0, 90);
    client(61, "NO SALES");
    // A quote is the account's only posting, and it does not count as a transaction to audit.
    post(61, "Q", at(2026, 11, 6), 1, 704);
    prompt->answerMessage(0);
    utils->setDetails(61);
    utils->processAuditTrail();
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Audit Trail"));
    QCOMPARE(prompt->lastText(), QStringLiteral("No transactions found for this account"));
    QVERIFY(RecordingEngine::documents.isEmpty());
}

// Due today to 20 days on, one notice each; printing marks the notices
// that went out.
void AccountDocsTest::renewals()
{
    store(0, 90);
    client(70, "RENEW ME", "renew@example.test");
    sql(QStringLiteral(
        "INSERT INTO Inventory (Code, Description) VALUES ('LIC1', 'ANNUAL LICENCE')"));
    const QDate today = env->clock.date();
    // The dates lie on either side of both ends of the window: yesterday and day 21 are out, today
    // and day 20 are in. GONE has no Inventory row and still gets its notice, with an empty
    // description.
    const std::pair<const char*, int> due[] = {
        {"LIC1", -1}, {"LIC1", 0}, {"GONE", 20}, {"LIC1", 21}};
    for (const auto& [code, days] : due)
        sql(QStringLiteral(
                "INSERT INTO DTRHistory (AccountNumber, Code, DateDue) VALUES (70, ?, ?)"),
            {QString::fromLatin1(code), Db::dateText(today.addDays(days))});
    utils->setDetails(12);

    prompt->answerMessage(0); // Yes
    prompt->answerMessage(0); // Print
    prompt->answerMessage(0); // Operation completed
    // The engine reports 1 for the first notice and 0 for the second, so only the first may be
    // marked as sent.
    RecordingEngine::results = {1, 0};
    utils->mailRenewals();

    QCOMPARE(RecordingEngine::documents.size(), 2);
    const Markup first(RecordingEngine::documents.at(0));
    QCOMPARE(first.head.attribute(QStringLiteral("type")), QStringLiteral("renewal"));
    QCOMPARE(first.head.attribute(QStringLiteral("acc")), QStringLiteral("70"));
    QCOMPARE(first.head.attribute(QStringLiteral("description")), QStringLiteral("ANNUAL LICENCE"));
    QCOMPARE(first.head.attribute(QStringLiteral("expiry")), today.toString(Qt::TextDate));
    QCOMPARE(first.head.attribute(QStringLiteral("email")), QStringLiteral("renew@example.test"));
    QCOMPARE(Markup(RecordingEngine::documents.at(1)).head.attribute(QStringLiteral("description")),
             QString());
    QCOMPARE(rows(QStringLiteral("SELECT Code FROM DTRHistory WHERE Sent='Y'")),
             QStringList{"LIC1"});
    // Three entries have the code LIC1, so it takes the date to show that today's was marked and
    // not one outside the window.
    QCOMPARE(Db::toDate(value(QStringLiteral("SELECT DateDue FROM DTRHistory WHERE Sent='Y'"))),
             today);
    QCOMPARE(utils->getAccountNumber(), 12);
}

void AccountDocsTest::renewalsPreviewMarksNothing()
{
    store(0, 90);
    client(70, "RENEW ME");
    sql(QStringLiteral("INSERT INTO DTRHistory (AccountNumber, Code, DateDue) VALUES (70, 'X', ?)"),
        {Db::dateText(env->clock.date().addDays(3))});
    prompt->answerMessage(0); // Yes
    prompt->answerMessage(1); // Preview
    prompt->answerMessage(0); // Operation completed
    // The engine reports 1 here as well, so it is the preview and not a failed notice that leaves
    // Sent unset.
    RecordingEngine::results = {1};
    utils->mailRenewals();
    QCOMPARE(RecordingEngine::documents.size(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DTRHistory WHERE Sent='Y'")), 0);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after it
// in the same file.
QTEST_MAIN(AccountDocsTest)
#include "tst_accountdocs.moc"
