#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class DocMarkup;
class Utility;

// The documents of one client account other than the statement: the head
// they all share (the statement's too), the journal and audit trails and
// the renewal notice. Each is built by a fixed number of statements.
class AccountDocs
{
public:
    // now: the moment the document (or the run) started.
    AccountDocs(Utility& u, int acc, const QDateTime& now);

    // The client's row for the head (Name, PostalAddr, ShippingAddr, Phone,
    // Cell, Email, VatNo); false after a database error (shown).
    bool readClient();
    void setClient(const QStringList& details) { client = details; }

    // Opens the head of a document of that type; the caller adds what else
    // it carries and closes it.
    void head(DocMarkup& doc, const QString& type, const QString& autoValue);

    // Every posting of the account, live and archived, by date and number;
    // nothing after a failed statement (shown).
    std::optional<QString> journal();
    // Every line of the account's invoices, live and archived, by date;
    // lines: how many. Nothing after a failed statement (shown).
    std::optional<QString> audit(int* lines);
    // A head-only notice of the item renewed on a date.
    QString renewal(const QString& description, const QDate& due);

    // A stored date or date-time as the documents write it, the same on
    // every engine: "yyyy-MM-ddThh:mm:ss".
    static QString isoDate(const QVariant& stored);
    static QString isoDate(const QDateTime& when);

private:
    QString esc(const QString& s) const;

    Utility& u;
    int acc;
    QDateTime now;
    QStringList client;
};
