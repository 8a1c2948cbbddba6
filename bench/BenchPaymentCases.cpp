#include "BenchCase.h"
#include "BenchContext.h"
#include "BenchShop.h"

#include "Config.h"
#include "Db.h"
#include "Dialect.h"
#include "DocPrint.h"
#include "Env.h"
#include "FakeZeruza.h"
#include "Globals.h"
#include "HkListView.h"
#include "Payment.h"
#include "ReceiptBooking.h"
#include "SaleRecording.h"
#include "TillLease.h"
#include "Transaction.h"
#include "Utility.h"
#include "ZeruzaGui.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

#include <memory>

namespace {

// An invoice posted on an account and left open, as a sale on account
// leaves it (on the shared cash account, held by this till until paid);
// returns its number.
int openInvoice(int acc, double amount)
{
    const QString now = Db::dateTimeText(Env::current()->now());
    Db::Transaction t;
    Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,Info,"
                            "ClaimToken) VALUES (?,?,'C',0.15,0,'',?)"),
             {now, acc,
              acc == BenchShop::cashAccount ? QVariant(SaleRecording::token())
                                            : QVariant(QMetaType(QMetaType::QString))});
    const int invNo = int(Db::lastInsertId(QStringLiteral("invoice_mynumber_seq")));
    Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,"
                            "Rounding,MyNumber) VALUES (?,'I',?,?,0,?)"),
             {acc, now, amount, invNo});
    return t.commit() ? invNo : 0;
}

// What the page offers: on the shared cash account this till's sales
// (other cases leave open sales of their own there).
int openDocuments(int acc)
{
    QList<Payment::OpenDocument> docs;
    return Payment::openDocuments(acc, &docs) ? int(docs.size()) : -1;
}

int posted(int acc)
{
    return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE AccountNumber=? "
                                     "AND Description='R'"),
                      {acc})
        .toInt();
}

// A floor's booking of its receipt of 115.00, in one transaction behind the
// mark's gate (`set` what the gate writes besides): its posting and the
// invoice settled (on the shared cash account only while this till holds
// it); then the log line of the sale cleared, apart, as the program writes
// it.
bool floorBooking(qlonglong recNo, int acc, int invNo, const QString& mark, const QString& set,
                  bool cash)
{
    const QString now = Db::dateTimeText(Env::current()->now());
    Db::Transaction t;
    if (Db::exec(QStringLiteral("UPDATE Receipt SET ") + set +
                     QStringLiteral("IssuedBy=NULL WHERE MyNumber=? AND IssuedBy=?"),
                 {recNo, mark})
                .numRowsAffected() != 1 ||
        !Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,"
                                 "Amount,MyNumber) VALUES (?,'R',?,-115,?)"),
                  {acc, now, recNo})
             .isActive() ||
        Db::exec(QStringLiteral("UPDATE Journal SET CrossRef=? WHERE AccountNumber=? AND "
                                "Description='I' AND MyNumber=?") +
                     (cash ? QStringLiteral(" AND EXISTS (SELECT 1 FROM Invoice v WHERE "
                                            "v.MyNumber=Journal.MyNumber AND v.ClaimToken=?)")
                           : QString()),
                 cash ? QVariantList{recNo, acc, invNo, mark} : QVariantList{recNo, acc, invNo})
                .numRowsAffected() != 1 ||
        !t.commit())
        return false;
    return BenchContext::logLine(QStringLiteral("Clear Invoice"), QString(),
                                 QLatin1String(BenchShop::cashier));
}

} // namespace

namespace {

// Taking a payment: the receipt page lists the open invoice, the cash
// covers it; the receipt is recorded, issued through the scripted preview,
// booked and the invoice settled. On a client's account ("payment"), or on
// the cash account that several tills share ("cash-payment"), where the
// page offers this till's own sale. The program runs 9 statements: the
// lease's fence, the receipt's insert and its number, the client for the
// document (which shows the balance the page read, kept with the row), the
// mark that it goes out, its booking (the gate, the posting and the
// settling) and the log line of the sale cleared for the next customer. It
// read the client's balance again for the document until the row kept
// what the receipt prints. It ran 16 (the case counted 17 with its
// own read of the open documents) while it read its receipt back twice,
// summed the cash account's history for a receipt that shows no balance,
// and read the tax names, the department list, the cash account's terms
// and a pending invoice of no account, which the till held or could not
// have.
BenchCase paymentCase(BenchContext& ctx, bool cash)
{
    struct State
    {
        int account = 0;
        int receiptsBefore = 0;
        int postedBefore = 0;
        int payments = 0;
        int floorPayments = 0;
        int floorInvoice = 0;
        QString failure;
    };
    auto s = std::make_shared<State>();
    BenchCase pay;
    pay.name = cash ? QStringLiteral("cash-payment") : QStringLiteral("payment");
    pay.setUp = [s, cash] {
        // A client of the middle of the book with no open document.
        s->account = cash ? BenchShop::cashAccount
                          : Db::scalar(QStringLiteral("SELECT MIN(AccountNumber) FROM Clients "
                                                      "WHERE AccountNumber>? AND AccountNumber "
                                                      "NOT IN (SELECT AccountNumber FROM Journal "
                                                      "WHERE CrossRef=0 AND Description IN "
                                                      "('I','RF'))"),
                                       {BenchShop::cashAccount + 1})
                                .toInt();
        s->receiptsBefore = Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt();
        s->postedBefore = posted(s->account);
        return s->account > 0;
    };
    pay.prepare = [&ctx, s] {
        // Whatever the account owes is paid: its balance is what the page
        // asks for.
        if (openInvoice(s->account, 115) == 0)
            s->failure = QStringLiteral("no open invoice made");
        utils->setDetails(s->account);
        ctx.till->TabWidget2->setCurrentIndex(1);
        ctx.call("refreshReceipt");
        ctx.till->CashAmountEdit->setText(ctx.till->OutBalEdit->text());
        ctx.call("amountTenderedChanged");
        ctx.prompt.answerDialog([](QDialog& d) { return qobject_cast<DocPrint*>(&d) ? 1 : 0; });
    };
    // The document's rendering is timed apart, as the sale's.
    pay.apart = [] { return BenchContext::TimedDocEngine::takeMs(); };
    pay.apartName = QStringLiteral("render");
    // The program alone is timed: what it left open is read in check().
    pay.run = [&ctx, s] {
        if (!ctx.call("processReceipt"))
            return false;
        ++s->payments;
        return true;
    };
    pay.preparefloor = [s] { s->floorInvoice = openInvoice(s->account, 115); };
    // The commits the payment's guarantees need, each written by hand: the
    // receipt row (its number taken before a document carries it), what
    // its document shows (the client, and on a client's account the
    // balance), the mark that it goes out (committed before any output),
    // then its booking in one transaction behind the mark's gate (its
    // posting and the invoice settled), and the log line of the sale
    // cleared, written apart so that a booking left to a retry keeps it.
    pay.floor = [s, cash] {
        const QString now = Db::dateTimeText(Env::current()->now());
        if (!Db::exec(QStringLiteral("INSERT INTO Receipt (MyDate,AccountNumber,CashAmount,"
                                     "Tendered,PayRef) VALUES (?,?,115,115,'')"),
                      {now, s->account})
                 .isActive())
            return false;
        const qlonglong recNo = Db::lastInsertId(QStringLiteral("receipt_mynumber_seq"));
        QSqlQuery client =
            cash ? Db::exec(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=?"),
                            {s->account})
                 : Db::exec(QStringLiteral("SELECT c.Name, SUM(j.Amount-j.Rounding) FROM "
                                           "Clients c, Journal j WHERE c.AccountNumber=? AND "
                                           "j.AccountNumber=c.AccountNumber GROUP BY c.Name"),
                            {s->account});
        if (!client.next())
            return false;
        client.finish();
        const QString mark = SaleRecording::token();
        if (!Db::exec(QStringLiteral("UPDATE Receipt SET IssuedBy=? WHERE MyNumber=?"),
                      {mark, recNo})
                 .isActive())
            return false;
        if (!floorBooking(recNo, s->account, s->floorInvoice, mark, QStringLiteral("Email='',"),
                          cash))
            return false;
        ++s->floorPayments;
        return true;
    };
    // Every payment left a receipt, posted, and nothing open on the account.
    pay.check = [s] {
        if (!s->failure.isEmpty())
            return s->failure;
        const int receipts =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt() - s->receiptsBefore;
        const int receiptPostings = posted(s->account) - s->postedBefore;
        // Back to the cash sales for the cases that follow.
        utils->setDetails(BenchShop::cashAccount);
        const int all = s->payments + s->floorPayments;
        if (receipts != all || receiptPostings != all || openDocuments(s->account) != 0)
            return QStringLiteral("%1 payments: %2 receipts, %3 posted, %4 open")
                .arg(all)
                .arg(receipts)
                .arg(receiptPostings)
                .arg(openDocuments(s->account));
        return QString();
    };
    return pay;
}

// One exchange with the peer as the link has it: connect, send, read until
// the peer closes. True when it answered.
bool exchange(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    QEventLoop idle;
    QByteArray reply;
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::stateChanged, &idle,
                     [&idle](QAbstractSocket::SocketState state) {
                         if (state == QAbstractSocket::UnconnectedState)
                             idle.quit();
                     });
    QTimer::singleShot(10000, &idle, &QEventLoop::quit);
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    idle.exec(QEventLoop::ExcludeUserInputEvents);
    return !reply.isEmpty();
}

// Taking a payment on account through the Zeruza link ("zeruza-payment"):
// a client's open invoice of one line, paid wholly on account to an
// account the peer lists; the receipt is recorded, marked as about to be
// charged, charged, marked as charged and booked, the invoice settled, and
// nothing shown or printed. The peer runs on this machine. The program runs
// 16 statements: the lease's fence, the receipt's insert and its number,
// the mark with its charge, the invoice built silently for the charge's
// amount and tax (its row, its sequence, the client, the account's balance,
// its lines), the database's leave to send the charge, the charge's state
// once the peer said yes, the client and balance for the receipt's
// document, the booking (the gate, the posting, the settling) and the log
// line of the sale cleared.
// The floor writes the same rows by hand, with one exchange with the peer
// for the charge (the program's two list requests and its picker are not
// in it); its mark carries the leave to send it, guarded by the lease.
BenchCase zeruzaPaymentCase(BenchContext& ctx)
{
    struct State
    {
        std::unique_ptr<FakeZeruza> peer;
        int account = 0;
        int invNo = 0;
        int payments = 0;
        int floorPayments = 0;
        int receiptsBefore = 0;
        int postedBefore = 0;
        QString failure;
    };
    auto s = std::make_shared<State>();
    // An invoice of one line of 115.00, tax included, posted and open.
    auto invoice = [s] {
        const QString now = Db::dateTimeText(Env::current()->now());
        Db::Transaction t;
        Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,Info) "
                                "VALUES (?,?,'C',0.15,0,'')"),
                 {now, s->account});
        const int invNo = int(Db::lastInsertId(QStringLiteral("invoice_mynumber_seq")));
        Db::exec(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber,MyDate,Quantity,Category,"
                                "Code,Price,Tax1,Tax2,Description,DTR) VALUES (?,?,1,'Inventory',"
                                "'ROOM',115,'Y','N','SERVICE',0)"),
                 {invNo, now});
        Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,"
                                "Rounding,MyNumber) VALUES (?,'I',?,115,0,?)"),
                 {s->account, now, invNo});
        return t.commit() ? invNo : 0;
    };
    BenchCase pay;
    pay.name = QStringLiteral("zeruza-payment");
    pay.setUp = [s] {
        s->peer = std::make_unique<FakeZeruza>();
        s->peer->accounts = "<ACC>A100,x,BENCH ACCOUNT,y<EOF>";
        settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), true);
        settings->writeEntry(QStringLiteral("/Global/Zeruza/Port"), int(s->peer->port()));
        // A client of the middle of the book with no open document, as the
        // card payment's.
        s->account = Db::scalar(QStringLiteral("SELECT MAX(AccountNumber) FROM Clients WHERE "
                                               "AccountNumber>? AND AccountNumber NOT IN (SELECT "
                                               "AccountNumber FROM Journal WHERE CrossRef=0 AND "
                                               "Description IN ('I','RF'))"),
                                {BenchShop::debtorAccount + 1})
                         .toInt();
        s->receiptsBefore = Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt();
        s->postedBefore = posted(s->account);
        return s->account > 0;
    };
    pay.prepare = [&ctx, s, invoice] {
        if (invoice() == 0)
            s->failure = QStringLiteral("no open invoice made");
        utils->setDetails(s->account);
        ctx.till->TabWidget2->setCurrentIndex(1);
        ctx.call("refreshReceipt");
        ctx.till->EFTAmountEdit->setText(ctx.till->OutBalEdit->text());
        ctx.call("amountTenderedChanged");
        // The account row of the picker, then Process.
        ctx.prompt.answerDialog([](QDialog& d) {
            auto* picker = qobject_cast<ZeruzaGui*>(&d);
            if (!picker)
                return 0;
            picker->listBox1->setCurrentRow(1);
            picker->pushButton3->click();
            return picker->result();
        });
    };
    pay.run = [&ctx, s] {
        const qsizetype before = s->peer->requests.size();
        if (!ctx.call("processReceipt") || s->peer->requests.size() != before + 3)
            return false;
        ++s->payments;
        return true;
    };
    pay.preparefloor = [s, invoice] {
        // The lease stands as the running till's session check keeps it.
        (void)TillLease::renew();
        s->invNo = invoice();
    };
    pay.floor = [s] {
        const QString now = Db::dateTimeText(Env::current()->now());
        if (!Db::exec(QStringLiteral("INSERT INTO Receipt (MyDate,AccountNumber,EFTAmount,"
                                     "Tendered,PayRef) VALUES (?,?,115,115,'')"),
                      {now, s->account})
                 .isActive())
            return false;
        const qlonglong recNo = Db::lastInsertId(QStringLiteral("receipt_mynumber_seq"));
        const QString mark = SaleRecording::token();
        // Marked before the charge goes out, naming what it settles, with
        // the time until which it may be sent while the lease runs past it.
        const QString serverNow = Db::dialect().serverSeconds();
        QSqlQuery marked = Db::exec(
            QStringLiteral("UPDATE Receipt SET IssuedBy=?, Settles=?, ChargeState='A', "
                           "ChargeBy=%1+15 WHERE MyNumber=? AND EXISTS (SELECT 1 FROM TillLease "
                           "WHERE Token=? AND TakenBy IS NULL AND Renewed+Grace>=%1+15)")
                .arg(serverNow),
            {mark, QString::number(s->invNo), recNo, mark});
        if (marked.numRowsAffected() != 1)
            return false;
        // The charge's amount and tax: the invoice's lines.
        QSqlQuery lines = Db::exec(QStringLiteral("SELECT SUM(Quantity*Price) FROM InvoiceItem "
                                                  "WHERE InvoiceNumber=?"),
                                   {s->invNo});
        if (!lines.next())
            return false;
        lines.finish();
        if (!exchange(s->peer->port(), "<ACCTRN>BENCH ACCOUNT,01/01/2030, 10:00:00," +
                                           QByteArray::number(recNo) +
                                           ",100.00,15.00,A100, 0,0101, 0<EOF>"))
            return false;
        if (!Db::exec(QStringLiteral("UPDATE Receipt SET ChargeState='C' WHERE MyNumber=? AND "
                                     "IssuedBy=? AND ChargeState='A'"),
                      {recNo, mark})
                 .isActive())
            return false;
        // What the receipt's document shows: the client and the balance.
        QSqlQuery client = Db::exec(QStringLiteral("SELECT c.Name, SUM(j.Amount-j.Rounding) FROM "
                                                   "Clients c, Journal j WHERE c.AccountNumber=? "
                                                   "AND j.AccountNumber=c.AccountNumber GROUP BY "
                                                   "c.Name"),
                                    {s->account});
        if (!client.next())
            return false;
        client.finish();
        if (!floorBooking(recNo, s->account, s->invNo, mark, QString(), false))
            return false;
        ++s->floorPayments;
        return true;
    };
    // Every payment left a receipt, charged, posted, and nothing open.
    pay.check = [s] {
        settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), false);
        utils->setDetails(BenchShop::cashAccount);
        if (!s->failure.isEmpty())
            return s->failure;
        const int all = s->payments + s->floorPayments;
        const int receipts =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt() - s->receiptsBefore;
        const int charged =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE AccountNumber=? AND "
                                      "ChargeState='C' AND IssuedBy IS NULL"),
                       {s->account})
                .toInt();
        const int receiptPostings = posted(s->account) - s->postedBefore;
        if (receipts != all || charged != all || receiptPostings != all ||
            openDocuments(s->account) != 0)
            return QStringLiteral("%1 payments: %2 receipts, %3 charged, %4 posted, %5 open")
                .arg(all)
                .arg(receipts)
                .arg(charged)
                .arg(receiptPostings)
                .arg(openDocuments(s->account));
        return QString();
    };
    return pay;
}

// An ended till's receipt on the shared cash account, booked by the login
// that took it over ("takeover-receipt"): its row names the till's one open
// sale among 5,000 other numbers. The program runs 5 statements: the gate,
// the row read back, the posting, the account's open documents (the list
// is too long to bind at once) and the settle of the till's own sale. The
// floor binds the one number it knows to be settled.
BenchCase takeOverReceiptCase()
{
    struct State
    {
        QString ended;
        int invNo = 0;
        int recNo = 0;
        SaleRecording::Unfinished left;
        int booked = 0;
        int settledBefore = 0;
        QString failure;
    };
    auto s = std::make_shared<State>();
    // Receipts that name what they settle, and the sales they settled.
    auto settledByNamed = [] {
        return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal j JOIN Receipt r ON "
                                         "r.MyNumber=j.CrossRef WHERE r.Settles IS NOT NULL AND "
                                         "j.Description='I'"))
            .toInt();
    };
    // The ended till's open sale and its receipt, the receipt taken over.
    auto leave = [s] {
        s->ended = QUuid::createUuid().toString(QUuid::Id128);
        const QString now = Db::dateTimeText(Env::current()->now());
        Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,Info,"
                                "ClaimHost,ClaimToken) VALUES (?,?,'C',0.15,0,'','ended',?)"),
                 {now, BenchShop::cashAccount, s->ended});
        s->invNo = int(Db::lastInsertId(QStringLiteral("invoice_mynumber_seq")));
        Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,"
                                "Rounding,MyNumber) VALUES (?,'I',?,115,0,?)"),
                 {BenchShop::cashAccount, now, s->invNo});
        QStringList named;
        for (int i = 0; i < 5000; ++i)
            named << QString::number(9000000 + i);
        named << QString::number(s->invNo);
        Db::exec(QStringLiteral("INSERT INTO Receipt (MyDate,AccountNumber,CashAmount,Tendered,"
                                "PayRef,IssuedBy,Settles) VALUES (?,?,115,115,'',?,?)"),
                 {now, BenchShop::cashAccount, s->ended, named.join(QLatin1Char(','))});
        s->recNo = int(Db::lastInsertId(QStringLiteral("receipt_mynumber_seq")));
    };
    BenchCase take;
    take.name = QStringLiteral("takeover-receipt");
    take.setUp = [s, settledByNamed] {
        s->settledBefore = settledByNamed();
        return true;
    };
    take.prepare = [s, leave] {
        leave();
        s->left = SaleRecording::takeOverUnfinished(utils->getHostName());
        if (!s->left.receipts.contains(s->recNo))
            s->failure = QStringLiteral("receipt %1 not taken over").arg(s->recNo);
    };
    take.run = [s] {
        // Booked, and the 5,000 numbers that are not open said.
        const QStringList told = utils->bookTakenOver(s->left);
        if (told.size() != 2 || !told.first().contains(QLatin1String("booked now")) ||
            !told.last().contains(QLatin1String("not open")))
            return false;
        ++s->booked;
        return true;
    };
    take.preparefloor = [s, leave] {
        leave();
        Db::exec(QStringLiteral("UPDATE Receipt SET IssuedBy=? WHERE MyNumber=?"),
                 {SaleRecording::token(), s->recNo});
    };
    take.floor = [s] {
        Db::Transaction t;
        if (Db::exec(QStringLiteral("UPDATE Receipt SET IssuedBy=NULL WHERE MyNumber=? AND "
                                    "IssuedBy=?"),
                     {s->recNo, SaleRecording::token()})
                .numRowsAffected() != 1)
            return false;
        QSqlQuery row = Db::exec(QStringLiteral("SELECT MyDate,AccountNumber,CashAmount,Settles "
                                                "FROM Receipt WHERE MyNumber=?"),
                                 {s->recNo});
        if (!row.next())
            return false;
        const QVariant when = row.value(0);
        const QVariant acc = row.value(1);
        const double paid = row.value(2).toDouble();
        row.finish();
        if (!Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,"
                                     "Amount,MyNumber) VALUES (?,'R',?,?,?)"),
                      {acc, when, -paid, s->recNo})
                 .isActive() ||
            Db::exec(QStringLiteral("UPDATE Journal SET CrossRef=? WHERE AccountNumber=? AND "
                                    "Description='I' AND CrossRef=0 AND MyNumber=? AND EXISTS "
                                    "(SELECT 1 FROM Invoice v WHERE v.MyNumber=Journal.MyNumber "
                                    "AND v.ClaimToken=?)"),
                     {s->recNo, acc, s->invNo, s->ended})
                    .numRowsAffected() != 1)
            return false;
        ++s->booked;
        return t.commit();
    };
    // Every receipt booked, each settling its till's sale.
    take.check = [s, settledByNamed] {
        if (!s->failure.isEmpty())
            return s->failure;
        const int left =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE Settles IS NOT NULL "
                                      "AND IssuedBy IS NOT NULL"))
                .toInt();
        const int settled = settledByNamed() - s->settledBefore;
        if (left != 0 || settled != s->booked)
            return QStringLiteral("%1 booked: %2 settled, %3 left")
                .arg(s->booked)
                .arg(settled)
                .arg(left);
        return QString();
    };
    return take;
}

// An ended till's receipt on the debtor's account that pays one of its
// open invoices and a sale whose own booking waits on another machine
// ("takeover-receipt-waiting"): the login that took it over finds that it
// waits for that sale and writes nothing. The program runs 6 statements:
// the gate, the row read back, the posting and the settle (rolled back),
// the named documents with the account's sales that wait, and the row
// read for what it holds. The floor reads what decides it: the receipt's
// documents, and which of them is a sale whose own booking waits.
BenchCase takeOverWaitingCase()
{
    struct State
    {
        int invNo = 0;
        int saleNo = 0;
        int recNo = 0;
        SaleRecording::Unfinished left;
        QList<int> made;
        int waited = 0;
        QString failure;
    };
    auto s = std::make_shared<State>();
    auto receipt = [s](const QString& by) {
        Db::exec(QStringLiteral("INSERT INTO Receipt (MyDate,AccountNumber,CashAmount,Tendered,"
                                "PayRef,IssuedBy,Settles) VALUES (?,?,230,230,'',?,?)"),
                 {Db::dateTimeText(Env::current()->now()), BenchShop::debtorAccount, by,
                  QStringLiteral("%1,%2").arg(s->invNo).arg(s->saleNo)});
        s->recNo = int(Db::lastInsertId(QStringLiteral("receipt_mynumber_seq")));
        s->made << s->recNo;
    };
    BenchCase take;
    take.name = QStringLiteral("takeover-receipt-waiting");
    take.setUp = [s] {
        s->invNo = Db::scalar(QStringLiteral("SELECT MIN(MyNumber) FROM Journal WHERE "
                                             "AccountNumber=? AND Description='I' AND "
                                             "CrossRef=0"),
                              {BenchShop::debtorAccount})
                       .toInt();
        Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,Info,"
                                "ClaimHost,ClaimToken,IssuedAs,IssuedTotal) VALUES "
                                "(?,?,'P',0.15,0,'','bench-m1','bench-m1-ended','I',115)"),
                 {Db::dateTimeText(Env::current()->now()), BenchShop::debtorAccount});
        s->saleNo = int(Db::lastInsertId(QStringLiteral("invoice_mynumber_seq")));
        return s->invNo > 0 && s->saleNo > 0;
    };
    take.prepare = [s, receipt] {
        receipt(QUuid::createUuid().toString(QUuid::Id128));
        s->left = SaleRecording::takeOverUnfinished(utils->getHostName());
        if (!s->left.receipts.contains(s->recNo))
            s->failure = QStringLiteral("receipt %1 not taken over").arg(s->recNo);
    };
    take.run = [s] {
        const QStringList told = utils->bookTakenOver(s->left);
        if (told.size() != 1 || !told.first().contains(QLatin1String("waits on the till on "
                                                                     "machine bench-m1")))
            return false;
        ++s->waited;
        // Nothing waits for later cases.
        ReceiptBooking::unbooked.removeIf(
            [s](const ReceiptBooking::Issued& r) { return r.recNo == s->recNo; });
        return true;
    };
    take.preparefloor = [s, receipt] { receipt(SaleRecording::token()); };
    take.floor = [s] {
        QSqlQuery row = Db::exec(QStringLiteral("SELECT Settles FROM Receipt WHERE MyNumber=? "
                                                "AND IssuedBy=?"),
                                 {s->recNo, SaleRecording::token()});
        if (!row.next())
            return false;
        QVariantList named;
        for (const QString& number : row.value(0).toString().split(QLatin1Char(',')))
            named << number.toInt();
        row.finish();
        const QSqlQuery waits = Db::exec(
            QStringLiteral("SELECT MyNumber FROM Invoice WHERE MyNumber IN (%1) AND Status='P' "
                           "AND IssuedAs IS NOT NULL")
                .arg(QStringList(named.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            named);
        return waits.isActive();
    };
    // Each receipt waits, held by this till, with nothing posted or
    // settled; then they and the sale go.
    take.check = [s] {
        QString problem = s->failure;
        const QVariantList made(s->made.cbegin(), s->made.cend());
        const QString marks = QStringList(made.size(), QStringLiteral("?")).join(QLatin1Char(','));
        const int posted =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R' AND "
                                      "MyNumber IN (%1)")
                           .arg(marks),
                       made)
                .toInt();
        const int open =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND "
                                      "Description='I' AND CrossRef=0"),
                       {s->invNo})
                .toInt();
        if (problem.isEmpty() && (posted != 0 || open != 1 || s->waited == 0))
            problem = QStringLiteral("%1 waited: %2 posted, invoice %3 open %4")
                          .arg(s->waited)
                          .arg(posted)
                          .arg(s->invNo)
                          .arg(open);
        Db::exec(QStringLiteral("DELETE FROM Receipt WHERE MyNumber IN (%1)").arg(marks), made);
        Db::exec(QStringLiteral("DELETE FROM Invoice WHERE MyNumber=?"), {s->saleNo});
        return problem;
    };
    return take;
}

} // namespace

QList<BenchCase> paymentCases(BenchContext& ctx)
{
    return {paymentCase(ctx, false), paymentCase(ctx, true), zeruzaPaymentCase(ctx),
            takeOverReceiptCase(), takeOverWaitingCase()};
}
