/*
 * Drives the CompTable editor through its widgets and compares its fields and the database
 * afterwards. A test that needs compositions or lines writes them with SQL, then opens the dialog,
 * which loads them, and queues the prompt's answers before the click that asks for them. In these
 * tests PushButton2, 3 and 1 create, update and delete a composition, and PushButton5, 6 and 4 do
 * the same for a line. The shared fixture f gets a new database in init() for every test and data
 * row, so codes and rows do not carry over.
 */
#include "CompTable.h"
#include "EditorFixture.h"
#include "HkListView.h"
#include "ShownText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

// The composition editor over a shop database: compositions, their lines,
// their touch rows and the totals per price tier.
class CompEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { f.tearDown(); }

    void linesAndTotals();
    void renameKeepsEverything();
    void previewShowsCaptionWhole();
    void newAndRenameRefusals();
    void deleteRemovesItsOwn();
    void identicalLines();
    void quantity_data();
    void quantity();
    void pictureFitted_data();
    void pictureFitted();
    void emptyListRefuses();

private:
    int addComposition(const QString& description,
                       const QString& department = QStringLiteral("SOUPS"));
    static void addLine(int comp, double qty, const QString& code, const QString& disc,
                        double discount);
    static QStringList row(const CompTable& dlg, int i);
    static QStringList totals(const CompTable& dlg);
    void newLine(CompTable& dlg, const QString& description, const QString& qty,
                 const QString& discount = QStringLiteral("0"));

    EditorFixture f;
};

void CompEditorTest::init()
{
    EDITOR_INIT(f);
    EditorFixture::sql(QStringLiteral(
        "INSERT INTO Departments (Department, Image, Rank) VALUES ('SOUPS', '', 0)"));
    EditorFixture::sql(QStringLiteral(
        "INSERT INTO Departments (Department, Image, Rank) VALUES ('BREAD', '', 1)"));
    // Prices are given as base, tier 1 and tier 2, and differ between tiers for TOMATO and ROLL,
    // so a mixed-up tier shows in the amounts. Three catalogue items is also what
    // deleteRemovesItsOwn() counts.
    EditorFixture::addItem(QStringLiteral("1001"), QStringLiteral("SOUPS"),
                           QStringLiteral("TOMATO"), 5, 6, 7);
    EditorFixture::addItem(QStringLiteral("1002"), QStringLiteral("SOUPS"), QStringLiteral("ONION"),
                           1, 1, 1);
    EditorFixture::addItem(QStringLiteral("2001"), QStringLiteral("BREAD"), QStringLiteral("ROLL"),
                           2, 3, 4);
}

int CompEditorTest::addComposition(const QString& description, const QString& department)
{
    EditorFixture::sql(
        QStringLiteral("INSERT INTO Compositions (Description, Department) VALUES (?, ?)"),
        {description, department});
    // The database gives out the code, so it is read back by description; a test must therefore
    // not add the same description twice.
    return Db::scalar(QStringLiteral("SELECT Code FROM Compositions WHERE Description=?"),
                      {description})
        .toInt();
}

// Writes past the editor, so a dialog that is already open has to be told through
// reloadCompositions(). The discount is a percentage.
void CompEditorTest::addLine(int comp, double qty, const QString& code, const QString& disc,
                             double discount)
{
    EditorFixture::sql(
        QStringLiteral("INSERT INTO CompositionContents (CompId, Quantity, Code, Discountable, "
                       "Discount) VALUES (?, ?, ?, ?, ?)"),
        {comp, qty, code, disc, discount});
}

QStringList CompEditorTest::row(const CompTable& dlg, int i)
{
    QStringList out;
    // The item is used unchecked, so i must be below the number of lines. In column order: 0
    // quantity, 1 description, 2 discount, 3 discountable mark, 4 item code, 6 to 8 the amounts at
    // the three prices, 9 department.
    const QTreeWidgetItem* item = dlg.compListView->topLevelItem(i);
    for (int c = 0; c < 10; ++c)
        out << item->text(c);
    return out;
}

QStringList CompEditorTest::totals(const CompTable& dlg)
{
    return {dlg.totalEdit->text(), dlg.total1Edit->text(), dlg.total2Edit->text()};
}

void CompEditorTest::newLine(CompTable& dlg, const QString& description, const QString& qty,
                             const QString& discount)
{
    // Qt sends textActivated when a user picks an entry, not when code does, so it is emitted by
    // hand. It comes first because the description is looked up next, and findText() gives -1 for
    // an entry that is not there.
    emit dlg.DepartmentComboBox->textActivated(QStringLiteral("SOUPS"));
    dlg.descComboBox->setCurrentIndex(dlg.descComboBox->findText(description));
    dlg.quantityEdit->setText(qty);
    dlg.discountEdit->setText(discount);
    // Answers the message that a successful click asks; a caller that expects a refusal queues one
    // more beforehand.
    f.prompt->answerMessage(0);
    dlg.PushButton5->click();
}

// Lines in the order they were added, each priced per tier; the totals add
// the unrounded amounts; an item gone from the catalogue is priced 0.
void CompEditorTest::linesAndTotals()
{
    const int soup = addComposition(QStringLiteral("SOUP"));
    // 2 x 5 less 10 percent is 9.00, and the tier prices 6 and 7 give 10.80 and 12.60. The N mark
    // does not stop the line's own discount.
    addLine(soup, 2, QStringLiteral("1001"), QStringLiteral("N"), 10);
    // Three lines of 0.335 show as 0.34 but add 1.005 to the totals. With the first line's 9.00
    // and the last line's -1.00 that is 9.005, shown as 9.01; adding the rounded amounts would
    // give 9.02.
    for (int i = 0; i < 3; ++i)
        addLine(soup, 0.335, QStringLiteral("1002"), QStringLiteral("Y"), 0);
    addLine(soup, 4, QStringLiteral("GONE"), QStringLiteral("Y"), 0);
    // 150 percent off turns the amount negative: 1 x 2 x (1 - 1.5) is -1.00, and it counts in the
    // totals with its sign.
    addLine(soup, 1, QStringLiteral("2001"), QStringLiteral("Y"), 150);

    CompTable dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("CompTable"));
    QCOMPARE(dlg.compEdit->text(), QStringLiteral("SOUP"));
    QCOMPARE(dlg.compListView->topLevelItemCount(), 6);
    QCOMPARE(row(dlg, 0), (QStringList{"2.000", "TOMATO", "10", "N", "1001", "", "9.00", "10.80",
                                       "12.60", "SOUPS"}));
    QCOMPARE(row(dlg, 1).mid(6, 3), (QStringList{"0.34", "0.34", "0.34"}));
    QCOMPARE(row(dlg, 4).mid(1, 1), QStringList{QString()});
    QCOMPARE(row(dlg, 4).mid(6, 3), (QStringList{"0.00", "0.00", "0.00"}));
    QCOMPARE(row(dlg, 5).mid(6, 3), (QStringList{"-1.00", "-1.50", "-2.00"}));
    // 9.00 + 1.005 - 1.00, and so on.
    QCOMPARE(totals(dlg), (QStringList{"9.01", "10.31", "11.61"}));

    // A click on a line fills the line editor from it.
    QTreeWidgetItem* first = dlg.compListView->topLevelItem(0);
    dlg.compListView->setCurrentItem(first);
    // Choosing the item in code is no click, so its handler is called directly.
    dlg.itemSelected(first);
    QCOMPARE(dlg.descComboBox->currentText(), QStringLiteral("TOMATO"));
    QCOMPARE(dlg.quantityEdit->text(), QStringLiteral("2.000"));
    QCOMPARE(dlg.discountEdit->text(), QStringLiteral("10"));
    QVERIFY(!dlg.checkBox1->isChecked());
}

// A rename keeps the code, the lines and the touch row; Update writes the
// touch row with the caption upper-cased.
void CompEditorTest::renameKeepsEverything()
{
    const int soup = addComposition(QStringLiteral("SOUP"));
    addLine(soup, 1, QStringLiteral("1001"), QStringLiteral("Y"), 0);
    CompTable dlg;
    dlg.TouchEdit->setText(QStringLiteral("Hot soup"));
    QCOMPARE(dlg.toolButton2->text(), QStringLiteral("Hot soup"));
    dlg.comboBox3->setCurrentIndex(dlg.comboBox3->findText(QStringLiteral("BREAD")));
    f.prompt->answerMessage(0);
    dlg.PushButton3->click();
    QCOMPARE(f.prompt->shown().first().text,
             QStringLiteral("Confirm that you wish to update Composition 'SOUP'"));
    // The touch row is found by the code with .CMP behind it, 1.CMP for composition 1, so it
    // cannot be taken for the row of an item with code 1.
    const QString code = QString::number(soup) + QStringLiteral(".CMP");
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Code, Label, Image FROM Images")),
             QStringList{code + QStringLiteral("|HOT SOUP|")});

    // With a changed name the same button asks to rename. Broth is stored as BROTH in the row that
    // already has the code, so the lines and the touch row, which refer to that code, still fit.
    dlg.compEdit->setText(QStringLiteral("Broth"));
    f.prompt->answerMessage(0);
    dlg.PushButton3->click();
    QCOMPARE(f.prompt->lastText(),
             QStringLiteral("Confirm that you wish to rename the Composition 'SOUP' to 'Broth'"));
    QCOMPARE(EditorFixture::rows(
                 QStringLiteral("SELECT Code, Description, Department FROM Compositions")),
             QStringList{QString::number(soup) + QStringLiteral("|BROTH|BREAD")});
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT CompId FROM CompositionContents")),
             QStringList{QString::number(soup)});
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Code, Label FROM Images")),
             QStringList{code + QStringLiteral("|HOT SOUP")});
    QCOMPARE(dlg.compEdit->text(), QStringLiteral("BROTH"));
    QCOMPARE(dlg.compListView->topLevelItemCount(), 1);
}

// The touch button's preview shows its caption whole, "&" and all.
void CompEditorTest::previewShowsCaptionWhole()
{
    CompTable dlg;
    dlg.TouchEdit->setText(QStringLiteral("Fish & Chips"));
    QCOMPARE(shownText(dlg.toolButton2), QStringLiteral("Fish & Chips"));
    // A button normally reads an ampersand as the mark of a shortcut letter, so both the text
    // shown and the absence of a shortcut are checked.
    QVERIFY(dlg.toolButton2->shortcut().isEmpty());
}

void CompEditorTest::newAndRenameRefusals()
{
    addComposition(QStringLiteral("ZZZ"));
    CompTable dlg;
    // The new one is stored; the list shows its last entry.
    f.prompt->answerText(QStringLiteral("aaa"));
    dlg.PushButton2->click();
    QCOMPARE(EditorFixture::rows(QStringLiteral(
                 "SELECT Description, Department FROM Compositions ORDER BY Description")),
             (QStringList{"AAA|SOUPS", "ZZZ|SOUPS"}));
    QCOMPARE(dlg.compEdit->text(), QStringLiteral("ZZZ"));

    // zzz is upper-cased before it is compared, so it clashes with ZZZ.
    f.prompt->answerText(QStringLiteral("zzz"));
    f.prompt->answerMessage(0);
    dlg.PushButton2->click();
    QCOMPARE(f.prompt->lastText(), QStringLiteral("The composition ZZZ already exists"));
    f.prompt->answerText(QStringLiteral("  "));
    f.prompt->answerMessage(0);
    dlg.PushButton2->click();
    QCOMPARE(f.prompt->lastText(), QStringLiteral("Operation cancelled"));

    dlg.compEdit->setText(QStringLiteral("aaa"));
    // Two answers, since the rename is confirmed first and the clash, or the empty name further
    // down, is refused after that.
    f.prompt->answerMessage(0);
    f.prompt->answerMessage(0);
    dlg.PushButton3->click();
    QCOMPARE(f.prompt->lastText(), QStringLiteral("The composition AAA already exists"));
    dlg.compEdit->clear();
    f.prompt->answerMessage(0);
    f.prompt->answerMessage(0);
    dlg.PushButton3->click();
    QCOMPARE(f.prompt->lastText(), QStringLiteral("Operation cancelled"));
    QCOMPARE(EditorFixture::rows(
                 QStringLiteral("SELECT Description FROM Compositions ORDER BY Description")),
             (QStringList{"AAA", "ZZZ"}));
}

// Its lines and its touch row go with a composition; nothing else does.
void CompEditorTest::deleteRemovesItsOwn()
{
    const int a = addComposition(QStringLiteral("A SOUP"));
    const int b = addComposition(QStringLiteral("B SOUP"));
    addLine(a, 1, QStringLiteral("1001"), QStringLiteral("Y"), 0);
    addLine(b, 1, QStringLiteral("1002"), QStringLiteral("Y"), 0);
    for (int code : {a, b})
        EditorFixture::sql(
            QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?, 'X', '')"),
            {QString::number(code) + QStringLiteral(".CMP")});
    // An item's touch row whose code is the plain number of composition a; a delete that matched
    // the number without .CMP would take it too.
    EditorFixture::sql(
        QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?, 'ITEM', '')"),
        {QString::number(a)});
    CompTable dlg;
    QCOMPARE(dlg.compEdit->text(), QStringLiteral("A SOUP"));
    f.prompt->answerMessage(0);
    dlg.PushButton1->click();
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Description FROM Compositions")),
             QStringList{"B SOUP"});
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT CompId FROM CompositionContents")),
             QStringList{QString::number(b)});
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Code FROM Images ORDER BY Code")),
             (QStringList{QString::number(a), QString::number(b) + QStringLiteral(".CMP")}));
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Code FROM Inventory")).size(), 3);
    // After the delete the dialog moves on to the composition that is left.
    QCOMPARE(dlg.compEdit->text(), QStringLiteral("B SOUP"));
}

// Of identical lines Update rewrites the first, Delete removes them all.
void CompEditorTest::identicalLines()
{
    const int soup = addComposition(QStringLiteral("SOUP"));
    addLine(soup, 0.335, QStringLiteral("1002"), QStringLiteral("Y"), 12.5);
    addLine(soup, 0.335, QStringLiteral("1002"), QStringLiteral("Y"), 12.5);
    addLine(soup, 1, QStringLiteral("1001"), QStringLiteral("Y"), 0);
    CompTable dlg;
    const QString lines =
        QStringLiteral("SELECT Quantity, Code FROM CompositionContents ORDER BY id");
    // The second of the twins is chosen, yet the first stored one is rewritten: nothing in the
    // lines' values tells them apart.
    dlg.compListView->setCurrentItem(dlg.compListView->topLevelItem(1));
    emit dlg.DepartmentComboBox->textActivated(QStringLiteral("SOUPS"));
    dlg.descComboBox->setCurrentIndex(dlg.descComboBox->findText(QStringLiteral("TOMATO")));
    dlg.quantityEdit->setText(QStringLiteral("3"));
    f.prompt->answerMessage(0);
    dlg.PushButton6->click();
    const QStringList after = EditorFixture::rows(lines);
    QCOMPARE(after.size(), 3);
    // Engines may write the quantity with or without decimals, so just its first digit is
    // compared.
    QVERIFY2(after.at(0).endsWith(QStringLiteral("|1001")) &&
                 after.at(0).startsWith(QLatin1Char('3')),
             qPrintable(after.join(QLatin1Char(' '))));
    QVERIFY(after.at(1).endsWith(QStringLiteral("|1002")));

    // The stored lines are now 1001, 1002, 1001 and this 1002, which again equals the remaining
    // twin. It was written past the dialog, hence the reload; deleting the line at position 1
    // takes both and leaves the two 1001.
    addLine(soup, 0.335, QStringLiteral("1002"), QStringLiteral("Y"), 12.5);
    dlg.reloadCompositions();
    dlg.compListView->setCurrentItem(dlg.compListView->topLevelItem(1));
    f.prompt->answerMessage(0);
    dlg.PushButton4->click();
    QCOMPARE(
        EditorFixture::rows(QStringLiteral("SELECT Code FROM CompositionContents ORDER BY id")),
        (QStringList{"1001", "1001"}));
    QCOMPARE(dlg.compListView->topLevelItemCount(), 2);

    // Without a line chosen both refuse.
    dlg.compListView->setCurrentItem(nullptr);
    f.prompt->answerMessage(0);
    dlg.PushButton6->click();
    QCOMPARE(f.prompt->lastText(),
             QStringLiteral("You must highlight a Composition Item to Update"));
    f.prompt->answerMessage(0);
    dlg.PushButton4->click();
    QCOMPARE(f.prompt->lastText(),
             QStringLiteral("You must higlight a Composition  Item entry to delete"));
}

void CompEditorTest::quantity_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("storedDiscount");

    QTest::newRow("decimal") << "1.5"
                             << "0" << true << 1.5 << 0.0;
    // Six significant digits, not six decimals: 12.3456789 becomes 12.3457.
    QTest::newRow("discount to six digits") << "2"
                                            << "12.3456789" << true << 2.0 << 12.3457;
    // A discount that is no number is stored as 0, while a quantity that is no number, or is
    // empty, refuses the whole line.
    QTest::newRow("discount no number") << "2"
                                        << "ten" << true << 2.0 << 0.0;
    QTest::newRow("letters") << "abc"
                             << "0" << false << 0.0 << 0.0;
    QTest::newRow("quote") << "1'"
                           << "0" << false << 0.0 << 0.0;
    QTest::newRow("empty") << ""
                           << "0" << false << 0.0 << 0.0;
}

void CompEditorTest::quantity()
{
    QFETCH(QString, typed);
    QFETCH(QString, discount);
    QFETCH(bool, stored);
    QFETCH(double, quantity);
    QFETCH(double, storedDiscount);

    const int soup = addComposition(QStringLiteral("SOUP"));
    CompTable dlg;
    // A refusal brings a warning beside the message newLine() answers, so one more answer is
    // queued.
    if (!stored)
        f.prompt->answerMessage(0);
    newLine(dlg, QStringLiteral("TOMATO"), typed, discount);
    QSqlQuery q = Db::exec(QStringLiteral(
        "SELECT CompId, Quantity, Code, Discountable, Discount FROM CompositionContents"));
    // The table starts empty, so next() tells whether a line was written. After a refusal there is
    // no record to read values from, hence the return.
    QCOMPARE(q.next(), stored);
    if (!stored) {
        QCOMPARE(f.prompt->shown().last().icon, Prompt::Warning);
        return;
    }
    QCOMPARE(q.value(0).toInt(), soup);
    QCOMPARE(q.value(1).toDouble(), quantity);
    QCOMPARE(q.value(2).toString(), QStringLiteral("1001"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Y"));
    QCOMPARE(q.value(4).toDouble(), storedDiscount);
    QCOMPARE(dlg.compListView->topLevelItemCount(), 1);
}

void CompEditorTest::pictureFitted_data()
{
    QTest::addColumn<QSize>("size");
    // Both sizes end at 56 x 28 with their 2 to 1 shape kept: 200 x 100 is scaled by 0.28 and 20 x
    // 10 enlarged by 2.8.
    QTest::newRow("large") << QSize(200, 100);
    QTest::newRow("small") << QSize(20, 10);
}

// The chosen picture is fitted to 56 x 56 and stored on Update.
void CompEditorTest::pictureFitted()
{
    QFETCH(QSize, size);
    const int soup = addComposition(QStringLiteral("SOUP"));
    CompTable dlg;
    // The path is queued before the click, which opens the chooser. The fitted picture is then
    // held in the dialog, and Update writes it to the touch row.
    f.prompt->answerFile(f.picture(QStringLiteral("p.png"), size.width(), size.height()));
    dlg.toolButton2->click();
    QCOMPARE(dlg.heldPicture().size(), QSize(56, 28));
    f.prompt->answerMessage(0);
    dlg.PushButton3->click();
    const QImage stored =
        EditorFixture::storedPicture(QStringLiteral("SELECT Image FROM Images WHERE Code=?"),
                                     {QString::number(soup) + QStringLiteral(".CMP")});
    QCOMPARE(stored.size(), QSize(56, 28));
    // QImage counts images of different formats as unequal, so the held picture is brought to the
    // stored one's format first.
    QCOMPARE(stored, dlg.heldPicture().convertToFormat(stored.format()));

    // Cancelling the chooser offers to remove the picture; Update then stores none.
    f.prompt->answerFile(QString());
    // Answer 0 agrees to the removal, which empties the held picture; the stored one is replaced
    // at the next Update.
    f.prompt->answerMessage(0);
    dlg.toolButton2->click();
    QCOMPARE(f.prompt->lastText(), QStringLiteral("Do you wish to remove the Touch Icon ?"));
    QVERIFY(dlg.heldPicture().isNull());
    f.prompt->answerMessage(0);
    dlg.PushButton3->click();
    QCOMPARE(Db::scalar(QStringLiteral("SELECT Image FROM Images")).toString(), QString());
}

// Without a composition nothing is written for a code 0.
void CompEditorTest::emptyListRefuses()
{
    CompTable dlg;
    QCOMPARE(dlg.compEdit->text(), QString());
    QCOMPARE(totals(dlg), (QStringList{"0.00", "0.00", "0.00"}));
    // Two answers per button: the confirmation is asked first and the refusal comes after it.
    // Further down, newLine() queues the second of its pair itself.
    f.prompt->answerMessage(0);
    f.prompt->answerMessage(0);
    dlg.PushButton3->click();
    QCOMPARE(f.prompt->lastText(), QStringLiteral("There is no composition selected"));
    f.prompt->answerMessage(0);
    f.prompt->answerMessage(0);
    dlg.PushButton1->click();
    f.prompt->answerMessage(0);
    newLine(dlg, QStringLiteral("TOMATO"), QStringLiteral("1"));
    QCOMPARE(f.prompt->lastText(), QStringLiteral("There is no composition selected"));
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Code FROM Images")), QStringList());
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT id FROM CompositionContents")),
             QStringList());
}

QTEST_MAIN(CompEditorTest)
#include "tst_compeditor.moc"
