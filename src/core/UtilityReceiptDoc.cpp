#include "Utility.h"

#include "Busy.h"
#include "Config.h"
#include "Db.h"
#include "DocMarkup.h"
#include "Env.h"

#include <QSqlQuery>

QString Utility::buildReceipt(int recNo, bool firstprint, double tender, double change,
                              bool autoPrint)
{
    QSqlQuery rec = Db::exec(QStringLiteral("SELECT MyDate,AccountNumber,CashAmount,CardAmount,"
                                            "ChequeAmount,CouponAmount,EFTAmount,"
                                            "BadDebtAmount,PayRef,"
                                            "Tendered,ChangeDue,Balance,Email"
                                            " FROM Receipt WHERE MyNumber=?"),
                             {recNo});
    if (showDBError(rec))
        return {};
    if (!rec.next()) {
        qDebug("can't locate receipt # %d", recNo);
        // Like every abandoned build, the caller's wait goes.
        Busy::interrupt();
        return {};
    }
    const QDateTime when = Db::toDateTime(rec.value(0));
    const int acc = rec.value(1).toInt();
    // Cash, card, cheque, coupon, EFT and bad debt.
    double amounts[6];
    double paid = 0;
    for (int i = 0; i < 6; ++i)
        paid += amounts[i] = rec.value(2 + i).toDouble();
    const double cash = amounts[0];
    const QString payRef = rec.value(8).toString();
    const double storedTendered = rec.value(9).toDouble();
    const double storedChange = rec.value(10).toDouble();
    const double storedBalance = rec.value(11).toDouble();
    const QString storedEmail = rec.value(12).toString();
    rec.finish();

    QStringList client;
    if (!readClientDetails(acc, false, &client))
        return {};
    const QString name = client[0];
    const QString vatNo = client[6];

    double outstanding = firstprint ? getBalBF(acc, true) - paid : storedBalance;
    if (acc == 1 || acc == getCashAccountNumber())
        outstanding = 0;

    auto esc = [this](const QString& s) { return escapeXML(s, false); };
    auto money = [this](double v) { return numStr(v, 2, true); };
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
    doc.attr("email", esc(firstprint ? client[5] : storedEmail));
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
    doc.attr("tender", money(firstprint ? tender : storedTendered));
    doc.attr("change", money(firstprint ? change : storedChange));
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
