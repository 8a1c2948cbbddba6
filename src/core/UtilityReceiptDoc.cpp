#include "Utility.h"

#include "Config.h"
#include "DocMarkup.h"
#include "Env.h"
#include "Payment.h"

QString Utility::buildReceipt(int recNo, bool firstprint, double tender, double change,
                              bool autoPrint)
{
    Payment::Row row;
    if (!Payment::read(recNo, &row))
        return {};
    return buildReceipt(row, firstprint, tender, change, autoPrint);
}

QString Utility::buildReceipt(const Payment::Row& row, bool firstprint, double tender,
                              double change, bool autoPrint)
{
    const int recNo = row.number;
    const QDateTime when = row.when;
    const int acc = row.account;
    const double* amounts = row.amounts;
    const double paid = row.paid();
    const double cash = amounts[0];
    const QString& payRef = row.payRef;

    // A cash sale's receipt shows no balance: the cash account's history is
    // not summed for it.
    const bool cashAccount = acc == 1 || acc == getCashAccountNumber();
    QStringList client;
    if (!readClientDetails(acc, false, &client))
        return {};
    // What the account owes after this receipt, as every till counts it: a
    // row the till has just recorded holds it already, and a reprint prints
    // what the row holds.
    double outstanding = cashAccount ? 0 : row.balance;
    if (firstprint && !cashAccount && !row.counted) {
        bool read = true;
        const double balance =
            Payment::balance(acc, *this, &read, {.receipt = recNo, .invoice = 0});
        if (!read)
            return {};
        outstanding = balance - paid;
    }
    const QString name = client[0];
    const QString vatNo = client[6];

    auto esc = [this](const QString& s) { return escapeXML(s, false); };
    auto money = [this](double v) { return centsStr(Money::cents(v)); };
    const QDateTime printed = Env::current()->now();

    DocMarkup doc;
    doc.begin("head");
    // A refund pays the account's money out. Negative cash alone is no refund:
    // a card tender above the amount due keeps its change out of the cash
    // (cash back), and the receipt still took money in.
    const bool refund = Utility::roundCents(paid) < 0;
    doc.attr("type", refund ? QStringLiteral("refund") : QStringLiteral("receipt"));
    doc.attr("printer", QStringLiteral("Receipt"));
    if (settings->readEntry(QStringLiteral("/ReceiptPrinter/Mode")) == QLatin1String("logo"))
        doc.attr("logo", QStringLiteral("&lt;img src=PrintLogo&gt;"));
    doc.attr("number", recNo);
    doc.dates(when, true);
    doc.attr("acc", QString::number(acc));
    // The label is escaped on its own, which trims its blank.
    doc.attr("client", esc(name) + (vatNo.isEmpty() ? QString()
                                                    : QStringLiteral("\\n") + esc(tr("VAT No. ")) +
                                                          esc(vatNo)));
    doc.attr("postal", esc(client[1]));
    doc.attr("shipping", esc(client[2]));
    doc.attr("phone", esc(client[3]));
    doc.attr("cell", esc(client[4]));
    doc.attr("email", esc(firstprint ? client[5] : row.email));
    writeStoreLines(doc);
    doc.attr("printtime", DocMarkup::time(printed.time()));
    doc.attr("printdate", DocMarkup::shortDate(printed.date()));
    if (firstprint && autoPrint &&
        settings->readEntry(QStringLiteral("/ReceiptPrinter/Preview")) != QLatin1String("ON"))
        doc.attr("auto", QStringLiteral("print"));
    doc.end();

    auto item = [&doc](const QString& description, const QString& payment) {
        doc.begin("item");
        doc.attr("description", description);
        doc.attr("payment", payment);
        doc.end();
    };
    if (refund)
        item(tr("Refund"), money(paid));
    const QString kinds[] = {tr("Payment - Thank you"), tr("C/Card Payment - Thank you"),
                             tr("Cheque Payment - Thank you"), tr("Coupon Payment - Thank you"),
                             settings->readBoolEntry(QStringLiteral("/Global/Zeruza/Enabled"))
                                 ? tr("On Account - Thank you")
                                 : tr("EFT Payment - Thank you"),
                             // Escaped, so that the templates print it bold.
                             esc(tr("<b>Bad Debt Write Off</b>"))};
    for (int i = 0; i < 6; ++i) {
        if (amounts[i] > 0)
            item(kinds[i], money(amounts[i]));
    }
    if (!refund && cash < 0)
        item(tr("Cash back"), money(cash));
    if (!payRef.isEmpty())
        item(tr("Ref: %1").arg(esc(payRef)), QString());

    doc.begin("tail");
    doc.attr("tender", money(firstprint ? tender : row.tendered));
    doc.attr("change", money(firstprint ? change : row.change));
    doc.attr("outstanding", money(outstanding));
    doc.attr("firstprint", firstprint ? QStringLiteral("true") : QStringLiteral("false"));
    doc.attr("recfoot", esc(ReceiptFooter));
    doc.attr("cashier", esc(loginName));
    doc.dates(when, true);
    doc.end();

    if (firstprint)
        poleDisplay(tr("Tendered %1").arg(money(tender)), tr("Change due %2").arg(money(change)));
    return doc.finish();
}
