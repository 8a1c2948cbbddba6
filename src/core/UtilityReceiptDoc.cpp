#include "Utility.h"

#include "Config.h"
#include "Db.h"
#include "DocMarkup.h"
#include "Env.h"

#include <QApplication>
#include <QSqlQuery>

QString Utility::buildReceipt(int recNo, bool firstprint, double tender, double change,
                              bool autoPrint)
{
    QSqlQuery rec =
        Db::exec(QStringLiteral("SELECT MyDate,AccountNumber,CashAmount,CardAmount,"
                                "ChequeAmount,CouponAmount,EFTAmount,"
                                "BadDebtAmount,PayRef,"
                                "Tendered,ChangeDue,Balance,Email"
                                " FROM Receipt WHERE MyNumber=?"),
                 {recNo});
    if (showDBError(rec))
        return {};
    if (!rec.next()) {
        qDebug("can't locate receipt # %d", recNo);
        // Like every abandoned build, the caller's wait cursor goes.
        QApplication::restoreOverrideCursor();
        return {};
    }
    const QDateTime when = Db::toDateTime(rec.value(0));
    const int acc = rec.value(1).toInt();
    const double cash = rec.value(2).toDouble();
    const double card = rec.value(3).toDouble();
    const double cheque = rec.value(4).toDouble();
    const double coupon = rec.value(5).toDouble();
    const double eft = rec.value(6).toDouble();
    const double badDebt = rec.value(7).toDouble();
    const QString payRef = rec.value(8).toString();
    const double storedTendered = rec.value(9).toDouble();
    const double storedChange = rec.value(10).toDouble();
    const double storedBalance = rec.value(11).toDouble();
    const QString storedEmail = rec.value(12).toString();
    rec.finish();
    const double paid = cash + card + cheque + coupon + eft + badDebt;

    QSqlQuery client =
        Db::exec(QStringLiteral("SELECT Name, PostalAddr, ShippingAddr, Phone, Cell,Email,VatNo "
                                "FROM Clients where AccountNumber=?"),
                 {acc});
    if (showDBError(client))
        return {};
    const bool found = client.next();
    auto clientText = [&](int i) { return found ? client.value(i).toString() : QString(); };
    const QString name = clientText(0);
    const QString postal = clientText(1);
    const QString shipping = clientText(2);
    const QString phone = clientText(3);
    const QString cell = clientText(4);
    const QString clientEmail = clientText(5);
    const QString vatNo = clientText(6);
    client.finish();

    double outstanding = firstprint ? getBalBF(acc, true) - paid : storedBalance;
    if (acc == 1 || acc == getCashAccountNumber())
        outstanding = 0;

    auto esc = [this](const QString& s) { return escapeXML(s, false); };
    auto money = [this](double v) { return numStr(v, 2, true); };
    const QDateTime printed = Env::current()->now();

    DocMarkup doc;
    doc.begin("head");
    doc.attr("type", cash < 0 ? QStringLiteral("refund") : QStringLiteral("receipt"));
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
    doc.attr("postal", esc(postal));
    doc.attr("shipping", esc(shipping));
    doc.attr("phone", esc(phone));
    doc.attr("cell", esc(cell));
    doc.attr("email", esc(firstprint ? clientEmail : storedEmail));
    const QString* lines[] = {&ALINE1, &ALINE2, &ALINE3, &ALINE4, &ALINE5, &ALINE6, &ALINE7};
    static const char* const lineNames[] = {"aline1", "aline2", "aline3", "aline4",
                                            "aline5", "aline6", "aline7"};
    for (int i = 0; i < 7; ++i)
        doc.attr(lineNames[i], esc(*lines[i]));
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
    if (paid < 0)
        item(tr("Refund"), money(paid));
    if (cash > 0)
        item(tr("Payment - Thank you"), money(cash));
    if (card > 0)
        item(tr("C/Card Payment - Thank you"), money(card));
    if (cheque > 0)
        item(tr("Cheque Payment - Thank you"), money(cheque));
    if (coupon > 0)
        item(tr("Coupon Payment - Thank you"), money(coupon));
    if (eft > 0)
        item(settings->readBoolEntry(QStringLiteral("/Global/Zeruza/Enabled"))
                 ? tr("On Account - Thank you")
                 : tr("EFT Payment - Thank you"),
             money(eft));
    // Escaped, so that the templates print it bold.
    if (badDebt > 0)
        item(esc(tr("<b>Bad Debt Write Off</b>")), money(badDebt));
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
