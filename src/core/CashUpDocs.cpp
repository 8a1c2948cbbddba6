#include "CashUpDocs.h"

#include "ChargeTexts.h"
#include "Config.h"
#include "Db.h"
#include "DocMarkup.h"
#include "DocumentTerms.h"
#include "Env.h"
#include "InvoiceStock.h"
#include "ReceiptRows.h"
#include "Utility.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <utility>

const char* const CashUpDocs::claimMark = "K";

namespace {

// Invoice and refund postings, and the codes that count in no balance.
const QLatin1String invoiceCodes("('I','RF')");
const QLatin1String noBalanceCodes("('VR','VI','Q')");

bool zeruza()
{
    return settings->readBoolEntry(QStringLiteral("/Global/Zeruza/Enabled"));
}

} // namespace

CashUpDocs::CashUpDocs(Utility& u, Source source, const QDate& day) : u(u), source(source), day(day)
{
}

bool CashUpDocs::failed(const QSqlQuery& q)
{
    if (!holding)
        return u.showDBError(q);
    if (!q.lastError().isValid())
        return false;
    heldFailure = q;
    return true;
}

void CashUpDocs::showHeldFailure()
{
    holding = false;
    if (heldFailure)
        (void)u.showDBError(*std::exchange(heldFailure, std::nullopt));
}

QString CashUpDocs::unposted(const char* alias) const
{
    const QString column = QLatin1String(alias) + QStringLiteral(".Status");
    switch (source) {
    case Source::Unposted:
        // Two ranges, so that the index of Status serves.
        return QStringLiteral("(%1<'P' OR %1>'P')").arg(column);
    case Source::Claimed:
        return column + QStringLiteral("='") + QLatin1String(claimMark) + QLatin1Char('\'');
    case Source::WorkTables:
        break;
    }
    return QStringLiteral("1=1");
}

QString CashUpDocs::journal() const
{
    return recall() ? u.tempJTable : QStringLiteral("Journal");
}

QString CashUpDocs::lines() const
{
    return recall() ? u.tempTable : QStringLiteral("InvoiceItem");
}

QString CashUpDocs::money(Money::Cents c)
{
    return u.centsStr(c);
}

QString CashUpDocs::esc(const QString& s)
{
    return u.escapeXML(s, false);
}

QString CashUpDocs::client(qlonglong acc, const QString& name, const QString& cash)
{
    return acc < 0 ? cash : esc(name);
}

void CashUpDocs::head(DocMarkup& doc, int type, bool taxNames)
{
    const QDateTime now = Env::current()->now();
    const QString today = esc(DocMarkup::textDate(now));
    const QString chosen = esc(day.toString(Qt::TextDate));
    doc.begin("head");
    doc.attr("type", QStringLiteral("cashup%1").arg(type));
    doc.attr("printer", QStringLiteral("Mail"));
    if (settings->readEntry(QStringLiteral("/MailPrinter/Mode")) == QLatin1String("logo"))
        doc.attr("logo", QStringLiteral("&lt;img src=PrintLogo&gt;"));
    if (!recall()) {
        doc.attr("date", chosen);
        doc.attr("summary", chosen);
    } else if (type == 5) {
        doc.attr("date", chosen);
        doc.attr("summary", chosen);
    } else {
        doc.attr("summary", chosen);
        doc.attr("date", today);
    }
    u.writeStoreLines(doc);
    if (taxNames) {
        doc.attr("tax1name", esc(u.getTax1Name()));
        doc.attr("tax2name", esc(u.getTax2Name()));
    }
    // The day's run must be printed, processed or e-mailed page by page; a
    // preview posts nothing, says so on every page, can be closed and
    // offers no Process.
    const bool preview = source == Source::Unposted;
    doc.attr("auto", recall() || preview ? QStringLiteral("no") : QStringLiteral("nocancel"));
    if (preview) {
        doc.attr("notice", esc(Utility::tr("PREVIEW ONLY - NOTHING IS POSTED")));
        doc.attr("process", QStringLiteral("no"));
    }
    doc.attr("printtime", DocMarkup::time(now.time()));
    doc.attr("printdate", DocMarkup::shortDate(now.date()));
    doc.end();
}

std::optional<QString> CashUpDocs::movements()
{
    const QString j = journal();
    // Every account with a reported posting other than a quote or a void;
    // the balance is the whole of the account's rows in the source. The
    // reported postings are read on the index of Status, the balances
    // apart on the covering balance index: a cash account keeps tens of
    // thousands of live postings, and only the reported ones need Status.
    const QString sql =
        QStringLiteral(
            "SELECT g.AccountNumber, c.Name, g.Invoiced, g.Received, g.Balance FROM "
            "(SELECT x.AccountNumber, SUM(x.Invoiced) AS Invoiced, SUM(x.Received) AS Received, "
            "SUM(x.Balance) AS Balance, SUM(x.Reported) AS Reported FROM "
            "(SELECT j.AccountNumber, "
            "CASE WHEN j.Description IN %3 THEN j.Amount-j.Rounding ELSE 0 END AS Invoiced, "
            "CASE WHEN j.Description='R' THEN j.Amount-j.Rounding ELSE 0 END AS Received, "
            "0 AS Balance, CASE WHEN j.Description NOT IN %4 THEN 1 ELSE 0 END AS Reported "
            "FROM %1 j WHERE %2 "
            "UNION ALL SELECT AccountNumber, 0, 0, Amount-Rounding, 0 FROM %1 "
            "WHERE Description NOT IN %4 AND AccountNumber IN "
            "(SELECT k.AccountNumber FROM %1 k WHERE %5 AND k.Description NOT IN %4)) x "
            "GROUP BY x.AccountNumber) g "
            "LEFT JOIN Clients c ON c.AccountNumber=g.AccountNumber "
            "WHERE g.Reported>0 ORDER BY g.AccountNumber")
            .arg(j, unposted("j"), invoiceCodes, noBalanceCodes, unposted("k"));
    QSqlQuery q = Db::exec(sql);
    if (failed(q))
        return std::nullopt;

    DocMarkup doc;
    head(doc, 1, false);
    Money::Cents invoiced = 0, received = 0, balance = 0;
    const QString cash = Utility::tr("CASH");
    while (q.next()) {
        const qlonglong acc = q.value(0).toLongLong();
        const Money::Cents inv = Money::cents(q.value(2).toDouble());
        const Money::Cents rec = -Money::cents(q.value(3).toDouble());
        const Money::Cents bal = Money::cents(q.value(4).toDouble());
        doc.begin("item");
        doc.attr("acc", q.value(0).toString());
        doc.attr("client", client(acc, q.value(1).toString(), esc(cash)));
        doc.attr("invoiced", money(inv));
        doc.attr("received", money(rec));
        doc.attr("balance", money(bal));
        doc.end();
        invoiced += inv;
        received += rec;
        balance += bal;
    }
    doc.begin("tail");
    doc.attr("invoiced", money(invoiced));
    doc.attr("received", money(received));
    doc.attr("balance", money(balance));
    doc.end();
    return doc.finish();
}

std::optional<QString> CashUpDocs::invoices()
{
    const QString j = journal();
    // Each posting with its invoice's rates and its lines' cost and price
    // sums by tax flags, the lines summed once per invoice. The postings
    // are reached through their numbers: ordered by number alone, SQLite
    // would walk the whole journal.
    const QString sql =
        QStringLiteral(
            "SELECT j.AccountNumber, j.Amount, j.MyNumber, j.Rounding, c.Name, %6, "
            "l.Cost, l.P1, l.P2, l.P12 "
            "FROM %1 j LEFT JOIN Clients c ON c.AccountNumber=j.AccountNumber "
            "LEFT JOIN Invoice i ON i.MyNumber=j.MyNumber "
            "LEFT JOIN (SELECT InvoiceNumber, SUM(Cost) AS Cost, %7 "
            "FROM %2 WHERE InvoiceNumber IN (SELECT k.MyNumber FROM %1 k WHERE %4 "
            "AND k.Description IN %3) GROUP BY InvoiceNumber) l ON l.InvoiceNumber=j.MyNumber "
            "WHERE j.MyNumber IN (SELECT k.MyNumber FROM %1 k WHERE %4 AND k.Description IN %3) "
            "AND %5 AND j.Description IN %3 AND j.Amount<>0 ORDER BY j.MyNumber")
            .arg(j, lines(), invoiceCodes, unposted("k"), unposted("j"),
                 DocumentTerms::columns(QStringLiteral("i")), DocumentTerms::flagSums(QString()));
    QSqlQuery q = Db::exec(sql);
    if (failed(q))
        return std::nullopt;

    DocMarkup doc;
    head(doc, 2, true);
    Money::Cents invoiced = 0, cost = 0, tax1 = 0, tax2 = 0;
    while (q.next()) {
        const qlonglong acc = q.value(0).toLongLong();
        const Money::Cents round = Money::cents(q.value(3).toDouble());
        // What the document printed as due, and its taxes as it printed
        // them: on its lines, at its own rates, rounded once.
        const Money::Cents net = Money::cents(q.value(1).toDouble()) - round;
        const Money::Cents lineCost = Money::cents(q.value(9).toDouble());
        const Money::Taxes t = DocumentTerms::of(u, q, 5).taxesOfSums(q, 10);
        doc.begin("item");
        doc.attr("number", q.value(2).toString());
        doc.attr("acc", q.value(0).toString());
        doc.attr("client", client(acc, q.value(4).toString(), QStringLiteral("CASH")));
        doc.attr("amount", money(net));
        doc.attr("cost", money(lineCost));
        doc.attr("tax1", money(t.tax1));
        doc.attr("tax2", money(t.tax2));
        doc.end();
        invoiced += net;
        tax1 += t.tax1;
        tax2 += t.tax2;
        cost += lineCost;
        rounding += round;
    }
    const Money::Cents outlay = cost + tax1 + tax2;
    // Without cost or taxes there is no mark-up to show.
    const double margin =
        outlay == 0 ? 0 : (static_cast<double>(invoiced) / static_cast<double>(outlay) - 1) * 100;
    doc.begin("tail");
    doc.attr("invoiced", money(invoiced));
    doc.attr("cost", money(cost));
    doc.attr("profit", money(invoiced - outlay));
    doc.attr("margin", money(Money::cents(margin)));
    doc.attr("tax1", money(tax1));
    doc.attr("tax2", money(tax2));
    doc.end();
    return doc.finish();
}

bool CashUpDocs::readNotBooked()
{
    // Read as every till reads them, whichever till holds them.
    QSqlQuery q = ReceiptRows::readNotBooked();
    if (failed(q))
        return false;
    notBookedRows = ReceiptRows::notBooked(q);
    notBookedRead = true;
    return true;
}

std::optional<QString> CashUpDocs::receipts()
{
    // What is not booked is read before the postings: a receipt booked in
    // between is among them, and one booked after them is named as not
    // booked (its posting is the next cash-up's). None is in neither.
    if (!recall() && !notBookedRead && !readNotBooked())
        return std::nullopt;
    // The postings through their numbers, as the invoices' are.
    const QString sql =
        QStringLiteral("SELECT j.AccountNumber, j.Amount, j.MyNumber, c.Name, r.CashAmount, "
                       "r.CardAmount, r.ChequeAmount, r.CouponAmount, r.EFTAmount, r.BadDebtAmount "
                       "FROM %1 j LEFT JOIN Clients c ON c.AccountNumber=j.AccountNumber "
                       "LEFT JOIN Receipt r ON r.MyNumber=j.MyNumber "
                       "WHERE j.MyNumber IN (SELECT k.MyNumber FROM %1 k WHERE %3 "
                       "AND k.Description='R') AND %2 AND j.Description='R' AND j.Amount<>0 "
                       "ORDER BY j.MyNumber")
            .arg(journal(), unposted("j"), unposted("k"));
    QSqlQuery q = Db::exec(sql);
    if (failed(q))
        return std::nullopt;

    const QString types[6] = {QStringLiteral("Cash"),
                              QStringLiteral("C/Card"),
                              QStringLiteral("Cheque"),
                              QStringLiteral("Coupon"),
                              recall() && zeruza() ? QStringLiteral("On Acc")
                                                   : QStringLiteral("EFT"),
                              QStringLiteral("Bad Debt")};
    DocMarkup doc;
    head(doc, 3, true);
    Money::Cents received = 0;
    QSet<int> posted;
    while (q.next()) {
        posted.insert(q.value(2).toInt());
        const QString name =
            client(q.value(0).toLongLong(), q.value(3).toString(), QStringLiteral("CASH"));
        for (int k = 0; k < 6; ++k) {
            const Money::Cents paid = Money::cents(q.value(4 + k).toDouble());
            if (paid == 0)
                continue;
            doc.begin("item");
            doc.attr("number", q.value(2).toString());
            doc.attr("acc", q.value(0).toString());
            doc.attr("client", name);
            doc.attr("type", esc(types[k]));
            doc.attr("amount", money(paid));
            doc.end();
            kinds[k] += paid;
        }
        received += Money::cents(q.value(1).toDouble());
    }
    q.finish();
    if (!recall())
        takenNotBooked(doc, types, posted);
    doc.begin("tail");
    doc.attr("received", money(-received));
    doc.end();
    return doc.finish();
}

void CashUpDocs::takenNotBooked(DocMarkup& doc, const QString (&types)[6], const QSet<int>& posted)
{
    // Nobody knows that a charge whose outcome is not known was taken: it
    // follows those taken.
    for (const bool notKnown : {false, true}) {
        for (const ReceiptRows::NotBooked& r : std::as_const(notBookedRows)) {
            if (r.chargeUnknown != notKnown || posted.contains(r.recNo))
                continue;
            const QString name = client(r.account, r.name, QStringLiteral("CASH"));
            const QString waits = esc(
                notKnown ? ChargeTexts::notKnownText()
                         : Utility::tr("taken, not booked: %1").arg(ChargeTexts::waitsForText(r)));
            for (int k = 0; k < 6; ++k) {
                const Money::Cents paid = Money::cents(r.amounts[k]);
                if (paid == 0)
                    continue;
                doc.begin("item");
                doc.attr("number", QString::number(r.recNo));
                doc.attr("acc", QString::number(r.account));
                doc.attr("client", name);
                doc.attr("type", esc(types[k]));
                doc.attr("amount", money(paid));
                doc.attr("waits", waits);
                doc.end();
                if (!notKnown)
                    notBooked[k] += paid;
            }
        }
    }
}

QString CashUpDocs::paymentKinds()
{
    const Money::Cents cash = kinds[0], card = kinds[1], cheque = kinds[2], coupon = kinds[3],
                       eft = kinds[4], bad = kinds[5];
    // The recall writes every value as money; the day's cash-up writes some
    // lines with two fixed decimals.
    auto other = [this](Money::Cents c) { return recall() ? money(c) : DocMarkup::fixed(c); };
    const QString eftType = !zeruza()  ? Utility::tr("EFT")
                            : recall() ? Utility::tr("On Acc")
                                       : Utility::tr("On Acc.");

    DocMarkup doc;
    head(doc, 4, true);
    auto line = [&](const QString& type, const QString& total, const QString& amount) {
        doc.begin("item");
        doc.attr("type", esc(type));
        doc.attr("total", total);
        doc.attr("amount", amount);
        doc.end();
    };
    line(Utility::tr("Cash"), money(cash), money(cash));
    line(Utility::tr("Cheque"), money(cheque), money(cheque));
    line(Utility::tr("Credit Card"), money(card), money(card));
    line(eftType, other(eft), other(eft));
    line(Utility::tr("Coupons"), other(-coupon), other(-coupon));
    line(Utility::tr("Write Off's"), other(-bad), other(-bad));
    line(Utility::tr("Rounding"), other(-rounding), recall() ? money(-rounding) : money(0));
    // Taken and not booked yet, apart from the totals: in the drawer or on
    // account, and in no posting.
    if (!recall()) {
        const QString kindOf[6] = {Utility::tr("Cash"),
                                   Utility::tr("Credit Card"),
                                   Utility::tr("Cheque"),
                                   Utility::tr("Coupons"),
                                   eftType,
                                   Utility::tr("Write Off's")};
        for (int k = 0; k < 6; ++k) {
            // Coupons and write-offs with the sign of their own lines.
            const Money::Cents shown = k == 3 || k == 5 ? -notBooked[k] : notBooked[k];
            if (notBooked[k] != 0)
                line(Utility::tr("%1 taken, not booked").arg(kindOf[k]), money(shown),
                     money(shown));
        }
    }
    const Money::Cents total = cash + cheque + card + eft - coupon - bad;
    doc.begin("tail");
    doc.attr("total", money(total));
    doc.attr("amount", money(total));
    doc.end();
    return doc.finish();
}

std::optional<QString> CashUpDocs::productSales()
{
    // A code's description is the least of its lines' descriptions: every
    // engine must get one row per code. The live tables are joined from the
    // unposted postings on (CROSS JOIN keeps SQLite to that order instead of
    // walking every line in code order). Empties brought back are no
    // quantity sold.
    const QString sold =
        QStringLiteral("SUM(CASE WHEN SUBSTR(l.Description,1,?)=? THEN 0 ELSE l.Quantity END)");
    const QString sql =
        recall() ? QStringLiteral("SELECT l.Code, MIN(l.Description), %4, SUM(l.Cost), "
                                  "SUM(l.Price) FROM %1 l, %2 j WHERE l.Price<>0 "
                                  "AND l.InvoiceNumber=j.MyNumber AND j.Description IN %3 "
                                  "GROUP BY l.Code ORDER BY l.Code")
                       .arg(lines(), journal(), invoiceCodes, sold)
                 : QStringLiteral(
                       "SELECT l.Code, MIN(l.Description), %3, SUM(l.Cost), "
                       "SUM(l.Price) FROM Journal j CROSS JOIN Invoice i "
                       "CROSS JOIN InvoiceItem l WHERE l.Price<>0 AND l.InvoiceNumber=i.MyNumber "
                       "AND j.MyNumber=i.MyNumber AND j.Description IN %1 AND %2 "
                       "GROUP BY l.Code ORDER BY l.Code")
                       .arg(invoiceCodes, unposted("j"), sold);
    const QString returned = InvoiceStock::returnedPrefix();
    QSqlQuery q = Db::exec(sql, {returned.size(), returned});
    if (failed(q))
        return std::nullopt;

    DocMarkup doc;
    head(doc, 5, true);
    Money::Cents cost = 0, sales = 0;
    while (q.next()) {
        const double quantity = q.value(2).toDouble();
        const Money::Cents itemCost = Money::cents(q.value(3).toDouble());
        const Money::Cents itemSales = Money::cents(q.value(4).toDouble());
        const qlonglong thousandths = std::llround(quantity * 1000);
        doc.begin("item");
        doc.attr("code", esc(q.value(0).toString()));
        doc.attr("description", esc(q.value(1).toString()));
        doc.attr("quantity", thousandths % 1000 == 0 ? QString::number(thousandths / 1000)
                                                     : u.numStr(quantity, 3, false));
        doc.attr("cost", money(itemCost));
        doc.attr("sales", money(itemSales));
        doc.end();
        cost += itemCost;
        sales += itemSales;
    }
    doc.begin("item");
    doc.attr("visual", QStringLiteral("4"));
    doc.attr("code", QString());
    doc.attr("description", esc(Utility::tr("Totals")));
    doc.attr("quantity", QString());
    doc.attr("cost", money(cost));
    doc.attr("sales", money(sales));
    doc.end();
    doc.begin("tail");
    doc.end();
    return doc.finish();
}
