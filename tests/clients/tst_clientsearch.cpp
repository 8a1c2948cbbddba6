/*
 * Drives a shown till window as a cashier would and checks which client ends up selected. Each
 * test writes its clients and journal rows first, then opens the till, gives a field the focus and
 * calls find(), types keys or emits the combo box's signals. The outcome is read from the widgets,
 * from the till's own account number and from the one kept in utils, where -1 stands for no
 * client. The till member is shared by the tests and focusOn(), so it must be assigned before a
 * field is focused.
 */
#include "ClientTill.h"

#include "Env.h"
#include "HkListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QTextEdit>

#include <memory>

// Finding and selecting clients from the client box and the client page,
// with Jo (cash account 5) logged in.
class ClientSearchTest : public ShopFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function and, where there is a
    // _data() function, each of its rows. No row therefore sees the clients or the till of the row
    // before.
    void init();
    void cleanup();

    void byField_data();
    void byField();
    void listOfThree();
    void owing_data();
    void owing();
    void pagesOnSelection_data();
    void pagesOnSelection();
    void statusOnEverySelection();
    void stickyCashOnClear_data();
    void stickyCashOnClear();
    void nameEditCancels();
    void accountEditedByHand();

private:
    std::unique_ptr<ClientTill> openTill();
    // Gives a field the focus, bringing its page to the front.
    void focusOn(QWidget* field);
    // Owned here rather than by the test function, so that cleanup() destroys the window even when
    // a failed check returns from the test early.
    std::unique_ptr<ClientTill> till;
};

void ClientSearchTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop({{5, "JO'S CASH"}});
    login();
}

void ClientSearchTest::cleanup()
{
    // The window goes first, while the shop it works on is still open.
    till.reset();
    closeShop();
}

std::unique_ptr<ClientTill> ClientSearchTest::openTill()
{
    auto t = std::make_unique<ClientTill>();
    t->show();
    return t;
}

void ClientSearchTest::focusOn(QWidget* field)
{
    // A widget on a hidden page of TabWidget2 cannot take the keyboard focus, so the client page
    // is brought forward before setFocus(). Other fields leave the current page alone, which
    // owing() relies on when it checks the page index.
    if (till->tab_6->isAncestorOf(field))
        till->TabWidget2->setCurrentWidget(till->tab_6);
    field->setFocus();
    // The focus may rest on a child of the field instead of the field itself. A failure here marks
    // the test as failed but returns only from this helper.
    QVERIFY(till->focusWidget() == field || field->isAncestorOf(till->focusWidget()));
}

void ClientSearchTest::byField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("badDebtBox");
    QTest::addColumn<QStringList>("found"); // empty: the selection dropped
    // Tells the two empty outcomes apart: a search that ran and matched nothing warns, while a
    // focus on a field that is no search field stays silent.
    QTest::addColumn<bool>("warned");       // "Could not find any match for search"

    const QStringList both = {"BLACKSMITH ANN", "SMITH JOHN"};
    const QStringList all = {"BLACKSMITH ANN", "JONES", "SMITH JOHN"};
    const QStringList badDebts = {"BLACKSMITH ANN", "JONES"};
    // The fragment matches anywhere in the name and in either case: "sm" is inside BLACKSMITH and
    // starts SMITH. The result is sorted by name, so account 11 comes before account 10.
    QTest::newRow("name inside") << "NameComboBox"
                                 << "sm" << false << both << false;
    QTest::newRow("name none") << "NameComboBox"
                               << "zz" << false << QStringList() << true;
    QTest::newRow("tel prefix") << "TelEdit"
                                << "021" << false << both << false;
    // A typed % works as a wildcard: "%12%34" fits "021 555 1234" and also "031 12 34", where a
    // space stands between the two parts.
    QTest::newRow("tel wildcard") << "TelEdit"
                                  << "%12%34" << false << all << false;
    // "555" occurs in SMITH JOHN's "021 555 1234" but not at its start, and a phone search matches
    // from the start unless a wildcard is typed.
    QTest::newRow("tel not inside") << "TelEdit"
                                    << "555" << false << QStringList() << true;
    QTest::newRow("account") << "AccEdit"
                             << "12" << false << QStringList{"JONES"} << false;
    // The text must be a number as a whole. Reading just the leading digits would give 12 and
    // wrongly find JONES.
    QTest::newRow("account not a number") << "AccEdit"
                                          << "12abc" << false << QStringList() << true;
    QTest::newRow("account quoted") << "AccEdit"
                                    << "7' OR '1'='1" << false << QStringList() << true;
    // An empty account box counts as a miss and does not list all clients.
    QTest::newRow("account empty") << "AccEdit"
                                   << "" << false << QStringList() << true;
    QTest::newRow("fax") << "SetFaxEdit"
                         << "021 555 9" << false << QStringList{"SMITH JOHN"} << false;
    QTest::newRow("email") << "SetEmailEdit"
                           << "ann@" << false << QStringList{"BLACKSMITH ANN"} << false;
    // The typed text differs from the stored "LIKES TEA\nAND CAKE" in case and in its leading
    // blanks, and it spans the line break, yet it must still match.
    QTest::newRow("notes over lines")
        << "SetNotesText"
        << "  likes tea\nand " << false << QStringList{"SMITH JOHN"} << false;
    QTest::newRow("postal") << "SetPostalText"
                            << "po box 1\ntown" << false << QStringList{"SMITH JOHN"} << false;
    // The text is an index into the discount box, not a value to type. Index 2 finds the client
    // stored with discount "B"; those with "A" and "N" stay out.
    QTest::newRow("band") << "setDiscountComboBox"
                          << "2" << false << QStringList{"BLACKSMITH ANN"} << false;
    // With the focus on the bad-debt box the search runs even though the box is unchecked. The
    // next row is the reverse: the box is checked and the focus is on a field that has no search
    // of its own.
    QTest::newRow("bad-debt box focused") << "CheckBox2"
                                          << "" << false << badDebts << false;
    QTest::newRow("bad-debt box checked") << "comboBox9"
                                          << "" << true << badDebts << false;
    QTest::newRow("no search field") << "comboBox9"
                                     << "" << false << QStringList() << false;
}

// Ctrl+F searches by the field with the focus.
void ClientSearchTest::byField()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, badDebtBox);
    QFETCH(QStringList, found);
    QFETCH(bool, warned);
    addClients({{10, "SMITH JOHN", "021 555 1234", " ", "A", 0},
                {11, "BLACKSMITH ANN", "021 777 1234", "Y", "B", 1},
                {12, "JONES", "031 12 34", "Y", "N", 2}});
    // Fax and notes are set for account 10 alone, so a hit on either can come from no other
    // client. The two texts with line breaks pass through Db::storedText() to get the form the
    // table holds.
    sql(QStringLiteral("UPDATE Clients SET Email='JOHN@SMITH.EXAMPLE', Fax='021 555 9999', "
                       "Notes=?, PostalAddr=? WHERE AccountNumber=10"),
        {Db::storedText(QStringLiteral("LIKES TEA\nAND CAKE"), true),
         Db::storedText(QStringLiteral("PO BOX 1\nTOWN"), true)});
    sql(QStringLiteral("UPDATE Clients SET Email='ANN@EXAMPLE' WHERE AccountNumber=11"));
    till = openTill();

    auto* widget = till->findChild<QWidget*>(field);
    QVERIFY(widget);
    // The widget's type decides how the text goes in; the two combo boxes are told apart by name.
    // CheckBox2 and comboBox9 fall through and get no text, which is why their rows leave it
    // empty.
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setText(text);
    else if (auto* box = qobject_cast<QTextEdit*>(widget))
        box->setPlainText(text);
    else if (field == QLatin1String("NameComboBox"))
        till->NameComboBox->setEditText(text);
    else if (field == QLatin1String("setDiscountComboBox"))
        till->setDiscountComboBox->setCurrentIndex(text.toInt());
    till->CheckBox2->setChecked(badDebtBox);
    // The focus is set last, after the fields are filled, because find() picks the search by the
    // focused field.
    focusOn(widget);
    // The answer must be waiting before find() is called, since the message comes up inside that
    // call.
    if (warned)
        prompt->answerMessage(0);

    till->find();

    if (warned) {
        QCOMPARE(prompt->lastCaption(), QStringLiteral("Error"));
        QCOMPARE(prompt->lastText(), QStringLiteral("Could not find any match for search"));
        // A failed account search leaves what was typed in the box, so the user can correct it.
        if (field == QLatin1String("AccEdit"))
            QCOMPARE(till->AccEdit->text(), text);
    } else {
        QCOMPARE(prompt->shown().size(), 0);
    }
    QCOMPARE(till->statBar->currentMessage(), QString());
    // Ends the test for rows without a match; the checks below all need found.first().
    if (found.isEmpty()) {
        QVERIFY(!till->selected());
        QCOMPARE(utils->getAccountNumber(), -1);
        QVERIFY(!till->tab->isEnabled());
        return;
    }
    QCOMPARE(till->names(), found);
    QVERIFY(till->selected());
    QCOMPARE(till->NameComboBox->currentText(), found.first());
    // Looks the expected account up by name instead of repeating it in the data: for "sm" the
    // first name is BLACKSMITH ANN, which gives 11.
    const int first =
        value(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name=?"), {found.first()})
            .toInt();
    QCOMPARE(till->AccEdit->text(), QString::number(first));
    QCOMPARE(utils->getAccountNumber(), first);
    // accSearch runs parallel to the names in the box, one account per entry in the same order.
    // For "sm" it holds two entries, "11" first.
    QCOMPARE(till->accSearch.size(), found.size());
    QCOMPARE(till->accSearch.first(), QString::number(first));
    // A new list shows its first client in full.
    QCOMPARE(till->SetNameEdit->text(), found.first());
    QVERIFY(till->salesPage());
    // The bad-debt mark on the client page's tab.
    const bool bad = found.first() != QLatin1String("SMITH JOHN");
    QCOMPARE(!till->TabWidget2->tabIcon(3).isNull(), bad);
    QCOMPARE(till->TabWidget2->tabText(3), QStringLiteral("&Client"));
    QCOMPARE(till->CheckBox2->isChecked(), bad);
}

// Enter on a typed fragment lists the matches; moving through the list
// shows the quick fields, the last entry loaded and a choice in full.
void ClientSearchTest::listOfThree()
{
    // The accounts run against the name order, so the list can only come out right if it is sorted
    // by name: 22, 21, 20. SMITH JOHN precedes SMITHERS because a space sorts before a letter.
    addClients({{20, "SMITHERS", "300"}, {21, "SMITH JOHN", "200"}, {22, "BLACKSMITH ANN", "100"}});
    till = openTill();
    focusOn(till->NameComboBox);
    QTest::keyClicks(till->NameComboBox->lineEdit(), QStringLiteral("smith"));
    QTest::keyClick(till->NameComboBox->lineEdit(), Qt::Key_Return);
    QCOMPARE(till->names(), QStringList({"BLACKSMITH ANN", "SMITH JOHN", "SMITHERS"}));
    QCOMPARE(till->SetNameEdit->text(), QStringLiteral("BLACKSMITH ANN"));
    QCOMPARE(utils->getAccountNumber(), 22);

    // The third entry is the account loaded last: in full at once.
    till->SetNameEdit->clear();
    emit till->NameComboBox->highlighted(2);
    QCOMPARE(till->AccEdit->text(), QStringLiteral("20"));
    QCOMPARE(till->TelEdit->text(), QStringLiteral("300"));
    QCOMPARE(till->SetNameEdit->text(), QStringLiteral("SMITHERS"));

    // The second: its quick fields only.
    till->SetNameEdit->clear();
    emit till->NameComboBox->highlighted(1);
    QCOMPARE(till->AccEdit->text(), QStringLiteral("21"));
    QCOMPARE(till->TelEdit->text(), QStringLiteral("200"));
    QCOMPARE(till->SetNameEdit->text(), QString());
    // The quick fields already move the shared account number, before the client is loaded in
    // full.
    QCOMPARE(utils->getAccountNumber(), 21);

    // Choosing it sets its name in the box and loads it in full.
    till->NameComboBox->setCurrentIndex(1);
    // Qt emits textActivated() for a user's choice only, not for setCurrentIndex(), so the test
    // sends the signal itself.
    emit till->NameComboBox->textActivated(till->NameComboBox->currentText());
    QCOMPARE(till->SetNameEdit->text(), QStringLiteral("SMITH JOHN"));
    QVERIFY(till->selected());
    QCOMPARE(utils->getAccountNumber(), 21);
    QVERIFY(till->salesPage());
    QCOMPARE(prompt->shown().size(), 0);
}

void ClientSearchTest::owing_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<bool>("owes");
    // The two small amounts lie on either side of half a cent, 0.005: the first must count as
    // nothing owed, the second as a debt.
    QTest::newRow("0.004") << 0.004 << false;
    QTest::newRow("0.006") << 0.006 << true;
    QTest::newRow("25.00") << 25.0 << true;
}

// More than half a cent owed marks the receipt page and fills it.
void ClientSearchTest::owing()
{
    QFETCH(double, balance);
    QFETCH(bool, owes);
    addClients({{30, "OWING"}});
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, Rounding, "
                       "MyNumber, CrossRef) VALUES (30, 'I', '2026-03-10 12:00:00', ?, 0, 77, 0)"),
        {balance});
    till = openTill();
    // Starts on page 2, which is neither the sales page (0) nor the receipt page (1), so the check
    // on the index can tell a page left alone from one brought forward.
    till->TabWidget2->setCurrentIndex(2);
    till->AccEdit->setText(QStringLiteral("30"));
    focusOn(till->AccEdit);
    till->find();

    QCOMPARE(till->TabWidget2->tabText(1),
             owes ? QStringLiteral("F10 Receipt") : QStringLiteral("&Receipt"));
    QCOMPARE(!till->TabWidget2->tabIcon(1).isNull(), owes);
    // Owing leaves the page shown as it was; nothing owed shows the sales page.
    QCOMPARE(till->TabWidget2->currentIndex(), owes ? 2 : 0);
    // A document that owes nothing is settled by the page: none is listed.
    QCOMPARE(till->PayListView->topLevelItemCount(), owes ? 1 : 0);
}

void ClientSearchTest::pagesOnSelection_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("period");
    QTest::addColumn<QStringList>("invoices");
    QTest::addColumn<QStringList>("receipts");
    const QStringList today{"73", "71"};
    const QStringList always{"73", "72", "71"};
    // Three ways to choose the client times two periods give six rows. Period 0 leaves out 72, an
    // old invoice that receipt 80 has paid, but keeps 71, just as old and still open. Period 4
    // shows them all, and receipt 80 too.
    for (const char* how : {"account", "sticky", "name"}) {
        QTest::addRow("%s, today", how) << how << 0 << today << QStringList();
        QTest::addRow("%s, forever", how) << how << 4 << always << QStringList{"80"};
    }
}

// However the client is chosen, the three pages show it once loaded: the
// whole row, the open documents all selected with the balance, and the
// documents of the period the box shows with the unpaid ones of any date.
void ClientSearchTest::pagesOnSelection()
{
    QFETCH(QString, how);
    QFETCH(int, period);
    QFETCH(QStringList, invoices);
    QFETCH(QStringList, receipts);
    addClients({{30, "OWING"}});
    // Invoice 73 takes its date from the Env clock, so it falls within today whenever the test
    // runs.
    const QString now = Db::dateTimeText(Env::current()->now());
    // Invoice 72 and receipt 80 cancel out, 40 against -40, and are tied by CrossRef 80. What
    // stays open is 25 on 71 and 10 on 73, which makes the 35.00 checked below.
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, Rounding, "
                       "MyNumber, CrossRef) VALUES (30, 'I', '2020-01-05 10:00:00', 25, 0, 71, 0), "
                       "(30, 'I', '2020-01-06 10:00:00', 40, 0, 72, 80), "
                       "(30, 'R', '2020-01-07 10:00:00', -40, 0, 80, 0), "
                       "(30, 'I', ?, 10, 0, 73, 0)"),
        {now});
    till = openTill();
    till->comboBox5->setCurrentIndex(period);
    if (how == QLatin1String("name")) {
        focusOn(till->NameComboBox);
        QTest::keyClicks(till->NameComboBox->lineEdit(), QStringLiteral("owi"));
        QTest::keyClick(till->NameComboBox->lineEdit(), Qt::Key_Return);
    } else {
        till->AccEdit->setText(QStringLiteral("30"));
        if (how == QLatin1String("sticky")) {
            // This path needs neither focus nor find(). The slot is called by name, and QVERIFY
            // catches a name or argument that no longer fits.
            QVERIFY(QMetaObject::invokeMethod(till.get(), "stickyClientSearch", Q_ARG(bool, true)));
        } else {
            focusOn(till->AccEdit);
            till->find();
        }
    }
    QCOMPARE(utils->getAccountNumber(), 30);
    QCOMPARE(till->SetNameEdit->text(), QStringLiteral("OWING"));
    // "BOX" is the address addClients() gives each client. Together with SetNameEdit it shows that
    // the whole row was loaded, not just the quick fields.
    QCOMPARE(till->SetPostalText->toPlainText(), QStringLiteral("BOX"));

    auto numbers = [](const QTreeWidget* list) {
        QStringList all;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            all << list->topLevelItem(i)->text(0);
        return all;
    };
    // The open documents run from the oldest, 71 before 73, while the invoice list expected below
    // starts with the newest.
    QCOMPARE(numbers(till->PayListView), QStringList({"71", "73"}));
    QCOMPARE(till->PayListView->selectedItems().size(), 2);
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("35.00"));
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("35.00"));
    QCOMPARE(numbers(till->InvoiceListView), invoices);
    QCOMPARE(numbers(till->ReceiptListView), receipts);
    QCOMPARE(till->comboBox5->currentIndex(), period);
    QCOMPARE(prompt->shown().size(), 0);
}

// Blocked and frozen clients lose the pages on every selection, quick or
// full; an enabled one gets them back.
void ClientSearchTest::statusOnEverySelection()
{
    // The first client keeps the default status "E", which opens both pages. "B" closes the sales
    // page but still lets receipts in; "F" closes both.
    addClients({{40, "ALPHA OPEN"},
                {41, "ALPHA SHUT", "", " ", "N", 0, "B"},
                {42, "ALPHA ZERO", "", " ", "N", 0, "F"}});
    till = openTill();
    till->NameComboBox->setEditText(QStringLiteral("alpha"));
    focusOn(till->NameComboBox);
    till->find();
    QCOMPARE(till->names(), QStringList({"ALPHA OPEN", "ALPHA SHUT", "ALPHA ZERO"}));
    QVERIFY(till->salesPage());
    QVERIFY(till->receiptPage());

    emit till->NameComboBox->highlighted(1);
    QCOMPARE(till->SetNameEdit->text(), QStringLiteral("ALPHA OPEN")); // quick fields only
    QVERIFY(!till->salesPage());
    QVERIFY(till->receiptPage());

    emit till->NameComboBox->highlighted(2);
    QVERIFY(!till->salesPage());
    QVERIFY(!till->receiptPage());

    emit till->NameComboBox->highlighted(0);
    QVERIFY(till->salesPage());
    QVERIFY(till->receiptPage());

    // The full record shows the status too.
    emit till->NameComboBox->highlighted(1);
    emit till->NameComboBox->highlighted(1);
    QCOMPARE(till->SetNameEdit->text(), QStringLiteral("ALPHA SHUT"));
    QCOMPARE(till->comboBox9->currentIndex(), 1);
    QVERIFY(!till->salesPage());
}

void ClientSearchTest::stickyCashOnClear_data()
{
    QTest::addColumn<bool>("cashOnly");
    QTest::newRow("StickyCash") << false;
    QTest::newRow("CashOnlyLock") << true;
}

// Every new customer of a cash user starts on the user's cash account.
void ClientSearchTest::stickyCashOnClear()
{
    QFETCH(bool, cashOnly);
    addClients({{50, "SOMEONE"}});
    till = openTill();
    till->AccEdit->setText(QStringLiteral("50"));
    focusOn(till->AccEdit);
    till->find();
    // Confirms that another client is selected first, so the 5 found after clear() cannot be left
    // over from the login.
    QCOMPARE(utils->getAccountNumber(), 50);

    (cashOnly ? till->cashOnlyLock : till->stickyCash) = true;
    // Either flag alone makes clear() load the cash account from init() in full, where it would
    // otherwise leave no client selected.
    till->clear();
    QVERIFY(till->selected());
    QCOMPARE(utils->getAccountNumber(), 5);
    QCOMPARE(till->AccEdit->text(), QStringLiteral("5"));
    QCOMPARE(till->NameComboBox->currentText(), QStringLiteral("JO'S CASH"));
    QCOMPARE(till->SetNameEdit->text(), QStringLiteral("JO'S CASH"));
    QVERIFY(till->salesPage());
    QCOMPARE(prompt->shown().size(), 0);
}

// Editing one letter of the selected client's name drops the selection.
void ClientSearchTest::nameEditCancels()
{
    addClients({{60, "SMITH JOHN"}});
    till = openTill();
    till->NameComboBox->setEditText(QStringLiteral("smith"));
    focusOn(till->NameComboBox);
    till->find();
    QVERIFY(till->salesPage());
    QCOMPARE(till->getAccountNumber(), 60);

    // A real key press is used so that the box sees an edit by the user. One letter is enough: the
    // name, the till's account and the shared account must not drift apart.
    QTest::keyClick(till->NameComboBox->lineEdit(), Qt::Key_Backspace);
    QVERIFY(!till->selected());
    QVERIFY(!till->tab->isEnabled());
    QCOMPARE(utils->getAccountNumber(), -1);
    QCOMPARE(till->getAccountNumber(), -1);
}

// While a client is selected, the account typed into the box is the till's.
void ClientSearchTest::accountEditedByHand()
{
    addClients({{61, "SMITH JOHN"}});
    till = openTill();
    till->AccEdit->setText(QStringLiteral("61"));
    focusOn(till->AccEdit);
    till->find();
    till->AccEdit->setText(QStringLiteral("99"));
    // The till reads the box, so it answers 99 although no such client was added, while utils
    // keeps 61, the client actually loaded. Code that needs the selected client must mind which of
    // the two it asks.
    QCOMPARE(till->getAccountNumber(), 99);
    QCOMPARE(utils->getAccountNumber(), 61);
}

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included at the end,
// after the class definition.
QTEST_MAIN(ClientSearchTest)
#include "tst_clientsearch.moc"
