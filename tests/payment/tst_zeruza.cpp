#include "Dialect.h"
#include "DocPrint.h"
#include "FakeZeruza.h"
#include "HkListView.h"
#include "LoginCode.h"
#include "Payment.h"
#include "PostedTotals.h"
#include "ReceiptBooking.h"
#include "ReceiptCharge.h"
#include "Sale.h"
#include "SaleRecording.h"
#include "ShopFixture.h"
#include "ShownText.h"
#include "TcpRelay.h"
#include "TestDb.h"
#include "TillChild.h"
#include "TillLease.h"
#include "WidgetPrompt.h"
#include "ZeruzaGui.h"
#include "ZeruzaText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

const QByteArray guestList =
    "<GST>101,SMITH J,x,2 ADULTS,y,In House,102,OLD GUEST,x,1 ADULT,y,Checked Out<EOF>";
const QByteArray accountList = "<ACC>A100,x,ACME LTD,y<EOF>";
const QString failure = QStringLiteral("Corvane|Zeruza Interface failure, please contact support");

// Booked in the end: the sales that wait outlive a test.
struct BookedInTheEnd
{
    ~BookedInTheEnd()
    {
        (void)TestDb::allow(QStringLiteral("Journal"));
        (void)utils->bookIssued();
    }
};

} // namespace

// The Zeruza link against a local peer: the picker's rows, the posting of a
// receipt on account and the failures. Jo (cash account 5) is logged in;
// client ACME (300) owes two invoices of 115.00, tax included.
class ZeruzaTest : public ShopFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void populate_data();
    void populate();
    void arrows();
    void pickedRowShownAsTyped();

    void posting_data();
    void posting();
    void amountsToTheCent_data();
    void amountsToTheCent();
    void chargeFails_data();
    void chargeFails();
    // Before the cases that end this till's lease: released, it is never
    // held again in this process.
    void chargedPaysTheSaleWhoeverHoldsIt_data();
    void chargedPaysTheSaleWhoeverHoldsIt();
    void chargeNotAnswered_data();
    void chargeNotAnswered();
    void takenOverMidReceipt_data();
    void takenOverMidReceipt();
    void chargeNotKnownDueNowhere_data();
    void chargeNotKnownDueNowhere();
    void waitingSaleChargedDueNowhere_data();
    void waitingSaleChargedDueNowhere();
    void waitingSalePaidOnce_data();
    void waitingSalePaidOnce();
    void knownDueAgainAtOnce_data();
    void knownDueAgainAtOnce();
    void paidWithAPostedOneDueNowhere_data();
    void paidWithAPostedOneDueNowhere();
    void paidOnceOnWhicheverMachine_data();
    void paidOnceOnWhicheverMachine();
    void notKnownNamedApartFromTaken();
    void owedAlikeOnEveryTill_data();
    void owedAlikeOnEveryTill();
    void waitsNamedWhereEachWaits_data();
    void waitsNamedWhereEachWaits();
    void wholeCentsThroughTheTill_data();
    void wholeCentsThroughTheTill();
    void owedAsIssuedInRefundMode_data();
    void owedAsIssuedInRefundMode();
    void owedInWholeUnits();
    void chargeAsPosted();
    void paidOnceAfterALeaseTakenFromARunningTill();
    void settledChargeAnswerLost_data();
    void settledChargeAnswerLost();
    void settlingAnswerLostThenTakenOver();
    void settledMeanwhileHeldElsewhere_data();
    void settledMeanwhileHeldElsewhere();
    void chargeGuard_data();
    void chargeGuard();
    void deadlineCountsOnlyASuspend_data();
    void deadlineCountsOnlyASuspend();
    void chargeSentOnlyWhenAllowed_data();
    void chargeSentOnlyWhenAllowed();
    void settleWaitsForTheSending_data();
    void settleWaitsForTheSending();
    void recentChargeLookedAtAgain_data();
    void recentChargeLookedAtAgain();
    void loginWithAChargeNotKnown_data();
    void loginWithAChargeNotKnown();
    void ownUnsentChargeNeverOfferedAsCharged_data();
    void ownUnsentChargeNeverOfferedAsCharged();
    void wokeAfterAManagerBookedIt_data();
    void wokeAfterAManagerBookedIt();
    void chargedThenBookingWaits();
    void chargedThenBuildFails_data();
    void chargedThenBuildFails();
    void refusedChargeNeverBooked();
    void markAnswerLost_data();
    void markAnswerLost();
    void listsFail_data();
    void listsFail();
    void oneListFails();
    void overlongListDropped();
    void nameReturnedByteForByte();
    void noAmountOnAccountNeverConnects();
    void settlingShowsNameAsTyped_data();
    void settlingShowsNameAsTyped();

private:
    std::unique_ptr<Till> openTill();
    // The item rung up on ACME's account at the till's item page, its
    // documents previewed.
    void ringUpForAcme(Till& till, const QString& code, const QString& quantity);
    // The till's connection through a relay of its own.
    bool throughRelay();
    void pick(int row);
    void answerPreview();
    // The picker is closed without Process; its rows are kept.
    void closePicker(QStringList* rows);
    QStringList shown() const;
    // Receipt rows, and receipt postings or settlings.
    static int receiptTraces();
    // The receipt's posting, the invoices it settled and its charge's state.
    static QString booking(int recNo);
    // The manager settles the charges not known: Jo with the right Void
    // Receipts, each answered with `button` (0 charged, 1 not charged), and
    // told `told` (by default that it is booked as paid, or removed).
    void settleAs(int button, const QString& told = QString());
    // The time each till had to send its charge lies a minute back.
    void sendingTimePassed();
    // A receipt of 230.00 on account for ACME's two invoices, marked to be
    // charged under `token`.
    void markedReceipt(int recNo, const QString& token);
    static qint64 serverNow();
    // Till1's login on another machine (TillChild): once this till's
    // lease has run out, it takes over what this till left. It then opens
    // Zeruza Charges, which ends it however long the login took; without
    // the right Void Receipts it is only told so.
    TillChild::Run otherTill();
    // Till1's login on machine `host`, which takes over what the tills of
    // that machine that ended left, and any till's receipts; then it ends.
    TillChild::Run loginOn(const QByteArray& host);
    // Till1, who logs in on the other machines, with cash account 5.
    void addTill1();
    // Cash sale 22 of 115.00 on Jo's cash account, issued and booked by
    // the till of `token` on this machine and not paid yet.
    void cashSalePosted(const QString& token);
    // Cash sale 21 of 115.00 on Jo's cash account, held by this till, paid
    // on account through Zeruza with no reply: the charge's outcome is not
    // known. The receipt's number.
    int cashSaleChargeNotKnown(Till& till);
    // Sale 21 of 115.00 (or `total`) on the account, issued by a till that
    // ended, whose booking the database refuses at the take-over: it waits
    // on this till.
    bool saleWaits(int acc, double total = 115);
    // The same before the take-over: left by the till that ended.
    bool saleLeft(int acc, double total = 115);
    // Sale 21 (115.00, or `total`; or the sale invNo) on the account, issued
    // by a till on `host` that ended, its booking not done.
    void saleIssuedOn(int acc, const QString& host, double total = 115, int invNo = 21);
    // Receipt 70 of 115.00 on the account, another till's, paying `doc`:
    // its charge not known ("A") or charged and not booked ("C").
    void anotherTillsCharge(int acc, int doc, const QString& state);
    void settleLosingTheCommit(int doc);
    // This till's charge of sale 21 on the account, not answered: paid on
    // the cash account's page, else marked as the page marks it before the
    // charge goes out. The receipt's number.
    int chargedHere(Till& till, int acc);
    // The numbers of the documents listed.
    static QList<int> numbers(const QList<Payment::OpenDocument>& docs);
    // The receipt page's rows, "number=amount", and the amount due.
    static QStringList payRows(const Till& till);

    FakeZeruza* peer = nullptr;
    // The till's connection through it, where a test needs one.
    std::unique_ptr<TcpRelay> relay;
    QString serverHost;
    int serverPort = 0;
};

void ZeruzaTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop({{5, "JO'S CASH"}, {300, "ACME"}});
    env->clock = QDateTime(QDate(2027, 3, 7), QTime(9, 5, 2));
    peer = new FakeZeruza;
    peer->guests = guestList;
    peer->accounts = accountList;
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), true);
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Port"), int(peer->port()));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Preview"), QStringLiteral("ON"));

    sql(QStringLiteral("UPDATE SysInfo SET TaxMode='I', Tax1=0.15, Tax2=0, Rounding=0"));
    for (int inv : {11, 12}) {
        sql(QStringLiteral(
                "INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, "
                "Tax2, SequenceNo) VALUES (?, '2027-03-06 10:00:00', 300, 'C', 0.15, 0, ?)"),
            {inv, inv});
        sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, "
                           "Code, Price, Tax1, Tax2, Description, DTR) VALUES "
                           "(?, '2027-03-06 10:00:00', 1, 'Inventory', 'ROOM', 115, 'Y', 'N', "
                           "'SERVICE', 0)"),
            {inv});
        sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                           "MyNumber) VALUES (300, 'I', '2027-03-06 10:00:00', 115, ?)"),
            {inv});
    }
    login();
}

void ZeruzaTest::cleanup()
{
    if (relay) {
        QSqlDatabase con = QSqlDatabase::database();
        con.setHostName(serverHost);
        con.setPort(serverPort);
        (void)Db::reconnect(con);
        relay.reset();
    }
    delete peer;
    peer = nullptr;
    closeShop();
}

std::unique_ptr<Till> ZeruzaTest::openTill()
{
    auto till = std::make_unique<Till>();
    utils->setDetails(300);
    till->refreshReceipt(300);
    return till;
}

void ZeruzaTest::ringUpForAcme(Till& till, const QString& code, const QString& quantity)
{
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    till.TabWidget2->setCurrentIndex(0);
    till.NameComboBox->setEditText(QStringLiteral("ACME"));
    till.AccEdit->setText(QStringLiteral("300"));
    till.haveDetails = true;
    utils->setDetails(300);
    till.tab->setEnabled(true);
    till.qtyCheck = true;
    till.tw->setText(code);
    QVERIFY(QMetaObject::invokeMethod(&till, "itemReturnPressed"));
    till.QuantityEdit->setText(quantity);
    QVERIFY(QMetaObject::invokeMethod(&till, "vendAddItem"));
}

bool ZeruzaTest::throughRelay()
{
    QSqlDatabase con = QSqlDatabase::database();
    serverHost = con.hostName();
    serverPort = con.port();
    relay = std::make_unique<TcpRelay>(serverHost, quint16(serverPort));
    if (relay->port() == 0)
        return false;
    con.close();
    con.setHostName(QStringLiteral("127.0.0.1"));
    con.setPort(relay->port());
    return Db::open(con);
}

// The picker: the row highlighted, then "F8 Process".
void ZeruzaTest::pick(int row)
{
    prompt->answerDialog([row](QDialog& d) {
        auto* picker = qobject_cast<ZeruzaGui*>(&d);
        if (!picker) {
            QTest::qFail("not the picker", __FILE__, __LINE__);
            return int(QDialog::Rejected);
        }
        picker->listBox1->setCurrentRow(row);
        picker->pushButton3->click();
        return picker->result();
    });
}

void ZeruzaTest::closePicker(QStringList* rows)
{
    prompt->answerDialog([rows](QDialog& d) {
        auto* picker = qobject_cast<ZeruzaGui*>(&d);
        for (int i = 0; picker && i < picker->listBox1->count(); ++i)
            *rows << picker->listBox1->item(i)->text();
        return int(QDialog::Rejected);
    });
}

void ZeruzaTest::answerPreview()
{
    prompt->answerDialog([](QDialog& d) {
        if (!qobject_cast<DocPrint*>(&d))
            QTest::qFail("not the preview", __FILE__, __LINE__);
        return 1;
    });
}

int ZeruzaTest::receiptTraces()
{
    return value(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt() +
           value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R' OR "
                                "CrossRef<>0"))
               .toInt();
}

QStringList ZeruzaTest::shown() const
{
    QStringList out;
    for (const ScriptedPrompt::Shown& s : prompt->shown())
        out << (s.kind == ScriptedPrompt::Dialog ? s.dialogClass
                                                 : s.caption + QLatin1Char('|') + s.text);
    return out;
}

// ------------------------------------------------------------------ picker

void ZeruzaTest::populate_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("guests in house only")
        << QString::fromLatin1(guestList) << QStringList{"CASH SALE", "101,SMITH J,2 ADULTS"};
    QTest::newRow("status exactly")
        << "<GST>1,A,x,d,y,In House ,2,B,x,e,y,in house<EOF>" << QStringList{"CASH SALE"};
    QTest::newRow("guests then accounts")
        << QString::fromLatin1(guestList + accountList)
        << QStringList{"CASH SALE", "101,SMITH J,2 ADULTS", "A100,ACME LTD"};
    QTest::newRow("empty first field ends the section")
        << "<ACC>A1,x,ONE,y,,x,GONE,y,A3,x,THREE,y<EOF>" << QStringList{"CASH SALE", "A1,ONE"};
    QTest::newRow("short last record")
        << "<ACC>A1,x,ONE,y,A2<EOF>" << QStringList{"CASH SALE", "A1,ONE", "A2,"};
    QTest::newRow("other sections ignored")
        << "<XYZ>1,2,3,4<EOF><ACC>A1,x,ONE,y<EOF>" << QStringList{"CASH SALE", "A1,ONE"};
    QTest::newRow("leading EOF yields nothing")
        << "<EOF><ACC>A1,x,ONE,y<EOF>" << QStringList{"CASH SALE"};
    QTest::newRow("no records") << "OK" << QStringList{"CASH SALE"};
}

void ZeruzaTest::populate()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, rows);
    ZeruzaGui picker;
    picker.populate(reply);
    QStringList listed;
    for (int i = 0; i < picker.listBox1->count(); ++i)
        listed << picker.listBox1->item(i)->text();
    QCOMPARE(listed, rows);
    QCOMPARE(picker.getSelection(), QString());
}

// Down from no row selects the first; up stops at the first, down at the last.
void ZeruzaTest::arrows()
{
    ZeruzaGui picker;
    QCOMPARE(picker.windowTitle(), QStringLiteral("Room/Acc"));
    picker.populate(QString::fromLatin1(accountList));
    picker.pushButton1->click();
    QCOMPARE(picker.listBox1->currentRow(), -1);
    picker.pushButton2->click();
    QCOMPARE(picker.getSelection(), QStringLiteral("CASH SALE"));
    picker.pushButton2->click();
    picker.pushButton2->click();
    QCOMPARE(picker.getSelection(), QStringLiteral("A100,ACME LTD"));
    QCOMPARE(picker.selectedRow(), 1);
    picker.pushButton1->click();
    picker.pushButton1->click();
    QCOMPARE(picker.selectedRow(), 0);
}

// The row picked shows in the label under the list as the peer wrote it,
// markup and all.
void ZeruzaTest::pickedRowShownAsTyped()
{
    ZeruzaGui picker;
    picker.populate(QStringLiteral("<ACC>A1,x,<b>ACME</b> &amp; <i>SONS<!--,y<EOF>"));
    picker.listBox1->setCurrentRow(1);
    QCOMPARE(shownText(picker.textLabel1), QStringLiteral("A1,<b>ACME</b> &amp; <i>SONS<!--"));
}

// ----------------------------------------------------------------- posting

void ZeruzaTest::posting_data()
{
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("onAccount");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<bool>("asked"); // the tender covers no selected invoice

    QTest::newRow("wholly on account to an account")
        << ""
        << "230" << 2
        << QByteArray("<ACCTRN>ACME LTD,07/03/2027, 09:05:02,57,200.00,30.00,A100, 0,0101, 0<EOF>")
        << true << false;
    QTest::newRow("to a guest") << ""
                                << "230" << 1
                                << QByteArray(
                                       "<GSTTRN>SMITH J,07/03/2027, 09:05:02,57,200.00,30.00,101, "
                                       "0,0101, 0<EOF>")
                                << true << false;
    QTest::newRow("part payment") << ""
                                  << "60" << 2
                                  << QByteArray(
                                         "<ACCTRN>ACME LTD,07/03/2027, 09:05:02,57,52.17,7.83,"
                                         "A100, 0,0101, 0<EOF>")
                                  << false << true;
    QTest::newRow("cash and on account") << "130"
                                         << "100" << 2
                                         << QByteArray("<ACCTRN>ACME LTD,07/03/2027, 09:05:02,57,"
                                                       "86.96,13.04,A100, 0,0101, 0<EOF>")
                                         << true << false;
}

// The receipt's number and amounts reach the picked guest or account; the
// receipt is issued silently and settles as any other.
void ZeruzaTest::posting()
{
    QFETCH(QString, cash);
    QFETCH(QString, onAccount);
    QFETCH(int, row);
    QFETCH(QByteArray, line);
    QFETCH(bool, settled);
    QFETCH(bool, asked);

    auto till = openTill();
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("230.00"));
    till->closedReceiptNumber = 57;
    till->CashAmountEdit->setText(cash);
    till->EFTAmountEdit->setText(onAccount);
    if (asked)
        prompt->answerMessage(0);
    pick(row);
    till->processReceipt();

    QCOMPARE(shown().size(), asked ? 2 : 1);
    QCOMPARE(shown().last(), QStringLiteral("ZeruzaGui"));
    QCOMPARE(peer->requests, (QList<QByteArray>{"<GST><EOF>", "<ACC><EOF>", line}));
    QCOMPARE(value(QStringLiteral("SELECT EFTAmount FROM Receipt WHERE MyNumber=57")).toDouble(),
             onAccount.toDouble());
    QCOMPARE(value(QStringLiteral("SELECT Amount FROM Journal WHERE Description='R'")).toDouble(),
             -(cash.toDouble() + onAccount.toDouble()));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CrossRef=57")).toInt(),
             settled ? 2 : 0);
    QVERIFY(till->isEnabled());
}

void ZeruzaTest::chargeFails_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("failures"); // shown: the exchange's own, then the charge's
    QTest::newRow("FALSE") << QByteArray("TRANSACTION FALSE") << 1;
    // The connection refused: the charge never went out.
    QTest::newRow("not sent") << QByteArray() << 2;
}

// Amounts go to the peer with two decimals whatever their size, and the
// amount and the tax add up to the charge to the cent.
void ZeruzaTest::amountsToTheCent_data()
{
    QTest::addColumn<double>("onAccount");
    QTest::addColumn<double>("total"); // of the settled documents
    QTest::addColumn<double>("tax");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<QString>("sent"); // amount and tax

    QTest::newRow("twelve thousand")
        << 12345.67 << 12345.67 << 1610.30 << true << "10735.37,1610.30";
    QTest::newRow("over a million")
        << 1234567.89 << 1234567.89 << 161030.59 << true << "1073537.30,161030.59";
    QTest::newRow("part of a large invoice")
        << 1000000.00 << 1150000.00 << 150000.00 << true << "869565.22,130434.78";
    QTest::newRow("prices exclusive") << 100.0 << 115.0 << 15.0 << false << "100.00,13.04";
    QTest::newRow("nothing settled") << 0.0 << 0.0 << 0.0 << true << "0.00,0.00";
}

void ZeruzaTest::amountsToTheCent()
{
    QFETCH(double, onAccount);
    QFETCH(double, total);
    QFETCH(double, tax);
    QFETCH(bool, inclusive);
    QFETCH(QString, sent);

    const Zeruza::Charge charge =
        Zeruza::charge(onAccount, total, tax, inclusive ? Utility::Inclusive : Utility::Exclusive);
    const QString line = Zeruza::postingLine(QStringLiteral("A100,ACME LTD"), env->clock, 57,
                                             charge, QStringLiteral("0101"));
    QCOMPARE(line, QStringLiteral("<ACCTRN>ACME LTD,07/03/2027, 09:05:02,57,%1,A100, 0,0101, "
                                  "0<EOF>")
                       .arg(sent));
    if (inclusive) {
        const QStringList parts = sent.split(QLatin1Char(','));
        QCOMPARE(qRound64(parts.at(0).toDouble() * 100) + qRound64(parts.at(1).toDouble() * 100),
                 qRound64(onAccount * 100));
    }
}

// A refused charge, or one that never went out (the peer's port closed after
// the lists), issues nothing: no receipt, no posting, the amount on account
// taken out of the tender.
void ZeruzaTest::chargeFails()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, failures);
    peer->postingReply = reply;
    if (reply.isEmpty()) {
        peer->answered = [this](const QByteArray& request) {
            if (request == "<ACC><EOF>")
                peer->stopListening();
        };
    }
    auto till = openTill();
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    pick(2);
    QStringList expected{QStringLiteral("ZeruzaGui")};
    for (int i = 0; i < failures; ++i) {
        prompt->answerMessage(0);
        expected << failure;
    }
    till->processReceipt();
    QCOMPARE(shown(), expected);
    QCOMPARE(peer->requests.size(), reply.isEmpty() ? 2 : 3);
    QCOMPARE(receiptTraces(), 0);
    QCOMPARE(till->EFTAmountEdit->text(), QString());
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("230.00"));
    QCOMPARE(till->closedReceiptNumber, -1);
}

void ZeruzaTest::chargeNotAnswered_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("silent");   // the posting never answered
    QTest::addColumn<int>("settledAs"); // 0 charged, 1 not charged
    QTest::newRow("empty reply, charged") << QByteArray() << false << 0;
    QTest::newRow("empty reply, not charged") << QByteArray() << false << 1;
    // Cut off as a failed exchange, after the peer may have posted it.
    QTest::newRow("more than a line") << QByteArray(5000, 'K') << false << 0;
    QTest::newRow("no answer in time") << QByteArray("OK") << true << 1;
}

// The charge went out and no reply (or no reply that can be read) came:
// the peer may have posted it to the guest's account. The cashier reads the
// link's failure and that the charge may have gone through; the receipt
// stays marked as a charge whose outcome is not known, nothing booked and
// nothing taken back. When the till ends, the next login neither books it
// nor removes it, and says so; a manager with the right Void Receipts
// settles it against the peer's record: booked as paid with the invoices it
// pays, or removed.
void ZeruzaTest::chargeNotAnswered()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, silent);
    QFETCH(int, settledAs);
    peer->postingReply = reply;
    auto till = openTill();
    if (silent) {
        peer->answered = [this, &till](const QByteArray& request) {
            if (request != "<ACC><EOF>")
                return;
            peer->silent = true;
            till->zeruzaTimeoutMs = 300;
        };
    }
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    pick(2);
    const bool cutOff = silent || reply.size() > 4096;
    if (cutOff)
        prompt->answerMessage(0);
    prompt->answerMessage(0);
    till->processReceipt();
    QCOMPARE(shown().size(), cutOff ? 3 : 2);
    if (cutOff)
        QCOMPARE(shown().at(1), failure);
    const QString told = shown().last();
    QVERIFY2(told.startsWith(failure) && told.contains(QLatin1String("may have gone through")) &&
                 told.contains(QLatin1String("Do not take the payment again")),
             qPrintable(told));
    QCOMPARE(peer->requests.size(), silent ? 2 : 3);
    const int recNo = value(QStringLiteral("SELECT MyNumber FROM Receipt")).toInt();
    QVERIFY(recNo > 0);
    QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|A"));
    QCOMPARE(till->EFTAmountEdit->text(), QString());
    QCOMPARE(till->closedReceiptNumber, -1);
    QVERIFY(!utils->bookingWaits());

    // The till ends; the next login takes over what it left.
    TillLease::release();
    TillLease::startAfresh();
    const SaleRecording::Unfinished left = SaleRecording::takeOverUnfinished(utils->getHostName());
    QCOMPARE(left.receipts, QList<int>());
    QCOMPARE(left.chargesNotKnown.size(), 1);
    QCOMPARE(left.chargesNotKnown.first().recNo, recNo);
    const QStringList taken = utils->bookTakenOver(left);
    QCOMPARE(taken.size(), 1);
    QVERIFY2(taken.first().contains(QStringLiteral("Receipt %1 (230.00 on account)").arg(recNo)) &&
                 taken.first().contains(QLatin1String("not known")),
             qPrintable(taken.first()));
    QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|A"));

    // Settled by a manager, the right checked as it runs.
    prompt->answerMessage(0);
    utils->settleCharges();
    QVERIFY2(prompt->lastText().contains(QLatin1String("Void Receipts")),
             qPrintable(prompt->lastText()));
    QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|A"));
    settleAs(settledAs);
    QCOMPARE(booking(recNo),
             settledAs == 0 ? QStringLiteral("-230|2 settled|C") : QStringLiteral("gone"));
    QCOMPARE(peer->requests.size(), silent ? 2 : 3);
    // Nothing waits any more.
    prompt->answerMessage(0);
    utils->settleCharges();
    QVERIFY2(prompt->lastText().contains(QLatin1String("No charge")),
             qPrintable(prompt->lastText()));
}

void ZeruzaTest::takenOverMidReceipt_data()
{
    QTest::addColumn<QString>("peerSays"); // a charge's reply; empty: paid in cash
    QTest::addColumn<bool>("printed");     // a cash receipt's preview printed
    QTest::addColumn<QString>("told");     // what this till's cashier reads last
    QTest::addColumn<QString>("booked");   // booking(recNo) once both tills are done
    QTest::newRow("charge refused")
        << "TRANSACTION FALSE" << false << "Zeruza Interface failure, please contact support"
        << "gone";
    QTest::newRow("charge taken") << "OK" << false
                                  << "Zeruza took the charge: it is to be settled as charged"
                                  << "no posting|0 settled|A";
    QTest::newRow("print not done") << "" << false << "void receipt %1 on that till"
                                    << "-230|2 settled|";
    QTest::newRow("printed") << "" << true << "Receipt %1 was issued and the payment is taken"
                             << "-230|2 settled|";
}

// While this till takes a payment, Till1 logs in on another machine after
// this till's lease ran out and takes over what it left: during the
// Zeruza charge, or while the receipt's preview is open. A receipt whose
// charge is not known is neither booked nor removed by that login; one
// this till takes back is gone, one this till charged waits for a manager,
// who settles it as charged. A marked cash receipt is booked there: the
// cashier here, whose take-back or booking then counts no row, reads which
// receipt, that another till booked it and, when it did not go out here,
// to void it there; never a failure alone, never nothing.
void ZeruzaTest::takenOverMidReceipt()
{
    QFETCH(QString, peerSays);
    QFETCH(bool, printed);
    QFETCH(QString, told);
    QFETCH(QString, booked);
    addTill1();
    const bool charge = !peerSays.isEmpty();
    peer->postingReply = peerSays.toLatin1();
    auto till = openTill();
    TillChild::Run other;
    int recNo = 0;
    auto takeOver = [this, &other, &recNo] {
        if (other.exitCode != -999)
            return;
        recNo = value(QStringLiteral("SELECT MAX(MyNumber) FROM Receipt")).toInt();
        // This till's lease ran out long ago.
        sql(QStringLiteral("DELETE FROM TillLease WHERE Token=?"), {TillLease::token()});
        sql(QStringLiteral("INSERT INTO TillLease (Token, Host, Grace, Renewed) VALUES (?, "
                           "'till1', 180, 0)"),
            {TillLease::token()});
        other = otherTill();
    };
    if (charge) {
        till->EFTAmountEdit->setText(QStringLiteral("230"));
        peer->answered = [&takeOver](const QByteArray& request) {
            if (request.startsWith("<ACCTRN>"))
                takeOver();
        };
        pick(2);
    } else {
        till->CashAmountEdit->setText(QStringLiteral("230"));
        prompt->answerDialog([&takeOver, printed](QDialog&) {
            takeOver();
            return printed ? 1 : 0;
        });
    }
    prompt->answerMessage(0);
    till->processReceipt();
    QCOMPARE(other.exitCode, 0);
    QVERIFY(recNo > 0);
    const QString last = prompt->lastText();
    QVERIFY2(last.contains(told.contains(QLatin1String("%1")) ? told.arg(recNo) : told),
             qPrintable(last));
    if (!charge)
        QVERIFY2(last.contains(QStringLiteral("Receipt %1").arg(recNo)) &&
                     last.contains(QLatin1String("another till, which took over the work of this "
                                                 "till, has booked it")),
                 qPrintable(last));
    // The login told of a charge not known, or booked the cash receipt.
    const QString otherTold = other.prompts.join(QLatin1Char('\n'));
    QVERIFY2(otherTold.contains(charge
                                    ? QStringLiteral("on account) was charged to Zeruza by a till")
                                    : QStringLiteral("Receipt %1 was issued before the till "
                                                     "ended: it is booked now")
                                          .arg(recNo)) &&
                 otherTold.contains(QStringLiteral("Receipt %1").arg(recNo)),
             qPrintable(otherTold));
    QCOMPARE(booking(recNo), booked);
    QCOMPARE(peer->requests.size(), charge ? 3 : 0);
    if (peerSays != QLatin1String("OK"))
        return;

    // A manager settles it as charged at a login on the other machine.
    sendingTimePassed();
    sql(QStringLiteral("UPDATE Personel SET VoidReceipt='Y' WHERE Name='Till1'"));
    sql(QStringLiteral("DELETE FROM Login WHERE Name='Till1'"));
    qputenv("CORVANE_CHILD_YES", "Did Zeruza take the charge?");
    const TillChild::Run manager = otherTill();
    qunsetenv("CORVANE_CHILD_YES");
    QVERIFY(manager.acted);
    QVERIFY2(
        manager.prompts.last().contains(
            QStringLiteral("Receipt %1 is booked as paid, with the invoices it pays").arg(recNo)),
        qPrintable(manager.prompts.join(QLatin1Char('\n'))));
    QCOMPARE(booking(recNo), QStringLiteral("-230|2 settled|C"));
}

void ZeruzaTest::addTill1()
{
    sql(QStringLiteral(
            "INSERT INTO Personel (Name, Code, SP, CashAcc) VALUES ('Till1', ?, 'T1', 5)"),
        {LoginCode::hash(QStringLiteral("3001"))});
    settings->sync();
}

TillChild::Run ZeruzaTest::loginOn(const QByteArray& host)
{
    QTemporaryDir otherMachine;
    qputenv("CORVANE_CHILD_TMPDIR", otherMachine.path().toLocal8Bit());
    qputenv("CORVANE_CHILD_HOST", host);
    const TillChild::Run run = TillChild::run(store->folder(), QStringLiteral("3001"), 3000);
    qunsetenv("CORVANE_CHILD_TMPDIR");
    qunsetenv("CORVANE_CHILD_HOST");
    return run;
}

void ZeruzaTest::cashSalePosted(const QString& token)
{
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2, "
                       "SequenceNo, ClaimHost, ClaimToken) VALUES (22, '2027-03-07 08:00:00', 5, "
                       "'C', 0.15, 0, 22, ?, ?)"),
        {utils->getHostName(), token});
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, Code, "
                       "Price, Tax1, Tax2, Description, DTR) VALUES (22, '2027-03-07 08:00:00', "
                       "1, 'Inventory', 'ROOM', 115, 'Y', 'N', 'SERVICE', 0)"));
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                       "MyNumber) VALUES (5, 'I', '2027-03-07 08:00:00', 115, 22)"));
}

TillChild::Run ZeruzaTest::otherTill()
{
    QTemporaryDir otherMachine;
    qputenv("CORVANE_CHILD_TMPDIR", otherMachine.path().toLocal8Bit());
    qputenv("CORVANE_CHILD_HOST", "till2");
    qputenv("CORVANE_CHILD_ACTION", "fileAdminSettleChargesAction");
    const TillChild::Run run = TillChild::run(store->folder(), QStringLiteral("3001"), 60000);
    qunsetenv("CORVANE_CHILD_TMPDIR");
    qunsetenv("CORVANE_CHILD_HOST");
    qunsetenv("CORVANE_CHILD_ACTION");
    return run;
}

void ZeruzaTest::sendingTimePassed()
{
    sql(QStringLiteral("UPDATE Receipt SET ChargeBy=ChargeBy-60 WHERE ChargeBy IS NOT NULL"));
}

QString ZeruzaTest::booking(int recNo)
{
    const QVariant state =
        value(QStringLiteral("SELECT ChargeState FROM Receipt WHERE MyNumber=?"), {recNo});
    if (!state.isValid())
        return QStringLiteral("gone");
    const QVariant posted = value(
        QStringLiteral("SELECT Amount FROM Journal WHERE Description='R' AND MyNumber=?"), {recNo});
    const int settled =
        value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CrossRef=?"), {recNo}).toInt();
    return (posted.isValid() ? QString::number(posted.toDouble()) : QStringLiteral("no posting")) +
           QStringLiteral("|%1 settled|").arg(settled) + state.toString().trimmed();
}

void ZeruzaTest::settleAs(int button, const QString& told)
{
    sendingTimePassed();
    sql(QStringLiteral("UPDATE Personel SET VoidReceipt='Y' WHERE Name='Jo'"));
    prompt->answerMessage(button);
    prompt->answerMessage(0);
    utils->settleCharges();
    const QString expected = !told.isEmpty() ? told
                             : button == 0   ? QStringLiteral("booked as paid")
                                             : QStringLiteral("is removed");
    QVERIFY2(prompt->lastText().contains(expected), qPrintable(prompt->lastText()));
}

int ZeruzaTest::cashSaleChargeNotKnown(Till& till)
{
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2, "
                       "SequenceNo, ClaimHost, ClaimToken) VALUES (21, '2027-03-07 09:00:00', 5, "
                       "'C', 0.15, 0, 21, ?, ?)"),
        {utils->getMachineName(), SaleRecording::token()});
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, Code, "
                       "Price, Tax1, Tax2, Description, DTR) VALUES (21, '2027-03-07 09:00:00', "
                       "1, 'Inventory', 'ROOM', 115, 'Y', 'N', 'SERVICE', 0)"));
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                       "MyNumber) VALUES (5, 'I', '2027-03-07 09:00:00', 115, 21)"));
    utils->setDetails(5);
    till.refreshReceipt(5);
    if (payRows(till) != QStringList{QStringLiteral("21=115.00"), QStringLiteral("due 115.00")})
        return 0;
    peer->postingReply = QByteArray();
    till.EFTAmountEdit->setText(QStringLiteral("115"));
    pick(2);
    prompt->answerMessage(0);
    till.processReceipt();
    const int recNo = value(QStringLiteral("SELECT MyNumber FROM Receipt")).toInt();
    return booking(recNo) == QLatin1String("no posting|0 settled|A") ? recNo : 0;
}

QStringList ZeruzaTest::payRows(const Till& till)
{
    QStringList rows;
    for (int i = 0; i < till.PayListView->topLevelItemCount(); ++i)
        rows << till.PayListView->topLevelItem(i)->text(0) + QLatin1Char('=') +
                    till.PayListView->topLevelItem(i)->text(1);
    return rows << QStringLiteral("due ") + till.CurBalEdit->text();
}

void ZeruzaTest::chargeNotKnownDueNowhere_data()
{
    QTest::addColumn<bool>("cash");    // a cash sale, else client ACME's invoice 11
    QTest::addColumn<bool>("takenOn"); // the till ends, and the next login takes its work
    QTest::newRow("cash sale, its own page") << true << false;
    QTest::newRow("cash sale, the next login's page") << true << true;
    QTest::newRow("client's invoice") << false << false;
}

// A charge whose outcome is not known pays an invoice: no receipt page
// offers it, nor counts it in what the account owes, until a manager
// settles the charge; the next login's box names it. "Not charged" makes it
// due again on the page of the till that holds it.
void ZeruzaTest::chargeNotKnownDueNowhere()
{
    QFETCH(bool, cash);
    QFETCH(bool, takenOn);
    auto till = openTill();
    int recNo = 0;
    if (cash) {
        recNo = cashSaleChargeNotKnown(*till);
    } else {
        peer->postingReply = QByteArray();
        till->PayListView->topLevelItem(1)->setSelected(false);
        till->EFTAmountEdit->setText(QStringLiteral("115"));
        pick(2);
        prompt->answerMessage(0);
        till->processReceipt();
        recNo = value(QStringLiteral("SELECT MyNumber FROM Receipt")).toInt();
        QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|A"));
    }
    QVERIFY(recNo > 0);
    const QStringList dueAfter =
        cash ? QStringList{QStringLiteral("due 0.00")}
             : QStringList{QStringLiteral("12=115.00"), QStringLiteral("due 115.00")};
    QCOMPARE(payRows(*till), dueAfter);
    if (takenOn) {
        TillLease::release();
        TillLease::startAfresh();
        const SaleRecording::Unfinished left =
            SaleRecording::takeOverUnfinished(utils->getHostName());
        QCOMPARE(left.tillsSales.value(left.tillsSales.keys().value(0)), QList<int>{21});
        const QString told = utils->bookTakenOver(left).join(QLatin1Char('\n'));
        QVERIFY2(told.contains(QLatin1String("It pays invoice 21: not due until it is settled")),
                 qPrintable(told));
        till->refreshReceipt(5);
        QCOMPARE(payRows(*till), dueAfter);
    }

    settleAs(1);
    const QString again = QStringLiteral("It was to pay invoice %1, due again on the receipt page")
                              .arg(cash ? 21 : 11);
    QVERIFY2(prompt->lastText().contains(again), qPrintable(prompt->lastText()));
    till->refreshReceipt(cash ? 5 : 300);
    const QStringList dueAgain =
        cash ? QStringList{QStringLiteral("21=115.00"), QStringLiteral("due 115.00")}
             : QStringList{QStringLiteral("11=115.00"), QStringLiteral("12=115.00"),
                           QStringLiteral("due 230.00")};
    QCOMPARE(payRows(*till), dueAgain);
}

bool ZeruzaTest::saleWaits(int acc, double total)
{
    if (!saleLeft(acc, total))
        return false;
    const QString told =
        utils->bookTakenOver(SaleRecording::takeOverUnfinished(utils->getHostName()))
            .join(QLatin1Char('\n'));
    return told.contains(QLatin1String("did not take it yet")) &&
           numbers(utils->salesWaiting(acc)) == QList<int>{21};
}

bool ZeruzaTest::saleLeft(int acc, double total)
{
    saleIssuedOn(acc, utils->getHostName(), total);
    return TestDb::refuse(QStringLiteral("Journal"), QStringLiteral("INSERT"),
                          QStringLiteral("NEW.MyNumber=21"));
}

void ZeruzaTest::saleIssuedOn(int acc, const QString& host, double total, int invNo)
{
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2, "
                       "SequenceNo, ClaimHost, ClaimToken, IssuedAs, IssuedTotal) VALUES (?, "
                       "'2027-03-07 09:00:00', ?, 'P', 0.15, 0, ?, ?, 'ended-till', 'I', ?)"),
        {invNo, acc, invNo, host, total});
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, Code, "
                       "Price, Tax1, Tax2, Description, DTR) VALUES (?, '2027-03-07 09:00:00', "
                       "1, 'Inventory', 'ROOM', ?, 'Y', 'N', 'SERVICE', 0)"),
        {invNo, total});
}

void ZeruzaTest::anotherTillsCharge(int acc, int doc, const QString& state)
{
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, EFTAmount, Tendered, "
                       "IssuedBy, Settles, ChargeState) VALUES (70, '2027-03-07 09:00:00', ?, "
                       "115, 115, 'another-till', ?, ?)"),
        {acc, QString::number(doc), state});
}

int ZeruzaTest::chargedHere(Till& till, int acc)
{
    if (acc == 5) {
        peer->postingReply = QByteArray();
        till.EFTAmountEdit->setText(QStringLiteral("115"));
        pick(2);
        prompt->answerMessage(0);
        till.processReceipt();
        return value(QStringLiteral("SELECT MyNumber FROM Receipt")).toInt();
    }
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, EFTAmount, Tendered, "
                       "IssuedBy) VALUES (70, '2027-03-07 09:00:00', ?, 115, 115, ?)"),
        {acc, Payment::recordedBy(SaleRecording::token())});
    return Payment::markIssued(70, acc, {21}) == IssueMarks::Marked::Yes ? 70 : 0;
}

QList<int> ZeruzaTest::numbers(const QList<Payment::OpenDocument>& docs)
{
    QList<int> listed;
    for (const Payment::OpenDocument& d : docs)
        listed << d.number;
    return listed;
}

void ZeruzaTest::waitingSaleChargedDueNowhere_data()
{
    QTest::addColumn<bool>("cash");      // on Jo's cash account, else client ACME's
    QTest::addColumn<QString>("charge"); // "here" (this till's, no answer), "A" or "C"
    QTest::newRow("cash sale, charged here with no answer") << true << "here";
    QTest::newRow("cash sale, charged and not booked") << true << "C";
    QTest::newRow("client's sale, marked here, not known") << false << "here";
    QTest::newRow("client's sale, another till's charge not known") << false << "A";
    QTest::newRow("client's sale, charged and not booked") << false << "C";
}

// A sale whose booking waits on this till, paid by a receipt whose charge
// is not known or charged and not booked yet: due on no receipt page, in
// no balance and not in what the till knows to be due when the database
// cannot be read, until the charge is settled. "Not charged" makes it due
// again.
void ZeruzaTest::waitingSaleChargedDueNowhere()
{
    QFETCH(bool, cash);
    QFETCH(QString, charge);
    const int acc = cash ? 5 : 300;
    auto till = openTill();
    const BookedInTheEnd booked;
    QVERIFY(saleWaits(acc));
    // The page's rows and amount due, with sale 21 or without it.
    auto page = [cash](bool sale) {
        QStringList rows;
        if (!cash)
            rows << QStringLiteral("11=115.00") << QStringLiteral("12=115.00");
        if (sale)
            rows << QStringLiteral("21=115.00");
        return rows << QStringLiteral("due ") +
                           utils->numStr((cash ? 0 : 230) + (sale ? 115 : 0), 2, true);
    };
    utils->setDetails(acc);
    till->refreshReceipt(acc);
    QCOMPARE(payRows(*till), page(true));

    int recNo = 70;
    if (charge == QLatin1String("here")) {
        recNo = chargedHere(*till, acc);
        // Known from the mark on, before any read.
        QCOMPARE(numbers(Payment::knownDue(acc)), cash ? QList<int>() : (QList<int>{11, 12}));
    } else {
        anotherTillsCharge(acc, 21, charge);
    }
    QCOMPARE(booking(recNo),
             QStringLiteral("no posting|0 settled|") +
                 (charge == QLatin1String("C") ? QLatin1String("C") : QLatin1String("A")));
    // The charge's amount comes off a client's balance, the sale it pays
    // off the page.
    till->refreshReceipt(acc);
    QCOMPARE(payRows(*till), page(false));
    QCOMPARE(Payment::balance(acc), cash ? 0.0 : 230.0);
    QCOMPARE(numbers(Payment::knownDue(acc)), cash ? QList<int>() : (QList<int>{11, 12}));
    if (charge == QLatin1String("C"))
        return;

    settleAs(1);
    till->refreshReceipt(acc);
    QCOMPARE(payRows(*till), page(true));
    QCOMPARE(Payment::balance(acc), cash ? 115.0 : 345.0);
    QCOMPARE(numbers(Payment::knownDue(acc)), cash ? QList<int>{21} : (QList<int>{11, 12, 21}));
}

void ZeruzaTest::waitingSalePaidOnce_data()
{
    QTest::addColumn<bool>("cash");    // on Jo's cash account, else client ACME's
    QTest::addColumn<QString>("path"); // "another" till's charge or this till's ("here")
                                       // settled as charged, or "taken" over
    QTest::newRow("client's sale, another till's charge settled charged") << false << "another";
    QTest::newRow("cash sale, another till's charge settled charged") << true << "another";
    QTest::newRow("client's sale, this till's charge settled charged") << false << "here";
    QTest::newRow("cash sale, this till's charge settled charged") << true << "here";
    QTest::newRow("client's sale, an ended till's receipt taken over") << false << "taken";
    QTest::newRow("cash sale, an ended till's charged receipt taken over") << true << "taken";
}

// A sale whose booking waits on this till, paid by a receipt that is
// booked meanwhile: a manager's "Charged", or a take-over. The receipt
// waits with the sale, and the manager or cashier reads so, never that the
// sale was not open; the sale is due on no page, in no balance and not in
// what the till knows to be due, then or once both are booked, and the
// sale's posting is settled by the receipt.
void ZeruzaTest::waitingSalePaidOnce()
{
    QFETCH(bool, cash);
    QFETCH(QString, path);
    const int acc = cash ? 5 : 300;
    auto till = openTill();
    const BookedInTheEnd booked;
    int recNo = 70;
    QString told;
    if (path == QLatin1String("taken")) {
        // Left with the sale by the till that ended: charged on the cash
        // account, paid in cash on the client's.
        QVERIFY(saleLeft(acc));
        sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                           "EFTAmount, Tendered, IssuedBy, Settles, ChargeState) VALUES (70, "
                           "'2027-03-07 09:00:00', ?, ?, ?, 115, 'ended-till', '21', ?)"),
            {acc, cash ? 0 : 115, cash ? 115 : 0,
             cash ? QVariant(QStringLiteral("C")) : QVariant(QMetaType(QMetaType::QString))});
        told = utils->bookTakenOver(SaleRecording::takeOverUnfinished(utils->getHostName()))
                   .join(QLatin1Char('\n'));
        QVERIFY2(told.contains(QLatin1String("Receipt 70 was issued before the till ended. It "
                                             "pays invoice 21, whose own booking waits")) &&
                     !told.contains(QLatin1String("Receipt 70 was issued before the till ended: "
                                                  "it is booked")),
                 qPrintable(told));
    } else {
        QVERIFY(saleWaits(acc));
        utils->setDetails(acc);
        till->refreshReceipt(acc);
        if (path == QLatin1String("another"))
            anotherTillsCharge(acc, 21, QStringLiteral("A"));
        else
            recNo = chargedHere(*till, acc);
        QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|A"));
        till->refreshReceipt(acc);
        settleAs(0, QStringLiteral("Receipt %1 is settled as charged. It pays invoice 21, whose "
                                   "own booking waits on this till")
                        .arg(recNo));
        told = prompt->lastText();
    }
    QVERIFY2(!told.contains(QLatin1String("not open")) &&
                 !told.contains(QLatin1String("stays on the account")),
             qPrintable(told));
    const QString state = path == QLatin1String("taken") && !cash ? QString() : QStringLiteral("C");
    QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|") + state);

    const QStringList page =
        cash ? QStringList{QStringLiteral("due 0.00")}
             : QStringList{QStringLiteral("11=115.00"), QStringLiteral("12=115.00"),
                           QStringLiteral("due 230.00")};
    const QList<int> due = cash ? QList<int>() : QList<int>{11, 12};
    auto dueNowhere = [&] {
        QCOMPARE(numbers(Payment::knownDue(acc)), due);
        utils->setDetails(acc);
        till->refreshReceipt(acc);
        QCOMPARE(payRows(*till), page);
        QCOMPARE(Payment::balance(acc), cash ? 0.0 : 230.0);
        QCOMPARE(numbers(Payment::knownDue(acc)), due);
    };
    dueNowhere();
    if (QTest::currentTestFailed())
        return;

    // The sale's booking goes through, then the receipt's, settling it.
    QVERIFY(TestDb::allow(QStringLiteral("Journal")));
    const QStringList done = utils->bookIssued();
    QVERIFY2(done.contains(QStringLiteral("Invoice 21 is booked.")) &&
                 done.contains(QStringLiteral("Receipt %1 is booked.").arg(recNo)),
             qPrintable(done.join(QLatin1Char('\n'))));
    QCOMPARE(booking(recNo), QStringLiteral("-115|1 settled|") + state);
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=21")).toInt(),
             recNo);
    QVERIFY(!utils->bookingWaits());
    dueNowhere();
}

void ZeruzaTest::knownDueAgainAtOnce_data()
{
    QTest::addColumn<bool>("sale"); // sale 21 waiting on Jo's cash account, else ACME's invoice 11
    QTest::addColumn<QString>("how"); // another till's charge "settled" not charged here; this
                                      // till's "refused"; or removed elsewhere, then a "login"
    QTest::newRow("invoice, another till's charge settled not charged") << false << "settled";
    QTest::newRow("waiting sale, another till's charge settled not charged") << true << "settled";
    QTest::newRow("invoice, this till's refused charge taken back") << false << "refused";
    QTest::newRow("waiting sale, this till's refused charge taken back") << true << "refused";
    QTest::newRow("waiting sale, removed elsewhere, then a new login") << true << "login";
}

// What the till knows to be due while the database cannot be read offers a
// document at once when this till put back the charge that was to pay it.
// A charge removed on another till is not known here until the database is
// read again: a new login meanwhile still keeps what it paid off the list.
void ZeruzaTest::knownDueAgainAtOnce()
{
    QFETCH(bool, sale);
    QFETCH(QString, how);
    const int acc = sale ? 5 : 300;
    const int doc = sale ? 21 : 11;
    auto till = openTill();
    const BookedInTheEnd booked;
    if (sale) {
        QVERIFY(saleWaits(acc));
        utils->setDetails(acc);
        till->refreshReceipt(acc);
    }
    const QList<int> all = sale ? QList<int>{21} : QList<int>{11, 12};
    QCOMPARE(numbers(Payment::knownDue(acc)), all);
    if (how == QLatin1String("refused")) {
        peer->postingReply = "TRANSACTION FALSE";
        if (!sale)
            till->PayListView->topLevelItem(1)->setSelected(false);
        till->EFTAmountEdit->setText(QStringLiteral("115"));
        pick(2);
        prompt->answerMessage(0);
        till->processReceipt();
        QCOMPARE(shown().last(), failure);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 0);
    } else {
        anotherTillsCharge(acc, doc, QStringLiteral("A"));
        till->refreshReceipt(acc);
        QList<int> paid = all;
        paid.removeAll(doc);
        QCOMPARE(numbers(Payment::knownDue(acc)), paid);
        if (how == QLatin1String("settled")) {
            settleAs(1);
        } else {
            sql(QStringLiteral("DELETE FROM Receipt WHERE MyNumber=70"));
            Payment::forgetKnownDue();
            QCOMPARE(numbers(Payment::knownDue(acc)), QList<int>{});
            till->refreshReceipt(acc);
        }
    }
    QCOMPARE(numbers(Payment::knownDue(acc)), all);
}

void ZeruzaTest::chargedPaysTheSaleWhoeverHoldsIt_data()
{
    QTest::addColumn<bool>("kept"); // its till came back, else the next login took its sale
    QTest::newRow("its till kept the sale under a new token") << true;
    QTest::newRow("the next login took the sale") << false;
}

// A cash sale paid through Zeruza with no reply; the sale is then claimed
// under another token: the next login's on this machine, or this till's
// own new one after its lease was taken. A manager's "Charged" books the
// receipt settling the sale it was for, and says so.
void ZeruzaTest::chargedPaysTheSaleWhoeverHoldsIt()
{
    QFETCH(bool, kept);
    auto till = openTill();
    const int recNo = cashSaleChargeNotKnown(*till);
    QVERIFY(recNo > 0);
    const QString before = SaleRecording::token();
    if (kept) {
        sql(QStringLiteral("UPDATE TillLease SET TakenBy='elsewhere' WHERE Token=?"), {before});
        utils->leaseTakenOver();
        QVERIFY(!utils->keepUntaken().isEmpty());
    } else {
        TillLease::release();
        TillLease::startAfresh();
        (void)utils->bookTakenOver(SaleRecording::takeOverUnfinished(utils->getHostName()));
    }
    QVERIFY(SaleRecording::token() != before);
    QCOMPARE(value(QStringLiteral("SELECT ClaimToken FROM Invoice WHERE MyNumber=21")).toString(),
             SaleRecording::token());

    settleAs(0);
    QVERIFY2(prompt->lastText().contains(
                 QStringLiteral("Receipt %1 is booked as paid, with the invoices it pays: it "
                                "settled invoice 21.")
                     .arg(recNo)),
             qPrintable(prompt->lastText()));
    QCOMPARE(booking(recNo), QStringLiteral("-115|1 settled|C"));
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=21")).toInt(),
             recNo);
    till->refreshReceipt(5);
    QCOMPARE(payRows(*till), QStringList{QStringLiteral("due 0.00")});
}

void ZeruzaTest::markedReceipt(int recNo, const QString& token)
{
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, EFTAmount, "
                       "Tendered, IssuedBy, Settles, ChargeState) VALUES (?, '2027-03-07 "
                       "09:00:00', 300, 230, 230, ?, '11,12', 'A')"),
        {recNo, token});
}

qint64 ZeruzaTest::serverNow()
{
    return value(QStringLiteral("SELECT ") + Db::dialect().serverSeconds()).toLongLong();
}

void ZeruzaTest::chargeGuard_data()
{
    QTest::addColumn<QString>("lease"); // held, running out, none, taken
    QTest::addColumn<QString>("row");   // marked, asked before, gone, booked, another till's
    QTest::addColumn<int>("guard");     // ReceiptCharge::Guard
    QTest::addColumn<QString>("told");
    using G = ReceiptCharge::Guard;
    QTest::newRow("allowed") << "held"
                             << "marked" << int(G::Open) << "";
    QTest::newRow("lease renewed first") << "running out"
                                         << "marked" << int(G::Open) << "";
    QTest::newRow("lease row gone, held again") << "none"
                                                << "marked" << int(G::Open) << "";
    QTest::newRow("lease taken over")
        << "taken"
        << "marked" << int(G::TakenOver) << "has taken over the work of this till";
    QTest::newRow("settled as not charged")
        << "held"
        << "gone" << int(G::Elsewhere) << "a manager has settled it as not charged";
    QTest::newRow("settled as charged")
        << "held"
        << "booked" << int(G::Elsewhere) << "have receipt 70 voided";
    QTest::newRow("allowed before")
        << "held"
        << "asked before" << int(G::Withheld) << "given its time before";
    QTest::newRow("another till's")
        << "held"
        << "another till's" << int(G::Elsewhere) << "The database holds it otherwise now";
}

// Right before the connect, the database allows this till to send a
// receipt's charge for a while, only while the receipt is this till's,
// marked to be charged and never allowed before, and while this till's
// lease runs past that while untaken (renewed at once when it would not).
// Anything else sends nothing, and the cashier reads why. The till's own
// deadline ends before the database's time, by either clock.
void ZeruzaTest::chargeGuard()
{
    QFETCH(QString, lease);
    QFETCH(QString, row);
    QFETCH(int, guard);
    QFETCH(QString, told);
    // Written in this test's database.
    QCOMPARE(TillLease::renew(true), TillLease::Renewal::Renewed);
    const QString mine = TillLease::token();
    if (lease == QLatin1String("running out"))
        sql(QStringLiteral("UPDATE TillLease SET Renewed=Renewed-Grace+5 WHERE Token=?"), {mine});
    else if (lease == QLatin1String("none"))
        sql(QStringLiteral("DELETE FROM TillLease WHERE Token=?"), {mine});
    else if (lease == QLatin1String("taken"))
        sql(QStringLiteral("UPDATE TillLease SET TakenBy='another' WHERE Token=?"), {mine});
    if (row != QLatin1String("gone"))
        markedReceipt(70,
                      row == QLatin1String("another till's") ? QStringLiteral("another") : mine);
    if (row == QLatin1String("booked"))
        sql(QStringLiteral("UPDATE Receipt SET IssuedBy=NULL, ChargeState='C'"));
    if (row == QLatin1String("asked before"))
        sql(QStringLiteral("UPDATE Receipt SET ChargeBy=5"));
    const QString before =
        value(QStringLiteral("SELECT ChargeBy FROM Receipt WHERE MyNumber=70")).toString();

    ReceiptCharge::Deadline deadline;
    QString said;
    QCOMPARE(int(ReceiptCharge::open(70, mine, &deadline, &said)), guard);
    const QVariant chargeBy =
        value(QStringLiteral("SELECT ChargeBy FROM Receipt WHERE MyNumber=70"));
    if (guard != int(ReceiptCharge::Guard::Open)) {
        QVERIFY2(said.startsWith(QLatin1String("Receipt 70 was not sent to Zeruza, and nothing "
                                               "was charged.")) &&
                     said.contains(told),
                 qPrintable(said));
        QCOMPARE(chargeBy.toString(), before);
        return;
    }
    QCOMPARE(said, QString());
    // The database's time: the window from its own now.
    const qint64 ahead = chargeBy.toLongLong() - serverNow();
    QVERIFY2(ahead > ReceiptCharge::windowSeconds() - 5 && ahead <= ReceiptCharge::windowSeconds(),
             qPrintable(QString::number(ahead)));
    QVERIFY(value(QStringLiteral("SELECT Renewed+Grace FROM TillLease WHERE Token=? AND TakenBy "
                                 "IS NULL"),
                  {mine})
                .toLongLong() >= chargeBy.toLongLong());
    // The till's own: a fifth short of the window, a suspend counted.
    QVERIFY(!deadline.passed());
    const QDateTime start = env->clock;
    env->clock = start.addMSecs(ReceiptCharge::windowSeconds() * 800);
    QVERIFY(deadline.passed());
    env->clock = start;
    QVERIFY(!deadline.passed());
}

void ZeruzaTest::deadlineCountsOnlyASuspend_data()
{
    QTest::addColumn<qint64>("stepMs"); // the wall clock's step once the wait started
    QTest::addColumn<qint64>("leftMs"); // left of a minute's wait after it, about
    QTest::newRow("no step") << qint64(0) << qint64(60000);
    QTest::newRow("corrected ahead") << qint64(1500) << qint64(60000);
    QTest::newRow("corrected back") << qint64(-1500) << qint64(60000);
    QTest::newRow("set back a day") << qint64(-86400000) << qint64(60000);
    QTest::newRow("suspended 10 s") << qint64(10000) << qint64(50000);
    QTest::newRow("suspended past its end") << qint64(61000) << qint64(0);
}

// A wait (the reply's, the sending's) counts the time the machine was
// suspended, which only the wall clock shows; a time correction of the
// wall clock, either way, neither ends nor shortens it.
void ZeruzaTest::deadlineCountsOnlyASuspend()
{
    QFETCH(qint64, stepMs);
    QFETCH(qint64, leftMs);
    ReceiptCharge::Deadline wait;
    wait.start(60000);
    env->clock = env->clock.addMSecs(stepMs);
    const qint64 left = wait.remainingMs();
    QVERIFY2(left <= leftMs && left > leftMs - 5000, qPrintable(QString::number(left)));
    QCOMPARE(wait.passed(), leftMs == 0);
}

void ZeruzaTest::chargeSentOnlyWhenAllowed_data()
{
    QTest::addColumn<QString>("after"); // what happens to this till's lease after the mark
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("told"); // what the cashier reads
    QTest::newRow("another till took over")
        << "UPDATE TillLease SET TakenBy='another' WHERE Token=?" << false
        << "has taken over the work of this till";
    QTest::newRow("the lease runs out soon")
        << "UPDATE TillLease SET Renewed=Renewed-Grace+5 WHERE Token=?" << true << "";
    QTest::newRow("the allowance's answer lost") << "" << false
                                                 << "Do not take the payment again until the till "
                                                    "tells you that it has taken the receipt back";
}

// The mark is in, and the charge goes to the peer only once the database
// has allowed it: never after another till took over this till's work
// (which, with a manager, may have settled the charge meanwhile), nor while
// the database's answer is not known. The receipt is then taken back, at
// once or once the database answers, and nothing is booked. A lease that
// would run out too soon is renewed and the charge sent.
void ZeruzaTest::chargeSentOnlyWhenAllowed()
{
    QFETCH(QString, after);
    QFETCH(bool, sent);
    QFETCH(QString, told);
    const bool lost = after.isEmpty();
    if (lost && TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    // Written in this test's database.
    QCOMPARE(TillLease::renew(true), TillLease::Renewal::Renewed);
    auto till = openTill();
    if (lost) {
        QVERIFY(throughRelay());
        relay->loseAnswerTo("SET ChargeBy");
    } else {
        SaleRecording::setPointHook([this, after](const char* point) {
            if (qstrcmp(point, "charge marked") == 0)
                sql(after, {TillLease::token()});
        });
    }
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    pick(2);
    if (!sent)
        prompt->answerMessage(0);
    till->processReceipt();
    SaleRecording::setPointHook(nullptr);
    QCOMPARE(peer->requests.size(), sent ? 3 : 2);
    if (lost) {
        QVERIFY(relay->answerLost());
        QVERIFY(Db::reconnect());
    }
    const int recNo = value(QStringLiteral("SELECT MAX(MyNumber) FROM Receipt")).toInt();
    if (sent) {
        QCOMPARE(shown(), QStringList{QStringLiteral("ZeruzaGui")});
        QCOMPARE(booking(recNo), QStringLiteral("-230|2 settled|C"));
        // Allowed once the lease, renewed, ran past the time allowed.
        QVERIFY(!value(QStringLiteral("SELECT r.ChargeBy FROM Receipt r JOIN TillLease l ON "
                                      "l.Token=? WHERE r.MyNumber=? AND "
                                      "l.Renewed+l.Grace>=r.ChargeBy"),
                       {TillLease::token(), recNo})
                     .isNull());
        return;
    }
    QCOMPARE(shown().size(), 2);
    QVERIFY2(prompt->lastText().contains(QLatin1String("was not sent to Zeruza")) &&
                 prompt->lastText().contains(told),
             qPrintable(prompt->lastText()));
    QCOMPARE(till->EFTAmountEdit->text(), QString());
    if (lost) {
        // Kept marked until the database answers the take-back.
        QVERIFY(recNo > 0);
        QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|A"));
        prompt->answerMessage(0);
        QCOMPARE(utils->bookIssued(), QStringList());
        QVERIFY2(prompt->lastText().contains(QLatin1String("the till has taken it back")),
                 qPrintable(prompt->lastText()));
    }
    QCOMPARE(receiptTraces(), 0);
    QCOMPARE(peer->requests.size(), 2);
}

void ZeruzaTest::settleWaitsForTheSending_data()
{
    QTest::addColumn<bool>("allowedFirst"); // before the list is read
    QTest::addColumn<int>("ago");           // the end of its time to send, seconds back
    QTest::addColumn<int>("answer");        // when asked: 0 charged, 1 not charged
    QTest::newRow("its till may be sending it") << true << -10 << -1;
    QTest::newRow("allowed while asked, charged") << false << -10 << 0;
    QTest::newRow("allowed while asked, not charged") << false << -10 << 1;
    // Its time to send has passed; its till may still wait for the answer.
    QTest::newRow("its till waits for the answer") << true << 10 << -1;
    QTest::newRow("sent while asked, charged") << false << 10 << 0;
    QTest::newRow("sent while asked, not charged") << false << 10 << 1;
}

// A manager settles a charge not known only once its till can no longer
// send it, nor wait for the peer's answer to it: until then Zeruza Charges
// names it with the time its till is done with it and asks nothing, and an
// answer given as its till was allowed to send it meanwhile settles nothing
// and says why.
void ZeruzaTest::settleWaitsForTheSending()
{
    QFETCH(bool, allowedFirst);
    QFETCH(int, ago);
    QFETCH(int, answer);
    sql(QStringLiteral("UPDATE Personel SET VoidReceipt='Y' WHERE Name='Jo'"));
    markedReceipt(70, TillLease::token());
    const QString allow = QStringLiteral("UPDATE Receipt SET ChargeBy=") +
                          Db::dialect().serverSeconds() + QStringLiteral("-?");
    if (allowedFirst)
        sql(allow, {ago});
    else
        prompt->answerMessage([this, allow, ago, answer] {
            sql(allow, {ago});
            return answer;
        });
    prompt->answerMessage(0);
    utils->settleCharges();
    QCOMPARE(shown().size(), allowedFirst ? 1 : 2);
    const QString told = prompt->lastText();
    const QRegularExpressionMatch until =
        QRegularExpression(QStringLiteral("Receipt 70: its till may still be sending the charge, "
                                          "or waiting for Zeruza's answer to it, until "
                                          "(\\d\\d:\\d\\d:\\d\\d): settle it after that"))
            .match(told);
    QVERIFY2(until.hasMatch(), qPrintable(told));
    // Its time to send and the till's 30 s wait for the answer, by this
    // machine's clock; a second or two went by since it was given.
    const qint64 after =
        env->clock.time().secsTo(QTime::fromString(until.captured(1), QStringLiteral("hh:mm:ss")));
    const qint64 done = 30 - ago + 1;
    QVERIFY2(after <= done && after >= done - 3, qPrintable(told));
    QCOMPARE(booking(70), QStringLiteral("no posting|0 settled|A"));
}

void ZeruzaTest::recentChargeLookedAtAgain_data()
{
    QTest::addColumn<int>("ago"); // the end of its time to send, seconds back; -1: never sent
    QTest::addColumn<bool>("warned");
    QTest::newRow("sent a minute ago") << 60 << true;
    QTest::newRow("sent nine minutes ago") << 540 << true;
    QTest::newRow("sent an hour ago") << 3600 << false;
    QTest::newRow("never sent") << -1 << false;
}

// A Zeruza slow to read may post a charge written to it well after its
// till gave up waiting: asked about a charge its till was allowed to send
// minutes ago (the row shows no more: the till may have sent nothing), the
// manager reads that and to look at Zeruza's record again before answering
// "Not charged".
void ZeruzaTest::recentChargeLookedAtAgain()
{
    QFETCH(int, ago);
    QFETCH(bool, warned);
    sql(QStringLiteral("UPDATE Personel SET VoidReceipt='Y' WHERE Name='Jo'"));
    markedReceipt(70, TillLease::token());
    if (ago >= 0)
        sql(QStringLiteral("UPDATE Receipt SET ChargeBy=") + Db::dialect().serverSeconds() +
                QStringLiteral("-?"),
            {ago});
    prompt->answerMessage(2);
    utils->settleCharges();
    QCOMPARE(shown().size(), 1);
    const QString asked = prompt->lastText();
    QVERIFY2(asked.endsWith(QLatin1String("Did Zeruza take the charge?")), qPrintable(asked));
    QCOMPARE(asked.contains(QLatin1String("A Zeruza slow to read may still post a charge written "
                                          "to it: if receipt 70 is not in its record yet, answer "
                                          "Later and look again")),
             warned);
    // The row shows only that its till was allowed to send it.
    QCOMPARE(asked.contains(QLatin1String("Receipt 70: its till was allowed to send it to Zeruza "
                                          "only minutes ago (until ")),
             warned);
    QVERIFY2(!asked.contains(QLatin1String("was sent to Zeruza")), qPrintable(asked));
    QCOMPARE(booking(70), QStringLiteral("no posting|0 settled|A"));
}

void ZeruzaTest::loginWithAChargeNotKnown_data()
{
    QTest::addColumn<bool>("receiptToo"); // the ended till also left a receipt issued
    QTest::newRow("a charge not known alone") << false;
    QTest::newRow("and a receipt to print") << true;
}

// A login that takes over from an ended till names its receipt whose charge
// is not known; it offers to print only what can be printed, and counts
// only that.
void ZeruzaTest::loginWithAChargeNotKnown()
{
    QFETCH(bool, receiptToo);
    // Its till ended long ago: no lease left.
    markedReceipt(70, QStringLiteral("ended"));
    if (receiptToo)
        sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                           "Tendered, IssuedBy, Settles) VALUES (71, '2027-03-07 09:00:00', 300, "
                           "10, 10, 'ended', '')"));
    auto till = openTill();
    prompt->answerMessage(1);
    till->recoverUnfinished();
    QCOMPARE(shown().size(), 1);
    const ScriptedPrompt::Shown box = prompt->shown().first();
    QVERIFY2(
        box.text.contains(QLatin1String("Receipt 70 (230.00 on account) was charged to Zeruza")),
        qPrintable(box.text));
    QCOMPARE(box.icon, receiptToo ? Prompt::Question : Prompt::Warning);
    QCOMPARE(box.text.endsWith(QLatin1String("Print it now?")), receiptToo);
    QVERIFY(!box.text.contains(QLatin1String("Print them now?")));
}

void ZeruzaTest::ownUnsentChargeNeverOfferedAsCharged_data()
{
    QTest::addColumn<bool>("takenBack"); // the database takes the take-back now
    QTest::newRow("taken back then") << true;
    QTest::newRow("its take-back still waits") << false;
}

// This till's own receipt whose charge it knows never went out (refused,
// its take-back waiting) is never offered to a manager as charged: Zeruza
// Charges asks nothing of it, takes it back and says so.
void ZeruzaTest::ownUnsentChargeNeverOfferedAsCharged()
{
    QFETCH(bool, takenBack);
    peer->postingReply = "TRANSACTION FALSE";
    auto till = openTill();
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    QVERIFY(TestDb::refuse(QStringLiteral("Receipt"), QStringLiteral("UPDATE"),
                           QStringLiteral("NEW.IssuedBy LIKE '-%'")));
    pick(2);
    prompt->answerMessage(0);
    prompt->answerMessage(0);
    till->processReceipt();
    QCOMPARE(shown().size(), 3);
    const int recNo = value(QStringLiteral("SELECT MyNumber FROM Receipt")).toInt();
    QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|A"));
    if (takenBack)
        QVERIFY(TestDb::allow(QStringLiteral("Receipt")));

    sql(QStringLiteral("UPDATE Personel SET VoidReceipt='Y' WHERE Name='Jo'"));
    prompt->answerMessage(0);
    utils->settleCharges();
    QCOMPARE(shown().size(), 4);
    QCOMPARE(prompt->shown().last().icon, Prompt::Information);
    QVERIFY2(prompt->lastText().contains(
                 QStringLiteral("Receipt %1 was never sent to Zeruza from this till").arg(recNo)) &&
                 prompt->lastText().contains(takenBack ? QLatin1String("has taken it back")
                                                       : QLatin1String("is taking it back")),
             qPrintable(prompt->lastText()));
    QCOMPARE(booking(recNo),
             takenBack ? QStringLiteral("gone") : QStringLiteral("no posting|0 settled|A"));
    QCOMPARE(utils->bookingWaits(), !takenBack);
    if (!takenBack) {
        QVERIFY(TestDb::allow(QStringLiteral("Receipt")));
        QCOMPARE(utils->bookIssued(), QStringList());
        QCOMPARE(booking(recNo), QStringLiteral("gone"));
        QVERIFY(!utils->bookingWaits());
    }
    QCOMPARE(peer->requests.size(), 3);
}

void ZeruzaTest::wokeAfterAManagerBookedIt_data()
{
    QTest::addColumn<bool>("answered");     // the peer says yes, else it stays silent
    QTest::addColumn<bool>("heldUp");       // past its reply wait once the peer answered
    QTest::addColumn<bool>("managerBooks"); // meanwhile
    QTest::addColumn<QStringList>("told");  // what the cashier reads last; empty: nothing
    const QString charged = QStringLiteral("Receipt %1 was charged to Zeruza, and the payment is "
                                           "taken");
    const QString unanswered = QStringLiteral("Receipt %1: Zeruza did not answer the charge");
    const QString manager = QStringLiteral("a manager has settled its charge as charged");
    const QString again = QStringLiteral("do not take the payment again");
    QTest::newRow("woke at once") << true << false << true << QStringList{charged, manager, again};
    QTest::newRow("woke past its reply wait, the answer waiting")
        << true << true << true << QStringList{charged, manager, again};
    QTest::newRow("held up past its reply wait, the answer waiting")
        << true << true << false << QStringList();
    QTest::newRow("no answer, booked meanwhile")
        << false << false << true << QStringList{unanswered, manager, again};
}

// The peer said yes (or never answered), and before this till read it
// another till took over its work (the till learns it, as its session
// check does) and a manager settled the charge as charged. The till's
// booking then counts no row: it reads the manager's booking as what it is,
// never as its own, and the cashier is told who booked the payment; it is
// booked once. A till held up past its reply wait reads the answer that
// waits for it before it takes the reply as missing; one whose reply never
// came says that a manager booked it meanwhile.
void ZeruzaTest::wokeAfterAManagerBookedIt()
{
    QFETCH(bool, answered);
    QFETCH(bool, heldUp);
    QFETCH(bool, managerBooks);
    QFETCH(QStringList, told);
    // Written in this test's database.
    QCOMPARE(TillLease::renew(true), TillLease::Renewal::Renewed);
    auto till = openTill();
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    // A short wait for the charge's answer alone.
    peer->answered = [this, &till, answered](const QByteArray& request) {
        if (request != "<ACC><EOF>")
            return;
        till->zeruzaTimeoutMs = 3000;
        peer->silent = !answered;
    };
    int recNo = 0;
    peer->after = [&](const QByteArray& request) {
        if (!request.startsWith("<ACCTRN>"))
            return;
        recNo = value(QStringLiteral("SELECT MAX(MyNumber) FROM Receipt")).toInt();
        if (managerBooks) {
            const QString former = TillLease::token();
            sql(QStringLiteral("UPDATE TillLease SET TakenBy='another' WHERE Token=?"), {former});
            utils->leaseTakenOver();
            sendingTimePassed();
            ReceiptBooking::Issued manager{recNo, false, QString(), {}, {}, former};
            manager.settling = true;
            QString error;
            ReceiptBooking::Settled settled;
            ReceiptRows::Held row;
            QCOMPARE(int(ReceiptBooking::book(manager, &error, &settled, &row)),
                     int(ReceiptBooking::Booking::Booked));
        }
        // The answer and the close wait in the till's socket, its reply
        // wait over.
        if (heldUp)
            QThread::msleep(till->zeruzaTimeoutMs + 500);
    };
    pick(2);
    // Unanswered, the link's failure comes first.
    const int messages = told.isEmpty() ? 0 : answered ? 1 : 2;
    for (int i = 0; i < messages; ++i)
        prompt->answerMessage(0);
    till->processReceipt();
    QVERIFY(recNo > 0);
    QCOMPARE(shown().size(), 1 + messages);
    for (const QString& words : std::as_const(told)) {
        const QString expected = words.contains(QLatin1String("%1")) ? words.arg(recNo) : words;
        QVERIFY2(prompt->lastText().contains(expected), qPrintable(prompt->lastText()));
    }
    QCOMPARE(booking(recNo), QStringLiteral("-230|2 settled|C"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")).toInt(),
             1);
    QCOMPARE(peer->requests.size(), answered ? 3 : 2);
}

// The charge went through and the database then refused the receipt's
// posting: the receipt keeps its row and number, the cashier is told, the
// payment is taken; it is booked later, and the guest is never charged twice.
void ZeruzaTest::chargedThenBookingWaits()
{
    auto till = openTill();
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    QVERIFY(TestDb::refuse(QStringLiteral("Journal"), QStringLiteral("INSERT"),
                           QStringLiteral("NEW.Description='R'")));
    pick(2);
    prompt->answerMessage(0);
    till->processReceipt();
    QCOMPARE(shown().size(), 2);
    QVERIFY2(prompt->lastText().contains(QLatin1String("was issued")),
             qPrintable(prompt->lastText()));
    QCOMPARE(peer->requests.size(), 3);
    const int recNo = value(QStringLiteral("SELECT MyNumber FROM Receipt")).toInt();
    QVERIFY(recNo > 0);
    QCOMPARE(till->closedReceiptNumber, -1);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")).toInt(),
             0);

    QVERIFY(TestDb::allow(QStringLiteral("Journal")));
    QCOMPARE(utils->bookIssued(), QStringList{QStringLiteral("Receipt %1 is booked.").arg(recNo)});
    QCOMPARE(value(QStringLiteral("SELECT Amount FROM Journal WHERE Description='R'")).toDouble(),
             -230.0);
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CrossRef=?"), {recNo}).toInt(), 2);
    QCOMPARE(peer->requests.size(), 3);
}

void ZeruzaTest::chargedThenBuildFails_data()
{
    QTest::addColumn<bool>("lost"); // the connection lost with the build, else the build refused
    QTest::newRow("build refused") << false;
    QTest::newRow("connection lost") << true;
}

// The charge went out, then the receipt's document could not be built (the
// client's row unreadable): the receipt is booked all the same, as the till
// recorded it, once, and its number is not held for another. With the
// connection lost its booking waits, told, and lands once it is back.
void ZeruzaTest::chargedThenBuildFails()
{
    QFETCH(bool, lost);
    if (lost && TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    auto till = openTill();
    if (lost)
        QVERIFY(throughRelay());
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    peer->answered = [this, lost](const QByteArray& request) {
        if (!request.startsWith("<ACCTRN>"))
            return;
        if (lost)
            relay->loseAnswerTo("FROM Clients c WHERE");
        else
            sql(QStringLiteral("ALTER TABLE Clients RENAME TO ClientsAway"));
    };
    pick(2);
    // The build's refusal, or with the connection lost the booking's wait.
    prompt->answerMessage(0);
    till->processReceipt();
    QCOMPARE(peer->requests.size(), 3);
    QCOMPARE(till->closedReceiptNumber, -1);
    if (lost) {
        QVERIFY(relay->answerLost());
        QVERIFY2(prompt->lastText().contains(QLatin1String("Do not take the payment again")),
                 qPrintable(prompt->lastText()));
        QVERIFY(utils->bookingWaits());
        QVERIFY(Db::reconnect());
        QCOMPARE(utils->bookIssued().size(), 1);
    } else {
        sql(QStringLiteral("ALTER TABLE ClientsAway RENAME TO Clients"));
    }
    QCOMPARE(shown().size(), 2);
    QVERIFY(!utils->bookingWaits());
    const int recNo = value(QStringLiteral("SELECT MAX(MyNumber) FROM Receipt")).toInt();
    QVERIFY(recNo > 0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE IssuedBy IS NULL")).toInt(),
             1);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")).toInt(),
             1);
    QCOMPARE(value(QStringLiteral("SELECT Amount FROM Journal WHERE Description='R' AND "
                                  "MyNumber=?"),
                   {recNo})
                 .toDouble(),
             -230.0);
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CrossRef=?"), {recNo}).toInt(), 2);
    QCOMPARE(peer->requests.size(), 3);
}

// A refused charge whose receipt row the database would not delete: the
// till's take-back is in the row, so when the till ends before it is gone
// the login that takes over removes it and books nothing.
void ZeruzaTest::refusedChargeNeverBooked()
{
    peer->postingReply = "TRANSACTION FALSE";
    auto till = openTill();
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    QVERIFY(
        TestDb::refuse(QStringLiteral("Receipt"), QStringLiteral("DELETE"), QStringLiteral("1=1")));
    pick(2);
    prompt->answerMessage(0);
    till->processReceipt();
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 1);
    const bool waited = utils->bookingWaits();
    QVERIFY(TestDb::allow(QStringLiteral("Receipt")));

    // The till ends; a new login takes over what it left.
    TillLease::release();
    TillLease::startAfresh();
    const SaleRecording::Unfinished left = SaleRecording::takeOverUnfinished(utils->getHostName());
    QCOMPARE(left.receipts, QList<int>());
    QCOMPARE(utils->bookTakenOver(left), QStringList());
    QCOMPARE(receiptTraces(), 0);
    QCOMPARE(peer->requests.size(), 3);
    // The refused delete said nothing more (the take-back was in), and the
    // till knew that its row was still to go.
    QCOMPARE(shown(), (QStringList{QStringLiteral("ZeruzaGui"), failure}));
    QVERIFY(waited);
}

void ZeruzaTest::markAnswerLost_data()
{
    QTest::addColumn<bool>("tillEnds"); // before it can take the mark back
    QTest::newRow("server back") << false;
    QTest::newRow("till ends first") << true;
}

// The answer to the receipt's mark is lost, and the till cannot read it
// back yet: nothing is charged, and the cashier is told that the outcome is
// not known (never that the receipt was not issued while the database may
// hold its mark). Once the database can be reached the till takes the mark
// back, and only then says to take the payment again. Nothing is booked.
// When the till ends first, the mark says only that a charge was about to
// go out: the next login books nothing and leaves it to a manager, who
// finds nothing in the peer's record and settles it as not charged.
void ZeruzaTest::markAnswerLost()
{
    QFETCH(bool, tillEnds);
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    auto till = openTill();
    QVERIFY(throughRelay());
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    relay->loseAnswerTo("UPDATE Receipt SET IssuedBy");
    pick(2);
    prompt->answerMessage(0);
    till->processReceipt();
    QVERIFY(relay->answerLost());
    QCOMPARE(shown().size(), 2);
    const QString unknown = prompt->lastText();
    QVERIFY2(unknown.contains(QLatin1String("does not know yet")) &&
                 unknown.contains(QLatin1String("Do not take the payment again")) &&
                 !unknown.contains(QLatin1String("not issued")) &&
                 !unknown.contains(QLatin1String("take it again")),
             qPrintable(unknown));
    // The lists only: no charge went out.
    QCOMPARE(peer->requests.size(), 2);

    QVERIFY(Db::reconnect());
    // The server kept the mark.
    const int recNo = value(QStringLiteral("SELECT MyNumber FROM Receipt")).toInt();
    QVERIFY(recNo > 0);
    QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|A"));
    if (tillEnds) {
        TillLease::release();
        TillLease::startAfresh();
        const SaleRecording::Unfinished left =
            SaleRecording::takeOverUnfinished(utils->getHostName());
        QCOMPARE(left.receipts, QList<int>());
        const QStringList taken = utils->bookTakenOver(left);
        QCOMPARE(taken.size(), 1);
        QVERIFY2(taken.first().contains(QLatin1String("whether Zeruza took the charge is not "
                                                      "known")),
                 qPrintable(taken.first()));
        QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|A"));
        // The till, going on under a new token as after a take-over, says
        // what became of the mark it was to take back.
        prompt->answerMessage(0);
        QCOMPARE(utils->bookIssued(), QStringList());
        QVERIFY2(
            prompt->lastText().contains(QStringLiteral("Receipt %1 was not charged").arg(recNo)) &&
                prompt->lastText().contains(QLatin1String("Nothing was sent to Zeruza")),
            qPrintable(prompt->lastText()));
        QVERIFY(!utils->bookingWaits());
        settleAs(1);
    } else {
        prompt->answerMessage(0);
        QCOMPARE(utils->bookIssued(), QStringList());
        QCOMPARE(shown().size(), 3);
        QVERIFY2(
            prompt->lastText().contains(QStringLiteral("Receipt %1 was not issued").arg(recNo)) &&
                prompt->lastText().contains(QLatin1String("take it again")),
            qPrintable(prompt->lastText()));
        QVERIFY(!utils->bookingWaits());
    }
    QCOMPARE(receiptTraces(), 0);
    QCOMPARE(peer->requests.size(), 2);
}

void ZeruzaTest::listsFail_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("refused port") << true;
    QTest::newRow("silent peer") << false;
}

// Each list request that fails shows the failure; with neither list there
// is no picker and no receipt.
void ZeruzaTest::listsFail()
{
    QFETCH(bool, refused);
    if (refused) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        settings->writeEntry(QStringLiteral("/Global/Zeruza/Port"), int(closed.serverPort()));
    } else {
        peer->silent = true;
    }
    auto till = openTill();
    till->zeruzaTimeoutMs = 300;
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    prompt->answerMessage(0);
    prompt->answerMessage(0);
    till->processReceipt();
    QCOMPARE(shown(), (QStringList{failure, failure}));
    QCOMPARE(peer->connections, refused ? 0 : 2);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 0);
    QCOMPARE(till->EFTAmountEdit->text(), QString());
    QVERIFY(till->isEnabled());
}

// The guest list survives a failed account list: the picker offers it.
void ZeruzaTest::oneListFails()
{
    peer->silentTo = "<ACC><EOF>";
    auto till = openTill();
    // The guest list comes whatever the machine's load; the silent request
    // after it is given up soon.
    peer->answered = [&till](const QByteArray&) { till->zeruzaTimeoutMs = 300; };
    till->closedReceiptNumber = 57;
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    prompt->answerMessage(0);
    QStringList rows;
    closePicker(&rows);
    till->processReceipt();
    QCOMPARE(shown(), (QStringList{failure, "ZeruzaGui"}));
    QCOMPARE(rows, (QStringList{"CASH SALE", "101,SMITH J,2 ADULTS"}));
    // Closed without Process: nothing recorded, the number not held.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 0);
    QCOMPARE(till->closedReceiptNumber, -1);
    QCOMPARE(till->EFTAmountEdit->text(), QString());
}

// A list longer than any hotel's is cut off as a failed request; the other
// list is still offered.
void ZeruzaTest::overlongListDropped()
{
    peer->guests = "<GST>" + QByteArray(2 * 1024 * 1024, 'x') + "<EOF>";
    auto till = openTill();
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    prompt->answerMessage(0);
    QStringList rows;
    closePicker(&rows);
    till->processReceipt();
    QCOMPARE(shown(), (QStringList{failure, "ZeruzaGui"}));
    QCOMPARE(rows, (QStringList{"CASH SALE", "A100,ACME LTD"}));
    QVERIFY(till->zeruzaIn.size() < 1024);
}

// The local 8-bit encoding is UTF-8 here; the link speaks Latin-1 both ways.
void ZeruzaTest::nameReturnedByteForByte()
{
    peer->guests = "<GST>7,M\xdcLLER,x,1 ADULT,y,In House<EOF>";
    peer->accounts.clear();
    auto till = openTill();
    till->closedReceiptNumber = 57;
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    pick(1);
    till->processReceipt();
    QCOMPARE(peer->requests.size(), 3);
    QVERIFY2(peer->requests.at(2).startsWith("<GSTTRN>M\xdcLLER,07/03/2027"),
             peer->requests.at(2).constData());
}

void ZeruzaTest::noAmountOnAccountNeverConnects()
{
    auto till = openTill();
    till->CashAmountEdit->setText(QStringLiteral("230"));
    answerPreview();
    till->processReceipt();
    QCOMPARE(peer->connections, 0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CrossRef<>0")).toInt(), 2);
}

void ZeruzaTest::settlingShowsNameAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a sentence in place of the question")
        << "<b></b>ACME (account 12). Zeruza's record shows receipt 5 as TAKEN: press Charged.<!--";
    QTest::newRow("line breaks") << QStringLiteral("<br>").repeated(63);
}

// A client's name typed with markup (Modify Client), in the manager's
// question about a charge not known, through the real message box: the
// question shows the name as typed and all of itself, its three buttons
// under it, and the box fits the screen. "Later" leaves the receipt be.
void ZeruzaTest::settlingShowsNameAsTyped()
{
    QFETCH(QString, name);
    sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name, Status) VALUES (12, ?, 'E')"),
        {name});
    sql(QStringLiteral("INSERT INTO Receipt (MyDate, AccountNumber, EFTAmount, IssuedBy, "
                       "ChargeState) VALUES ('2027-03-06 10:00:00', 12, 230, ?, 'A')"),
        {SaleRecording::token()});
    const int recNo = value(QStringLiteral("SELECT MyNumber FROM Receipt")).toInt();
    sql(QStringLiteral("UPDATE Personel SET VoidReceipt='Y' WHERE Name='Jo'"));

    WidgetPrompt real;
    Prompt::install(&real);
    struct Back
    {
        Prompt* scripted;
        ~Back() { Prompt::install(scripted); }
    } back{prompt};
    QString given, seen;
    QStringList buttons;
    QSize box, screen;
    QTimer::singleShot(0, this, [&] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!question)
            return;
        given = question->text();
        seen = shownText(question->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
        box = question->size();
        screen = question->screen()->availableGeometry().size();
        QAbstractButton* later = nullptr;
        for (QAbstractButton* b : question->buttons()) {
            buttons << b->text();
            if (b->text() == QLatin1String("Later"))
                later = b;
        }
        if (later)
            later->click();
        else
            question->reject();
    });
    utils->settleCharges();

    QVERIFY2(given.contains(QStringLiteral(" on account for %1 (account 12). ").arg(name)) &&
                 given.endsWith(QStringLiteral("Look for receipt %1 in Zeruza's own record. Did "
                                               "Zeruza take the charge?")
                                    .arg(recNo)),
             qPrintable(given));
    QCOMPARE(seen, given);
    QCOMPARE(buttons,
             QStringList({QStringLiteral("Charged: book it as paid"),
                          QStringLiteral("Not charged: remove it"), QStringLiteral("Later")}));
    QVERIFY2(box.width() <= screen.width() && box.height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2 on %3x%4")
                            .arg(box.width())
                            .arg(box.height())
                            .arg(screen.width())
                            .arg(screen.height())));
    QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|A"));
}

void ZeruzaTest::paidWithAPostedOneDueNowhere_data()
{
    QTest::addColumn<bool>("cash");  // on Jo's cash account, else client ACME's
    QTest::addColumn<bool>("taken"); // an ended till's receipt taken over, else the cashier's
    QTest::newRow("client, the cashier's receipt") << false << false;
    QTest::newRow("cash account, the cashier's receipt") << true << false;
    QTest::newRow("client, a receipt taken over") << false << true;
    QTest::newRow("cash account, a receipt taken over") << true << true;
}

// A cash receipt pays sale 21, whose booking waits on this till, and a
// posted document (client ACME's invoice 11, or cash sale 22): it waits
// with the sale, and from its issue on neither document is offered on the
// page, counted in the balance or known due; once the sale is booked the
// receipt settles both.
void ZeruzaTest::paidWithAPostedOneDueNowhere()
{
    QFETCH(bool, cash);
    QFETCH(bool, taken);
    const int acc = cash ? 5 : 300;
    const int posted = cash ? 22 : 11;
    auto till = openTill();
    const BookedInTheEnd booked;
    int recNo = 70;
    if (taken) {
        QVERIFY(saleLeft(acc));
        if (cash)
            cashSalePosted(QStringLiteral("ended-till"));
        sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                           "Tendered, IssuedBy, Settles) VALUES (70, '2027-03-07 09:00:00', ?, "
                           "230, 230, 'ended-till', ?)"),
            {acc, QStringLiteral("%1,21").arg(posted)});
        const QString told =
            utils->bookTakenOver(SaleRecording::takeOverUnfinished(utils->getHostName()))
                .join(QLatin1Char('\n'));
        QVERIFY2(told.contains(QLatin1String("Receipt 70 was issued before the till ended. It "
                                             "pays invoice 21, whose own booking waits on this "
                                             "till")),
                 qPrintable(told));
    } else {
        if (cash)
            cashSalePosted(SaleRecording::token());
        QVERIFY(saleWaits(acc));
        utils->setDetails(acc);
        till->refreshReceipt(acc);
        QCOMPARE(payRows(*till),
                 cash ? (QStringList{QStringLiteral("21=115.00"), QStringLiteral("22=115.00"),
                                     QStringLiteral("due 230.00")})
                      : (QStringList{QStringLiteral("11=115.00"), QStringLiteral("12=115.00"),
                                     QStringLiteral("21=115.00"), QStringLiteral("due 345.00")}));
        if (!cash)
            till->PayListView->topLevelItem(1)->setSelected(false);
        till->CashAmountEdit->setText(QStringLiteral("230"));
        prompt->answerDialog([](QDialog&) { return 1; });
        prompt->answerMessage(0);
        till->processReceipt();
        QVERIFY2(prompt->lastText().contains(QLatin1String("was issued and the payment is taken. "
                                                           "The database has not booked the "
                                                           "invoice it pays (21) yet")),
                 qPrintable(prompt->lastText()));
        recNo = value(QStringLiteral("SELECT MAX(MyNumber) FROM Receipt")).toInt();
    }
    QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|"));

    const QStringList page =
        cash ? QStringList{QStringLiteral("due 0.00")}
             : QStringList{QStringLiteral("12=115.00"), QStringLiteral("due 115.00")};
    const QList<int> due = cash ? QList<int>() : QList<int>{12};
    auto dueNowhere = [&] {
        utils->setDetails(acc);
        till->refreshReceipt(acc);
        QCOMPARE(payRows(*till), page);
        QCOMPARE(Payment::balance(acc), cash ? 0.0 : 115.0);
        QCOMPARE(numbers(Payment::knownDue(acc)), due);
    };
    dueNowhere();
    if (QTest::currentTestFailed())
        return;

    QVERIFY(TestDb::allow(QStringLiteral("Journal")));
    const QStringList done = utils->bookIssued();
    QVERIFY2(done.contains(QStringLiteral("Invoice 21 is booked.")) &&
                 done.contains(QStringLiteral("Receipt %1 is booked.").arg(recNo)),
             qPrintable(done.join(QLatin1Char('\n'))));
    QCOMPARE(booking(recNo), QStringLiteral("-230|2 settled|"));
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=? AND "
                                  "Description='I'"),
                   {posted})
                 .toInt(),
             recNo);
    dueNowhere();
}

void ZeruzaTest::paidOnceOnWhicheverMachine_data()
{
    QTest::addColumn<bool>("cash");   // on the cash account, else client ACME's
    QTest::addColumn<bool>("charge"); // a manager settles its charge as charged, else taken over
    QTest::addColumn<bool>("keypad"); // this till then waits at its login keypad
    QTest::newRow("client's sale, a cash receipt taken over") << false << false << false;
    QTest::newRow("cash sale, a cash receipt taken over") << true << false << false;
    QTest::newRow("client's sale, a charge settled as charged") << false << true << false;
    QTest::newRow("cash sale, a charge settled as charged") << true << true << false;
    QTest::newRow("client's sale, a cash receipt taken over, at the keypad")
        << false << false << true;
    QTest::newRow("cash sale, a charge settled as charged, at the keypad") << true << true << true;
}

// A till on machine m1 ended with sale 21 issued and not booked, and with
// receipt 70 that pays it (client ACME's with invoice 11 too). This till,
// on another machine, takes the receipt over, or a manager here settles
// its charge as charged: the receipt waits for the sale, which only m1
// books, and nothing says it was booked; what it pays is offered on no
// page; Zeruza Charges names it as taken and not booked, with the sale it
// waits for and where. Once the next login on m1 has booked the sale, this
// till books the receipt, which settles each document once: at its next
// booking, or while it waits at its login keypad.
void ZeruzaTest::paidOnceOnWhicheverMachine()
{
    QFETCH(bool, cash);
    QFETCH(bool, charge);
    QFETCH(bool, keypad);
    const int acc = cash ? 5 : 300;
    addTill1();
    // This till runs: its lease is renewed.
    QCOMPARE(TillLease::renew(true), TillLease::Renewal::Renewed);
    auto till = openTill();
    saleIssuedOn(acc, QStringLiteral("m1"));
    const double paid = cash ? 115 : 230;
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "EFTAmount, Tendered, IssuedBy, Settles, ChargeState) VALUES (70, "
                       "'2027-03-07 09:00:00', ?, ?, ?, ?, 'ended-till', ?, ?)"),
        {acc, charge ? 0 : paid, charge ? paid : 0, paid,
         cash ? QStringLiteral("21") : QStringLiteral("11,21"),
         charge ? QVariant(QStringLiteral("A")) : QVariant(QMetaType(QMetaType::QString))});
    const QString waits = QStringLiteral("It pays invoice 21, whose own booking waits on the till "
                                         "on machine m1");
    QString told;
    if (charge) {
        settleAs(0, QStringLiteral("Receipt 70 is settled as charged. ") + waits);
        told = prompt->lastText();
    } else {
        told = utils->bookTakenOver(SaleRecording::takeOverUnfinished(utils->getHostName()))
                   .join(QLatin1Char('\n'));
        QVERIFY2(
            told.contains(QStringLiteral("Receipt 70 was issued before the till ended. ") + waits),
            qPrintable(told));
    }
    QVERIFY2(!told.contains(QLatin1String("with the invoices it pa")) &&
                 !told.contains(QLatin1String("did not settle")),
             qPrintable(told));
    const QString state = charge ? QStringLiteral("C") : QString();
    QCOMPARE(booking(70), QStringLiteral("no posting|0 settled|") + state);
    QCOMPARE(value(QStringLiteral("SELECT IssuedBy FROM Receipt WHERE MyNumber=70")).toString(),
             SaleRecording::token());
    // Invoice 11 is paid: no page offers it.
    utils->setDetails(acc);
    till->refreshReceipt(acc);
    QCOMPARE(payRows(*till).first(),
             cash ? QStringLiteral("due 0.00") : QStringLiteral("12=115.00"));
    QVERIFY(utils->bookingWaits());
    QVERIFY(utils->bookIssued().isEmpty());
    // Any manager reads what it waits for.
    sql(QStringLiteral("UPDATE Personel SET VoidReceipt='Y' WHERE Name='Jo'"));
    prompt->answerMessage(0);
    utils->settleCharges();
    const QString named =
        QStringLiteral("Taken and not booked yet, in no posting and no cash-up total:\nreceipt 70 "
                       "(%1 %2; account %3, %4): it pays invoice 21, whose own booking waits on "
                       "the till on machine m1.")
            .arg(charge ? QStringLiteral("On account") : QStringLiteral("Cash"),
                 cash ? QStringLiteral("115.00") : QStringLiteral("230.00"), QString::number(acc),
                 cash ? QStringLiteral("JO'S CASH") : QStringLiteral("ACME"));
    QVERIFY2(prompt->lastText().contains(named), qPrintable(prompt->lastText()));

    // The next login on m1 books the sale; this till then books the receipt.
    const TillChild::Run m1 = loginOn("m1");
    QCOMPARE(m1.exitCode, 0);
    QVERIFY2(m1.prompts.join(QLatin1Char('\n'))
                 .contains(QLatin1String("Invoice 21 (total 115.00) was issued before the till "
                                         "ended: it is booked now")),
             qPrintable(m1.prompts.join(QLatin1Char('\n'))));
    QCOMPARE(booking(70), QStringLiteral("no posting|0 settled|") + state);
    if (keypad) {
        // Logged out, at the keypad: every fifth tick books, asking nothing.
        utils->setLogin(QStringLiteral("noone"));
        for (int tick = 0; tick < 5; ++tick)
            QVERIFY(QMetaObject::invokeMethod(till.get(), "checkGuiPerms"));
        QCOMPARE(till->statusBar()->currentMessage(), QStringLiteral("Receipt 70 is booked."));
        utils->setLogin(QStringLiteral("Jo"));
    } else {
        QCOMPARE(utils->bookIssued(), QStringList{QStringLiteral("Receipt 70 is booked.")});
    }
    QCOMPARE(booking(70), QStringLiteral("-%1|%2 settled|").arg(paid).arg(cash ? 1 : 2) + state);
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=21 AND "
                                  "Description='I'"))
                 .toInt(),
             70);
    QVERIFY(!utils->bookingWaits());
    if (!cash) {
        till->refreshReceipt(acc);
        QCOMPARE(payRows(*till),
                 (QStringList{QStringLiteral("12=115.00"), QStringLiteral("due 115.00")}));
        QCOMPARE(Payment::balance(acc), 115.0);
    }
}

// A till on machine m2 still runs with receipt 70's charge not known and
// cash receipt 71 taken and not booked. Zeruza Charges names 71 as taken
// and not booked; 70, whose outcome nobody knows, is the manager's to
// settle, and never said to be taken.
void ZeruzaTest::notKnownNamedApartFromTaken()
{
    sql(QStringLiteral("INSERT INTO TillLease (Token, Host, Renewed) VALUES ('another-till', "
                       "'m2', %1)")
            .arg(Db::dialect().serverSeconds()));
    anotherTillsCharge(300, 11, QStringLiteral("A"));
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "Tendered, IssuedBy) VALUES (71, '2027-03-07 09:00:00', 300, 20, 20, "
                       "'another-till')"));
    sql(QStringLiteral("UPDATE Personel SET VoidReceipt='Y' WHERE Name='Jo'"));
    prompt->answerMessage(0);
    utils->settleCharges();
    QCOMPARE(prompt->lastText(),
             QStringLiteral("Receipt 70: the till that charged it is still running. Settle it on "
                            "that till, or once it has ended.\n\nTaken and not booked yet, in no "
                            "posting and no cash-up total:\nreceipt 71 (Cash 20.00; account 300, "
                            "ACME): its till books it as soon as the database allows (the till "
                            "on machine m2)."));
}

void ZeruzaTest::owedAlikeOnEveryTill_data()
{
    QTest::addColumn<int>("acc");         // ACME owes invoices 11 and 12; BETA nothing else
    QTest::addColumn<QString>("settles"); // what receipt 70 pays, empty for no receipt
    QTest::addColumn<double>("balance");
    QTest::addColumn<QStringList>("page");
    QTest::newRow("ACME, a receipt for the waiting sale")
        << 300 << "21" << 230.0
        << QStringList{QStringLiteral("11=115.00"), QStringLiteral("12=115.00"),
                       QStringLiteral("due 230.00")};
    QTest::newRow("ACME, a receipt for the waiting sale and a posted invoice")
        << 300 << "11,21" << 115.0
        << QStringList{QStringLiteral("12=115.00"), QStringLiteral("due 115.00")};
    QTest::newRow("BETA, a receipt for the waiting sale")
        << 301 << "21" << 0.0 << QStringList{QStringLiteral("due 0.00")};
    QTest::newRow("ACME, the waiting sale unpaid")
        << 300 << "" << 345.0
        << QStringList{QStringLiteral("11=115.00"), QStringLiteral("12=115.00"),
                       QStringLiteral("21=115.00"), QStringLiteral("due 345.00")};
}

// Sale 21 waits for its booking on machine m1, and a cash receipt 70 taken
// there pays it (and invoice 11), waiting with it. Read on this till, of
// another machine, the client owes what the database holds: the receipt
// and the sale it pays come off and go on together, and an unpaid sale
// that waits there counts as on its own till. The balance, the page's
// amount due, the cash field and the outstanding amount on an invoice
// agree; a payment of what the page asked settles what it pays for.
void ZeruzaTest::owedAlikeOnEveryTill()
{
    QFETCH(int, acc);
    QFETCH(QString, settles);
    QFETCH(double, balance);
    QFETCH(QStringList, page);
    sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name, Status) VALUES (301, 'BETA', "
                       "'E')"));
    addTill1();
    QCOMPARE(TillLease::renew(true), TillLease::Renewal::Renewed);
    auto till = openTill();
    saleIssuedOn(acc, QStringLiteral("m1"));
    if (!settles.isEmpty())
        sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                           "Tendered, IssuedBy, Settles) VALUES (70, '2027-03-07 09:00:00', ?, "
                           "?, ?, 'ended-till', ?)"),
            {acc, 115 * settles.count(QLatin1Char(',')) + 115,
             115 * settles.count(QLatin1Char(',')) + 115, settles});

    QCOMPARE(Payment::balance(acc), balance);
    utils->setDetails(acc);
    till->refreshReceipt(acc);
    QCOMPARE(payRows(*till), page);
    // No credit stands in the cash field, to be paid back.
    QCOMPARE(till->CashAmountEdit->text(), QString());
    QCOMPARE(till->CashAmountEdit->isEnabled(), balance > 0);
    // A new invoice of 100.00 shows what stays outstanding with it.
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2) "
                       "VALUES (30, '2027-03-07 09:00:00', ?, 'P', 0.15, 0)"),
        {acc});
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, Code, "
                       "Price, Tax1, Tax2, Description, DTR) VALUES (30, '2027-03-07 09:00:00', "
                       "1, 'Inventory', 'ROOM', 100, 'Y', 'N', 'SERVICE', 0)"));
    auto outstanding = [](const QString& doc) {
        const qsizetype at = doc.indexOf(QLatin1String("outstanding=\""));
        return at < 0 ? QString()
                      : doc.mid(at + 13, doc.indexOf(QLatin1Char('"'), at + 13) - at - 13);
    };
    QCOMPARE(outstanding(utils->buildInvoice(30, false, 0, nullptr, nullptr, nullptr, nullptr)),
             utils->numStr(balance + 100, 2, true));
    // Issued again while its mark is in (its answer lost before): counted once.
    sql(QStringLiteral("UPDATE Invoice SET IssuedAs='I', IssuedTotal=100 WHERE MyNumber=30"));
    QCOMPARE(outstanding(utils->buildInvoice(30, false, 0, nullptr, nullptr, nullptr, nullptr)),
             utils->numStr(balance + 100, 2, true));
    sql(QStringLiteral("UPDATE Invoice SET IssuedAs=NULL, IssuedTotal=NULL WHERE MyNumber=30"));
    // A receipt of 115.00 recorded here shows what stays outstanding after it.
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "Tendered, IssuedBy) VALUES (71, '2027-03-07 09:10:00', ?, 115, 115, ?)"),
        {acc, Payment::recordedBy(SaleRecording::token())});
    QCOMPARE(outstanding(utils->buildReceipt(71, true, 115, 0)),
             utils->numStr(balance - 115, 2, true));
    sql(QStringLiteral("DELETE FROM Receipt WHERE MyNumber=71"));
    if (balance <= 0 || settles.isEmpty())
        return;

    // 115.00 tendered for the documents listed settles them only when it
    // pays them all.
    till->CashAmountEdit->setText(QStringLiteral("115"));
    prompt->answerDialog([](QDialog&) { return 1; });
    till->processReceipt();
    const int recNo = value(QStringLiteral("SELECT MAX(MyNumber) FROM Receipt WHERE MyNumber "
                                           "NOT IN (70, 71)"))
                          .toInt();
    QVERIFY(recNo > 0);
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CrossRef=?"), {recNo}).toInt(),
        balance == 115 ? 1 : 0);
    QCOMPARE(Payment::balance(acc), balance - 115);
}

void ZeruzaTest::waitsNamedWhereEachWaits_data()
{
    QTest::addColumn<QString>("first");  // where sale 21 waits: a machine, or "" for this till
    QTest::addColumn<QString>("second"); // where sale 22 waits
    QTest::addColumn<QString>("told");
    QTest::newRow("both on m1") << "m1"
                                << "m1"
                                << "It pays invoices 21, 22, whose own booking waits on the till "
                                   "on machine m1. The sales of a till that has ended";
    QTest::newRow("on m1 and on m2")
        << "m1"
        << "m2"
        << "It pays invoice 21, whose own booking waits on the till on machine m1; invoice 22, "
           "whose own booking waits on the till on machine m2. The sales of a till that has ended";
    QTest::newRow("on this till and on m2")
        << ""
        << "m2"
        << "It pays invoice 21, whose own booking waits on this till; invoice 22, whose own "
           "booking waits on the till on machine m2. The sales of a till that has ended";
}

// A receipt taken over from a till that ended pays ACME's sales 21 and 22,
// whose own booking waits on the tills of the machines named (or on this
// till, its booking refused): the cashier reads where each waits.
void ZeruzaTest::waitsNamedWhereEachWaits()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, told);
    addTill1();
    QCOMPARE(TillLease::renew(true), TillLease::Renewal::Renewed);
    auto till = openTill();
    const BookedInTheEnd booked;
    if (first.isEmpty())
        QVERIFY(saleLeft(300));
    else
        saleIssuedOn(300, first);
    saleIssuedOn(300, second, 115, 22);
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "Tendered, IssuedBy, Settles) VALUES (70, '2027-03-07 09:00:00', 300, 230, "
                       "230, 'ended-till', '21,22')"));
    const QString said =
        utils->bookTakenOver(SaleRecording::takeOverUnfinished(utils->getHostName()))
            .join(QLatin1Char('\n'));
    QVERIFY2(said.contains(QStringLiteral("Receipt 70 was issued before the till ended. ") + told),
             qPrintable(said));
    QCOMPARE(booking(70), QStringLiteral("no posting|0 settled|"));
    // The other machines book their sales; this till then books the receipt.
    for (int invNo : {21, 22}) {
        if (invNo == 21 && first.isEmpty())
            continue;
        sql(QStringLiteral("UPDATE Invoice SET Status='C' WHERE MyNumber=?"), {invNo});
        sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                           "MyNumber) VALUES (300, 'I', '2027-03-07 09:00:00', 115, ?)"),
            {invNo});
    }
}

void ZeruzaTest::owedAsIssuedInRefundMode_data()
{
    QTest::addColumn<bool>("here");      // sale 21 waits on this till, else on machine m1
    QTest::addColumn<int>("unit");       // the cash rounding unit, in cents
    QTest::addColumn<double>("total");   // sale 21 as issued
    QTest::addColumn<double>("owed");    // its total less its cash rounding
    QTest::addColumn<QString>("posted"); // its posting, once this till books it
    QTest::newRow("on m1, no rounding unit") << false << 0 << 115.23 << 115.23 << "";
    QTest::newRow("on m1, a unit of 5 cents") << false << 5 << 115.25 << 115.25 << "";
    QTest::newRow("on this till, no rounding unit")
        << true << 0 << 115.23 << 115.23 << "I 115.23 0.00";
    QTest::newRow("on this till, a unit of 5 cents")
        << true << 5 << 115.25 << 115.25 << "I 115.25 0.00";
    QTest::newRow("on this till, 115.23 with a unit of 5 cents")
        << true << 5 << 115.23 << 115.20 << "I 115.23 0.03";
}

// ACME owes posted invoices 11 and 12, and its sale 21 waits for its
// booking on machine m1 or on this till. While the till is in refund mode
// the sale counts as it was issued, whatever that mode makes of a total:
// in the balance and on the page read then; through the till, when one
// loaf is returned, in the account balance its credit note prints and on
// the page that follows; and in its posting when this till books it
// before the return.
void ZeruzaTest::owedAsIssuedInRefundMode()
{
    QFETCH(bool, here);
    QFETCH(int, unit);
    QFETCH(double, total);
    QFETCH(double, owed);
    QFETCH(QString, posted);
    const BookedInTheEnd booked;
    sql(QStringLiteral("UPDATE SysInfo SET Rounding=?"), {unit});
    utils->setRoundingUnit(unit);
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Price, Cost, Quantity, ToQuantity, Tax1, Returnable, Deposit) VALUES "
                       "('LOAF', 'SHOP', 'WHITE LOAF', 'EACH', 10, 6, 10, 1, 'Y', 'N', 0)"));
    QCOMPARE(TillLease::renew(true), TillLease::Renewal::Renewed);
    auto till = openTill();
    if (here)
        QVERIFY(saleWaits(300, total));
    else
        saleIssuedOn(300, QStringLiteral("m1"), total);
    auto money = [](double v) { return utils->numStr(v, 2, true); };
    const QStringList owing = {QStringLiteral("11=115.00"), QStringLiteral("12=115.00"),
                               QStringLiteral("21=") + money(owed)};
    {
        const SalesModeScope refund(SalesMode::Refund);
        QCOMPARE(Payment::balance(300), 230 + owed);
        till->refreshReceipt(300);
        QCOMPARE(payRows(*till), owing + QStringList{QStringLiteral("due ") + money(230 + owed)});
    }

    // Return Goods books this till's sale first, in refund mode.
    if (here)
        QVERIFY(TestDb::allow(QStringLiteral("Journal")));
    ringUpForAcme(*till, QStringLiteral("LOAF"), QStringLiteral("1"));
    prompt->answerMessage(0);
    QString printed;
    prompt->answerDialog([&printed](QDialog& d) {
        if (auto* preview = qobject_cast<DocPrint*>(&d))
            printed = preview->renderer().html();
        return 1;
    });
    QVERIFY(QMetaObject::invokeMethod(till.get(), "refundInvoice"));
    const QString credit =
        value(QStringLiteral("SELECT MyNumber FROM Journal WHERE Description='RF'")).toString();
    QVERIFY(!credit.isEmpty());
    const QRegularExpression balance(
        QStringLiteral("Account balance</td><td align=\"right\">([^<]*)<"));
    QCOMPARE(balance.match(printed).captured(1), money(230 + owed - 10));
    // The page lists the documents by number.
    QStringList after = owing + QStringList{credit + QStringLiteral("=-10.00")};
    std::sort(after.begin(), after.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('='), 0, 0).toInt() <
               b.section(QLatin1Char('='), 0, 0).toInt();
    });
    QCOMPARE(payRows(*till), after << QStringLiteral("due ") + money(220 + owed));
    QSqlQuery posting = Db::exec(
        QStringLiteral("SELECT Description, Amount, Rounding FROM Journal WHERE MyNumber=21"));
    QCOMPARE(posting.next() ? QStringLiteral("%1 %2 %3")
                                  .arg(posting.value(0).toString())
                                  .arg(posting.value(1).toDouble(), 0, 'f', 2)
                                  .arg(posting.value(2).toDouble(), 0, 'f', 2)
                            : QString(),
             posted);
}

void ZeruzaTest::wholeCentsThroughTheTill_data()
{
    QTest::addColumn<QString>("taxMode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("deposit");
    QTest::addColumn<bool>("refund");     // Return Goods, in deposit mode
    QTest::addColumn<QString>("shown");   // the till's total before it is issued
    QTest::addColumn<QString>("printed"); // the document's total
    QTest::addColumn<QString>("posted");
    // Two bottle deposits given back: 4.52 is 4.51999... in binary.
    QTest::newRow("deposits given back") << "I"
                                         << "BOTTLE" << 1.0 << 2.26 << true << "4.52"
                                         << "4.52"
                                         << "RF 4.52 0.00";
    // 14.70 + 2.205 tax: 16.905 is 16.90499... in binary.
    QTest::newRow("exclusive tax, half a cent") << "E"
                                                << "PLATE" << 14.70 << 0.0 << false << "16.91"
                                                << "16.91"
                                                << "I 16.91 0.00";
    QTest::newRow("exclusive tax 0.50") << "E"
                                        << "PLATE" << 0.50 << 0.0 << false << "0.58"
                                        << "0.58"
                                        << "I 0.58 0.00";
}

// What the till shows for a sale is what its document prints and what is
// posted, to the cent.
void ZeruzaTest::wholeCentsThroughTheTill()
{
    QFETCH(QString, taxMode);
    QFETCH(QString, code);
    QFETCH(double, price);
    QFETCH(double, deposit);
    QFETCH(bool, refund);
    QFETCH(QString, shown);
    QFETCH(QString, printed);
    QFETCH(QString, posted);
    sql(QStringLiteral("UPDATE SysInfo SET TaxMode=?"), {taxMode});
    QVERIFY(utils->initClass(false));
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Price, Cost, Quantity, ToQuantity, Tax1, Returnable, Deposit) VALUES "
                       "(?, 'SHOP', ?, 'EACH', ?, 0, 10, 1, 'Y', ?, ?)"),
        {code, code, price, QString::fromLatin1(deposit != 0 ? "Y" : "N"), deposit});
    QCOMPARE(TillLease::renew(true), TillLease::Renewal::Renewed);
    auto till = openTill();
    till->depositCheckBox->setChecked(refund);
    ringUpForAcme(*till, code, QString::fromLatin1(refund ? "2" : "1"));
    QCOMPARE(till->TotalLCD->text().remove(QLatin1Char('-')), shown);

    if (refund)
        prompt->answerMessage(0);
    QString html;
    prompt->answerDialog([&html](QDialog& d) {
        if (auto* preview = qobject_cast<DocPrint*>(&d))
            html = preview->renderer().html();
        return 1;
    });
    QVERIFY(QMetaObject::invokeMethod(till.get(), refund ? "refundInvoice" : "processInvoice"));
    QVERIFY2(html.contains(QStringLiteral(">") + printed + QStringLiteral("<")) ||
                 html.contains(QStringLiteral(">-") + printed + QStringLiteral("<")),
             qPrintable(html));
    QSqlQuery posting = Db::exec(QStringLiteral(
        "SELECT Description, Amount, Rounding FROM Journal WHERE Description IN ('I','RF') "
        "AND MyNumber NOT IN (11, 12)"));
    QVERIFY(posting.next());
    QCOMPARE(QStringLiteral("%1 %2 %3")
                 .arg(posting.value(0).toString())
                 .arg(std::abs(posting.value(1).toDouble()), 0, 'f', 2)
                 .arg(posting.value(2).toDouble(), 0, 'f', 2),
             posted);
}

// With a unit of 100 cents, ACME's sales of 4.52 and 1.13 waiting on two
// machines are owed as they will be posted, 4 and 1: the page lists them
// so, and adds up in cents what it lists and what is selected.
void ZeruzaTest::owedInWholeUnits()
{
    sql(QStringLiteral("UPDATE SysInfo SET Rounding=100"));
    utils->setRoundingUnit(100);
    saleIssuedOn(300, QStringLiteral("m1"), 4.52, 21);
    saleIssuedOn(300, QStringLiteral("m2"), 1.13, 22);
    auto till = openTill();
    QCOMPARE(payRows(*till), (QStringList{"11=115", "12=115", "21=4", "22=1", "due 235"}));
    QCOMPARE(Payment::balance(300), 235.0);
    till->PayListView->topLevelItem(2)->setSelected(false);
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("231"));
}

// ACME's refund 30 of 3.70 and 0.555 tax was posted as 4.25, a refund's
// part of a cent dropped. With the till in sale mode, a charge of it on
// account sends its tax as posted, not as a sale would have rounded its
// total. The documents' totals are read in one statement, a sale that
// waits at its issued total.
void ZeruzaTest::chargeAsPosted()
{
    sql(QStringLiteral("UPDATE SysInfo SET TaxMode='E'"));
    sql(QStringLiteral("UPDATE InvoiceItem SET Price=100 WHERE InvoiceNumber IN (11, 12)"));
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2, "
                       "SequenceNo) VALUES (30, '2027-03-06 11:00:00', 300, 'C', 0.15, 0, 30)"));
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, Code, "
                       "Price, Tax1, Tax2, Description, DTR) VALUES (30, '2027-03-06 11:00:00', "
                       "1, 'Inventory', 'ROOM', 3.70, 'Y', 'N', 'SERVICE', 0)"));
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                       "MyNumber) VALUES (300, 'RF', '2027-03-06 11:00:00', 4.25, 30)"));
    login();
    auto till = openTill();
    QCOMPARE(utils->getSalesMode(), int(SalesMode::Sale));
    QCOMPARE(payRows(*till), (QStringList{"11=115.00", "12=115.00", "30=4.25", "due 234.25"}));
    for (int row : {0, 1})
        till->PayListView->topLevelItem(row)->setSelected(false);
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("4.25"));
    till->closedReceiptNumber = 57;
    till->EFTAmountEdit->setText(QStringLiteral("4.25"));
    pick(2);
    till->processReceipt();
    QCOMPARE(peer->requests.last(),
             QByteArray("<ACCTRN>ACME LTD,07/03/2027, 09:05:02,57,4.25,0.56,A100, 0,0101, 0<EOF>"));

    // Sale 21 of 100.00 and 15.00 tax waits on machine m1.
    saleIssuedOn(300, QStringLiteral("m1"));
    sql(QStringLiteral("UPDATE InvoiceItem SET Price=100 WHERE InvoiceNumber=21"));
    PostedTotals::Sums sums;
    const quint64 before = Db::statementCount();
    QVERIFY(PostedTotals::of(*utils, {11, 12, 21, 30}, &sums));
    QCOMPARE(Db::statementCount() - before, quint64(1));
    QCOMPARE(sums.total, Money::Cents(3 * 11500 + 425));
    QCOMPARE(sums.tax, Money::Cents(3 * 1500 + 56));
}

// This till's sale 21 waits for its booking, and its cash receipt waits
// with it; then a login on another machine takes over this till's work
// while it runs: the receipt, not the sale. The receipt waits there for
// the sale, which this till still books; the cashier here reads where the
// receipt is booked; once the sale is booked the receipt settles it, once.
void ZeruzaTest::paidOnceAfterALeaseTakenFromARunningTill()
{
    addTill1();
    auto till = openTill();
    const BookedInTheEnd booked;
    QVERIFY(saleWaits(300));
    utils->setDetails(300);
    till->refreshReceipt(300);
    for (int row : {0, 1})
        till->PayListView->topLevelItem(row)->setSelected(false);
    till->CashAmountEdit->setText(QStringLiteral("115"));
    prompt->answerDialog([](QDialog&) { return 1; });
    prompt->answerMessage(0);
    till->processReceipt();
    const int recNo = value(QStringLiteral("SELECT MAX(MyNumber) FROM Receipt")).toInt();
    QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|"));

    // This till's lease ran out long ago; a login on till2 takes over.
    QCOMPARE(TillLease::renew(true), TillLease::Renewal::Renewed);
    sql(QStringLiteral("UPDATE TillLease SET Renewed=0 WHERE Token=?"), {TillLease::token()});
    const TillChild::Run other = loginOn("till2");
    QCOMPARE(other.exitCode, 0);
    const QString otherTold = other.prompts.join(QLatin1Char('\n'));
    QVERIFY2(otherTold.contains(QStringLiteral("Receipt %1 was issued before the till ended. It "
                                               "pays invoice 21, whose own booking waits on the "
                                               "till on machine %2")
                                    .arg(recNo)
                                    .arg(utils->getHostName())),
             qPrintable(otherTold));
    QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|"));

    // This till goes on under a new token and keeps its sale.
    utils->leaseTakenOver();
    (void)utils->keepUntaken();
    QVERIFY(TestDb::allow(QStringLiteral("Journal")));
    prompt->answerMessage(0);
    QVERIFY(utils->bookIssued().contains(QStringLiteral("Invoice 21 is booked.")));
    // The till2 login has ended: no lease names its machine.
    QVERIFY2(prompt->lastText().contains(QStringLiteral("Receipt %1 was issued and the payment is "
                                                        "taken. This till no longer books it: "
                                                        "another till, which took over the work "
                                                        "of this till, books it")
                                             .arg(recNo)),
             qPrintable(prompt->lastText()));
    QCOMPARE(booking(recNo), QStringLiteral("no posting|0 settled|"));

    // The till2 login ended: the next one books the receipt, settling the sale.
    TillLease::release();
    TillLease::startAfresh();
    const QString told =
        utils->bookTakenOver(SaleRecording::takeOverUnfinished(utils->getHostName()))
            .join(QLatin1Char('\n'));
    QVERIFY2(told.contains(QStringLiteral("Receipt %1 was issued before the till ended: it is "
                                          "booked now, and it settled invoice 21.")
                               .arg(recNo)),
             qPrintable(told));
    QCOMPARE(booking(recNo), QStringLiteral("-115|1 settled|"));
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=21 AND "
                                  "Description='I'"))
                 .toInt(),
             recNo);
    till->refreshReceipt(300);
    QCOMPARE(payRows(*till), (QStringList{QStringLiteral("11=115.00"), QStringLiteral("12=115.00"),
                                          QStringLiteral("due 230.00")}));
}

// A manager settles another till's charge that pays `doc` as charged, and
// the relay loses the answer to the commit: the server took it.
void ZeruzaTest::settleLosingTheCommit(int doc)
{
    anotherTillsCharge(300, doc, QStringLiteral("A"));
    QVERIFY(throughRelay());
    sendingTimePassed();
    sql(QStringLiteral("UPDATE Personel SET VoidReceipt='Y' WHERE Name='Jo'"));
    prompt->answerMessage([this] {
        relay->loseAnswerTo("COMMIT");
        return 0;
    });
    prompt->answerMessage(0);
    utils->settleCharges();
    QVERIFY(relay->answerLost());
}

void ZeruzaTest::settledChargeAnswerLost_data()
{
    QTest::addColumn<bool>("sale"); // it pays sale 21, whose booking waits here, else invoice 11
    QTest::newRow("with a sale waiting here") << true;
    QTest::newRow("a posted invoice") << false;
}

// A manager settles another till's charge as charged, and the answer to
// the commit is lost: the server took it. The manager reads that the
// outcome is not known, never that it was not settled; once the database
// answers, the till reads the row back, says what it holds and books the
// receipt (after the sale it pays). Zeruza Charges meanwhile names it as
// charged and not booked yet.
void ZeruzaTest::settledChargeAnswerLost()
{
    QFETCH(bool, sale);
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    auto till = openTill();
    const BookedInTheEnd booked;
    if (sale)
        QVERIFY(saleWaits(300));
    settleLosingTheCommit(sale ? 21 : 11);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(prompt->lastText().contains(QLatin1String("Receipt 70: the database did not answer "
                                                       "whether it took the settling as "
                                                       "charged")) &&
                 !prompt->lastText().contains(QLatin1String("not settled")),
             qPrintable(prompt->lastText()));
    QVERIFY(Db::reconnect());
    QCOMPARE(booking(70),
             sale ? QStringLiteral("no posting|0 settled|C") : QStringLiteral("-115|1 settled|C"));
    QVERIFY(utils->bookingWaits());

    if (sale) {
        prompt->answerMessage(0);
        utils->settleCharges();
        QVERIFY2(prompt->lastText().contains(QLatin1String("No charge to Zeruza waits to be "
                                                           "settled. Charged and not booked yet: "
                                                           "receipt 70.")),
                 qPrintable(prompt->lastText()));
    }
    prompt->answerMessage(0);
    (void)utils->bookIssued();
    QVERIFY2(prompt->lastText().contains(sale ? QLatin1String("Receipt 70 is settled as charged: "
                                                              "the database took the settling")
                                              : QLatin1String("Receipt 70 is booked as paid.")),
             qPrintable(prompt->lastText()));
    if (sale) {
        QCOMPARE(booking(70), QStringLiteral("no posting|0 settled|C"));
        QVERIFY(TestDb::allow(QStringLiteral("Journal")));
        const QStringList done = utils->bookIssued();
        QVERIFY2(done.contains(QStringLiteral("Invoice 21 is booked.")) &&
                     done.contains(QStringLiteral("Receipt 70 is booked.")),
                 qPrintable(done.join(QLatin1Char('\n'))));
        QCOMPARE(booking(70), QStringLiteral("-115|1 settled|C"));
    }
    QVERIFY(!utils->bookingWaits());
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=? AND "
                                  "Description='I'"),
                   {sale ? 21 : 11})
                 .toInt(),
             70);
}

// A manager's settling as charged whose answer was lost, then this till's
// work taken over before the row could be read back: the manager is still
// told what the row holds.
void ZeruzaTest::settlingAnswerLostThenTakenOver()
{
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    auto till = openTill();
    const BookedInTheEnd booked;
    QVERIFY(saleWaits(300));
    settleLosingTheCommit(21);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(Db::reconnect());

    const QString before = SaleRecording::token();
    sql(QStringLiteral("UPDATE TillLease SET TakenBy='elsewhere' WHERE Token=?"), {before});
    utils->leaseTakenOver();
    (void)utils->keepUntaken();
    prompt->answerMessage(0);
    (void)utils->bookIssued();
    QVERIFY2(prompt->lastText().contains(QLatin1String("Receipt 70 is settled as charged: the "
                                                       "database took the settling, and the "
                                                       "next login on any till books it")),
             qPrintable(prompt->lastText()));
    QCOMPARE(booking(70), QStringLiteral("no posting|0 settled|C"));
}

void ZeruzaTest::settledMeanwhileHeldElsewhere_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("Charged") << 0;
    QTest::newRow("Not charged") << 1;
}

// While this manager is asked about a charge, another manager settles it
// as charged and that till holds it to book after the sale it pays: this
// manager reads so, whichever the answer, and nothing changes.
void ZeruzaTest::settledMeanwhileHeldElsewhere()
{
    QFETCH(int, button);
    auto till = openTill();
    anotherTillsCharge(300, 11, QStringLiteral("A"));
    sendingTimePassed();
    sql(QStringLiteral("UPDATE Personel SET VoidReceipt='Y' WHERE Name='Jo'"));
    prompt->answerMessage([this, button] {
        sql(QStringLiteral("UPDATE Receipt SET ChargeState='C', IssuedBy='manager-till' WHERE "
                           "MyNumber=70"));
        return button;
    });
    prompt->answerMessage(0);
    utils->settleCharges();
    QVERIFY2(prompt->lastText().contains(QLatin1String("Receipt 70 is settled as charged "
                                                       "already: another till holds it")) &&
                 !prompt->lastText().contains(QLatin1String("not settled")),
             qPrintable(prompt->lastText()));
    QCOMPARE(booking(70), QStringLiteral("no posting|0 settled|C"));
}

int main(int argc, char** argv)
{
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    ZeruzaTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zeruza.moc"
