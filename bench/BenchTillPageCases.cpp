#include "BenchCase.h"
#include "BenchContext.h"
#include "BenchShop.h"

#include "Db.h"
#include "DbForward.h"
#include "Env.h"
#include "Globals.h"
#include "HkListView.h"
#include "SaleRecording.h"
#include "TillLease.h"
#include "Transaction.h"
#include "Utility.h"
#include "VendTable.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QSqlQuery>

#include <memory>

namespace {

// The client with the most open invoices: the receipt page's longest list.
int busiestClient()
{
    QSqlQuery q = Db::exec(QStringLiteral(
        "SELECT AccountNumber, COUNT(*) FROM Journal WHERE Description IN ('I','RF') AND "
        "CrossRef=0 AND AccountNumber NOT IN (SELECT CashAcc FROM Personel) "
        "GROUP BY AccountNumber ORDER BY COUNT(*) DESC"));
    return q.next() ? q.value(0).toInt() : 0;
}

// A client with no history at all, made once: the same operations on a
// fresh account.
int freshClient()
{
    // Numbered by hand, as the other cases' accounts are: a sequence may
    // stand behind them.
    const int acc =
        Db::scalar(QStringLiteral("SELECT MAX(AccountNumber) FROM Clients")).toInt() + 1;
    if (!Db::exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (?, "
                                 "'BENCH FRESH CLIENT')"),
                  {acc})
             .isActive())
        return 0;
    return acc;
}

// The receipt page's statements by hand: the open documents and the
// balance, each with the sales issued on any till whose booking waits.
int receiptFloor(int acc, double* balance)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT MyNumber, Amount-Rounding FROM Journal WHERE "
                                          "AccountNumber=? AND Description IN ('I','RF') AND "
                                          "CrossRef=0 UNION ALL SELECT MyNumber, IssuedTotal FROM "
                                          "Invoice WHERE AccountNumber=? AND Status='P' AND "
                                          "IssuedAs IN ('I','RF') ORDER BY MyNumber"),
                           {acc, acc});
    int rows = 0;
    while (q.next())
        ++rows;
    *balance = Db::scalar(QStringLiteral("SELECT COALESCE((SELECT SUM(Amount-Rounding) FROM "
                                         "Journal WHERE AccountNumber=? AND Description NOT IN "
                                         "('VR','VI','Q')),0) + COALESCE((SELECT "
                                         "SUM(IssuedTotal) FROM Invoice WHERE AccountNumber=? AND "
                                         "Status='P' AND IssuedAs IN ('I','RF')),0)"),
                          {acc, acc})
                   .toDouble();
    return rows;
}

// The documents page of today by hand: the day's postings and the unpaid
// invoices of any date; the rows read.
int todaysDocuments(int acc)
{
    const Db::Range day = Db::dayRange(Env::current()->now().date());
    const QString head = QStringLiteral("SELECT MyNumber,MyDate,Amount,Description,CrossRef FROM "
                                        "Journal WHERE AccountNumber=? AND ");
    QSqlQuery q = Db::exec(head +
                               QStringLiteral("MyDate>=? AND MyDate<? AND Description IN "
                                              "('I','VI','R','VR','Q','RF') UNION ALL ") +
                               head +
                               QStringLiteral("Description='I' AND CrossRef=0 AND (MyDate IS "
                                              "NULL OR MyDate<? OR MyDate>=?) ORDER BY MyNumber"),
                           {acc, day.from, day.to, acc, day.from, day.to});
    int rows = 0;
    while (q.next()) {
        for (int i = 0; i < 5; ++i)
            (void)q.value(i);
        ++rows;
    }
    return rows;
}

struct PageState
{
    bool fresh = false;
    int account = 0;
    int listed = -1;
    int selected = -1;
    int floorRows = -1;
    double floorBalance = 0;
};

bool chooseAccount(PageState* s)
{
    s->account = s->fresh ? freshClient() : busiestClient();
    return s->account > 0;
}

QString pageCheck(const PageState& s)
{
    if (s.listed != s.floorRows || s.selected != s.floorRows)
        return QStringLiteral("listed %1, selected %2, the statement %3")
            .arg(s.listed)
            .arg(s.selected)
            .arg(s.floorRows);
    return QString();
}

void readPage(const Sales& till, PageState* s)
{
    s->listed = till.PayListView->topLevelItemCount();
    s->selected = int(till.PayListView->selectedItems().size());
}

QString suffix(bool fresh)
{
    return fresh ? QStringLiteral("-fresh") : QString();
}

// The receipt page of the client with the most open invoices, every one
// listed and selected; or of a fresh client.
BenchCase receiptPage(BenchContext& ctx, bool fresh)
{
    auto receipt = std::make_shared<PageState>();
    receipt->fresh = fresh;
    BenchCase page;
    page.name = QStringLiteral("receipt-page") + suffix(fresh);
    page.setUp = [receipt] { return chooseAccount(receipt.get()); };
    page.prepare = [receipt] { utils->setDetails(receipt->account); };
    page.run = [&ctx, receipt] {
        ctx.till->refreshReceipt(receipt->account);
        readPage(*ctx.till, receipt.get());
        return true;
    };
    page.floor = [receipt] {
        receipt->floorRows = receiptFloor(receipt->account, &receipt->floorBalance);
        return true;
    };
    page.check = [receipt] {
        utils->setDetails(BenchShop::cashAccount);
        return pageCheck(*receipt);
    };
    return page;
}

// The same client chosen by its account number, the documents page on its
// first period as the till starts: the client page, the receipt page and
// the documents page of today; or a fresh client.
BenchCase clientSelect(BenchContext& ctx, bool fresh)
{
    auto chosen = std::make_shared<PageState>();
    chosen->fresh = fresh;
    BenchCase select;
    select.name = QStringLiteral("client-select") + suffix(fresh);
    select.setUp = [chosen] { return chooseAccount(chosen.get()); };
    select.prepare = [&ctx, chosen] {
        ctx.till->comboBox5->setCurrentIndex(0);
        ctx.till->AccEdit->setText(QString::number(chosen->account));
    };
    select.run = [&ctx, chosen] {
        ctx.till->stickyClientSearch(true);
        readPage(*ctx.till, chosen.get());
        return utils->getAccountNumber() == chosen->account;
    };
    // A new list shows its client in full: the whole row, the receipt
    // page, the pending invoice and the documents page.
    select.floor = [chosen] {
        QSqlQuery q = Db::exec(
            QStringLiteral("SELECT UPPER(Name),ShippingAddr,PostalAddr,Email,IDno,Phone,Fax,Cell,"
                           "Notes,VatNo,BadDebt,Discount,PriceTier,Status FROM Clients WHERE "
                           "AccountNumber=?"),
            {chosen->account});
        if (!q.next())
            return false;
        chosen->floorRows = receiptFloor(chosen->account, &chosen->floorBalance);
        (void)Db::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice WHERE AccountNumber=? "
                                        "AND Status='P' AND IssuedAs IS NULL AND (ClaimToken IS "
                                        "NULL OR ClaimToken=?)"),
                         {chosen->account, SaleRecording::token()});
        (void)todaysDocuments(chosen->account);
        return true;
    };
    select.check = [&ctx, chosen] {
        const QString problem = pageCheck(*chosen);
        ctx.till->AccEdit->clear();
        utils->setDetails(BenchShop::cashAccount);
        return problem;
    };
    return select;
}

// The receipt page of a fresh client with a sale whose booking waits on
// this till ("receipt-page-waiting"), and a posted invoice that a receipt
// not booked yet pays (a charge not known): the page lists the sale alone,
// with the balance less the receipt. The program runs 3 statements: the
// open documents less those a receipt not booked yet pays, those receipts
// (read only while a sale waits) and the balance. The floor reads the
// same: the open postings, the documents of the receipts not booked on the
// index of their till, and the balance less those receipts.
BenchCase receiptPageWaiting(BenchContext& ctx)
{
    struct State
    {
        PageState page;
        int waits = 0;
        int paid = 0;
        int charge = 0;
        QString failure;
    };
    auto s = std::make_shared<State>();
    BenchCase page;
    page.name = QStringLiteral("receipt-page-waiting");
    page.setUp = [s] {
        s->page.fresh = true;
        if (!chooseAccount(&s->page))
            return false;
        const int acc = s->page.account;
        const QString now = Db::dateTimeText(Env::current()->now());
        Db::Transaction t;
        Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,Info,"
                                "IssuedAs,IssuedTotal) VALUES (?,?,'P',0.15,0,'','I',115)"),
                 {now, acc});
        s->waits = int(Db::lastInsertId(QStringLiteral("invoice_mynumber_seq")));
        Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,Info) "
                                "VALUES (?,?,'C',0.15,0,'')"),
                 {now, acc});
        s->paid = int(Db::lastInsertId(QStringLiteral("invoice_mynumber_seq")));
        Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,"
                                "Rounding,MyNumber) VALUES (?,'I',?,115,0,?)"),
                 {acc, now, s->paid});
        Db::exec(QStringLiteral("INSERT INTO Receipt (MyDate,AccountNumber,EFTAmount,Tendered,"
                                "PayRef,IssuedBy,Settles,ChargeState) VALUES "
                                "(?,?,115,115,'','bench-ended',?,'A')"),
                 {now, acc, QString::number(s->paid)});
        s->charge = int(Db::lastInsertId(QStringLiteral("receipt_mynumber_seq")));
        if (!t.commit())
            return false;
        // Its booking refused while this till's lease stands taken: it waits.
        const QString mine = TillLease::token();
        if (TillLease::renew(true) != TillLease::Renewal::Renewed ||
            Db::exec(QStringLiteral("UPDATE TillLease SET TakenBy='bench' WHERE Token=?"), {mine})
                    .numRowsAffected() != 1)
            return false;
        SaleRecording::Unfinished left;
        left.issued.append({s->waits, QStringLiteral("I"), 115, false, acc});
        (void)utils->bookTakenOver(left);
        return Db::exec(QStringLiteral("UPDATE TillLease SET TakenBy=NULL WHERE Token=?"), {mine})
                   .isActive() &&
               utils->salesWaiting(acc).size() == 1;
    };
    page.prepare = [s] { utils->setDetails(s->page.account); };
    page.run = [&ctx, s] {
        ctx.till->refreshReceipt(s->page.account);
        readPage(*ctx.till, &s->page);
        if (ctx.till->CurBalEdit->text() != utils->numStr(115, 2, true))
            s->failure = QStringLiteral("due %1").arg(ctx.till->CurBalEdit->text());
        return true;
    };
    page.floor = [s] {
        const int acc = s->page.account;
        QSqlQuery open = Db::exec(QStringLiteral("SELECT MyNumber, Amount-Rounding FROM Journal "
                                                 "WHERE AccountNumber=? AND Description IN "
                                                 "('I','RF') AND CrossRef=0"),
                                  {acc});
        QList<int> numbers;
        while (open.next())
            numbers << open.value(0).toInt();
        numbers << s->waits;
        QSqlQuery charges = Db::exec(QStringLiteral(
            "SELECT Settles FROM Receipt WHERE IssuedBy>'' AND IssuedBy NOT LIKE '-%'"));
        while (charges.next()) {
            for (const QString& named : charges.value(0).toString().split(QLatin1Char(',')))
                numbers.removeAll(named.toInt());
        }
        s->page.floorRows = int(numbers.size());
        s->page.floorBalance =
            Db::scalar(QStringLiteral("SELECT COALESCE((SELECT SUM(Amount-Rounding) FROM Journal "
                                      "WHERE AccountNumber=? AND Description NOT IN "
                                      "('VR','VI','Q')),0) - COALESCE((SELECT "
                                      "SUM(CashAmount+CardAmount+ChequeAmount+CouponAmount+"
                                      "EFTAmount+BadDebtAmount) FROM Receipt WHERE IssuedBy>'' "
                                      "AND IssuedBy NOT LIKE '-%' AND AccountNumber=?),0)"),
                       {acc, acc})
                .toDouble() +
            115;
        return open.isActive() && charges.isActive();
    };
    // The sale booked and the charge gone: nothing waits for later cases.
    page.check = [s] {
        utils->setDetails(BenchShop::cashAccount);
        QString problem = s->failure.isEmpty() ? pageCheck(s->page) : s->failure;
        if (problem.isEmpty() && s->page.floorBalance != 115)
            problem = QStringLiteral("the floor's balance %1").arg(s->page.floorBalance);
        Db::exec(QStringLiteral("DELETE FROM Receipt WHERE MyNumber=?"), {s->charge});
        (void)utils->bookIssued();
        if (problem.isEmpty() && !utils->salesWaiting(s->page.account).isEmpty())
            problem = QStringLiteral("sale %1 still waits").arg(s->waits);
        return problem;
    };
    return page;
}

// The receipt page of a fresh client whose sale waits for its booking on
// another machine, with a cash receipt taken there that pays it and one of
// two posted invoices ("receipt-page-waiting-elsewhere"): the page lists
// the other invoice, and the balance is what it owes. The program runs 2
// statements: the open postings with the sales that wait on any till, each
// with a receipt not booked yet that pays it, and the balance with the
// same sales, less those receipts. The floor reads the open postings with
// the waiting sales, the account's receipts not booked yet on the index of
// their till, and the balance.
BenchCase receiptPageWaitingElsewhere(BenchContext& ctx)
{
    struct State
    {
        PageState page;
        int receipt = 0;
        QString failure;
    };
    auto s = std::make_shared<State>();
    BenchCase page;
    page.name = QStringLiteral("receipt-page-waiting-elsewhere");
    page.setUp = [s] {
        s->page.fresh = true;
        if (!chooseAccount(&s->page))
            return false;
        const int acc = s->page.account;
        const QString now = Db::dateTimeText(Env::current()->now());
        Db::Transaction t;
        QList<int> posted;
        for (int i = 0; i < 2; ++i) {
            Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,"
                                    "Info) VALUES (?,?,'C',0.15,0,'')"),
                     {now, acc});
            posted << int(Db::lastInsertId(QStringLiteral("invoice_mynumber_seq")));
            Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,"
                                    "Rounding,MyNumber) VALUES (?,'I',?,115,0,?)"),
                     {acc, now, posted.last()});
        }
        Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,Info,"
                                "ClaimHost,ClaimToken,IssuedAs,IssuedTotal) VALUES "
                                "(?,?,'P',0.15,0,'','bench-m1','bench-m1-till','I',115)"),
                 {now, acc});
        const int waits = int(Db::lastInsertId(QStringLiteral("invoice_mynumber_seq")));
        Db::exec(QStringLiteral("INSERT INTO Receipt (MyDate,AccountNumber,CashAmount,Tendered,"
                                "PayRef,IssuedBy,Settles) VALUES (?,?,230,230,'','bench-m1-till',"
                                "?)"),
                 {now, acc, QStringLiteral("%1,%2").arg(posted.first()).arg(waits)});
        s->receipt = int(Db::lastInsertId(QStringLiteral("receipt_mynumber_seq")));
        return t.commit();
    };
    page.prepare = [s] { utils->setDetails(s->page.account); };
    page.run = [&ctx, s] {
        ctx.till->refreshReceipt(s->page.account);
        readPage(*ctx.till, &s->page);
        if (ctx.till->CurBalEdit->text() != utils->numStr(115, 2, true))
            s->failure = QStringLiteral("due %1").arg(ctx.till->CurBalEdit->text());
        return true;
    };
    page.floor = [s] {
        const int acc = s->page.account;
        QSqlQuery open = Db::exec(QStringLiteral("SELECT MyNumber, 0 FROM Journal WHERE "
                                                 "AccountNumber=? AND Description IN ('I','RF') "
                                                 "AND CrossRef=0 UNION ALL SELECT MyNumber, "
                                                 "IssuedTotal FROM Invoice WHERE AccountNumber=? "
                                                 "AND Status='P' AND IssuedAs IN ('I','RF')"),
                                  {acc, acc});
        QSet<int> docs;
        double waiting = 0;
        while (open.next()) {
            docs.insert(open.value(0).toInt());
            waiting += open.value(1).toDouble();
        }
        QSqlQuery receipts = Db::exec(
            QStringLiteral("SELECT Settles, CashAmount+CardAmount+ChequeAmount+CouponAmount+"
                           "EFTAmount+BadDebtAmount FROM Receipt WHERE IssuedBy>'' AND IssuedBy "
                           "NOT LIKE '-%' AND AccountNumber=?"),
            {acc});
        double paid = 0;
        while (receipts.next()) {
            for (const QString& named : receipts.value(0).toString().split(QLatin1Char(',')))
                docs.remove(named.toInt());
            paid += receipts.value(1).toDouble();
        }
        s->page.floorRows = int(docs.size());
        s->page.floorBalance =
            Db::scalar(QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE "
                                      "AccountNumber=? AND Description NOT IN ('VR','VI','Q')"),
                       {acc})
                .toDouble() -
            paid + waiting;
        return open.isActive() && receipts.isActive();
    };
    page.check = [s] {
        utils->setDetails(BenchShop::cashAccount);
        QString problem = s->failure.isEmpty() ? pageCheck(s->page) : s->failure;
        if (problem.isEmpty() && s->page.floorBalance != 115)
            problem = QStringLiteral("the floor's balance %1").arg(s->page.floorBalance);
        return problem;
    };
    return page;
}

} // namespace

QList<BenchCase> tillPageCases(BenchContext& ctx)
{
    QList<BenchCase> cases;

    for (const bool fresh : {false, true})
        cases << receiptPage(ctx, fresh) << clientSelect(ctx, fresh);
    cases << receiptPageWaiting(ctx) << receiptPageWaitingElsewhere(ctx);

    // The item editor's list of the whole catalogue refilled, against its
    // statement read to the end, every column taken.
    struct ListState
    {
        std::unique_ptr<VendTable> editor;
        int listed = -1;
        int read = -1;
    };
    auto list = std::make_shared<ListState>();
    BenchCase refill;
    refill.name = QStringLiteral("catalogue-list");
    refill.setUp = [list] {
        list->editor = std::make_unique<VendTable>();
        QComboBox* filter = list->editor->comboBox3;
        filter->setCurrentIndex(filter->findText(VendTable::tr("No Filter")));
        list->editor->selectTable(QStringLiteral("Inventory"));
        return filter->currentText() == VendTable::tr("No Filter");
    };
    refill.run = [list] {
        list->editor->selectTable(QStringLiteral("Inventory"));
        int shown = 0;
        for (int i = 0; i < list->editor->ListView->topLevelItemCount(); ++i)
            shown += list->editor->ListView->topLevelItem(i)->isHidden() ? 0 : 1;
        list->listed = shown;
        return shown > 0;
    };
    // Written by hand: the catalogue in the list's order, every column it
    // shows taken, and the touch labels and pictures (a few items have one)
    // read apart and matched by code.
    refill.floor = [list] {
        QHash<QString, std::pair<QVariant, QVariant>> touch;
        QSqlQuery images = Db::execForward(QStringLiteral("SELECT Code,Label,Image FROM Images"));
        while (images.next())
            touch.insert(images.value(0).toString(), {images.value(1), images.value(2)});
        QSqlQuery q = Db::execForward(
            QStringLiteral("SELECT Code,Department,Description,UnitOfMeasure,Cost,Price,"
                           "Tier1Price,Tier2Price,Quantity,Rank,Tax1,Tax2,Returnable,Deposit,DTR,"
                           "Discount,MFCode FROM Inventory ORDER BY ") +
            (list->editor->groupBox1->isChecked() ? QStringLiteral("Rank")
                                                  : QStringLiteral("Description")));
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < 17; ++c)
                (void)q.value(c);
            (void)touch.value(q.value(0).toString());
            ++rows;
        }
        list->read = rows;
        return q.isActive() && images.isActive();
    };
    refill.check = [list] {
        return list->listed == list->read ? QString()
                                          : QStringLiteral("listed %1, the statement %2")
                                                .arg(list->listed)
                                                .arg(list->read);
    };
    cases << refill;
    return cases;
}
