/*
 * Works the department editor through its widgets and checks what reached the Departments,
 * Inventory and Actions tables. Each test builds its own DepTable on the database that init
 * prepares; replies to messages and file dialogs are queued on f.prompt before the click that
 * opens them, because the click does not return until they are answered. The stored order (ranks)
 * and the shown order (listed) are read separately, so a change that reaches only one of them is
 * noticed.
 */
#include "LogCapture.h"
#include "DbFailure.h"
#include "DepTable.h"
#include "EditorFixture.h"
#include "HkListView.h"
#include "ShownText.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

// The department editor over a shop database: adding, ranking, renaming
// with the items, deleting, and pictures.
class DepEditorTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and cleanup after it, also when the test
    // failed, so departments added by one test do not reach the next.
    void init() { EDITOR_INIT(f); }
    void cleanup() { f.tearDown(); }

    void ranking();
    void existingNameWarns();
    void quotedName();
    void previewShowsNameWhole();
    void clickedRowLoaded();
    void renameFailureChangesNothing();
    void rankFailureChangesNothing();
    void pictures();
    void returnPressesNothing();

private:
    // "name|rank" in rank order.
    static QStringList ranks()
    {
        return EditorFixture::rows(
            QStringLiteral("SELECT Department, Rank FROM Departments ORDER BY Rank"));
    }
    static QStringList listed(const DepTable& dlg);
    static void select(DepTable& dlg, const QString& name);
    void add(DepTable& dlg, const QString& name);

    EditorFixture f;
};

// Gives name and rank in the same "name|rank" form as ranks, so one expected list fits both.
// Column 1, left out here, carries the picture.
QStringList DepEditorTest::listed(const DepTable& dlg)
{
    QStringList out;
    for (int i = 0; i < dlg.ListView->topLevelItemCount(); ++i)
        out << dlg.ListView->topLevelItem(i)->text(0) + QLatin1Char('|') +
                   dlg.ListView->topLevelItem(i)->text(2);
    return out;
}

// Makes a department current, which loads it into the editor. The match is exact, so the name must
// be given in upper case, as it is stored. A failed check here leaves only this helper: the test
// is marked failed but its next statement still runs.
void DepEditorTest::select(DepTable& dlg, const QString& name)
{
    const QList<QTreeWidgetItem*> found = dlg.ListView->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    dlg.ListView->setCurrentItem(found.first());
}

// Adds as a user does, by typing a name and pressing New. The new department becomes the current
// row, and several tests rely on that instead of calling select.
void DepEditorTest::add(DepTable& dlg, const QString& name)
{
    dlg.DepartmentEdit->setText(name);
    dlg.NewButton->click();
}

// Covers both ends of the ranking, a swap with the neighbour, a gap left by a delete, and the log.
// The four moves of DELI each leave an UPDATE entry, while the two refused moves of BAKERY leave
// none.
void DepEditorTest::ranking()
{
    DepTable dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("DepTable"));
    // The name is typed in lower case and stored in upper case; the first department gets rank 0.
    add(dlg, QStringLiteral("bakery"));
    QCOMPARE(ranks(), QStringList{QStringLiteral("BAKERY|0")});
    QCOMPARE(dlg.ListView->currentItem()->text(0), QStringLiteral("BAKERY"));

    // A single department is both first and last, so both move buttons answer with a message.
    f.prompt->answerMessage(0);
    dlg.pushButton6->click();
    QCOMPARE(f.prompt->lastText(), QStringLiteral("Selected item is already at top of ranking"));
    f.prompt->answerMessage(0);
    dlg.pushButton7->click();
    QCOMPARE(f.prompt->lastText(), QStringLiteral("Selected item is already at bottom of ranking"));

    add(dlg, QStringLiteral("DRINKS"));
    add(dlg, QStringLiteral("DELI"));
    QCOMPARE(dlg.ListView->currentItem()->text(0), QStringLiteral("DELI"));
    // DELI at 2 changes places with DRINKS at 1. It stays the current row, so the next button
    // moves it back without another select.
    dlg.pushButton6->click();
    QCOMPARE(listed(dlg), (QStringList{"BAKERY|0", "DELI|1", "DRINKS|2"}));
    QCOMPARE(dlg.ListView->currentItem()->text(0), QStringLiteral("DELI"));
    dlg.pushButton7->click();
    QCOMPARE(ranks(), (QStringList{"BAKERY|0", "DRINKS|1", "DELI|2"}));

    // Below a gap the first move only closes it.
    select(dlg, QStringLiteral("DRINKS"));
    f.prompt->answerMessage(0);
    dlg.DeleteButton->click();
    // Deleting does not renumber the rest: rank 1 is now free and DELI keeps 2.
    QCOMPARE(ranks(), (QStringList{"BAKERY|0", "DELI|2"}));
    select(dlg, QStringLiteral("DELI"));
    // DELI goes from 2 to the free rank 1 and BAKERY stays at 0; only the second press swaps the
    // two.
    dlg.pushButton6->click();
    QCOMPARE(ranks(), (QStringList{"BAKERY|0", "DELI|1"}));
    dlg.pushButton6->click();
    QCOMPARE(listed(dlg), (QStringList{"DELI|0", "BAKERY|1"}));
    QCOMPARE(dlg.ListView->currentItem()->text(0), QStringLiteral("DELI"));

    // Each change logged before it ran.
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Action, Info FROM Actions ORDER BY id")),
             (QStringList{"DEPARTMENTS|ADDED BAKERY", "DEPARTMENTS|ADDED DRINKS",
                          "DEPARTMENTS|ADDED DELI", "DEPARTMENT RANKING|UPDATE DELI",
                          "DEPARTMENT RANKING|UPDATE DELI", "DEPARTMENTS|DELETED DRINKS",
                          "DEPARTMENT RANKING|UPDATE DELI", "DEPARTMENT RANKING|UPDATE DELI"}));
}

void DepEditorTest::existingNameWarns()
{
    DepTable dlg;
    add(dlg, QStringLiteral("BAKERY"));
    f.prompt->answerMessage(0);
    // The typed name is compared in its upper-case form, so a different spelling of case still
    // counts as the same department.
    add(dlg, QStringLiteral("Bakery"));
    QCOMPARE(f.prompt->lastCaption(), QStringLiteral("New Entry"));
    QCOMPARE(f.prompt->lastText(), QStringLiteral("The department BAKERY already exists"));
    QCOMPARE(ranks(), QStringList{QStringLiteral("BAKERY|0")});
}

// A quote in the name is data like any other character: the department
// and its items are renamed, and deleting removes the department alone.
void DepEditorTest::quotedName()
{
    // The item is in the department before the editor opens, so the rename has a row in Inventory
    // to carry along.
    EditorFixture::addItem(QStringLiteral("1001"), QStringLiteral("JOE'S"), QStringLiteral("PIE"));
    DepTable dlg;
    add(dlg, QStringLiteral("joe's"));
    // Adding left JOE'S current, and making the same row current again would signal no change.
    // Clearing the selection first makes select load the editor anew.
    dlg.ListView->setCurrentItem(nullptr);
    select(dlg, QStringLiteral("JOE'S"));
    QCOMPARE(dlg.DepartmentEdit->text(), QStringLiteral("JOE'S"));
    QCOMPARE(dlg.toolButton2->text(), QStringLiteral("JOE'S"));

    dlg.DepartmentEdit->setText(QStringLiteral("Joe's Place"));
    f.prompt->answerMessage(0);
    dlg.UpdateButton->click();
    QCOMPARE(ranks(), QStringList{QStringLiteral("JOE'S PLACE|0")});
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Department FROM Inventory")),
             QStringList{QStringLiteral("JOE'S PLACE")});
    QCOMPARE(dlg.ListView->currentItem()->text(0), QStringLiteral("JOE'S PLACE"));

    f.prompt->answerMessage(0);
    dlg.DeleteButton->click();
    // The department is gone, but its item still names it: deleting does not touch Inventory.
    QCOMPARE(ranks(), QStringList());
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Department FROM Inventory")),
             QStringList{QStringLiteral("JOE'S PLACE")});
}

// A name with "&" shows whole on the touch button's preview, and makes no
// shortcut of the character after it.
void DepEditorTest::previewShowsNameWhole()
{
    DepTable dlg;
    add(dlg, QStringLiteral("Fish & Chips"));
    dlg.ListView->setCurrentItem(nullptr);
    select(dlg, QStringLiteral("FISH & CHIPS"));
    // In Qt a single "&" in a button's text makes a shortcut of the next character, while "&&"
    // shows as one "&". The check therefore reads the text as shown, not the raw text, and then
    // makes sure that no shortcut came of it.
    QCOMPARE(shownText(dlg.toolButton2), QStringLiteral("FISH & CHIPS"));
    QVERIFY(dlg.toolButton2->shortcut().isEmpty());
}

// The department is renamed only together with its items.
// A row picked with the mouse, not only with the keys, fills the editor.
void DepEditorTest::clickedRowLoaded()
{
    DepTable dlg;
    add(dlg, QStringLiteral("BAKERY"));
    add(dlg, QStringLiteral("DRINKS"));
    dlg.show();
    // The rows need a laid-out window before visualItemRect can give a place to click.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // DRINKS is current after the adds, so clicking BAKERY first and DRINKS second changes the
    // current row both times.
    for (const QString& name : {QStringLiteral("BAKERY"), QStringLiteral("DRINKS")}) {
        QTreeWidgetItem* row = dlg.ListView->findItems(name, Qt::MatchExactly).value(0);
        QVERIFY(row);
        const QRect at = dlg.ListView->visualItemRect(row);
        // An item view takes mouse events on its viewport, and visualItemRect uses the viewport's
        // coordinates.
        QTest::mouseClick(dlg.ListView->viewport(), Qt::LeftButton, {}, at.center());
        QCOMPARE(dlg.DepartmentEdit->text(), name);
        QCOMPARE(dlg.toolButton2->text(), name);
    }
}

// Makes the items' half of a rename fail. The CHECK on Inventory refuses FAILS, while Departments
// would accept it, so both tables can only keep BAKERY if the two updates succeed or fail
// together.
void DepEditorTest::renameFailureChangesNothing()
{
    EditorFixture::sql(QStringLiteral("DROP TABLE Inventory"));
    EditorFixture::sql(
        QStringLiteral("CREATE TABLE Inventory (Code VARCHAR(13) NOT NULL PRIMARY KEY, "
                       "Department VARCHAR(25) CHECK (Department <> 'FAILS'))"));
    EditorFixture::sql(
        QStringLiteral("INSERT INTO Inventory (Code, Department) VALUES ('1', 'BAKERY')"));
    DepTable dlg;
    add(dlg, QStringLiteral("BAKERY"));
    dlg.DepartmentEdit->setText(QStringLiteral("fails"));
    f.prompt->answerMessage(0); // the question
    f.prompt->answerMessage(0); // the database's refusal
    {
        // The message tells the user of the failure in general words; the failed statement is
        // expected in the log, which is captured for this block only.
        LogCapture log;
        dlg.UpdateButton->click();
        QCOMPARE(f.prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
        QVERIFY2(log.holds(QStringLiteral("UPDATE Inventory")), qPrintable(log.text()));
    }
    QCOMPARE(ranks(), QStringList{QStringLiteral("BAKERY|0")});
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Department FROM Inventory")),
             QStringList{QStringLiteral("BAKERY")});
}

// A move that fails halfway leaves no department parked.
void DepEditorTest::rankFailureChangesNothing()
{
    // The CHECK refuses DELI at rank 0 and nowhere else. Adding it at rank 1 works, and moving it
    // up fails when it should take BAKERY's place, after which both must have their old ranks.
    EditorFixture::sql(QStringLiteral("DROP TABLE Departments"));
    EditorFixture::sql(
        QStringLiteral("CREATE TABLE Departments (Department VARCHAR(25) NOT NULL PRIMARY KEY, "
                       "Image TEXT, Rank INTEGER NOT NULL DEFAULT 0, "
                       "CHECK (Rank <> 0 OR Department <> 'DELI'))"));
    DepTable dlg;
    add(dlg, QStringLiteral("BAKERY"));
    add(dlg, QStringLiteral("DELI"));
    f.prompt->answerMessage(0); // the database's complaint
    // DELI is still current from the add, so this moves it.
    dlg.pushButton6->click();
    QCOMPARE(ranks(), (QStringList{"BAKERY|0", "DELI|1"}));
    QCOMPARE(listed(dlg), (QStringList{"BAKERY|0", "DELI|1"}));
}

void DepEditorTest::pictures()
{
    QImage original;
    const QString file = f.picture(QStringLiteral("bread.png"), 90, 60, &original);
    DepTable dlg;
    f.prompt->answerFile(file);
    // The chosen picture is held by the dialog and reaches the table only when New or Update is
    // pressed.
    dlg.toolButton2->click();
    add(dlg, QStringLiteral("BAKERY"));
    // Stored unscaled, pixel for pixel.
    const QString image = QStringLiteral("SELECT Image FROM Departments WHERE Department=?");
    QCOMPARE(EditorFixture::storedPicture(image, {QStringLiteral("BAKERY")}), original);
    QVERIFY(!dlg.ListView->topLevelItem(0)->icon(1).isNull());

    // New after selecting a department copies its picture; after CLEAR, none.
    add(dlg, QStringLiteral("BREAD"));
    QCOMPARE(EditorFixture::storedPicture(image, {QStringLiteral("BREAD")}), original);
    dlg.ClearButton->click();
    QVERIFY(dlg.heldPicture().isNull());
    add(dlg, QStringLiteral("DRINKS"));
    QVERIFY(EditorFixture::storedPicture(image, {QStringLiteral("DRINKS")}).isNull());

    // A department whose picture is NULL keeps the one held, and Update stores it.
    EditorFixture::sql(QStringLiteral(
        "INSERT INTO Departments (Department, Image, Rank) VALUES ('DELI', NULL, 3)"));
    // DELI was inserted behind the first dialog's back, at rank 3 after BAKERY, BREAD and DRINKS;
    // a second dialog reads the table afresh and lists it.
    dlg.close();
    DepTable again;
    // Selecting BAKERY first puts its picture into the dialog, so there is one to keep when DELI
    // brings none.
    select(again, QStringLiteral("BAKERY"));
    select(again, QStringLiteral("DELI"));
    QCOMPARE(again.heldPicture(), original);
    f.prompt->answerMessage(0);
    again.UpdateButton->click();
    QCOMPARE(EditorFixture::storedPicture(image, {QStringLiteral("DELI")}), original);

    // A file that does not load leaves the picture held.
    const QString junk = f.pictures.filePath(QStringLiteral("junk.png"));
    QFile out(junk);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The file exists and can be opened, so what fails is the decoding, not the search for the
    // file.
    out.write("not a picture");
    out.close();
    f.prompt->answerFile(junk);
    again.toolButton2->click();
    QCOMPARE(again.heldPicture(), original);
}

// Return in the name field moves nothing and adds nothing.
void DepEditorTest::returnPressesNothing()
{
    DepTable dlg;
    add(dlg, QStringLiteral("BAKERY"));
    add(dlg, QStringLiteral("DELI"));
    // With BAKERY at the top, a stray press of the move-down button would show as a changed order
    // in ranks.
    select(dlg, QStringLiteral("BAKERY"));
    dlg.show();
    dlg.DepartmentEdit->setFocus();
    // In a QDialog, Return in a line edit can press a default or auto-default button; here it must
    // neither press one nor close the dialog.
    QTest::keyClick(dlg.DepartmentEdit, Qt::Key_Return);
    QCOMPARE(ranks(), (QStringList{"BAKERY|0", "DELI|1"}));
    QVERIFY(dlg.isVisible());
}

QTEST_MAIN(DepEditorTest)
#include "tst_depeditor.moc"
