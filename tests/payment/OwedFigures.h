#pragma once

#include "Db.h"
#include "DocOutput.h"
#include "Env.h"
#include "Globals.h"
#include "OutstandingInvoicesReport.h"
#include "Payment.h"
#include "Sales.h"
#include "Utility.h"

#include <QDomDocument>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStringList>

// The documents handed to the engine, kept; every one counts as issued.
class KeptDocuments : public DocOutput
{
public:
    static inline QStringList documents;

    void parseXml(const QString& xml) override { documents << xml; }
    int exec(bool) override { return 1; }
    QString getEmail() const override { return {}; }
    void openDrawer() override {}
    void setPreview(int, int, int) override {}
};

// Every figure of what an account owes, as each page shows it, in cents:
// the receipt page (its amount due with every document selected, or the
// credit in its cash field), Payment::balance, the journal, the statement's
// total and its own lines added up; then whether any document stays open,
// whether Outstanding Invoices and the statement run take the account.
// heldTo() is the same list for one amount; printed() what a receipt's
// first print and its reprint say stays outstanding.
namespace OwedFigures {

inline qint64 cents(const QString& text)
{
    return Money::cents(utils->strNum(text, false));
}

inline QDomElement lastDocument(const char* type)
{
    for (qsizetype i = KeptDocuments::documents.size() - 1; i >= 0; --i) {
        QDomDocument doc;
        if (!doc.setContent(KeptDocuments::documents.at(i)))
            continue;
        const QDomElement root = doc.documentElement();
        if (root.firstChildElement(QStringLiteral("head")).attribute(QStringLiteral("type")) ==
            QLatin1String(type))
            return root;
    }
    return {};
}

inline QString outstandingOf(const QDomElement& receipt)
{
    return QString::number(cents(receipt.firstChildElement(QStringLiteral("tail"))
                                     .attribute(QStringLiteral("outstanding"))));
}

// The figures, the page rebuilt for the account.
inline QStringList of(Sales& till, int acc)
{
    QStringList out;
    // The page as the till rebuilds it for the account (a payment that
    // settled all may have ended the customer): everything listed selected.
    utils->setDetails(acc);
    till.refreshReceipt(acc);
    const QLineEdit* cash = till.CashAmountEdit;
    const bool credit = !cash->isEnabled() && !cash->text().isEmpty();
    out << QStringLiteral("page %1").arg(cents(credit ? cash->text() : till.CurBalEdit->text()));
    out << QStringLiteral("balance %1").arg(Money::cents(Payment::balance(acc)));
    out << QStringLiteral("journal %1").arg(Money::cents(utils->getBalBF(acc, true)));

    KeptDocuments::documents.clear();
    utils->processStatement(0);
    const QDomElement statement = lastDocument("statement");
    out << QStringLiteral("statement %1")
               .arg(cents(statement.firstChildElement(QStringLiteral("tail"))
                              .attribute(QStringLiteral("total"))));
    qint64 lines = 0;
    for (QDomElement e = statement.firstChildElement(QStringLiteral("item")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("item"))) {
        const QString what = e.attribute(QStringLiteral("description"));
        if (what == QLatin1String("Balance B/F"))
            lines += cents(e.attribute(QStringLiteral("total")));
        else if (what.startsWith(QLatin1String("Receipt")) ||
                 what.startsWith(QLatin1String("INTREST")) ||
                 what.startsWith(QLatin1String("Total for")))
            lines += cents(e.attribute(QStringLiteral("amount")));
    }
    out << QStringLiteral("statement lines %1").arg(lines);

    const int open = Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE "
                                               "AccountNumber=? AND Description IN "
                                               "('I','IA','RF') AND CrossRef=0"),
                                {acc})
                         .toInt();
    out << QStringLiteral("open %1").arg(open > 0 ? "yes" : "no");
    QList<OutstandingInvoicesReport::Row> rows;
    OutstandingInvoicesReport::read(&rows);
    const bool reported =
        std::any_of(rows.cbegin(), rows.cend(), [acc](const auto& r) { return r.account == acc; });
    out << QStringLiteral("outstanding invoices %1").arg(reported ? "yes" : "no");
    QList<int> run;
    utils->statementAccounts(&run);
    out << QStringLiteral("statement run %1").arg(run.contains(acc) ? "yes" : "no");
    return out;
}

inline QStringList heldTo(qint64 owed)
{
    return {QStringLiteral("page %1").arg(owed), QStringLiteral("balance %1").arg(owed),
            QStringLiteral("journal %1").arg(owed), QStringLiteral("statement %1").arg(owed),
            QStringLiteral("statement lines %1").arg(owed),
            QStringLiteral("open %1").arg(owed > 0 ? "yes" : "no"),
            // Both take only accounts that owe more than 1.00.
            QStringLiteral("outstanding invoices %1").arg(owed > 100 ? "yes" : "no"),
            QStringLiteral("statement run %1").arg(owed > 100 ? "yes" : "no")};
}

// What the receipt's first print (the last receipt kept) and its reprint
// say stays outstanding.
inline QStringList printed(int receipt)
{
    QStringList out;
    out << QStringLiteral("first print %1").arg(outstandingOf(lastDocument("receipt")));
    KeptDocuments::documents.clear();
    utils->processReceipt(receipt, false, 0, 0, false);
    out << QStringLiteral("reprint %1").arg(outstandingOf(lastDocument("receipt")));
    return out;
}

} // namespace OwedFigures
