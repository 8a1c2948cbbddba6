/*
 * Opens the department and composition editors through Sales and checks the touch page, the sale
 * and the log once they close. init stores a bakery with two items, and openTillWithSale gives a
 * shown till with one line sold. The editor runs inside the manage call, so each test first queues
 * a callback that works the dialog's widgets, along with the replies that those clicks will need.
 */
#include "CompTable.h"
#include "DepTable.h"
#include "EditorFixture.h"
#include "HkButtonGroup.h"
#include "HkListView.h"
#include "Sales.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

// The editors as the till runs them from its menu: the touch page shows
// what they added once they close, and the sale keeps its lines.
class EditorTillTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { f.tearDown(); }

    void departmentsFromMenu();
    void compositionsFromMenu();
    void departmentsNeedTheRight();

private:
    std::unique_ptr<Sales> openTillWithSale();
    // The cast is unchecked, so the id must be that of a tool button in the group.
    static QToolButton* key(const Sales& till, int id)
    {
        return static_cast<QToolButton*>(till.buttonGroup1->find(id));
    }
    static QStringList shownLabels(const Sales& till);

    EditorFixture f;
};

void EditorTillTest::init()
{
    EDITOR_INIT(f);
    EditorFixture::sql(QStringLiteral(
        "INSERT INTO Departments (Department, Image, Rank) VALUES ('BAKERY', '', 0)"));
    EditorFixture::addItem(QStringLiteral("ROLL"), QStringLiteral("BAKERY"), QStringLiteral("ROLL"),
                           2, 2, 2);
    EditorFixture::addItem(QStringLiteral("BUN"), QStringLiteral("BAKERY"), QStringLiteral("BUN"),
                           3, 3, 3);
}

QStringList EditorTillTest::shownLabels(const Sales& till)
{
    QStringList labels;
    // Ids 6 to 21 are the keys of the touch page; a key without an entry is hidden, so only the
    // filled ones are listed, in key order.
    for (int id = 6; id <= 21; ++id) {
        if (!key(till, id)->isHidden())
            labels << key(till, id)->text();
    }
    return labels;
}

// The till on its touch page, a roll sold from the bakery's page.
std::unique_ptr<Sales> EditorTillTest::openTillWithSale()
{
    auto till = std::make_unique<Sales>(nullptr, "sales");
    till->tab->setEnabled(true);
    till->TabWidget2->setCurrentIndex(0);
    till->tabWidget3->setCurrentIndex(1);
    till->resize(1000, 750);
    till->show();
    till->touchButton(0);
    // The first click opens the bakery's page, which puts an item on this same key; the second
    // click sells that item.
    key(*till, 6)->click();
    key(*till, 6)->click();
    // QCOMPARE returns without a value and so cannot stand in a function that returns one. The
    // helper only warns, and tests that depend on the sale compare the line count themselves.
    if (till->VendListView->topLevelItemCount() != 1)
        qWarning("the roll was not sold");
    return till;
}

void EditorTillTest::departmentsFromMenu()
{
    auto till = openTillWithSale();
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    // Goes back to the department keys, so the labels read after the editor closes are departments
    // and not the bakery's items.
    till->touchButton(0);

    const QString file = f.picture(QStringLiteral("sweets.png"), 40, 40);
    // The cast checks that the right dialog opened. Pressing toolButton2 asks for a file inside
    // this callback, so the file's name is queued before the menu entry runs.
    f.prompt->answerDialog([](QDialog& d) {
        auto* dep = qobject_cast<DepTable*>(&d);
        if (!dep)
            return -1;
        dep->toolButton2->click();
        dep->DepartmentEdit->setText(QStringLiteral("Sweets"));
        dep->NewButton->click();
        return 0;
    });
    f.prompt->answerFile(file);
    till->manageDepartments();

    // SWEETS was added after BAKERY, so it takes the next key, 7, with its picture.
    QCOMPARE(shownLabels(*till), (QStringList{"BAKERY", "SWEETS"}));
    QVERIFY(!key(*till, 7)->icon().isNull());
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    // The filter keeps the till's other log entries out of the comparison.
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Action, Info FROM Actions WHERE Action IN "
                                                "('DEPARTMENTS', 'COMPOSITIONS') ORDER BY id")),
             (QStringList{"DEPARTMENTS|MANAGE", "DEPARTMENTS|ADDED SWEETS"}));
}

void EditorTillTest::compositionsFromMenu()
{
    auto till = openTillWithSale();
    // Key 6 opens the bakery only from the department keys; on the bakery's own page the same
    // click would sell an item, so it is pressed only when no department is open.
    if (till->department.isEmpty())
        key(*till, 6)->click(); // the bakery's page
    QCOMPARE(till->department, QStringLiteral("BAKERY"));
    f.prompt->answerDialog([](QDialog& d) {
        auto* comp = qobject_cast<CompTable*>(&d);
        if (!comp)
            return -1;
        comp->PushButton2->click(); // asks for the name
        for (const QString& item : {QStringLiteral("ROLL"), QStringLiteral("BUN")}) {
            comp->descComboBox->setCurrentIndex(comp->descComboBox->findText(item));
            comp->PushButton5->click();
        }
        comp->TouchEdit->setText(QStringLiteral("Lunch"));
        comp->PushButton3->click();
        comp->PushButton8->click();
        return comp->result();
    });
    f.prompt->answerText(QStringLiteral("lunch deal"));
    // Messages that come up while the callback works take these replies in turn.
    for (int i = 0; i < 3; ++i)
        f.prompt->answerMessage(0);
    till->manageCompositions();

    // The code is not known beforehand, so it is looked up by the description, which is stored in
    // upper case.
    const QString code =
        Db::scalar(QStringLiteral("SELECT Code FROM Compositions WHERE Description='LUNCH DEAL'"))
            .toString();
    QVERIFY(!code.isEmpty());
    QCOMPARE(EditorFixture::rows(
                 QStringLiteral("SELECT Code, Quantity FROM CompositionContents ORDER BY id"))
                 .size(),
             2);
    // The open bakery page shows it after its items.
    QCOMPARE(till->department, QStringLiteral("BAKERY"));
    QCOMPARE(shownLabels(*till).size(), 3);
    // The items share a rank: their order is the database's.
    QStringList items{till->touchCode[6], till->touchCode[7]};
    items.sort();
    QCOMPARE(items, (QStringList{"BUN", "ROLL"}));
    // touchCode has the same index as the keys. The ending .CMP sets a composition's key apart
    // from an item's, and the label is the touch text, not the description.
    QCOMPARE(till->touchCode[8], code + QStringLiteral(".CMP"));
    QCOMPARE(key(*till, 8)->text(), QStringLiteral("LUNCH"));
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Action, Info FROM Actions WHERE Action IN "
                                                "('DEPARTMENTS', 'COMPOSITIONS') ORDER BY id")),
             QStringList{"COMPOSITIONS|MANAGE"});
}

// The right is read when the menu entry runs.
void EditorTillTest::departmentsNeedTheRight()
{
    auto till = openTillWithSale();
    // The right is taken away while the till is already open, so a right remembered from the start
    // would still let the editor in. The log check shows that not even a MANAGE entry is written.
    EditorFixture::sql(QStringLiteral("UPDATE Personel SET Departments='N' WHERE Name='Admin'"));
    till->manageDepartments(); // no dialog may open
    QCOMPARE(EditorFixture::rows(
                 QStringLiteral("SELECT Action FROM Actions WHERE Action='DEPARTMENTS'")),
             QStringList());
}

QTEST_MAIN(EditorTillTest)
#include "tst_editortill.moc"
