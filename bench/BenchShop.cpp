/*
 * Fills an already created shop schema with synthetic trade whose amount is set by a BenchScale.
 * The load goes from catalogue to clients and staff, then invoices, then receipts and journal,
 * because later rows reuse the item numbers, accounts and invoice totals settled earlier. One
 * seeded generator serves the whole load, so the order of draws is part of the data: one draw more
 * or less changes the random values after it. Rows wait in a BulkInsert until a batch is full, so
 * each table needs a last flush before its transaction commits. The first failure ends the load
 * with its text, and sections committed before it stay in the database.
 */
#include "BenchShop.h"

#include "Db.h"
#include "LoginCode.h"
#include "Money.h"
#include "Transaction.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>
#include <random>

// The values are set by position, so their order must follow the fields of BenchScale; two swapped
// counts would still compile. ok is written without a test and must not be null.
BenchScale BenchScale::byName(const QString& name, bool* ok)
{
    // name, items, departments, clients, years, archived, live, postings,
    // receipts, actions, users, open invoices, live postings per mille
    BenchScale s;
    *ok = true;
    if (name == QLatin1String("small"))
        s = {name, 2000, 20, 200, 1, 4000, 1000, 3000, 500, 2000, 50, 30, 300};
    else if (name == QLatin1String("shop"))
        s = {name, 100000, 200, 20000, 5, 1000000, 100000, 300000, 50000, 200000, 50, 4000, 300};
    else if (name == QLatin1String("chain"))
        s = {name,    1000000, 2000,    200000, 5,     10000000, 1000000,
             3000000, 500000,  2000000, 50,     10000, 300};
    else
        *ok = false;
    // An unknown name gives ok false and the field defaults: an empty name, zero counts and 300
    // per mille.
    return s;
}

QStringList BenchScale::names()
{
    // Keep this in step with byName: a name listed here without a branch there comes back with ok
    // false.
    return {QStringLiteral("small"), QStringLiteral("shop"), QStringLiteral("chain")};
}

namespace {

// Multi-row inserts of one table: one prepared statement of many rows,
// run again for every full batch, in transactions of many batches.
class BulkInsert
{
public:
    // The rows per statement follow from the width of the table: 12 columns give 500 rows, 13 give
    // 461 (5993 values). The column list must not be empty, as its size is the divisor.
    BulkInsert(const QString& table, const QStringList& columns) : table(table), columns(columns)
    {
        // Below every engine's limit of bound values per statement.
        perStatement = qMax(1, 6000 / int(columns.size()));
    }

    // Queues one row and writes only when the batch is full, so true does not yet mean the row is
    // in the table. An error may belong to any row of the batch.
    bool add(const QVariantList& row)
    {
        // This appends the row's values one by one to a flat list, not the row as one element.
        // Each row must hold exactly one value per column, in column order, or all the values
        // after it shift.
        pending += row;
        if (pending.size() < perStatement * columns.size())
            return true;
        return flush();
    }

    // Writes whatever is queued and does nothing on an empty queue. Callers need it after their
    // last add, since the tail of a table rarely fills a batch.
    bool flush()
    {
        if (pending.isEmpty())
            return true;
        // 1200 values of a 12-column table are 100 rows, which take the path for a partial batch;
        // 6000 values are the full 500.
        const int rows = int(pending.size() / columns.size());
        QSqlQuery* q = &last;
        if (rows == perStatement) {
            q = &full;
            // The text of a full batch is the same each time, so it is prepared once and only new
            // values are bound. A partial batch has its own number of rows and thus its own text
            // and query, which leaves the prepared one intact.
            if (!prepared)
                prepared = full.prepare(statement(rows));
        } else {
            last.prepare(statement(rows));
        }
        for (const QVariant& v : std::as_const(pending))
            q->addBindValue(v);
        const bool ok = q->exec();
        if (!ok)
            error = Db::errorText(*q).left(500);
        // The queue is emptied after a failure too, so a later flush would not send the same rows
        // again; the caller has to stop on false.
        pending.clear();
        return ok;
    }

    QString error;

private:
    // Builds one group of marks per row: two columns and three rows end in VALUES
    // (?,?),(?,?),(?,?). Table and column names go into the text as they are, only the values are
    // bound.
    QString statement(int rows) const
    {
        QStringList marks(columns.size(), QStringLiteral("?"));
        const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        QStringList all(rows, one);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(table, columns.join(QLatin1Char(',')), all.join(QLatin1Char(',')));
    }

    QString table;
    QStringList columns;
    int perStatement = 1;
    bool prepared = false;
    QVariantList pending;
    QSqlQuery full;
    QSqlQuery last;
};

// Deterministic on every platform: the raw generator, no distribution.
struct Random
{
    std::mt19937 gen{20261212};
    // Gives 0 to n-1; n must be above zero, since it is the divisor.
    int below(int n) { return int(gen() % quint32(n)); }
};

// A fixed day instead of today's, so that the dates too are the same on every run.
const QDate lastDay(2026, 11, 30);

// Spreads times over a ten-hour day from 08:00:00 to 17:59:59. Callers pass a running number: 3661
// gives 09:01:01, and 36000 wraps round to 08:00:00.
QString when(const QDate& day, int seconds)
{
    return Db::dateTimeText(QDateTime(day, QTime(8, 0).addSecs(seconds % 36000)));
}

const char* const words[] = {"APPLE",   "BREAD", "CHEESE", "DOUGH", "EGGS",  "FLOUR", "GRAPE",
                             "HONEY",   "ICING", "JAM",    "KALE",  "LEMON", "MILK",  "NUTS",
                             "OATS",    "PEAR",  "QUINCE", "RICE",  "SALT",  "TEA",   "UMAMI",
                             "VANILLA", "WAFER", "YOGURT", "ZEST",  "COLA",  "SOAP",  "CANDLE"};

} // namespace

namespace BenchShop {

QString itemCode(int i)
{
    if (i % 10 == 9)
        return QStringLiteral("IT%1").arg(i, 7, 10, QLatin1Char('0'));
    // "60" then ten digits, then the check digit.
    const QString body = QStringLiteral("60%1").arg(i, 10, 10, QLatin1Char('0'));
    // Weights 1 and 3 alternate from the left. Item 1 has the body 600000000001, sum 6 + 3 = 9,
    // check digit 1. Item 8 has sum 6 + 24 = 30, where the outer remainder turns a 10 into 0.
    int sum = 0;
    for (int k = 0; k < 12; ++k)
        sum += (body.at(k).digitValue()) * (k % 2 ? 3 : 1);
    return body + QString::number((10 - sum % 10) % 10);
}

QString itemDescription(int i)
{
    // The first word changes with each item, the second after every 28: item 30 is CHEESE BREAD
    // 30. The number at the end keeps descriptions distinct when the word pairs repeat.
    const int n = int(std::size(words));
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(words[i % n]), QLatin1String(words[(i / n) % n]))
        .arg(i);
}

QString staffCode(int n)
{
    return QString::number(1000 + n);
}

QString load(const BenchScale& s)
{
    Random r;
    // Never returns an empty text, because load's caller reads empty as success.
    auto fail = [](const BulkInsert& b) {
        return b.error.isEmpty() ? QStringLiteral("failed") : b.error;
    };

    // Departments and the catalogue.
    {
        Db::Transaction t;
        BulkInsert dep(QStringLiteral("Departments"), {"Department", "Rank"});
        for (int d = 0; d < s.departments; ++d)
            if (!dep.add({QStringLiteral("DEPT%1").arg(d, 4, 10, QLatin1Char('0')), d}))
                return fail(dep);
        if (!dep.flush())
            return fail(dep);
        BulkInsert inv(QStringLiteral("Inventory"),
                       {"Code", "Department", "Description", "UnitOfMeasure", "Price", "Cost",
                        "Quantity", "ToQuantity", "ReOrder", "Tax1", "Returnable", "Rank"});
        for (int i = 0; i < s.items; ++i) {
            // Prices run from 1.00 to 200.99, the same range as the invoice lines below, which
            // draw their own price rather than look this one up.
            const double price = 1 + r.below(20000) / 100.0;
            if (!inv.add({itemCode(i),
                          QStringLiteral("DEPT%1").arg(i % s.departments, 4, 10, QLatin1Char('0')),
                          itemDescription(i), QStringLiteral("EACH"), price, price * 0.6, 100000.0,
                          1.0, 5.0, QStringLiteral("Y"), QStringLiteral("N"), i % 50}))
                return fail(inv);
        }
        if (!inv.flush())
            return fail(inv);
        if (!t.commit())
            return QStringLiteral("catalogue not committed");
    }

    // Clients (1 is the cash client of the first rows) and the staff.
    {
        Db::Transaction t;
        BulkInsert cli(QStringLiteral("Clients"),
                       {"AccountNumber", "Name", "Email", "Status", "Created"});
        // The cash account and the debtor are numbers 2 and 3, so a scale needs at least three
        // clients for both to exist.
        for (int c = 2; c <= s.clients; ++c)
            if (!cli.add({c,
                          c == cashAccount     ? QStringLiteral("BENCH CASH")
                          : c == debtorAccount ? QStringLiteral("BENCH DEBTOR")
                                               : QStringLiteral("CLIENT %1").arg(c),
                          QString(), QStringLiteral("E"), QStringLiteral("2021-01-01")}))
                return fail(cli);
        if (!cli.flush())
            return fail(cli);
        // The staff's codes with the shop's salt (the administrator's), as
        // each user's first login leaves them.
        const QString adminCode = LoginCode::hash(QStringLiteral("9999"));
        QSqlQuery admin =
            Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"), {adminCode});
        if (!admin.isActive())
            return Db::errorText(admin);
        const QString salt = LoginCode::saltOf(adminCode);
        BulkInsert staff(QStringLiteral("Personel"),
                         {"Name", "Code", "SP", "CashAcc", "Discount", "Refunds"});
        if (!staff.add(
                {QLatin1String(cashier), LoginCode::hashWithSalt(QLatin1String(cashierCode), salt),
                 QStringLiteral("BE"), cashAccount, QStringLiteral("Y"), QStringLiteral("Y")}))
            return fail(staff);
        // Starts at 1 because the cashier added above counts as one of the users: 50 users are the
        // cashier and STAFF01 to STAFF49.
        for (int n = 1; n < s.users; ++n)
            if (!staff.add({QStringLiteral("STAFF%1").arg(n, 2, 10, QLatin1Char('0')),
                            LoginCode::hashWithSalt(staffCode(n), salt),
                            QStringLiteral("S%1").arg(n), cashAccount, QStringLiteral("N"),
                            QStringLiteral("N")}))
                return fail(staff);
        if (!staff.flush())
            return fail(staff);
        if (!t.commit())
            return QStringLiteral("clients not committed");
    }

    // Years of trade: invoices of about five lines, the older ones archived.
    const int days = s.years * 365;
    const int linesPerInvoice = 5;
    const int invoices = (s.archivedLines + s.liveLines) / linesPerInvoice;
    const int archivedInvoices = s.archivedLines / linesPerInvoice;
    // The debtor's open invoices: every fifth of the latest ones.
    const int debtorFrom = qMax(archivedInvoices, invoices - 5 * s.openInvoices);
    auto debtors = [&](int n) { return n > debtorFrom && n % 5 == 0; };
    // Each invoice's account and total (its lines', prices including tax),
    // which its posting carries; 1-based.
    QList<int> accounts(invoices + 1, 0);
    QList<Money::Cents> totals(invoices + 1, 0);
    // Days rise evenly with the number, and since the division rounds down only the last invoice
    // falls on lastDay. The product needs 64 bits: at the chain scale 2200000 * 1825 is about 4
    // billion, past the range of int.
    auto invoiceDay = [&](int n) { return lastDay.addDays(-days + qint64(n) * days / invoices); };
    {
        BulkInsert invoice(QStringLiteral("Invoice"),
                           {"MyNumber", "MyDate", "AccountNumber", "Status", "Tax1", "SequenceNo"});
        BulkInsert live(QStringLiteral("InvoiceItem"),
                        {"MyNumber", "InvoiceNumber", "MyDate", "SP", "Quantity", "Category",
                         "Department", "Code", "UnitOfMeasure", "Price", "Cost", "Description",
                         "Tax1"});
        BulkInsert archived(QStringLiteral("InvoiceItemArchive"),
                            {"MyNumber", "InvoiceNumber", "MyDate", "SP", "Quantity", "Category",
                             "Department", "Code", "UnitOfMeasure", "Price", "Cost", "Description",
                             "Tax1"});
        std::optional<Db::Transaction> t;
        // Numbers the lines through both tables, so a live line never repeats the number of an
        // archived one.
        int lineNo = 0;
        for (int n = 1; n <= invoices; ++n) {
            if (!t)
                t.emplace();
            const QString stamp = when(invoiceDay(n), n);
            int acc = r.below(3) == 0 ? cashAccount : 1 + r.below(s.clients);
            // The debtor replaces an account already drawn, so the choice of debtor invoices does
            // not shift the random values that follow.
            if (debtors(n))
                acc = debtorAccount;
            accounts[n] = acc;
            if (!invoice.add({n, stamp, acc, QStringLiteral("C"), 0.15, n}))
                return fail(invoice);
            BulkInsert& lines = n <= archivedInvoices ? archived : live;
            for (int k = 0; k < linesPerInvoice; ++k) {
                const int item = r.below(s.items);
                const Money::Cents cents = 100 + r.below(20000);
                totals[n] += cents;
                const double price = Money::amount(cents);
                if (!lines.add({++lineNo, n, stamp, QStringLiteral("BE"), 1.0 + r.below(3),
                                QStringLiteral("Inventory"),
                                QStringLiteral("DEPT%1").arg(item % s.departments, 4, 10,
                                                             QLatin1Char('0')),
                                itemCode(item), QStringLiteral("EACH"), price, price * 0.6,
                                itemDescription(item), QStringLiteral("Y")}))
                    return fail(lines);
            }
            if (n % 20000 == 0) {
                // All three queues must be written before the commit, or the rows still waiting
                // would land in the next transaction.
                if (!invoice.flush() || !live.flush() || !archived.flush())
                    return fail(invoice) + fail(live) + fail(archived);
                if (!t->commit())
                    return QStringLiteral("invoices not committed");
                t.reset();
            }
        }
        if (!invoice.flush() || !live.flush() || !archived.flush())
            return fail(invoice) + fail(live) + fail(archived);
        // When the number of invoices is a multiple of 20000, as 220000 is, the loop has already
        // committed and t is empty here.
        if (t && !t->commit())
            return QStringLiteral("invoices not committed");
    }

    // Receipts, the journal (a third on the bench's cash account) and the
    // action log.
    {
        Db::Transaction t;
        BulkInsert receipt(QStringLiteral("Receipt"),
                           {"MyNumber", "MyDate", "AccountNumber", "CashAmount", "Tendered"});
        for (int n = 1; n <= s.receipts; ++n) {
            const double amount = 1 + r.below(50000) / 100.0;
            const QDate day = lastDay.addDays(-days + qint64(n) * days / qMax(1, s.receipts));
            if (!receipt.add({n, when(day, n), 1 + r.below(s.clients), amount, amount}))
                return fail(receipt);
        }
        if (!receipt.flush())
            return fail(receipt);
        // As cash-ups leave it: postings before the last day posted ("P"),
        // invoices settled by a receipt but the latest few of the clients
        // and the debtor's, the older settled postings of every account
        // moved to the archive; the cash account's latest stay live, as
        // when a cash-up leaves a balance.
        const QStringList journalColumns = {"AccountNumber", "Description", "MyDate",  "Amount",
                                            "MyNumber",      "Status",      "CrossRef"};
        BulkInsert journal(QStringLiteral("Journal"), journalColumns);
        BulkInsert journalArchive(QStringLiteral("JournalArchive"), journalColumns);
        // An invoice and a receipt of one account at a time, as tills post
        // them: the invoice posting is one of the invoices above, on its
        // day, of its account and for its total, each posted once (the
        // debtor's below). What the archive holds was settled in full (the
        // program archives an account whose posted balance is nil); since
        // then receipts are smaller than invoices: no account owes the shop
        // a refund.
        QList<int> postable;
        for (int n = 1; n <= invoices; ++n)
            if (!debtors(n))
                postable.append(n);
        // The postings are counted again from the pairs that can be made, as the shares below are
        // taken from the real number. At the small scale 970 postable invoices limit the 1500
        // pairs asked for, giving 1940 postings.
        const int pairs = qMin(s.postings / 2, int(postable.size()));
        const int postings = 2 * pairs;
        for (int i = 0; i < pairs; ++i) {
            // Picks invoices evenly over all the years. There are never more pairs than postable
            // invoices, so the index moves by at least one and none is posted twice: 216000
            // invoices for 150000 pairs give the indexes 0, 1, 2, 4.
            const int n = postable[qint64(i) * postable.size() / pairs];
            const int acc = accounts[n];
            const int k = 2 * i + 2;
            // k is the number of the pair's second posting, so both postings go to the same table.
            // With 300000 postings and 300 per mille, those with k above 210000 stay live, which
            // is 45000 pairs.
            const bool live = qint64(k) * 1000 > qint64(postings) * (1000 - s.livePerMille);
            // The last fiftieth gets CrossRef 0 on its invoice posting, except on the cash
            // account.
            const bool open = acc != cashAccount && k > postings * 49 / 50;
            const double invoiced = Money::amount(totals[n]);
            // An archived pair adds up to nil. A live receipt is at most 9.99 and is capped by the
            // invoice, which can be as low as 5.00 for five lines of 1.00.
            const double received = live ? qMin(invoiced, r.below(1000) / 100.0) : invoiced;
            BulkInsert& into = live ? journal : journalArchive;
            const QDate day = invoiceDay(n);
            const QString status = day < lastDay ? QStringLiteral("P") : QStringLiteral("O");
            if (!into.add({acc, QStringLiteral("I"), when(day, n), invoiced, n, status,
                           open ? 0 : 1 + r.below(qMax(1, s.receipts))}) ||
                !into.add({acc, QStringLiteral("R"), when(day, n), -received,
                           1 + r.below(qMax(1, s.receipts)), status, 0}))
                return fail(into);
        }
        // These go to the live journal without a receipt beside them, so the full total of each
        // stays owed.
        for (int n = debtorFrom + 1; n <= invoices; ++n) {
            if (!debtors(n))
                continue;
            const QDate day = invoiceDay(n);
            if (!journal.add({debtorAccount, QStringLiteral("I"), when(day, n),
                              Money::amount(totals[n]), n,
                              day < lastDay ? QStringLiteral("P") : QStringLiteral("O"), 0}))
                return fail(journal);
        }
        if (!journal.flush() || !journalArchive.flush())
            return fail(journal) + fail(journalArchive);
        BulkInsert actions(QStringLiteral("Actions"),
                           {"MyDate", "Action", "Who", "Info", "Status"});
        for (int n = 1; n <= s.actions; ++n) {
            const QDate day = lastDay.addDays(-days + qint64(n) * days / s.actions);
            if (!actions.add({when(day, n),
                              n % 2 ? QStringLiteral("Login") : QStringLiteral("Invoice"),
                              QLatin1String(cashier), QStringLiteral("Doc No. %1").arg(n),
                              QStringLiteral("0")}))
                return fail(actions);
        }
        if (!actions.flush())
            return fail(actions);
        if (!t.commit())
            return QStringLiteral("journal not committed");
    }

    // Keys given by hand: the sequences go on after them.
    if (Db::engine() == Db::Engine::Postgres) {
        // The highest line number may be in either table: with no live lines it is in the archive.
        const qlonglong lines =
            qMax(Db::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM InvoiceItem")).toLongLong(),
                 Db::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM InvoiceItemArchive"))
                     .toLongLong());
        const std::pair<const char*, qlonglong> sequences[] = {
            {"invoice_mynumber_seq", invoices},
            {"invoiceitem_seq", lines},
            {"receipt_mynumber_seq", s.receipts},
            {"clients_accountnumber_seq", s.clients}};
        for (const auto& [seq, top] : sequences) {
            // After setval the next number drawn is top + 1. An empty table would give 0, which a
            // sequence starting at 1 refuses, hence the minimum of 1.
            QSqlQuery q = Db::exec(QStringLiteral("SELECT setval('%1', ?)").arg(QLatin1String(seq)),
                                   {qMax(top, 1LL)});
            if (!q.isActive())
                return Db::errorText(q);
        }
    }
    // Invoices were given SequenceNo 1 to invoices, so the shop's counter is set to the last one
    // used.
    QSqlQuery q = Db::exec(QStringLiteral("UPDATE SysInfo SET SequenceNo=?"), {invoices});
    if (!q.isActive())
        return Db::errorText(q);
    // Fresh statistics, as a shop's server keeps them.
    switch (Db::engine()) {
    case Db::Engine::Sqlite:
        q = Db::exec(QStringLiteral("ANALYZE"));
        break;
    case Db::Engine::Postgres:
        q = Db::exec(QStringLiteral("ANALYZE"));
        break;
    case Db::Engine::MySql:
        q = Db::exec(
            QStringLiteral("ANALYZE TABLE Inventory, Invoice, InvoiceItem, InvoiceItemArchive, "
                           "Journal, JournalArchive, Receipt, Actions, Clients, Personel"));
        break;
    }
    return {};
}

} // namespace BenchShop
