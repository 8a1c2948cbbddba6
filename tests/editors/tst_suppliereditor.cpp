#include "LogCapture.h"
#include "DbFailure.h"
#include "EditorFixture.h"
#include "HkListView.h"
#include "Supplier.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

// The supplier manager over a shop database: the list, its questions and
// log entries, and what it stores.
class SupplierEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { EDITOR_INIT(f); }
    void cleanup() { f.tearDown(); }

    void addUpdateDeleteQuotedName();
    void refusalsWriteNothing();
    void existingNameShowsTheError();
    void notesOnSeveralLines();
    void keyboardMoveThenUpdate();

private:
    static QStringList stored()
    {
        return EditorFixture::rows(
            QStringLiteral("SELECT Company, Contact, Email, Tel FROM Supply ORDER BY Company"));
    }
    static QStringList logged()
    {
        return EditorFixture::rows(
            QStringLiteral("SELECT Action, Info, Status FROM Actions ORDER BY id"));
    }
    static QStringList listed(const Supplier& dlg);
    static void click(Supplier& dlg, const QString& company);
    void add(Supplier& dlg, const QString& company, const QString& contact,
             const QString& email = QString());

    EditorFixture f;
};

QStringList SupplierEditorTest::listed(const Supplier& dlg)
{
    QStringList out;
    for (int i = 0; i < dlg.ListView4->topLevelItemCount(); ++i)
        out << dlg.ListView4->topLevelItem(i)->text(0);
    return out;
}

void SupplierEditorTest::click(Supplier& dlg, const QString& company)
{
    const QList<QTreeWidgetItem*> found = dlg.ListView4->findItems(company, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(company));
    dlg.ListView4->setCurrentItem(found.first());
    emit dlg.ListView4->itemClicked(found.first(), 0);
}

void SupplierEditorTest::add(Supplier& dlg, const QString& company, const QString& contact,
                             const QString& email)
{
    dlg.LineEdit1->setText(company);
    dlg.LineEdit2->setText(contact);
    dlg.lineEdit5->setText(email);
    f.prompt->answerMessage(0);
    dlg.PushButton1->click();
}

// A quote in the name is data like any other character; values are stored
// upper-cased, e-mail too; a rename leaves the items that named the
// supplier alone; the delete is by key on every engine.
void SupplierEditorTest::addUpdateDeleteQuotedName()
{
    EditorFixture::sql(QStringLiteral("INSERT INTO Inventory (Code, Description, Supplier) "
                                      "VALUES ('1', 'PLANK', 'JOE''S TIMBER')"));
    Supplier dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("SupplierGui"));
    add(dlg, QStringLiteral("Joe's Timber"), QStringLiteral("Joe"),
        QStringLiteral("Sales@Joe.example"));
    QCOMPARE(f.prompt->shown().first().caption, QStringLiteral("Add Supplier"));
    QCOMPARE(f.prompt->shown().first().text,
             QStringLiteral("Confirm that you will add Joe's Timber\nto the list of suppliers "
                            "with the details shown."));
    add(dlg, QStringLiteral("Acme"), QStringLiteral("Ann"));
    QCOMPARE(stored(), (QStringList{"ACME|ANN||", "JOE'S TIMBER|JOE|SALES@JOE.EXAMPLE|"}));
    QCOMPARE(listed(dlg), (QStringList{"ACME", "JOE'S TIMBER"}));
    QCOMPARE(dlg.ListView4->currentItem(), nullptr);

    click(dlg, QStringLiteral("JOE'S TIMBER"));
    QCOMPARE(dlg.LineEdit2->text(), QStringLiteral("JOE"));
    dlg.LineEdit1->setText(QStringLiteral("Joe's Wood"));
    dlg.LineEdit7->setText(QStringLiteral("021 555"));
    f.prompt->answerMessage(0);
    dlg.PushButton4->click();
    QCOMPARE(f.prompt->lastCaption(), QStringLiteral("Update Supplier"));
    QCOMPARE(f.prompt->lastText(),
             QStringLiteral("Confirm that you will update JOE'S TIMBER\n in the list of "
                            "suppliers with the details shown."));
    QCOMPARE(stored(), (QStringList{"ACME|ANN||", "JOE'S WOOD|JOE|SALES@JOE.EXAMPLE|021 555"}));
    QCOMPARE(EditorFixture::value(QStringLiteral("SELECT Supplier FROM Inventory")).toString(),
             QStringLiteral("JOE'S TIMBER"));

    // The reload leaves no row selected.
    f.prompt->answerMessage(0);
    dlg.PushButton4->click();
    QCOMPARE(f.prompt->lastText(),
             QStringLiteral("You have not selected a valid supplier. Try again."));

    click(dlg, QStringLiteral("JOE'S WOOD"));
    f.prompt->answerMessage(0);
    dlg.PushButton3->click();
    QCOMPARE(
        f.prompt->lastText(),
        QStringLiteral("Confirm that you will delete JOE'S WOOD\nfrom the list of suppliers."));
    QCOMPARE(stored(), QStringList{"ACME|ANN||"});
    QCOMPARE(listed(dlg), QStringList{"ACME"});
    // The fields keep the deleted supplier: New adds it again.
    add(dlg, dlg.LineEdit1->text(), dlg.LineEdit2->text(), dlg.lineEdit5->text());
    QCOMPARE(stored().last(), QStringLiteral("JOE'S WOOD|JOE|SALES@JOE.EXAMPLE|021 555"));

    QCOMPARE(logged(),
             (QStringList{"SUPPLIERS|ADDED JOE'S TIMBER|0", "SUPPLIERS|ADDED ACME|0",
                          "SUPPLIERS|UPDATED JOE'S TIMBER|0", "SUPPLIERS|DELETED JOE'S WOOD|0",
                          "SUPPLIERS|ADDED JOE'S WOOD|0"}));
}

// No (or Escape) to any question: "Operation cancelled", no log entry, no
// change; Update and Delete need a selected row.
void SupplierEditorTest::refusalsWriteNothing()
{
    Supplier dlg;
    add(dlg, QStringLiteral("ACME"), QStringLiteral("ANN"));
    const QStringList before = logged();
    f.prompt->answerMessage(0);
    dlg.PushButton3->click();
    QCOMPARE(f.prompt->lastCaption(), QStringLiteral("Delete Supplier"));
    QCOMPARE(f.prompt->lastText(),
             QStringLiteral("You have not selected a valid supplier. Try again."));

    struct Refused
    {
        QPushButton* button;
        const char* caption;
    };
    for (const Refused& r :
         {Refused{dlg.PushButton1, "Add Supplier"}, Refused{dlg.PushButton4, "Update Supplier"},
          Refused{dlg.PushButton3, "Delete Supplier"}}) {
        click(dlg, QStringLiteral("ACME"));
        dlg.LineEdit1->setText(QStringLiteral("OTHER"));
        f.prompt->answerMessage(1); // No
        f.prompt->answerMessage(0);
        r.button->click();
        QCOMPARE(f.prompt->lastCaption(), QLatin1String(r.caption));
        QCOMPARE(f.prompt->lastText(), QStringLiteral("Operation cancelled"));
    }
    QCOMPARE(stored(), QStringList{"ACME|ANN||"});
    QCOMPARE(logged(), before);
}

// A second row under a name in use: the database's complaint is shown, the
// list reloaded, and the log entry, written before, stays.
void SupplierEditorTest::existingNameShowsTheError()
{
    Supplier dlg;
    add(dlg, QStringLiteral("ACME"), QStringLiteral("ANN"));
    f.prompt->answerMessage(0); // the database's refusal
    {
        LogCapture log;
        add(dlg, QStringLiteral("acme"), QStringLiteral("BOB"));
        QCOMPARE(f.prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
        QVERIFY2(log.holds(QStringLiteral("INSERT INTO Supply")), qPrintable(log.text()));
    }
    QCOMPARE(stored(), QStringList{"ACME|ANN||"});
    QCOMPARE(listed(dlg), QStringList{"ACME"});
    QCOMPARE(logged().last(), QStringLiteral("SUPPLIERS|ADDED acme|0").toUpper());
}

// Notes and addresses keep their lines: a backslash and "n" on SQLite, a
// line feed elsewhere; the boxes show them on two lines again.
void SupplierEditorTest::notesOnSeveralLines()
{
    Supplier dlg;
    dlg.LineEdit1->setText(QStringLiteral("ACME"));
    dlg.TextEdit1->setPlainText(QStringLiteral("Deliver before 9\nBack door"));
    dlg.TextEdit2->setPlainText(QStringLiteral("PO Box 1\nCape Town"));
    f.prompt->answerMessage(0);
    dlg.PushButton1->click();

    const QString separator = TestDb::engineUnderTest() == Db::Engine::Sqlite
                                  ? QStringLiteral("\\n")
                                  : QStringLiteral("\n");
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Notes, PostalAddr FROM Supply")),
             QStringList{
                 QStringLiteral("DELIVER BEFORE 9%1BACK DOOR|PO BOX 1%1CAPE TOWN").arg(separator)});
    QCOMPARE(dlg.ListView4->topLevelItem(0)->text(6),
             QStringLiteral("DELIVER BEFORE 9%1BACK DOOR").arg(separator));

    dlg.TextEdit1->clear();
    dlg.TextEdit2->clear();
    click(dlg, QStringLiteral("ACME"));
    QCOMPARE(dlg.TextEdit1->toPlainText(), QStringLiteral("DELIVER BEFORE 9\nBACK DOOR"));
    QCOMPARE(dlg.TextEdit2->toPlainText(), QStringLiteral("PO BOX 1\nCAPE TOWN"));

    // Clear keeps the e-mail and cell fields.
    dlg.lineEdit5->setText(QStringLiteral("A@B.C"));
    dlg.lineEdit6->setText(QStringLiteral("082"));
    dlg.PushButton2->click();
    QCOMPARE(dlg.LineEdit1->text(), QString());
    QCOMPARE(dlg.TextEdit1->toPlainText(), QString());
    QCOMPARE(dlg.lineEdit5->text(), QStringLiteral("A@B.C"));
    QCOMPARE(dlg.lineEdit6->text(), QStringLiteral("082"));
}

// A row picked with the mouse, then the arrow key to the next: the fields
// follow, so Update writes the second supplier's own details back.
void SupplierEditorTest::keyboardMoveThenUpdate()
{
    Supplier dlg;
    add(dlg, QStringLiteral("ACME"), QStringLiteral("ANN"));
    add(dlg, QStringLiteral("BOLTS"), QStringLiteral("BOB"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    click(dlg, QStringLiteral("ACME"));
    QTest::keyClick(dlg.ListView4, Qt::Key_Down);
    QCOMPARE(dlg.ListView4->currentItem()->text(0), QStringLiteral("BOLTS"));
    QCOMPARE(dlg.LineEdit1->text(), QStringLiteral("BOLTS"));
    dlg.LineEdit7->setText(QStringLiteral("555"));
    f.prompt->answerMessage(0);
    dlg.PushButton4->click();
    QCOMPARE(stored(), (QStringList{"ACME|ANN||", "BOLTS|BOB||555"}));

    // Return in a field presses no button.
    for (QPushButton* b :
         {dlg.PushButton1, dlg.PushButton3, dlg.PushButton4, dlg.PushButton2, dlg.PushButton12})
        QVERIFY(!b->autoDefault() && !b->isDefault());
}

QTEST_MAIN(SupplierEditorTest)
#include "tst_suppliereditor.moc"
