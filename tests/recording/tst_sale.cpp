#include "Config.h"
#include "Db.h"
#include "DocPrint.h"
#include "Globals.h"
#include "Sale.h"
#include "SaleRecording.h"
#include "TestDb.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <limits>
#include <tuple>
#include <utility>

// The sale as a value: ringing it up, editing, totalling and recording it
// without a window.
class SaleTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pricing_data();
    void pricing();
    void editing();
    void totals_data();
    void totals();
    void limits();
    void recordAndIssue_data();
    void recordAndIssue();
    void neverAddedToAMarkedInvoice();
    void unsureRecordingReadsItsRow_data();
    void unsureRecordingReadsItsRow();
    void receiptClaimCountingNoRowTakenLater();
    void secondPassNamesEachOnce_data();
    void secondPassNamesEachOnce();

private:
    // Client ACME (300) and its pending invoice 77 of one line, claimed as
    // `claim` says, marked as issued when `marked`.
    void pendingInvoice(const QVariant& claim, bool marked);
    static SaleItem item(const char* quantity, double price, double discount = 0);
    // The shop's tax mode ('I' or 'E'), tax rate and cash rounding unit.
    void store(const char* taxMode, double rate, int rounding);
};

void SaleTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility();
}

void SaleTest::cleanup()
{
    closeShop();
}

SaleItem SaleTest::item(const char* quantity, double price, double discount)
{
    SaleItem i;
    i.quantityText = QString::fromLatin1(quantity);
    utils->quantityOf(i.quantityText, &i.quantity);
    i.discount = discount;
    i.discountText = QString::number(discount);
    i.price = price;
    i.description = QStringLiteral("SODA BOTTLE");
    i.category = QStringLiteral("Inventory");
    i.code = QStringLiteral("BOTTLE");
    i.tax1 = QStringLiteral("Y");
    i.tax2 = QStringLiteral("N");
    i.myDate = QStringLiteral("2026-05-02 14:05:09");
    return i;
}

void SaleTest::store(const char* taxMode, double rate, int rounding)
{
    sql(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Tax1=?, Tax2=0, Rounding=?"),
        {QString::fromLatin1(taxMode), rate, rounding});
    newUtility();
}

void SaleTest::pricing_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("deposit");
    QTest::addColumn<bool>("returning");
    QTest::addColumn<double>("cost");
    // The item line's amount, unit price and description; the deposit
    // line's amount, 0 for none.
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("unit");
    QTest::addColumn<QString>("description");
    QTest::addColumn<double>("depositAmount");

    QTest::newRow("plain") << "2" << 15.0 << 0.0 << 0.0 << false << 9.0 << 30.0 << 15.0
                           << "SODA BOTTLE" << 0.0;
    QTest::newRow("discounted") << "3" << 10.0 << 12.5 << 0.0 << false << 6.0 << 26.25 << 8.75
                                << "SODA BOTTLE" << 0.0;
    QTest::newRow("weighed: cents of the exact product")
        << "0.125" << 163.88 << 0.0 << 0.0 << false << 100.0 << 20.49 << 163.88 << "SODA BOTTLE"
        << 0.0;
    QTest::newRow("deposit charged on its own line")
        << "2" << 15.0 << 0.0 << 2.0 << false << 9.0 << 30.0 << 15.0 << "SODA BOTTLE" << 4.0;
    QTest::newRow("containers returned: the deposit paid out")
        << "2" << 0.0 << 0.0 << 2.0 << true << 0.0 << -4.0 << -2.0 << "RET:SODA BOTTLE" << 0.0;
}

void SaleTest::pricing()
{
    QFETCH(QString, quantity);
    QFETCH(double, price);
    QFETCH(double, discount);
    QFETCH(double, deposit);
    QFETCH(bool, returning);
    QFETCH(double, cost);
    QFETCH(double, amount);
    QFETCH(double, unit);
    QFETCH(QString, description);
    QFETCH(double, depositAmount);

    SaleItem i = item(quantity.toLatin1().constData(), price, discount);
    i.deposit = deposit;
    i.returning = returning;
    i.returnable = deposit != 0;
    i.unitCost = cost;
    const Sale::Priced priced = Sale::price(i, QStringLiteral("RET:"), QStringLiteral("DEP:"));
    QCOMPARE(priced.item.price, amount);
    QCOMPARE(priced.item.unitPrice, unit);
    QCOMPARE(priced.item.description, description);
    QCOMPARE(priced.item.quantity, i.quantity);
    QCOMPARE(priced.item.cost, Utility::roundCents(i.quantity * cost));
    QCOMPARE(priced.withDeposit, depositAmount != 0);
    if (priced.withDeposit) {
        // Undiscounted, taxed and dated as its item.
        const SaleLine& d = priced.deposit;
        QCOMPARE(d.price, depositAmount);
        QCOMPARE(d.description, QStringLiteral("DEP:SODA BOTTLE"));
        QCOMPARE(d.quantity, i.quantity);
        QCOMPARE(d.tax1, QStringLiteral("Y"));
        QCOMPARE(d.myDate, i.myDate);
        QCOMPARE(d.returnable, QStringLiteral("N"));
        QCOMPARE(d.cost, 0.0);
        QVERIFY(d.depositLine);
    }
}

// Lines go where they are put; turning them changes only the wrong sign.
void SaleTest::editing()
{
    Sale sale;
    auto priced = [](const char* quantity, double price) {
        return Sale::price(item(quantity, price), QStringLiteral("RET:"), QStringLiteral("DEP:"));
    };
    QCOMPARE(sale.add(priced("1", 10), 0), 0);
    SaleItem bottle = item("2", 15);
    bottle.deposit = 2;
    // Before the first line: the deposit line follows its item.
    QCOMPARE(sale.add(Sale::price(bottle, QStringLiteral("RET:"), QStringLiteral("DEP:")), 0), 1);
    sale.insert(3, Sale::note(QStringLiteral("Gift"), QStringLiteral("Remarks"), QString()));
    QCOMPARE(sale.count(), 4);
    QStringList order;
    for (const SaleLine& l : sale.lines())
        order << l.description;
    QCOMPARE(order, QStringList({"SODA BOTTLE", "DEP:SODA BOTTLE", "SODA BOTTLE", "Gift"}));
    QVERIFY(sale.at(3).isNote());
    QCOMPARE(sale.sums().net, 44.0);

    sale.line(2).quantity = -1;
    sale.line(2).price = -10;
    sale.turnLines(true);
    QCOMPARE(sale.at(0).quantity, -2.0);
    QCOMPARE(sale.at(0).quantityText, QStringLiteral("-2.000"));
    QCOMPARE(sale.at(0).price, -30.0);
    QCOMPARE(sale.at(2).price, -10.0);
    QCOMPARE(sale.at(3).quantity, 0.0);
    QCOMPARE(sale.sums().net, -44.0);
    sale.turnLines(false);
    QCOMPARE(sale.sums().net, 44.0);

    sale.remove(1);
    sale.remove(7);
    QCOMPARE(sale.count(), 3);
    QCOMPARE(sale.sums().net, 40.0);
    sale.clear();
    QVERIFY(sale.isEmpty());
}

void SaleTest::totals_data()
{
    QTest::addColumn<QString>("taxMode");
    QTest::addColumn<int>("rounding");
    QTest::addColumn<double>("shopRate");
    QTest::addColumn<double>("pendingRate"); // 0: the shop's
    QTest::addColumn<double>("total");

    // Lines 10.01 taxed and 5.00 untaxed, a pending invoice's line of 20
    // taxed.
    QTest::newRow("inclusive") << "I" << 0 << 0.15 << 0.0 << 35.01;
    QTest::newRow("exclusive: both taxes added") << "E" << 0 << 0.15 << 0.0 << 39.51;
    QTest::newRow("cash rounding to 5 cents") << "I" << 5 << 0.15 << 0.0 << 35.0;
    // The invoice is issued at the rate it was recorded with.
    QTest::newRow("exclusive, the pending invoice's rate") << "E" << 0 << 0.20 << 0.15 << 39.51;
}

void SaleTest::totals()
{
    QFETCH(QString, taxMode);
    QFETCH(int, rounding);
    QFETCH(double, shopRate);
    QFETCH(double, pendingRate);
    QFETCH(double, total);
    store(taxMode.toLatin1().constData(), shopRate, rounding);

    Sale sale;
    sale.add(Sale::price(item("1", 10.01), QString(), QString()), 0);
    SaleItem untaxed = item("1", 5);
    untaxed.tax1 = QStringLiteral("N");
    sale.add(Sale::price(untaxed, QString(), QString()), 1);
    QCOMPARE(sale.sums().taxed1, 10.01);
    SalePending pending{{{2000, true, false}}, {}};
    if (pendingRate != 0)
        pending.terms = DocumentTerms{Money::Rates::of(pendingRate, 0),
                                      taxMode != QLatin1String("E"), rounding};
    QCOMPARE(sale.total(pending), total);
}

// What the columns could not keep is refused before it is added.
void SaleTest::limits()
{
    Sale sale;
    const auto fits = [&sale](const char* quantity, double price, double cost = 0) {
        SaleItem i = item(quantity, price);
        i.unitCost = cost;
        return sale.fits(Sale::price(i, QString(), QString()), cost);
    };
    QVERIFY(fits("1", Utility::maxLineAmount));
    QVERIFY(!fits("2", Utility::maxLineAmount));
    QVERIFY(!fits("1", std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!fits("1000", 1, Utility::maxLineAmount));
    // The sale with its taxes.
    for (int i = 0; i < 100; ++i)
        sale.insert(0, Sale::price(item("1", Utility::maxLineAmount), QString(), QString()).item);
    QVERIFY(!fits("1", 1));
}

void SaleTest::recordAndIssue_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("posting");
    QTest::addColumn<QString>("status");

    QTest::newRow("sale") << int(SalesMode::Sale) << "I"
                          << "C";
    QTest::newRow("refund") << int(SalesMode::Refund) << "RF"
                            << "C";
    QTest::newRow("quote") << int(SalesMode::Quote) << "Q"
                           << "C";
    QTest::newRow("order: stays pending") << int(SalesMode::Order) << ""
                                          << "P";
}

// Recorded as the lines stand, issued as the sale's kind; the application's
// mode is back as it was afterwards.
void SaleTest::recordAndIssue()
{
    QFETCH(int, mode);
    QFETCH(QString, posting);
    QFETCH(QString, status);
    sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name, Status) VALUES (300, 'ACME', "
                       "'E')"));
    utils->setDetails(300);
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Mode"), QStringLiteral("off"));

    Sale sale;
    SaleItem bottle = item("2", 15);
    bottle.deposit = 2;
    bottle.returnable = true;
    sale.add(Sale::price(bottle, QStringLiteral("RET:"), QStringLiteral("DEP:")), 0);
    sale.insert(2, Sale::note(QStringLiteral("Gift"), QStringLiteral("Remarks"),
                              QStringLiteral("2026-05-02 14:05:09")));
    if (SalesMode(mode) == SalesMode::Refund)
        sale.turnLines(true);
    sale.setMode(SalesMode(mode));

    const int invNo = SaleRecording::write(sale, 300, 0, -1, env->now(), QString());
    QVERIFY(invNo > 0);
    const double sign = SalesMode(mode) == SalesMode::Refund ? -1 : 1;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Quantity, Description, Price, Returnable FROM "
                                          "InvoiceItem WHERE InvoiceNumber=? ORDER BY MyNumber"),
                           {invNo});
    const std::tuple<double, QString, double, QString> expected[] = {
        {2 * sign, "SODA BOTTLE", 30 * sign, "Y"},
        {2 * sign, "DEP:SODA BOTTLE", 4 * sign, "N"},
        {0, "GIFT", 0, ""}};
    for (const auto& [quantity, description, price, returnable] : expected) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), quantity);
        QCOMPARE(q.value(1).toString(), description);
        QCOMPARE(q.value(2).toDouble(), price);
        QCOMPARE(q.value(3).toString(), returnable);
    }
    QVERIFY(!q.next());
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Returns WHERE InvoiceNumber=?"), {invNo})
                 .toInt(),
             1);

    // A mode in force before the issue comes back after it.
    utils->setOrderMode(true);
    if (SalesMode(mode) != SalesMode::Order)
        prompt->answerDialog([](QDialog& d) { return qobject_cast<DocPrint*>(&d) ? 1 : 0; });
    const int result = SaleRecording::issue(sale, invNo);
    QCOMPARE(result, SalesMode(mode) == SalesMode::Order ? 0 : 1);
    QCOMPARE(utils->getSalesMode(), int(SalesMode::Order));
    QCOMPARE(
        value(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {invNo}).toString(),
        status);
    QCOMPARE(value(QStringLiteral("SELECT Description FROM Journal WHERE MyNumber=?"), {invNo})
                 .toString(),
             posting);
}

QTEST_MAIN(SaleTest)
void SaleTest::pendingInvoice(const QVariant& claim, bool marked)
{
    sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name, Status) VALUES (300, 'ACME', "
                       "'E')"));
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, IssuedAs, "
                       "IssuedTotal, ClaimHost, ClaimToken) VALUES (77, '2026-05-02 14:00:00', "
                       "300, 'P', ?, ?, 'till1', ?)"),
        {marked ? QVariant(QStringLiteral("I")) : QVariant(QMetaType(QMetaType::QString)),
         marked ? QVariant(15.0) : QVariant(QMetaType(QMetaType::Double)), claim});
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, Code, "
                       "Price, Tax1, Tax2, Description, DTR) VALUES (77, '2026-05-02 14:00:00', 1, "
                       "'Inventory', 'BOTTLE', 15, 'Y', 'N', 'SODA BOTTLE', 0)"));
}

// A pending invoice of the client that stands marked as issued (its mark
// not taken back yet) is never added to: the sale goes on a new invoice.
void SaleTest::neverAddedToAMarkedInvoice()
{
    pendingInvoice(SaleRecording::token(), true);
    Sale sale;
    sale.add(Sale::price(item("1", 15), QStringLiteral("RET:"), QStringLiteral("DEP:")), 0);
    const int invNo = SaleRecording::write(sale, 300, 77, -1, env->now(), QString());
    QVERIFY(invNo > 0);
    QVERIFY(invNo != 77);
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=77")).toInt(),
        1);
}

void SaleTest::unsureRecordingReadsItsRow_data()
{
    QTest::addColumn<QString>("holder"); // "mine", "other" or "" (no row)
    QTest::addColumn<bool>("told");
    QTest::addColumn<int>("linesLeft");
    QTest::newRow("still this till's: taken out") << "mine" << false << 0;
    QTest::newRow("another till's: told, left there") << "other" << true << 1;
    QTest::newRow("never stored") << "" << false << 0;
}

// A recording whose commit got no answer is taken out before the next
// one, by writes guarded by this till's claim: its invoice's row read
// first says whether that is this till's to do. Another till's is left as
// it is, named to the cashier, and the sale list lets it go.
void SaleTest::unsureRecordingReadsItsRow()
{
    QFETCH(QString, holder);
    QFETCH(bool, told);
    QFETCH(int, linesLeft);
    if (!holder.isEmpty())
        pendingInvoice(holder == QLatin1String("mine") ? SaleRecording::token()
                                                       : QStringLiteral("another-till"),
                       false);
    SaleRecording::takeOutLater(77);
    if (told)
        prompt->answerMessage(0);
    QCOMPARE(SaleRecording::pending(300, true), 0);
    QCOMPARE(prompt->shown().size(), told ? 1 : 0);
    if (told)
        QVERIFY2(prompt->lastText().startsWith(QLatin1String("Invoice 77 is no longer this "
                                                             "till's")),
                 qPrintable(prompt->lastText()));
    QCOMPARE(SaleRecording::takeGoneOut(), told ? QList<int>{77} : QList<int>{});
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=77")).toInt(),
        linesLeft);
    // Done with: nothing is read or told again.
    QCOMPARE(SaleRecording::pending(300, true), 0);
    QCOMPARE(prompt->shown().size(), told ? 1 : 0);
}

// An ended till's receipt whose claim by the take-over counts no row, read
// again and counting none again (a trigger keeps the row as it is): it is
// named as not taken over yet and taken at a later check, never dropped.
void SaleTest::receiptClaimCountingNoRowTakenLater()
{
    const Db::Engine engine = TestDb::engineUnderTest();
    if (engine == Db::Engine::MySql)
        QSKIP("no MariaDB trigger leaves a row as it is without failing the statement");
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "IssuedBy) VALUES (50, '2026-05-02 14:00:00', 5, 20, "
                       "'0123456789abcdef0123456789abcdef')"));
    if (engine == Db::Engine::Sqlite) {
        sql(QStringLiteral("CREATE TRIGGER KeepReceipt BEFORE UPDATE ON Receipt BEGIN SELECT "
                           "RAISE(IGNORE); END"));
    } else {
        sql(QStringLiteral("CREATE FUNCTION KeepReceipt() RETURNS trigger AS $$ BEGIN RETURN "
                           "NULL; END $$ LANGUAGE plpgsql"));
        sql(QStringLiteral("CREATE TRIGGER KeepReceipt BEFORE UPDATE ON Receipt FOR EACH ROW "
                           "EXECUTE FUNCTION KeepReceipt()"));
    }
    const QString host = utils->getMachineName();
    SaleRecording::Unfinished left = SaleRecording::takeOverUnfinished(host);
    QCOMPARE(left.receipts, QList<int>());
    QCOMPARE(left.untakenReceipts, QList<int>{50});
    QVERIFY(utils->untakenText(left).contains(QLatin1String("receipt 50")));
    QVERIFY(SaleRecording::leftToTake());

    sql(engine == Db::Engine::Sqlite ? QStringLiteral("DROP TRIGGER KeepReceipt")
                                     : QStringLiteral("DROP TRIGGER KeepReceipt ON Receipt"));
    left = SaleRecording::takeOverLeft(host, false);
    QCOMPARE(left.receipts, QList<int>{50});
    QVERIFY(!SaleRecording::leftToTake());
}

void SaleTest::secondPassNamesEachOnce_data()
{
    QTest::addColumn<bool>("freed"); // receipt 50's claim is let through in the second pass
    QTest::newRow("receipt held in both passes") << false;
    QTest::newRow("receipt taken in the second pass") << true;
}

// An ended till's sale 45 is marked as issued between the take-over's read
// and its claim, so its till is read again at once; invoice 44's claim and
// receipt 50's fail in the first pass. What stays untaken is named once;
// what the second pass took is not named as untaken.
void SaleTest::secondPassNamesEachOnce()
{
    QFETCH(bool, freed);
    const QString dead = QUuid::createUuid().toString(QUuid::Id128);
    const QString host = utils->getMachineName();
    sql(QStringLiteral("INSERT INTO TillLease (Token, Host, Renewed, Grace) VALUES (?, ?, 0, 1)"),
        {dead, host});
    for (const auto& [invNo, issuedAs] : {std::pair{44, "I"}, std::pair{45, ""}})
        sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, "
                           "ClaimHost, ClaimToken, IssuedAs, IssuedTotal) VALUES (?, "
                           "'2026-05-02 14:00:00', 300, 'P', ?, ?, ?, 15)"),
            {invNo, host, dead,
             *issuedAs ? QVariant(QString::fromLatin1(issuedAs))
                       : QVariant(QMetaType(QMetaType::QString))});
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "IssuedBy) VALUES (50, '2026-05-02 14:01:00', 300, 15, ?)"),
        {dead});
    QVERIFY(TestDb::refuse(QStringLiteral("Invoice"), QStringLiteral("UPDATE"),
                           QStringLiteral("OLD.MyNumber=44")));
    // Freed: refused only while sale 45 is still the ended till's.
    QVERIFY(TestDb::refuse(QStringLiteral("Receipt"), QStringLiteral("UPDATE"),
                           freed ? QStringLiteral("(SELECT ClaimToken FROM Invoice WHERE "
                                                  "MyNumber=45)='%1'")
                                       .arg(dead)
                                 : QStringLiteral("1=1")));
    // The ended till's lease, as the take-over takes it, marks sale 45.
    const QString mark = QStringLiteral("UPDATE Invoice SET IssuedAs='I' WHERE MyNumber=45");
    const QString when = QStringLiteral("NEW.Token='%1'").arg(dead);
    switch (TestDb::engineUnderTest()) {
    case Db::Engine::Sqlite:
        sql(QStringLiteral("CREATE TRIGGER MarkSale AFTER UPDATE ON TillLease WHEN %1 BEGIN %2; "
                           "END")
                .arg(when, mark));
        break;
    case Db::Engine::MySql:
        sql(QStringLiteral("CREATE TRIGGER MarkSale AFTER UPDATE ON TillLease FOR EACH ROW BEGIN "
                           "IF %1 THEN %2; END IF; END")
                .arg(when, mark));
        break;
    case Db::Engine::Postgres:
        sql(QStringLiteral("CREATE FUNCTION MarkSale() RETURNS trigger AS $$ BEGIN IF %1 THEN %2; "
                           "END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                .arg(when, mark));
        sql(QStringLiteral("CREATE TRIGGER MarkSale AFTER UPDATE ON TillLease FOR EACH ROW "
                           "EXECUTE FUNCTION MarkSale()"));
        break;
    }

    const SaleRecording::Unfinished left = SaleRecording::takeOverUnfinished(host);
    QCOMPARE(value(QStringLiteral("SELECT ClaimToken FROM Invoice WHERE MyNumber=45")).toString(),
             SaleRecording::token());
    QCOMPARE(left.issued.size(), 1);
    QCOMPARE(left.issued.at(0).invNo, 45);
    QCOMPARE(left.untakenInvoices, QList<int>{44});
    QCOMPARE(left.untakenReceipts, freed ? QList<int>() : QList<int>{50});
    QCOMPARE(left.receipts, freed ? QList<int>{50} : QList<int>());
    const QString told = utils->untakenText(left);
    QCOMPARE(told.count(QLatin1String("invoice 44")), 1);
    QCOMPARE(told.count(QLatin1String("receipt 50")), freed ? 0 : 1);
}

#include "tst_sale.moc"
