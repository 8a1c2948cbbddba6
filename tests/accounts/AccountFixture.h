/*
 * Sets up a shop for the account tests, writes their rows straight into the tables and catches the
 * documents that come out. A test calls openAccounts(), then store() for the settings and the
 * login, adds its rows and ends with closeAccounts(). Documents reach RecordingEngine as XML text,
 * and Markup splits such a text into head, items and tail for checking. The recorded lists are
 * static and therefore shared by all engines of a run.
 */
#pragma once

#include "Db.h"
#include "DocOutput.h"
#include "Globals.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QDomDocument>
#include <QObject>
#include <QTest>

// The documents handed to the engine, kept; each preview ends with the next
// queued result (0, closed, when none is queued).
class RecordingEngine : public DocOutput
{
public:
    // Static because the factory makes a new engine for each request, and the test holds no
    // pointer to it.
    static inline QStringList documents;
    static inline QList<int> results;

    void parseXml(const QString& xml) override { documents << xml; }
    // With 2 and 1 queued, the first preview returns 2, the second 1 and later ones 0.
    int exec(bool) override { return results.isEmpty() ? 0 : results.takeFirst(); }
    QString getEmail() const override { return {}; }
    void openDrawer() override {}
    void setPreview(int, int, int) override {}
};

// A document as the engine reads it.
struct Markup
{
    // Text that does not parse gives only a warning: head and tail are then null elements and
    // items is empty, so checks on them fail without a crash.
    explicit Markup(const QString& xml)
    {
        QDomDocument doc;
        if (!doc.setContent(xml))
            qWarning("not a document: %s", qPrintable(xml));
        const QDomElement root = doc.documentElement();
        head = root.firstChildElement(QStringLiteral("head"));
        tail = root.firstChildElement(QStringLiteral("tail"));
        // Takes only direct children of the root, in document order.
        for (QDomElement e = root.firstChildElement(QStringLiteral("item")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("item")))
            items << e;
    }
    // One attribute of every item, in order.
    QStringList column(const char* attribute) const
    {
        // An item without the attribute adds an empty string, so positions in the result still
        // match those in items.
        QStringList out;
        for (const QDomElement& e : items)
            out << e.attribute(QLatin1String(attribute));
        return out;
    }

    QDomElement head;
    QList<QDomElement> items;
    QDomElement tail;
};

// A shop with a few client accounts, the administrator logged in and, unless
// a test wants the real preview, the recording engine.
class AccountFixture : public QObject, public TillFixture
{
protected:
    // After CORVANE_CREATE_DB(db).
    void openAccounts(bool recording = true)
    {
        openShop(true);
        // These lists outlive the fixture object, so what an earlier test left must go.
        RecordingEngine::documents.clear();
        RecordingEngine::results.clear();
        if (recording)
            DocOutput::setFactory([] { return new RecordingEngine; });
        // A fixed time keeps results that depend on the clock the same on whatever day the tests
        // run.
        env->clock = QDateTime(QDate(2026, 12, 15), QTime(11, 0));
    }
    // The store's settings, then the application object on them.
    void store(double interest, int limitDays, const char* taxMode = "I", int rounding = 0)
    {
        // There is no WHERE clause, so every row of SysInfo is set. The ampersand in the shop's
        // name must be escaped in a document, or Markup cannot parse it.
        sql(QStringLiteral("UPDATE SysInfo SET ArrearsInterest=?, MaxStatementDays=?, "
                           "TaxMode=?, Rounding=?, Tax1Name='VAT', Tax2Name='LEVY', "
                           "StatementFooter1='PAY WITHIN 30 DAYS', "
                           "HandOverFooter='HANDED OVER', ALINE1='Shop & Co'"),
            {interest, limitDays, QString::fromLatin1(taxMode), rounding});
        newUtility();
        setLogin(QStringLiteral("Admin"));
        // Needs the login set just before, since the names are derived from it.
        utils->setWorkTableNames(utils->getLogin());
    }
    void closeAccounts()
    {
        closeShop();
        // An empty factory replaces the recording one, so it does not carry over into later tests.
        DocOutput::setFactory({});
    }

    static void client(int acc, const char* name, const char* email = "", const char* vat = "")
    {
        sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name, PostalAddr, Email, VatNo, "
                           "Phone, Status) VALUES (?, ?, 'PO BOX 7', ?, ?, '021 555', 'E')"),
            {acc, QString::fromLatin1(name), QString::fromLatin1(email), QString::fromLatin1(vat)});
    }
    static void post(int acc, const char* code, const QDateTime& when, double amount, int number,
                     const char* table = "Journal", int crossRef = 0, const char* status = "O")
    {
        // A placeholder can bind a value but not a table name, so the name is put into the
        // statement as text.
        sql(QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyDate, Amount, "
                           "MyNumber, Status, CrossRef) VALUES (?, ?, ?, ?, ?, ?, ?)")
                .arg(QLatin1String(table)),
            {acc, QString::fromLatin1(code), Db::dateTimeText(when), amount, number,
             QString::fromLatin1(status), crossRef});
    }
    // Posts to Journal at 10:00 with the default status and no cross reference. On the fixture's
    // own day that is one hour before its clock.
    static void post(int acc, const char* code, const QDate& day, double amount, int number)
    {
        post(acc, code, QDateTime(day, QTime(10, 0)), amount, number);
    }
    static void invoice(int number, int acc, const QDateTime& when, double tax1 = 0.15,
                        double tax2 = 0)
    {
        sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, "
                           "Tax2) VALUES (?, ?, ?, 'C', ?, ?)"),
            {number, Db::dateTimeText(when), acc, tax1, tax2});
    }
    // An aggregate, so a test can give just description, quantity and price in braces and leave
    // the rest at the defaults.
    struct Line
    {
        const char* description;
        double quantity;
        double price;
        const char* category = "Inventory";
        const char* tax1 = "Y";
    };
    // The first number is the line's own, the second that of its invoice. Tax2 is fixed at 'N';
    // only Tax1 varies with the line.
    static void line(int number, int inv, const QDateTime& when, const Line& l,
                     const char* table = "InvoiceItem")
    {
        sql(QStringLiteral("INSERT INTO %1 (MyNumber, InvoiceNumber, MyDate, Quantity, Category, "
                           "Price, Description, Tax1, Tax2, UnitOfMeasure) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N', 'EA')")
                .arg(QLatin1String(table)),
            {number, inv, Db::dateTimeText(when), l.quantity, QString::fromLatin1(l.category),
             l.price, QString::fromLatin1(l.description), QString::fromLatin1(l.tax1)});
    }
    static int count(const QString& statement, const QVariantList& values = {})
    {
        // A NULL or non-numeric value converts to 0.
        return value(statement, values).toInt();
    }
};
