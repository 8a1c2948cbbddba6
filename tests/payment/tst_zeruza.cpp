#include "DocPrint.h"
#include "FakeZeruza.h"
#include "HkListView.h"
#include "ShopFixture.h"
#include "TestDb.h"
#include "ZeruzaGui.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>

#include <memory>

namespace {

const QByteArray guestList =
    "<GST>101,SMITH J,x,2 ADULTS,y,In House,102,OLD GUEST,x,1 ADULT,y,Checked Out<EOF>";
const QByteArray accountList = "<ACC>A100,x,ACME LTD,y<EOF>";
const QString failure = QStringLiteral("Corvane|Zeruza Interface failure, please contact support");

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

    void posting_data();
    void posting();
    void chargeFails_data();
    void chargeFails();
    void chargedThenBookingWaits();
    void listsFail_data();
    void listsFail();
    void oneListFails();
    void nameReturnedByteForByte();
    void noAmountOnAccountNeverConnects();

private:
    std::unique_ptr<Till> openTill();
    void pick(int row);
    void answerPreview();
    QStringList shown() const;

    FakeZeruza* peer = nullptr;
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

void ZeruzaTest::answerPreview()
{
    prompt->answerDialog([](QDialog& d) {
        if (!qobject_cast<DocPrint*>(&d))
            QTest::qFail("not the preview", __FILE__, __LINE__);
        return 1;
    });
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
        << QByteArray("<ACCTRN>ACME LTD,07/03/2027, 09:05:02,57,200,30,A100, 0,0101, 0<EOF>")
        << true << false;
    QTest::newRow("to a guest") << ""
                                << "230" << 1
                                << QByteArray("<GSTTRN>SMITH J,07/03/2027, 09:05:02,57,200,30,101, "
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
    QTest::newRow("FALSE") << QByteArray("TRANSACTION FALSE");
    QTest::newRow("empty reply") << QByteArray();
}

// A refused charge issues nothing: no receipt, no posting, the amount on
// account taken out of the tender.
void ZeruzaTest::chargeFails()
{
    QFETCH(QByteArray, reply);
    peer->postingReply = reply;
    auto till = openTill();
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    pick(2);
    prompt->answerMessage(0);
    till->processReceipt();
    QCOMPARE(shown(), (QStringList{"ZeruzaGui", failure}));
    QCOMPARE(peer->requests.size(), 3);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 0);
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R' OR CrossRef<>0"))
            .toInt(),
        0);
    QCOMPARE(till->EFTAmountEdit->text(), QString());
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("230.00"));
    QCOMPARE(till->closedReceiptNumber, -1);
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
    till->zeruzaTimeoutMs = 300;
    till->closedReceiptNumber = 57;
    till->EFTAmountEdit->setText(QStringLiteral("230"));
    prompt->answerMessage(0);
    QStringList rows;
    prompt->answerDialog([&rows](QDialog& d) {
        auto* picker = qobject_cast<ZeruzaGui*>(&d);
        for (int i = 0; picker && i < picker->listBox1->count(); ++i)
            rows << picker->listBox1->item(i)->text();
        return int(QDialog::Rejected);
    });
    till->processReceipt();
    QCOMPARE(shown(), (QStringList{failure, "ZeruzaGui"}));
    QCOMPARE(rows, (QStringList{"CASH SALE", "101,SMITH J,2 ADULTS"}));
    // Closed without Process: nothing recorded, the number not held.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 0);
    QCOMPARE(till->closedReceiptNumber, -1);
    QCOMPARE(till->EFTAmountEdit->text(), QString());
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

QTEST_MAIN(ZeruzaTest)
#include "tst_zeruza.moc"
