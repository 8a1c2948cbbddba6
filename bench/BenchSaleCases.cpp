#include "BenchCase.h"
#include "BenchContext.h"
#include "BenchShop.h"

#include "Db.h"
#include "DbForward.h"
#include "DbPrepared.h"
#include "DocPrint.h"
#include "Env.h"
#include "Globals.h"
#include "HkListView.h"
#include "LoginCode.h"
#include "NumEntry.h"
#include "Dialect.h"
#include "SaleRecording.h"
#include "TillLease.h"
#include "Transaction.h"
#include "Utility.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The items a sale sells, one of each: short codes and barcodes mixed.
QStringList saleCodes()
{
    QStringList codes;
    for (int i = 0; i < 10; ++i)
        codes << BenchShop::itemCode(i * 11 + 1);
    return codes;
}

double stockOf(const QStringList& codes)
{
    QStringList marks(codes.size(), QStringLiteral("?"));
    QVariantList values;
    for (const QString& c : codes)
        values << c;
    return Db::scalar(QStringLiteral("SELECT SUM(Quantity) FROM Inventory WHERE Code IN (%1)")
                          .arg(marks.join(QLatin1Char(','))),
                      values)
        .toDouble();
}

bool logFloor(const QString& action)
{
    return BenchContext::logLine(action, QString(), QLatin1String(BenchShop::cashier));
}

// The least SQL of finding an item and taking its row into the sale, the
// line logged as the till logs it, and the account's pending invoice read
// anew for the running total, as every addition reads it. Both reads kept
// prepared, as the till keeps its own.
bool itemFloor(const QString& column, const QString& value)
{
    if (!logFloor(QStringLiteral("INVOICE ITEM")))
        return false;
    QSqlQuery& pending = Db::execPrepared(
        QStringLiteral("SELECT MAX(MyNumber) FROM Invoice WHERE AccountNumber=? AND Status='P' "
                       "AND IssuedAs IS NULL AND ClaimToken=?"),
        {BenchShop::cashAccount, SaleRecording::token()});
    const bool read = pending.isActive();
    pending.finish();
    if (!read)
        return false;
    QSqlQuery& q = Db::execPrepared(
        QStringLiteral("SELECT Price,Code,UnitOfMeasure,Tax1,Tax2,Quantity,Department,"
                       "Cost,ToQuantity,ReOrder,Returnable,DTR,Deposit,Discount "
                       "FROM Inventory WHERE %1=?")
            .arg(column),
        {value});
    const bool one = q.next() && !q.next();
    q.finish();
    return one;
}

BenchCase scanCase(BenchContext& ctx, const QString& name, const QString& typed,
                   const QString& floorColumn)
{
    BenchCase c;
    c.name = name;
    // A scan onto a sale of up to ten lines, as a sale goes.
    c.prepare = [&ctx] {
        if (ctx.till->sale.count() >= 10) {
            ctx.till->sale.clear();
            ctx.till->showSale(-1);
        }
        ctx.till->tw->clear();
        ctx.till->validated = false;
    };
    c.run = [&ctx, typed] { return ctx.scan(typed); };
    c.floor = [typed, floorColumn] { return itemFloor(floorColumn, typed); };
    c.check = [&ctx, typed, floorColumn] {
        const QString code = ctx.till->itemCode;
        const QString want =
            floorColumn == QLatin1String("Code")
                ? typed
                : Db::scalar(
                      QStringLiteral("SELECT Code FROM Inventory WHERE %1=?").arg(floorColumn),
                      {typed})
                      .toString();
        return code == want ? QString() : QStringLiteral("scanned %1, got %2").arg(want, code);
    };
    return c;
}

// A second cashier, whose cash account has no history yet.
const char* const freshCashier = "FRESH";
const char* const freshCode = "7778";

// Logs the fresh cashier in (made the first time) and sells on its cash
// account: the account's number, 0 when that failed.
int loginFresh(BenchContext& ctx)
{
    int acc = Db::scalar(QStringLiteral("SELECT CashAcc FROM Personel WHERE Name=?"),
                         {QLatin1String(freshCashier)})
                  .toInt();
    if (acc == 0) {
        acc = Db::scalar(QStringLiteral("SELECT MAX(AccountNumber) FROM Clients")).toInt() + 1;
        // The shop's salt, as the bench's staff have it.
        const QString salt = LoginCode::saltOf(
            Db::scalar(QStringLiteral("SELECT Code FROM Personel WHERE Name='Admin'")).toString());
        Db::Transaction t;
        if (!Db::exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name, Email, Status, "
                                     "Created) VALUES (?, 'FRESH CASH', '', 'E', '2026-01-01')"),
                      {acc})
                 .isActive() ||
            !Db::exec(QStringLiteral("INSERT INTO Personel (Name, Code, SP, CashAcc, Discount, "
                                     "Refunds) VALUES (?, ?, 'FR', ?, 'Y', 'Y')"),
                      {QLatin1String(freshCashier),
                       LoginCode::hashWithSalt(QLatin1String(freshCode), salt), acc})
                 .isActive() ||
            !t.commit())
            return 0;
    }
    Db::exec(QStringLiteral("DELETE FROM Login WHERE Name IN (?, ?)"),
             {QLatin1String(freshCashier), QLatin1String(BenchShop::cashier)});
    if (!ctx.login(QLatin1String(freshCode)) || utils->getCashAccountNumber() != acc)
        return 0;
    utils->setDetails(acc);
    return acc;
}

// The bench's cashier on its own cash account again, for the cases that
// follow.
bool backToCashier(BenchContext& ctx)
{
    Db::exec(QStringLiteral("DELETE FROM Login WHERE Name IN (?, ?)"),
             {QLatin1String(freshCashier), QLatin1String(BenchShop::cashier)});
    if (!ctx.login(QLatin1String(BenchShop::cashierCode)))
        return false;
    utils->setDetails(BenchShop::cashAccount);
    return utils->getCashAccountNumber() == BenchShop::cashAccount;
}

// Recording and issuing a 10-line cash sale, the document through the
// scripted preview; the lines are scanned before the timing starts. By the
// bench's cashier on a cash account with years of live history, or, when
// cashier is given, by the cashier it logs in on a fresh cash account (its
// number returned, 0 when it failed).
BenchCase saleCase(BenchContext& ctx, const QString& name, const std::function<int()>& cashier)
{
    struct SaleState
    {
        QStringList codes = saleCodes();
        double stockBefore = 0;
        int sales = 0;      // by the till, the warm-up included
        int floorSales = 0; // by the floor
        qlonglong firstInvoice = 0;
        QString failure;
        int account = BenchShop::cashAccount;
    };
    auto sale = std::make_shared<SaleState>();
    BenchCase record;
    record.name = name;
    record.setUp = [&ctx, sale, cashier] {
        if (cashier) {
            sale->account = cashier();
            if (sale->account <= 0) {
                backToCashier(ctx);
                return false;
            }
        }
        sale->stockBefore = stockOf(sale->codes);
        sale->firstInvoice =
            Db::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice")).toLongLong();
        return true;
    };
    record.prepare = [&ctx, sale] {
        ctx.till->TabWidget2->setCurrentIndex(0);
        ctx.till->sale.clear();
        ctx.till->showSale(-1);
        for (const QString& code : std::as_const(sale->codes))
            if (!ctx.scan(code))
                sale->failure = QStringLiteral("%1 not added").arg(code);
        ctx.prompt.answerDialog([](QDialog& d) { return qobject_cast<DocPrint*>(&d) ? 1 : 0; });
    };
    // The document's rendering is timed apart: the case is the recording
    // and issuing.
    record.apart = [] { return BenchContext::TimedDocEngine::takeMs(); };
    record.apartName = QStringLiteral("render");
    record.run = [&ctx, sale] {
        if (!ctx.call("processInvoice"))
            return false;
        ++sale->sales;
        return ctx.till->VendListView->topLevelItemCount() == 0 && sale->failure.isEmpty();
    };
    // The commits the sale's guarantees need, each written by hand: the
    // invoice and its lines in one statement (the recording), what the
    // document shows (the lines read back and the client), the store's
    // sequence number raised, read and stamped in one transaction (as every
    // build takes one), what this till's sales owe, the mark that it goes
    // out (committed before any output), then its completion in one
    // transaction behind the status's gate (the posting and the stock), and
    // the log line of the sale cleared, written apart so that a completion
    // left to a retry keeps it. Then what the till shows after a sale: the
    // receipt page (the same open documents, read once for both) and the
    // day's documents.
    record.floor = [sale] {
        const QString now = Db::dateTimeText(Env::current()->now());
        qlonglong invNo = 0;
        {
            Db::Transaction t;
            if (!Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,"
                                         "Tax2,Info) VALUES (?,?,'P',0.15,0,'')"),
                          {now, sale->account})
                     .isActive())
                return false;
            invNo = Db::lastInsertId(QStringLiteral("invoice_mynumber_seq"));
            QStringList rows;
            QVariantList values;
            for (const QString& code : std::as_const(sale->codes)) {
                rows << QStringLiteral("(?,?,'BE',1,'Inventory','DEPT0000',?,'EACH',10,6,0,'FLOOR',"
                                       "'Y','N','','N',0,0)");
                values << now << invNo << code;
            }
            // Kept prepared, as the till keeps its line insert.
            if (!Db::execPrepared(
                     QStringLiteral(
                         "INSERT INTO InvoiceItem (MyDate,InvoiceNumber,SP,Quantity,Category,"
                         "Department,Code,UnitOfMeasure,Price,Cost,Discount,Description,Tax1,"
                         "Tax2,SerialNo,Returnable,DTR,Deposit) VALUES ") +
                         rows.join(QLatin1Char(',')),
                     values)
                     .isActive() ||
                !t.commit())
                return false;
        }
        QSqlQuery lines =
            Db::exec(QStringLiteral("SELECT Quantity,Description,Price,Code FROM InvoiceItem "
                                    "WHERE InvoiceNumber=? ORDER BY MyNumber"),
                     {invNo});
        int n = 0;
        while (lines.next())
            ++n;
        if (n != 10)
            return false;
        QSqlQuery client = Db::exec(
            QStringLiteral("SELECT Name,PostalAddr,ShippingAddr,Phone,Cell,Email,VatNo FROM "
                           "Clients WHERE AccountNumber=?"),
            {sale->account});
        if (!client.next())
            return false;
        client.finish();
        {
            Db::Transaction t;
            if (!Db::exec(QStringLiteral("UPDATE SysInfo SET SequenceNo=SequenceNo+1")).isActive())
                return false;
            const QVariant seq = Db::scalar(QStringLiteral("SELECT SequenceNo FROM SysInfo"));
            if (!seq.isValid() ||
                !Db::exec(QStringLiteral("UPDATE Invoice SET SequenceNo=? WHERE MyNumber=?"),
                          {seq, invNo})
                     .isActive() ||
                !t.commit())
                return false;
        }
        QSqlQuery open = Db::exec(
            QStringLiteral("SELECT j.MyNumber, j.Amount-j.Rounding FROM Journal j JOIN Invoice v "
                           "ON v.MyNumber=j.MyNumber WHERE j.AccountNumber=? AND j.Description "
                           "IN ('I','RF') AND j.CrossRef=0 AND v.ClaimToken=? ORDER BY j.MyNumber"),
            {sale->account, SaleRecording::token()});
        const bool read = open.isActive();
        double owed = 0;
        while (open.next())
            owed += open.value(1).toDouble();
        open.finish();
        if (!read || !std::isfinite(owed))
            return false;
        if (!Db::exec(QStringLiteral("UPDATE Invoice SET IssuedAs='I',IssuedTotal=115 WHERE "
                                     "MyNumber=? AND Status='P'"),
                      {invNo})
                 .isActive())
            return false;
        {
            Db::Transaction t;
            if (Db::exec(QStringLiteral("UPDATE Invoice SET Status='C',Email='' WHERE MyNumber=? "
                                        "AND Status<>'C'"),
                         {invNo})
                        .numRowsAffected() != 1 ||
                !Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,"
                                         "Amount,Rounding,MyNumber) VALUES (?,'I',?,115,0,?)"),
                          {sale->account, now, invNo})
                     .isActive())
                return false;
            QStringList marks(sale->codes.size(), QStringLiteral("?"));
            QVariantList codes;
            for (const QString& code : std::as_const(sale->codes))
                codes << code;
            if (!Db::exec(QStringLiteral("UPDATE Inventory SET Quantity=Quantity-1 WHERE Code IN "
                                         "(%1) AND ToQuantity<>0")
                              .arg(marks.join(QLatin1Char(','))),
                          codes)
                     .isActive() ||
                !t.commit())
                return false;
        }
        if (!logFloor(QStringLiteral("Clear Invoice")))
            return false;
        const Db::Range today = Db::dayRange(Env::current()->now().date());
        QSqlQuery days = Db::execForward(
            QStringLiteral("SELECT MyNumber,MyDate,Amount,Description,CrossRef FROM Journal "
                           "WHERE AccountNumber=? AND Description IN ('I','VI','R','VR','Q','RF') "
                           "AND MyDate>=? AND MyDate<? UNION ALL SELECT MyNumber,MyDate,Amount,"
                           "Description,CrossRef FROM Journal WHERE AccountNumber=? AND "
                           "Description='I' AND CrossRef=0 AND (MyDate IS NULL OR MyDate<? OR "
                           "MyDate>=?) ORDER BY MyNumber"),
            {sale->account, today.from, today.to, sale->account, today.from, today.to});
        int listed = 0;
        while (days.next())
            ++listed;
        if (listed == 0)
            return false;
        ++sale->floorSales;
        return true;
    };
    // What the sales left: every invoice complete with its ten lines and
    // one posting, and the stock down by what was sold.
    record.check = [&ctx, sale, cashier] {
        if (cashier && !backToCashier(ctx))
            return QStringLiteral("the bench's cashier did not log in again");
        if (!sale->failure.isEmpty())
            return sale->failure;
        const QVariantList after = {sale->firstInvoice};
        const int invoices =
            Db::scalar(
                QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber>? AND Status='C'"),
                after)
                .toInt();
        const int lines =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber>?"),
                       after)
                .toInt();
        const int postings =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber>? "
                                      "AND Description='I'"),
                       after)
                .toInt();
        const int pending =
            Db::scalar(
                QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber>? AND Status<>'C'"),
                after)
                .toInt();
        const int all = sale->sales + sale->floorSales;
        const double sold = sale->stockBefore - stockOf(sale->codes);
        if (invoices != all || lines != 10 * all || postings != all || pending != 0)
            return QStringLiteral("%1 sales: %2 invoices, %3 lines, %4 postings, %5 pending")
                .arg(all)
                .arg(invoices)
                .arg(lines)
                .arg(postings)
                .arg(pending);
        if (sold != 10.0 * all)
            return QStringLiteral("stock went down by %1, sold %2").arg(sold).arg(10 * all);
        return QString();
    };
    return record;
}

} // namespace

QList<BenchCase> saleCases(BenchContext& ctx)
{
    QList<BenchCase> cases;
    const int item = 12345 % 2000; // within every scale's catalogue
    cases << scanCase(ctx, QStringLiteral("scan-code"), BenchShop::itemCode(9),
                      QStringLiteral("Code"))
          << scanCase(ctx, QStringLiteral("scan-description"), BenchShop::itemDescription(item),
                      QStringLiteral("Description"))
          << scanCase(ctx, QStringLiteral("scan-barcode"), BenchShop::itemCode(item),
                      QStringLiteral("Code"));

    cases << saleCase(ctx, QStringLiteral("sale-10-lines"), nullptr)
          << saleCase(ctx, QStringLiteral("sale-10-lines-fresh"),
                      [&ctx] { return loginFresh(ctx); });

    // The document of a recorded sale built and rendered, timed apart.
    BenchCase render;
    render.name = QStringLiteral("sale-document");
    auto lastInvoice = std::make_shared<int>(0);
    render.setUp = [lastInvoice] {
        *lastInvoice =
            Db::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice WHERE Status='C'"))
                .toInt();
        return *lastInvoice > 0;
    };
    render.run = [lastInvoice] {
        double total = 0, tax1 = 0, tax2 = 0;
        const QString doc = utils->buildInvoice(*lastInvoice, false, 0, &total, &tax1, &tax2);
        if (doc.isEmpty())
            return false;
        utils->getDocPrint()->parseXml(doc);
        return true;
    };
    cases << render;

    // The once-a-second check of a cashier's till: one run is one tick.
    BenchCase session;
    session.name = QStringLiteral("session-check");
    session.setUp = [] {
        Db::exec(QStringLiteral("DELETE FROM Login WHERE Name=?"),
                 {QLatin1String(BenchShop::cashier)});
        return Db::exec(QStringLiteral("INSERT INTO Login (Name, Host, Token) VALUES (?, ?, ?)"),
                        {QLatin1String(BenchShop::cashier), utils->getHostName(),
                         utils->getSessionToken()})
            .isActive();
    };
    session.run = [&ctx] { return ctx.call("checkGuiPerms"); };
    // Kept prepared, as the till keeps it.
    session.floor = [] {
        QSqlQuery& q =
            Db::execPrepared(QStringLiteral("SELECT Host, Token FROM Login WHERE Name=?"),
                             {QLatin1String(BenchShop::cashier)});
        const bool found = q.next();
        q.finish();
        return found;
    };
    cases << session;

    // The lease the check renews every few seconds, by its key and the
    // server's clock.
    BenchCase lease;
    lease.name = QStringLiteral("session-check-lease");
    lease.setUp = [] { return TillLease::hold(); };
    lease.run = [] { return TillLease::renew(true) == TillLease::Renewal::Renewed; };
    lease.floor = [] {
        const QSqlQuery q =
            Db::exec(QStringLiteral("UPDATE TillLease SET Renewed=") +
                         Db::dialect().serverSeconds() + QStringLiteral(" WHERE Token=?"),
                     {SaleRecording::token()});
        return q.isActive();
    };
    cases << lease;

    // Login of the last of the staff on the keypad.
    BenchCase login;
    login.name = QStringLiteral("login");
    auto staff = std::make_shared<QString>();
    login.setUp = [staff] {
        *staff =
            Db::scalar(QStringLiteral("SELECT MAX(Name) FROM Personel WHERE Name LIKE 'STAFF%'"))
                .toString();
        return !staff->isEmpty();
    };
    login.prepare = [staff] {
        Db::exec(QStringLiteral("DELETE FROM Login WHERE Name=?"), {*staff});
    };
    login.run = [&ctx, staff] {
        return ctx.login(BenchShop::staffCode(staff->mid(5).toInt())) &&
               utils->getLogin() == *staff;
    };
    login.preparefloor = [staff] {
        Db::exec(QStringLiteral("DELETE FROM Login WHERE Name=?"), {*staff});
    };
    // Every user's row read (a salted hash has no index), one code derived,
    // the session row and the log line written.
    login.floor = [staff] {
        const QString code = BenchShop::staffCode(staff->mid(5).toInt());
        QSqlQuery q = Db::exec(QStringLiteral("SELECT Name, SP, CashAcc, Code FROM Personel"));
        int acc = -1;
        while (q.next()) {
            if (q.value(0).toString() == *staff && LoginCode::matches(code, q.value(3).toString()))
                acc = q.value(2).toInt();
        }
        q.finish();
        if (acc < 0)
            return false;
        Db::scalar(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=?"), {acc});
        return Db::exec(QStringLiteral("INSERT INTO Login (Name, Host, Token) VALUES (?, ?, ?)"),
                        {*staff, utils->getHostName(), utils->getSessionToken()})
                   .isActive() &&
               BenchContext::logLine(QStringLiteral("Login"), QString(), *staff);
    };
    // Back to the bench's cashier for the cases that follow.
    login.check = [&ctx, staff] {
        Db::exec(QStringLiteral("DELETE FROM Login WHERE Name IN (?, ?)"),
                 {*staff, QLatin1String(BenchShop::cashier)});
        if (!ctx.login(QLatin1String(BenchShop::cashierCode)))
            return QStringLiteral("the cashier did not log in again");
        return ctx.prompt.pending() == 0 ? QString()
                                         : QStringLiteral("a login prompt went unanswered");
    };
    cases << login;
    return cases;
}
