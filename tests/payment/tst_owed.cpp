#include "DocOutput.h"
#include "HkListView.h"
#include "OwedFigures.h"
#include "PadEntry.h"
#include "Payment.h"
#include "SaleRecording.h"
#include "ShopFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace {

struct OwedTill : Till
{
    using Sales::cashPad;
    using Sales::historyPeriod;
    using Sales::showPastReceipt;
};

} // namespace

// What a client owes, taken on the receipt page as the till takes it (the
// tender typed or keyed, F8): after every step each page's figure of it is
// one number, documents stay open exactly while something is owed, and the
// till never asks for more. Jo (cash account 5) sells; ACME is account 300.
class OwedTest : public ShopFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void squaredAccountSettlesAll_data();
    void squaredAccountSettlesAll();
    void fullReturnSettled_data();
    void fullReturnSettled();
    void interestInWholeUnits();
    void reprintsWhatItPrinted();
    void voidTakesBackWhatItSettled();
    void cashAccountPaidWhole();
    void outstandingInvoicesAsOwed_data();
    void outstandingInvoicesAsOwed();
    void waitingSaleGetsItsStatement();

private:
    std::unique_ptr<OwedTill> openTill(int acc);
    // A posting of ACME's (or of the cash account, this till's sale).
    void post(int acc, const char* code, double amount, int number, double rounding = 0,
              const char* when = "2026-03-10 12:00:00");
    // Keeps the rows whose numbers are given selected, the others not.
    static void select(OwedTill& till, const QList<int>& numbers);
    // F8 with the tender in the cash field (left as it is when null), the
    // messages it shows answered with their first button (the question's
    // Yes). The receipt's number, 0 when none was recorded.
    int pay(OwedTill& till, const QString& cash, int messages = 0);
    static QStringList listed(const OwedTill& till);
    int receipts() const { return value(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(); }
};

void OwedTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop({{5, "JO'S CASH"}, {300, "ACME"}});
    DocOutput::setFactory([] { return new KeptDocuments; });
    KeptDocuments::documents.clear();
    login();
}

void OwedTest::cleanup()
{
    closeShop();
    DocOutput::setFactory({});
}

std::unique_ptr<OwedTill> OwedTest::openTill(int acc)
{
    auto till = std::make_unique<OwedTill>();
    utils->setDetails(acc);
    till->AccEdit->setText(QString::number(acc));
    till->refreshReceipt(acc);
    till->TabWidget2->setCurrentIndex(1);
    return till;
}

void OwedTest::post(int acc, const char* code, double amount, int number, double rounding,
                    const char* when)
{
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, Rounding, "
                       "MyNumber) VALUES (?, ?, ?, ?, ?, ?)"),
        {acc, QString::fromLatin1(code), QString::fromLatin1(when), amount, rounding, number});
    if (acc == 5)
        sql(QStringLiteral("INSERT INTO Invoice (MyNumber, AccountNumber, Status, ClaimHost, "
                           "ClaimToken) VALUES (?, 5, 'C', 'here', ?)"),
            {number, SaleRecording::token()});
}

void OwedTest::select(OwedTill& till, const QList<int>& numbers)
{
    for (int i = 0; i < till.PayListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = till.PayListView->topLevelItem(i);
        row->setSelected(numbers.contains(row->text(0).toInt()));
    }
}

int OwedTest::pay(OwedTill& till, const QString& cash, int messages)
{
    if (!cash.isNull())
        till.CashAmountEdit->setText(cash);
    const int before = receipts();
    for (int i = 0; i < messages; ++i)
        prompt->answerMessage(0);
    till.PushButton11->click(); // "F8\nProcess"
    if (receipts() == before)
        return 0;
    return value(QStringLiteral("SELECT MAX(MyNumber) FROM Receipt")).toInt();
}

QStringList OwedTest::listed(const OwedTill& till)
{
    QStringList rows;
    for (int i = 0; i < till.PayListView->topLevelItemCount(); ++i)
        rows << till.PayListView->topLevelItem(i)->text(0) + QLatin1Char(' ') +
                    till.PayListView->topLevelItem(i)->text(1);
    return rows;
}

// ------------------------------------------------------------------------

void OwedTest::squaredAccountSettlesAll_data()
{
    QTest::addColumn<QString>("then"); // "pay A", or the credit note's amount
    QTest::addColumn<qint64>("owed");  // after it, in cents
    QTest::newRow("the 30.00 left paid on A") << "pay A" << qint64(0);
    QTest::newRow("a credit note of 30.00") << "-30" << qint64(0);
    QTest::newRow("a credit note of 40.00") << "-40" << qint64(-1000);
}

// ACME owes A 100.00 and B 50.00 and pays 120.00 on account: 30.00 owed.
// Whatever brings the account to nothing owed then settles both, and the
// page asks nothing more; a credit left over is paid back.
void OwedTest::squaredAccountSettlesAll()
{
    QFETCH(QString, then);
    QFETCH(qint64, owed);

    post(300, "I", 100, 1);
    post(300, "I", 50, 2);
    auto till = openTill(300);
    QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(15000));
    const int first = pay(*till, QStringLiteral("120"));
    QVERIFY(first > 0);
    QCOMPARE(OwedFigures::printed(first), (QStringList{"first print 3000", "reprint 3000"}));
    QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(3000));
    QCOMPARE(listed(*till), (QStringList{"1 100.00", "2 50.00"}));

    if (then == QLatin1String("pay A")) {
        // A alone selected: the page asks the 30.00 owed, keyed on the
        // cash keypad; paid, nothing is owed and both are settled.
        select(*till, {1});
        QCOMPARE(till->CurBalEdit->text(), QStringLiteral("30.00"));
        prompt->answerDialog([](QDialog& d) {
            auto* pad = qobject_cast<PadEntry*>(&d);
            if (!pad)
                return int(QDialog::Rejected);
            pad->pushButton3->click();
            pad->pushButton10->click();
            return int(QDialog::Accepted);
        });
        till->cashPad();
        QCOMPARE(till->CashAmountEdit->text(), QStringLiteral("30"));
        prompt->clear();
        const int second = pay(*till, QString());
        QVERIFY(second > 0);
        QCOMPARE(prompt->shown().size(), 0);
        QCOMPARE(OwedFigures::printed(second), (QStringList{"first print 0", "reprint 0"}));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CrossRef=?"), {second})
                     .toInt(),
                 2);
    } else {
        post(300, "RF", then.toDouble(), 3);
    }
    QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(owed));
    QCOMPARE(listed(*till), QStringList());
    // Nothing more is taken: the page holds nothing due, or the credit.
    if (owed == 0) {
        QCOMPARE(till->CashAmountEdit->text(), QString());
        QVERIFY(!till->CashAmountEdit->isEnabled());
        prompt->clear();
        QCOMPARE(pay(*till, QString(), 1), 0);
        QCOMPARE(prompt->lastText(),
                 QStringLiteral("The amount tendered for this receipt is zero"));
        return;
    }
    QCOMPARE(till->CashAmountEdit->text(), QStringLiteral("-10.00"));
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("0.00"));
    const int back = pay(*till, QString());
    QVERIFY(back > 0);
    QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(0));
}

void OwedTest::fullReturnSettled_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("mode");
    QTest::newRow("inclusive, no unit") << 0 << "I";
    QTest::newRow("exclusive, no unit") << 0 << "E";
    QTest::newRow("inclusive, unit 5") << 5 << "I";
    QTest::newRow("exclusive, unit 5") << 5 << "E";
}

// An invoice of 33.33 + 17.49 + 0.99 returned in full: nothing owed, and
// the invoice and its credit note are settled once the page is shown, the
// Documents page listing the invoice as paid; F8 takes nothing.
void OwedTest::fullReturnSettled()
{
    QFETCH(int, unit);
    QFETCH(QString, mode);
    sql(QStringLiteral("UPDATE SysInfo SET Rounding=?, TaxMode=?"), {unit, mode});
    QVERIFY(utils->initClass(true));
    const Money::Cents total = 3333 + 1749 + 99;
    const double rounding = Money::amount(Money::cashRounding(total, unit));
    post(300, "I", Money::amount(total), 1, rounding);
    post(300, "RF", -Money::amount(total), 2, -rounding);
    auto till = openTill(300);
    QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(0));
    QCOMPARE(listed(*till), QStringList());
    QVERIFY(
        value(QStringLiteral("SELECT MIN(CrossRef) FROM Journal WHERE AccountNumber=300")).toInt() >
        0);
    till->comboBox5->setCurrentIndex(4); // "Forever"
    till->historyPeriod(4);
    QCOMPARE(till->InvoiceListView->topLevelItemCount(), 1);
    QVERIFY(!till->InvoiceListView->topLevelItem(0)->text(3).isEmpty());
    prompt->clear();
    QCOMPARE(pay(*till, QString(), 1), 0);
    QCOMPARE(prompt->lastText(), QStringLiteral("The amount tendered for this receipt is zero"));
}

// A shop that rounds to whole units charges interest on A's arrears: it is
// posted with its cash rounding, so the account owes 118 on every page,
// which the page takes in one payment, settling the interest with A and B.
void OwedTest::interestInWholeUnits()
{
    sql(QStringLiteral("UPDATE SysInfo SET Rounding=100, ArrearsInterest=3.45"));
    QVERIFY(utils->initClass(true));
    post(300, "I", 100, 1, 0, "2026-02-15 10:00:00");
    post(300, "I", 15, 2);
    auto till = openTill(300);
    // The first statement charges the month's interest.
    utils->processStatement(0);
    QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(11800));
    QCOMPARE(value(QStringLiteral("SELECT Amount-Rounding FROM Journal WHERE Description='IA'"))
                 .toDouble(),
             3.0);
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("118"));
    const int receipt = pay(*till, till->OutBalEdit->text());
    QVERIFY(receipt > 0);
    QCOMPARE(OwedFigures::printed(receipt), (QStringList{"first print 0", "reprint 0"}));
    QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(0));
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CrossRef=?"), {receipt}).toInt(),
        3);
}

// A day of part payments: each receipt reprints the outstanding amount it
// printed, and the part-payment question comes only for the part that
// settles nothing.
void OwedTest::reprintsWhatItPrinted()
{
    sql(QStringLiteral("UPDATE Personel SET ViewDocuments='Y' WHERE Name='Jo'"));
    post(300, "I", 100, 1);
    post(300, "I", 50, 2);
    auto till = openTill(300);
    struct Step
    {
        QList<int> selected;
        const char* cash;
        bool asked;
        qint64 owed;
    };
    const Step steps[] = {
        {{1}, "100", false, 5000}, {{2}, "20", true, 3000}, {{2}, "30", false, 0}};
    QList<int> numbers;
    QStringList firstPrints;
    for (const Step& step : steps) {
        select(*till, step.selected);
        prompt->clear();
        const int receipt = pay(*till, QString::fromLatin1(step.cash), step.asked ? 1 : 0);
        QVERIFY(receipt > 0);
        QCOMPARE(prompt->shown().size(), step.asked ? 1 : 0);
        numbers << receipt;
        const QString reprint = QStringLiteral("reprint %1").arg(step.owed);
        QCOMPARE(OwedFigures::printed(receipt),
                 (QStringList{QStringLiteral("first print %1").arg(step.owed), reprint}));
        firstPrints << reprint;
        QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(step.owed));
    }
    // Reprinted from the Documents page, each as it printed.
    till->comboBox5->setCurrentIndex(4); // "Forever"
    till->historyPeriod(4);
    QStringList reprints;
    for (int receipt : std::as_const(numbers)) {
        HkListView* list = till->ReceiptListView;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(0).toInt() == receipt)
                list->setCurrentItem(list->topLevelItem(i));
        }
        KeptDocuments::documents.clear();
        till->showPastReceipt();
        reprints << QStringLiteral("reprint %1")
                        .arg(OwedFigures::outstandingOf(OwedFigures::lastDocument("receipt")));
    }
    QCOMPARE(reprints, firstPrints);
}

// A receipt that settled an invoice and its credit note, voided: both are
// open again, and paying what the page asks settles both once more.
void OwedTest::voidTakesBackWhatItSettled()
{
    sql(QStringLiteral("UPDATE Personel SET VoidReceipt='Y'"));
    post(300, "I", 100, 1);
    post(300, "RF", -30, 2);
    auto till = openTill(300);
    QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(7000));
    const int receipt = pay(*till, QStringLiteral("70"));
    QVERIFY(receipt > 0);
    QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(0));

    prompt->answerText(QStringLiteral("BOUNCED"));
    utils->voidReceipt(receipt);
    QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(7000));
    QCOMPARE(listed(*till), (QStringList{"1 100.00", "2 -30.00"}));

    select(*till, {1});
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("70.00"));
    QVERIFY(pay(*till, QStringLiteral("70")) > 0);
    QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(0));
}

// Two cash sales on the till's cash account and 50.00 tendered: refused,
// with the reason; the 70.00 they come to settles both.
void OwedTest::cashAccountPaidWhole()
{
    post(5, "I", 30, 1);
    post(5, "I", 40, 2);
    auto till = openTill(5);
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("70.00"));
    prompt->clear();
    QCOMPARE(pay(*till, QStringLiteral("50"), 1), 0);
    QVERIFY2(prompt->lastText().contains(QLatin1String("20.00")), qPrintable(prompt->lastText()));
    QCOMPARE(Payment::balance(5), 70.0);
    QCOMPARE(utils->getBalBF(5, true), 70.0);

    const int receipt = pay(*till, QStringLiteral("70"));
    QVERIFY(receipt > 0);
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CrossRef=?"), {receipt}).toInt(),
        2);
    QCOMPARE(Payment::balance(5), 0.0);
    QCOMPARE(utils->getBalBF(5, true), 0.0);
    till->refreshReceipt(5);
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("0.00"));
}

void OwedTest::outstandingInvoicesAsOwed_data()
{
    QTest::addColumn<double>("credit");
    QTest::addColumn<qint64>("owed");
    QTest::newRow("returned in full") << -100.0 << qint64(0);
    QTest::newRow("0.50 left") << -99.5 << qint64(50);
    QTest::newRow("50.00 left") << -50.0 << qint64(5000);
}

// Outstanding Invoices takes an account that owes more than 1.00 as every
// page counts it, its credit notes in.
void OwedTest::outstandingInvoicesAsOwed()
{
    QFETCH(double, credit);
    QFETCH(qint64, owed);
    post(300, "I", 100, 1);
    post(300, "RF", credit, 2);
    QList<OutstandingInvoicesReport::Row> rows;
    QVERIFY(OutstandingInvoicesReport::read(&rows).isActive());
    QCOMPARE(rows.size(), owed > 100 ? 1 : 0);
    auto till = openTill(300);
    QCOMPARE(OwedFigures::of(*till, 300), OwedFigures::heldTo(owed));
}

// A sale issued on the account whose booking waits: the statement run
// takes the account as its statement counts it.
void OwedTest::waitingSaleGetsItsStatement()
{
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, IssuedAs, "
                       "IssuedTotal) VALUES (21, '2026-03-10 12:00:00', 300, 'P', 'I', 52.25)"));
    QCOMPARE(Payment::balance(300), 52.25);
    QList<int> run;
    QVERIFY(utils->statementAccounts(&run));
    QCOMPARE(run, QList<int>{300});
}

QTEST_MAIN(OwedTest)
#include "tst_owed.moc"
