/*
 * Works the account commands of the till as a cashier would: a test grants rights in Personel,
 * selects a client, fills in the page, queues answers for the message boxes and calls the command.
 * The outcome is read back from the client and document tables and from the Actions log. The
 * current account is held by `utils`, and tests change it through a search on the page or directly
 * with setDetails(). Rights are granted after init() has logged Jo in and built the till, and
 * still have to count.
 */
#include "../clients/ClientTill.h"

#include <QCheckBox>
#include <QTextEdit>

#include <memory>

namespace {

// The till with the account commands at hand.
struct AccountTill : ClientTill
{
    using Sales::mergeClient;
    using Sales::newAccount;
    using Sales::purgeClient;
    using Sales::updateAccount;
};

} // namespace

// New, updated, purged and merged accounts from the client page and the
// "&Clients" menu, with Jo (cash account 5) logged in; and every account
// command refused to a user without its right.
class AccountMaintTest : public ShopFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newAccount_data();
    void newAccount();
    void updateLoggedBeforeCheck();
    void purge();
    void merge();
    void mergeRefusesCash();
    void refusedWithoutRight_data();
    void refusedWithoutRight();

private:
    // Takes column names of Personel separated by single spaces. Rights are only added, so a test
    // starts from none and grants what it needs.
    void grant(const char* rights);
    // Selects an account as the cashier would: its number in the client box.
    void select(int acc);
    // Gives the log entries of one action as "Info|Who|Status", or an empty list if nothing was
    // logged.
    QStringList logged(const char* action);
    static int count(const QString& statement) { return value(statement).toInt(); }

    // Held by the class so that cleanup() can destroy it even when a failed check has left the
    // test early.
    std::unique_ptr<AccountTill> till;
};

void AccountMaintTest::init()
{
    CORVANE_CREATE_DB(db);
    // With the cash account 1 these make the four clients that newAccount() counts.
    openShop({{5, "JO'S CASH"}, {12, "OLD NAME"}, {30, "NEW HOME"}});
    login();
    till = std::make_unique<AccountTill>();
    till->show();
}

void AccountMaintTest::cleanup()
{
    // The window has to go while the shop it works on is still open.
    till.reset();
    closeShop();
}

void AccountMaintTest::grant(const char* rights)
{
    // A column name cannot be bound as a parameter, so it is written into the statement as text.
    for (const QString& right : QString::fromLatin1(rights).split(QLatin1Char(' ')))
        sql(QStringLiteral("UPDATE Personel SET %1='Y' WHERE Name='Jo'").arg(right));
}

void AccountMaintTest::select(int acc)
{
    till->AccEdit->setText(QString::number(acc));
    // The text alone does not change the current account; the search does. merge() relies on that
    // difference.
    till->stickyClientSearch(true);
    // On a mismatch QCOMPARE returns from this helper only: the test is marked as failed, but the
    // caller runs on.
    QCOMPARE(utils->getAccountNumber(), acc);
}

QStringList AccountMaintTest::logged(const char* action)
{
    return rows(QStringLiteral("SELECT Info, Who, Status FROM Actions WHERE Action=?"),
                {QString::fromLatin1(action)});
}

void AccountMaintTest::newAccount_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("postal");
    QTest::addColumn<bool>("badDebt");
    QTest::addColumn<QString>("stored"); // BadDebt|Discount; empty: no row

    QTest::newRow("with the discount right") << "ModifyClient Discount"
                                             << "po box 1\nwoodstock" << false << " |C";
    QTest::newRow("bad debt") << "ModifyClient Discount"
                              << "po box 1" << true << "Y|C";
    // Band C is chosen on the page in this row too, but without the Discount right N is stored.
    QTest::newRow("without the discount right") << "ModifyClient"
                                                << "po box 1" << false << " |N";
    QTest::newRow("no postal address") << "ModifyClient Discount"
                                       << "" << false << QString();
}

// Typed in lower case, stored upper-cased; the band needs its right.
void AccountMaintTest::newAccount()
{
    QFETCH(QString, rights);
    QFETCH(QString, postal);
    QFETCH(bool, badDebt);
    QFETCH(QString, stored);

    grant(qPrintable(rights));
    // The apostrophe would end a quoted SQL string if the name were pasted into the statement
    // unescaped.
    till->SetNameEdit->setText(QStringLiteral("o'brien & sons"));
    till->SetPostalText->setPlainText(postal);
    till->SetEmailEdit->setText(QStringLiteral("Accounts@OBrien.example"));
    till->CheckBox2->setChecked(badDebt);
    till->setDiscountComboBox->setCurrentIndex(3); // "C"
    till->comboBox9->setCurrentIndex(1);           // Blocked
    // One box opens on either path, the confirmation or the warning, and each needs its answer.
    if (!stored.isEmpty())
        prompt->answerMessage(0); // Yes
    else
        prompt->answerMessage(0); // the warning
    till->newAccount();

    if (stored.isEmpty()) {
        QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane - New Account"));
        QCOMPARE(prompt->lastText(), QStringLiteral("You need to fill in at least the following "
                                                    "fields..\nName, and Postal Address"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Clients")), 4);
        QCOMPARE(logged("NEW CLIENT"), QStringList());
        return;
    }
    // The question shows the name as typed; the upper case comes with storing it.
    QCOMPARE(prompt->lastText(),
             QStringLiteral("Confirm that you wish to add a new account for o'brien & sons"));
    const QString created = Db::dateText(env->clock.date());
    QCOMPARE(rows(QStringLiteral("SELECT Name, Email, BadDebt, Discount, Status, PriceTier, "
                                 "Created FROM Clients WHERE Name LIKE '%SONS'")),
             QStringList{QStringLiteral("O'BRIEN & SONS|ACCOUNTS@OBRIEN.EXAMPLE|") + stored +
                         QStringLiteral("|B|0|") + created});
    // Both sides go through the same conversion, so an address with a line break is compared in
    // one form.
    QCOMPARE(Db::storedText(value(QStringLiteral("SELECT PostalAddr FROM Clients WHERE Name "
                                                 "LIKE '%SONS'"))
                                .toString(),
                            false),
             Db::storedText(postal.toUpper(), false));
    QCOMPARE(logged("NEW CLIENT"), QStringList{"O'BRIEN & SONS|JO|0"});
    // Afterwards the page shows the band that was stored, not the one picked: entry 0 for N, entry
    // 3 for C.
    QCOMPARE(till->setDiscountComboBox->currentIndex(), stored.endsWith(QLatin1Char('N')) ? 0 : 3);
}

// The update is logged before its fields are checked; the cash account is
// never changed; a change is stored and shown again.
void AccountMaintTest::updateLoggedBeforeCheck()
{
    grant("ModifyClient");
    select(12);
    // An empty name fails the check, yet the log gets its entry, with nothing after the dash.
    till->SetNameEdit->clear();
    prompt->answerMessage(0);
    till->updateAccount();
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane - Update Account"));
    QCOMPARE(logged("UPDATE CLIENT"), QStringList{"ACC: 12 - |JO|0"});
    QCOMPARE(value(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=12")).toString(),
             QStringLiteral("OLD NAME"));

    till->SetNameEdit->setText(QStringLiteral("new name"));
    till->SetPostalText->setPlainText(QStringLiteral("box 9"));
    till->updateAccount();
    QCOMPARE(rows(QStringLiteral("SELECT Name, PostalAddr FROM Clients WHERE AccountNumber=12")),
             QStringList{"NEW NAME|BOX 9"});
    QCOMPARE(till->SetNameEdit->text(), QStringLiteral("NEW NAME"));

    // Jo's cash account moves from 5 to 1, so the account refused below is Jo's own cash account
    // as well.
    sql(QStringLiteral("UPDATE Personel SET CashAcc=1 WHERE Name='Jo'"));
    utils->setDetails(1);
    prompt->answerMessage(0);
    till->updateAccount();
    QCOMPARE(prompt->lastText(), QStringLiteral("You may not modify the CASH account !"));
    QCOMPARE(value(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=1")).toString(),
             QStringLiteral("CASH"));
}

// A receipt not yet cashed up keeps the account; once posted, the account
// goes with its receipts and postings, its invoices stay.
void AccountMaintTest::purge()
{
    grant("PurgeClient");
    const QString day = Db::dateTimeText(env->clock);
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status) "
                       "VALUES (70, ?, 12, 'C')"),
        {day});
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount) "
                       "VALUES (80, ?, 12, 10)"),
        {day});
    // The receipt's posting has status O, not cashed up, and it alone holds the purge back; the
    // invoice's is already P.
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                       "MyNumber, Status) VALUES (12, 'I', ?, 10, 70, 'P'), "
                       "(12, 'R', ?, -10, 80, 'O')"),
        {day, day});
    sql(QStringLiteral("INSERT INTO JournalArchive (AccountNumber, Description, MyDate, Amount, "
                       "MyNumber) VALUES (12, 'I', ?, 5, 60)"),
        {day});
    select(12);

    prompt->answerMessage(0);
    till->purgeClient();
    QCOMPARE(prompt->lastText(), QStringLiteral("This client has postings that are not cashed "
                                                "up.\nCash up first, then purge."));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Clients WHERE AccountNumber=12")), 1);
    // A refused purge leaves no log entry, unlike a refused update.
    QCOMPARE(logged("PURGE CLIENT"), QStringList());

    // Setting the status stands in for a cash-up, after which the same purge goes through.
    sql(QStringLiteral("UPDATE Journal SET Status='P'"));
    prompt->answerMessage(0); // Yes, purge
    prompt->answerMessage(1); // No statement first
    till->purgeClient();
    for (const char* table : {"Receipt", "Journal", "JournalArchive", "Clients"})
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AccountNumber=12")
                           .arg(QLatin1String(table))),
                 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE AccountNumber=12")), 1);
    QCOMPARE(logged("PURGE CLIENT"), QStringList{"ACC: 12|JO|0"});
    // -1 means that no account is current; the purged one must not stay selected.
    QCOMPARE(utils->getAccountNumber(), -1);
}

// 12 into 30, both taken from the current account: a number typed into the
// account field by hand does not count.
void AccountMaintTest::merge()
{
    grant("MergeClient");
    const QString day = Db::dateTimeText(env->clock);
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status) "
                       "VALUES (71, ?, 12, 'C')"),
        {day});
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber) VALUES (81, ?, 12)"),
        {day});
    for (const char* table : {"Journal", "JournalArchive"})
        sql(QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyDate, Amount, MyNumber) "
                           "VALUES (12, 'I', ?, 5, 71)")
                .arg(QLatin1String(table)),
            {day});

    select(12);
    prompt->answerMessage(0); // Ok
    // A merge takes two calls: the first remembers the current account as the one to give up, the
    // second takes the account then current as its target.
    till->mergeClient();
    QCOMPARE(prompt->lastText(), QStringLiteral("Now select the new client\nthen select Merge "
                                                "Clients again"));
    select(30);
    // No search follows, so 30 stays current and 5 must not become the target.
    till->AccEdit->setText(QStringLiteral("5"));
    prompt->answerMessage(0); // Yes
    till->mergeClient();
    QCOMPARE(prompt->lastText(),
             QStringLiteral("Confirm that you will merge Account number 12\nto this new client ?"));

    // Each table held one row under 12, so none left there and one under 30 means moved, neither
    // copied nor lost.
    for (const char* table : {"Invoice", "Journal", "Receipt", "JournalArchive"}) {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AccountNumber=12")
                           .arg(QLatin1String(table))),
                 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AccountNumber=30")
                           .arg(QLatin1String(table))),
                 1);
    }
    // The one left is 5; client 12 goes once its rows have moved.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Clients WHERE AccountNumber IN (5, 12)")),
             1);
    QCOMPARE(logged("MERGE CLIENTS"), QStringList{"ACC: 12 TO 30|JO|0"});
}

// The cash account is neither merged away nor merged into.
void AccountMaintTest::mergeRefusesCash()
{
    grant("MergeClient");
    sql(QStringLiteral("UPDATE Personel SET CashAcc=1 WHERE Name='Jo'"));
    // First the cash account as the one to give up, which the first call already refuses.
    utils->setDetails(1);
    prompt->answerMessage(0);
    till->mergeClient();
    QCOMPARE(prompt->lastText(), QStringLiteral("You may not merge the CASH account !"));

    select(12);
    prompt->answerMessage(0); // Ok
    till->mergeClient();
    // Now it is the target, with 12 remembered from the call before.
    utils->setDetails(1);
    prompt->answerMessage(1); // Cancel
    prompt->answerMessage(0); // Operation cancelled
    till->mergeClient();
    // Cancelling brings up a closing message, so the text wanted is the last but one.
    QCOMPARE(prompt->shown().at(prompt->shown().size() - 2).text,
             QStringLiteral("You have not selected a valid new client. Try again."));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Clients WHERE AccountNumber IN (1, 12)")),
             2);
    QCOMPARE(logged("MERGE CLIENTS"), QStringList());

    // Idle again: the next Merge starts over.
    select(30);
    prompt->answerMessage(0);
    // If 12 were still remembered, this call would ask to confirm merging it into 30.
    till->mergeClient();
    QVERIFY(prompt->lastText().startsWith(QStringLiteral("Now select the new client")));
}

void AccountMaintTest::refusedWithoutRight_data()
{
    QTest::addColumn<QString>("slot");
    for (const char* slot : {"viewStatement", "mailStatements", "journalTrail", "auditTrail",
                             "newAccount", "updateAccount", "purgeClient", "mergeClient"})
        QTest::newRow(slot) << QString::fromLatin1(slot);
}

// Jo holds none of the rights: whatever the menus show, each command says
// so and does nothing.
void AccountMaintTest::refusedWithoutRight()
{
    QFETCH(QString, slot);
    select(12);
    // With name and address filled in, a new or updated account could be stored, so only the
    // missing right stops it.
    till->SetNameEdit->setText(QStringLiteral("CHANGED"));
    till->SetPostalText->setPlainText(QStringLiteral("BOX"));
    const QStringList before = rows(QStringLiteral("SELECT * FROM Clients ORDER BY AccountNumber"));
    const int logRows = count(QStringLiteral("SELECT COUNT(*) FROM Actions"));
    prompt->answerMessage(0);
    // The call by name ignores C++ access, so slots that AccountTill does not expose can be
    // reached too. It returns false for a name that does not exist, which fails the row.
    QVERIFY(QMetaObject::invokeMethod(till.get(), qPrintable(slot)));
    QCOMPARE(prompt->lastText(), QStringLiteral("Operation cancelled"));
    // One box in all: the refusal comes before any other question.
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(rows(QStringLiteral("SELECT * FROM Clients ORDER BY AccountNumber")), before);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions")), logRows);
}

QTEST_MAIN(AccountMaintTest)
#include "tst_accountmaint.moc"
