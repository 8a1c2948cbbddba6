#include "AmountLabel.h"
#include "Globals.h"
#include "HkButtonGroup.h"
#include "HkListView.h"
#include "Sales.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidgetItem>

// The till on the 1024 x 768 screen of a shop (this program's screen): what
// the cashier reads on it.
class TillScreenTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tenderBoxesShowWholeAmounts_data();
    void tenderBoxesShowWholeAmounts();
    void balancesShowWholeAmounts_data();
    void balancesShowWholeAmounts();
    void saleListShowsWholeAmounts();
    void captionsShowWhole_data();
    void captionsShowWhole();
    void itemCaptionsBreakAtSpaces_data();
    void itemCaptionsBreakAtSpaces();

private:
    // The pixels text needs in a line edit, and those it has there.
    static QString cutShort(const QLineEdit* e);
    // The till shown on the whole screen or at the size it opens at, its
    // clock stopped.
    static bool shown(Sales& till, bool wholeScreen);
    // What is wrong with lines shown for a caption: a word broken without
    // a mark, one left out or moved; empty when nothing is.
    static QString unlikeCaption(const QStringList& lines, const QString& caption);
    // The horizontal extent of each band of ink rows in a picture drawn on
    // a transparent ground.
    static QList<int> inkLineWidths(const QImage& picture);
};

void TillScreenTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility(false);
}

void TillScreenTest::cleanup()
{
    closeShop(false);
}

QString TillScreenTest::cutShort(const QLineEdit* e)
{
    // Its style option, which QLineEdit keeps to itself.
    struct Peek : QLineEdit
    {
        using QLineEdit::initStyleOption;
    };
    QStyleOptionFrame option;
    static_cast<const Peek*>(e)->initStyleOption(&option);
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e);
    const QMargins margins = e->textMargins();
    // The line edit keeps two pixels free on either side of its text.
    const int room = contents.width() - margins.left() - margins.right() - 4;
    const int needs = e->fontMetrics().horizontalAdvance(e->text());
    if (needs <= room)
        return {};
    return QStringLiteral("%1 \"%2\": %3 px in %4 px (box %5)")
        .arg(e->objectName(), e->text())
        .arg(needs)
        .arg(room)
        .arg(e->width());
}

bool TillScreenTest::shown(Sales& till, bool wholeScreen)
{
    till.timer->stop();
    if (wholeScreen)
        till.showMaximized();
    else
        till.show();
    return QTest::qWaitForWindowExposed(&till);
}

void TillScreenTest::tenderBoxesShowWholeAmounts_data()
{
    QTest::addColumn<bool>("wholeScreen"); // else the size a new till opens at
    QTest::addColumn<double>("amount");

    for (const bool whole : {false, true}) {
        const char* size = whole ? "the whole screen" : "opened";
        QTest::addRow("%s, 9,999,999.99", size) << whole << 9999999.99;
        QTest::addRow("%s, a credit of 347.78", size) << whole << -347.78;
        QTest::addRow("%s, the largest the till takes", size) << whole << Utility::maxTotal;
    }
}

// Every tender box of the receipt page shows an amount up to the largest the
// till takes whole, as typed and as the till writes it, and the window stays
// on the screen.
void TillScreenTest::tenderBoxesShowWholeAmounts()
{
    QFETCH(bool, wholeScreen);
    QFETCH(double, amount);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(area.size(), QSize(1024, 768));

    Sales till(nullptr, "sales");
    QVERIFY(shown(till, wholeScreen));
    QVERIFY2(area.contains(till.geometry()), qPrintable(QStringLiteral("%1,%2 %3 x %4")
                                                            .arg(till.x())
                                                            .arg(till.y())
                                                            .arg(till.width())
                                                            .arg(till.height())));
    till.TabWidget2->setCurrentWidget(till.tab_4);
    QTRY_VERIFY(till.CashAmountEdit->isVisible());

    const QString texts[] = {QString::number(amount, 'f', 2), utils->numStr(amount, 2, true)};
    for (QLineEdit* e : {till.CashAmountEdit, till.CardAmountEdit, till.ChequeAmountEdit,
                         till.CouponAmountEdit, till.EFTAmountEdit, till.BadDebtAmountEdit}) {
        for (const QString& text : texts) {
            e->setText(text);
            const QString cut = cutShort(e);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
            // At the font the page gives it: the box is wide enough.
            QCOMPARE(e->font().pointSize(), 16);
        }
    }
    const QString keep = qEnvironmentVariable("CORVANE_SCREENSHOT");
    if (!keep.isEmpty())
        till.grab().save(keep);
    // A credit is no tender the boxes take from a cashier: gone before the
    // window, whose validators go with it.
    for (QLineEdit* e : till.tab_4->findChildren<QLineEdit*>())
        e->clear();
    till.hide();
}

void TillScreenTest::balancesShowWholeAmounts_data()
{
    QTest::addColumn<bool>("wholeScreen");
    QTest::addColumn<double>("due");
    QTest::addColumn<QList<double>>("tendered");
    QTest::addColumn<bool>("credit"); // an overpayment stays on the account

    const double most = Utility::maxTotal;
    for (const bool whole : {false, true}) {
        const char* size = whole ? "the whole screen" : "opened";
        QTest::addRow("%s, 100,347.80 on 347.80", size)
            << whole << 347.80 << QList<double>{100347.80} << false;
        QTest::addRow("%s, 9,999,999.99 on 347.80", size)
            << whole << 347.80 << QList<double>{9999999.99} << false;
        QTest::addRow("%s, the most in every box", size)
            << whole << 0.01 << QList<double>{most, most, most, most, most, most} << false;
        QTest::addRow("%s, the most in every box as credit", size)
            << whole << 0.01 << QList<double>{most, most, most, most, most, most} << true;
        QTest::addRow("%s, owing the most, nothing tendered", size)
            << whole << most << QList<double>{} << false;
    }
}

// Balance, Outstanding and Change Due show every amount the tender boxes can
// make whole, the digits that lead included, at a smaller size where the
// page's size is too large for them.
void TillScreenTest::balancesShowWholeAmounts()
{
    QFETCH(bool, wholeScreen);
    QFETCH(double, due);
    QFETCH(QList<double>, tendered);
    QFETCH(bool, credit);

    Sales till(nullptr, "sales");
    QVERIFY(shown(till, wholeScreen));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(area.contains(till.geometry()));
    till.TabWidget2->setCurrentWidget(till.tab_4);
    QTRY_VERIFY(till.CashAmountEdit->isVisible());

    till.checkBox4->setEnabled(true);
    till.checkBox4->setChecked(credit);
    till.CurBalEdit->setText(utils->numStr(due, 2, true));
    const QList<QLineEdit*> boxes = {till.CashAmountEdit,   till.CardAmountEdit,
                                     till.ChequeAmountEdit, till.CouponAmountEdit,
                                     till.EFTAmountEdit,    till.BadDebtAmountEdit};
    double sum = 0;
    for (qsizetype i = 0; i < tendered.size(); ++i) {
        boxes.at(i)->setText(utils->numStr(tendered.at(i), 2, true));
        sum += tendered.at(i);
    }
    QVERIFY(QMetaObject::invokeMethod(&till, "amountTenderedChanged"));
    const double change = credit ? 0 : std::max(sum - due, 0.0);
    const double outstanding = credit ? due - sum : std::max(due - sum, 0.0);
    QCOMPARE(till.ChangeEdit->text(), utils->numStr(Utility::roundCents(change), 2, true));
    QCOMPARE(till.OutBalEdit->text(), utils->numStr(Utility::roundCents(outstanding), 2, true));
    // Laid out again with what it shows, as the page is after a payment.
    QTest::qWait(0);
    for (const QLineEdit* e : {till.CurBalEdit, till.OutBalEdit, till.ChangeEdit}) {
        if (!e->isVisible())
            continue;
        const QString cut = cutShort(e);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // Not so small that it cannot be read.
        QVERIFY2(e->fontMetrics().height() >= 10, qPrintable(e->objectName()));
    }
    QVERIFY(area.contains(till.geometry()));
    const QString keep = qEnvironmentVariable("CORVANE_SCREENSHOT");
    if (!keep.isEmpty())
        till.grab().save(keep);
    for (QLineEdit* e : till.tab_4->findChildren<QLineEdit*>())
        e->clear();
    till.hide();
}

// The sale list shows each line's quantity and amount whole, the largest a
// line takes included (the description gives way), and so does the running
// total above it.
void TillScreenTest::saleListShowsWholeAmounts()
{
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Price, Quantity, Tax1) VALUES ('GOLD', 'SHOP', 'GOLD BAR', 'EACH', "
                       "99999999.99, 10, 'N')"));
    utils->setLogin(QStringLiteral("Admin"));
    Sales till(nullptr, "sales");
    till.timer->stop();
    till.show();
    QVERIFY(QTest::qWaitForWindowExposed(&till));
    till.TabWidget2->setCurrentIndex(0);
    till.tabWidget3->setCurrentIndex(0);
    QTRY_VERIFY(till.VendListView->isVisible());
    till.qtyCheck = true;
    till.tw->setText(QStringLiteral("GOLD"));
    QVERIFY(QMetaObject::invokeMethod(&till, "itemReturnPressed"));
    till.QuantityEdit->setText(QStringLiteral("1"));
    QVERIFY(QMetaObject::invokeMethod(&till, "vendAddItem"));
    QCOMPARE(till.VendListView->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = till.VendListView->topLevelItem(0);
    QCOMPARE(row->text(Sales::LineField::Price), utils->numStr(99999999.99, 2, true));
    // Each cell as the list's delegate lays it out: no narrower column
    // draws it cut short.
    QStyleOptionViewItem option;
    option.initFrom(till.VendListView);
    option.font = till.VendListView->font();
    option.fontMetrics = QFontMetrics(option.font);
    const QAbstractItemModel* model = till.VendListView->model();
    for (const int column : {int(Sales::LineField::Quantity), int(Sales::LineField::Price)}) {
        const int needs =
            till.VendListView->itemDelegate()->sizeHint(option, model->index(0, column)).width();
        QVERIFY2(needs <= till.VendListView->columnWidth(column),
                 qPrintable(QStringLiteral("\"%1\": %2 px in %3 px")
                                .arg(row->text(column))
                                .arg(needs)
                                .arg(till.VendListView->columnWidth(column))));
    }
    // The running total, drawn at a size at which it fits.
    const auto* total = qobject_cast<const AmountLabel*>(till.TotalLCD);
    QVERIFY(total);
    QCOMPARE(total->text(), utils->numStr(99999999.99, 2, true));
    QVERIFY(total->showsWhole());
    QVERIFY2(QFontMetrics(total->shownFont()).horizontalAdvance(total->text()) <=
                 total->contentsRect().width(),
             qPrintable(total->text()));
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(till.geometry()));
    const QString keep = qEnvironmentVariable("CORVANE_SCREENSHOT");
    if (!keep.isEmpty())
        till.grab().save(keep);
    till.hide();
}

void TillScreenTest::captionsShowWhole_data()
{
    QTest::addColumn<bool>("wholeScreen");
    QTest::addColumn<bool>("touchPage"); // else the receipt page
    for (const bool whole : {false, true}) {
        const char* size = whole ? "the whole screen" : "opened";
        QTest::addRow("%s, touch page", size) << whole << true;
        QTest::addRow("%s, receipt page", size) << whole << false;
    }
}

// The captions of the touch page's buttons ("Delete" among them) and the
// receipt page's labels ("Ref Notes" among them) show whole.
void TillScreenTest::captionsShowWhole()
{
    QFETCH(bool, wholeScreen);
    QFETCH(bool, touchPage);
    utils->setLogin(QStringLiteral("Jo"));
    Sales till(nullptr, "sales");
    QVERIFY(shown(till, wholeScreen));
    QWidget* page = touchPage ? static_cast<QWidget*>(till.buttonGroup1) : till.Frame4;
    if (touchPage) {
        till.TabWidget2->setCurrentIndex(0);
        till.tabWidget3->setCurrentIndex(1);
    } else {
        till.TabWidget2->setCurrentWidget(till.tab_4);
    }
    QTRY_VERIFY(page->isVisible());
    QTest::qWait(0);

    QStringList cut;
    for (const QToolButton* b : page->findChildren<QToolButton*>()) {
        if (b->isVisible() && !b->text().isEmpty() && b->width() < b->sizeHint().width())
            cut << QStringLiteral("%1 \"%2\": %3 px of %4")
                       .arg(b->objectName(), b->text())
                       .arg(b->width())
                       .arg(b->sizeHint().width());
    }
    for (QLabel* l : page->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty() || !l->pixmap().isNull())
            continue;
        const QRect room = l->contentsRect();
        const QRect needs = l->fontMetrics().boundingRect(
            room,
            int(l->alignment()) | Qt::TextShowMnemonic | (l->wordWrap() ? Qt::TextWordWrap : 0),
            l->text());
        // As drawn: a line cut at the top or the bottom leaves ink on the
        // label's edge.
        const QImage drawn = l->grab().toImage();
        QHash<QRgb, int> colours;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                ++colours[drawn.pixel(x, y)];
        }
        QRgb background = 0;
        for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
            if (it.value() > colours.value(background))
                background = it.key();
        }
        // (A frame is drawn there.)
        bool inkOnEdge = false;
        for (int x = 0; x < drawn.width() && l->frameShape() == QFrame::NoFrame; ++x) {
            for (const int y : {0, drawn.height() - 1})
                inkOnEdge |= drawn.pixel(x, y) != background;
        }
        if (needs.width() > room.width() || needs.height() > room.height() || inkOnEdge)
            cut << QStringLiteral("%1 \"%2\": %3 x %4 px in %5 x %6")
                       .arg(l->objectName(), l->text())
                       .arg(needs.width())
                       .arg(needs.height())
                       .arg(room.width())
                       .arg(room.height());
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
    const QString keep = qEnvironmentVariable("CORVANE_SCREENSHOT");
    if (!keep.isEmpty())
        till.grab().save(keep);
    till.hide();
}

QString TillScreenTest::unlikeCaption(const QStringList& lines, const QString& caption)
{
    const QStringList words = caption.split(QLatin1Char(' '));
    const QChar mark(0x2026);
    qsizetype next = 0;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QStringList shown = lines[l].split(QLatin1Char(' '));
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QString& word = shown[i];
            if (next >= words.size())
                return QStringLiteral("\"%1\" is not in the caption").arg(word);
            if (word == words[next]) {
                ++next;
                continue;
            }
            // Cut with the mark: a word alone on its line, or the end of
            // the last line.
            const bool alone = shown.size() == 1;
            const bool last = l == lines.size() - 1 && i == shown.size() - 1;
            if (!word.endsWith(mark) || !words[next].startsWith(word.chopped(1)) ||
                !(alone || last))
                return QStringLiteral("\"%1\" for \"%2\"").arg(word, words[next]);
            ++next;
            if (last)
                return {};
        }
    }
    return next == words.size() ? QString()
                                : QStringLiteral("\"%1\" left out").arg(words.value(next));
}

QList<int> TillScreenTest::inkLineWidths(const QImage& picture)
{
    QList<int> widths;
    int left = picture.width();
    int right = -1;
    for (int y = 0; y <= picture.height(); ++y) {
        bool ink = false;
        for (int x = 0; y < picture.height() && x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) != 0) {
                ink = true;
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
        if (!ink && right >= 0) {
            widths << right - left + 1;
            left = picture.width();
            right = -1;
        }
    }
    return widths;
}

void TillScreenTest::itemCaptionsBreakAtSpaces_data()
{
    QTest::addColumn<bool>("wholeScreen"); // else 1280 x 1024
    QTest::newRow("the whole screen, 1024 x 768") << true;
    QTest::newRow("1280 x 1024") << false;
}

// The captions drawn as the touch page's item buttons: lines break at
// spaces alone and fit the picture; a word too long for the button is cut
// with a mark, never without; and the picture shows those lines. The
// everyday names show whole.
void TillScreenTest::itemCaptionsBreakAtSpaces()
{
    QFETCH(bool, wholeScreen);
    const QStringList whole = {
        QStringLiteral("WHITE BREAD 700G"), QStringLiteral("BUTTER CROISSANT"),
        QStringLiteral("WHOLEMEAL SANDWICH LOAF 800G"), QStringLiteral("FISH & CHIPS")};
    const QStringList captions =
        whole + QStringList{QStringLiteral("RASPBERRY AND WHITE CHOCOLATE CHIP MUFFIN WITH ICING"),
                            QStringLiteral("PAINAUCHOCOLATAUXAMANDESETNOISETTES 90G")};
    sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES ('BAKERY', 1)"));
    for (qsizetype i = 0; i < captions.size(); ++i)
        sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                           "Price, Tax1, Rank) VALUES (?, 'BAKERY', ?, 'EACH', 1, 'N', ?)"),
            {QStringLiteral("B%1").arg(i), captions[i], int(i)});
    utils->setLogin(QStringLiteral("Jo"));
    Sales till(nullptr, "sales");
    if (wholeScreen) {
        QVERIFY(shown(till, true));
    } else {
        till.timer->stop();
        till.setGeometry(0, 0, 1280, 1024);
        till.show();
        QVERIFY(QTest::qWaitForWindowExposed(&till));
        QCOMPARE(till.size(), QSize(1280, 1024));
    }
    till.TabWidget2->setCurrentIndex(0);
    till.tabWidget3->setCurrentIndex(1);
    QTRY_VERIFY(till.buttonGroup1->isVisible());
    QTest::qWait(0);
    till.touchButton(0);
    till.touchButton(6);
    QCOMPARE(till.department, QStringLiteral("BAKERY"));

    QStringList wrong;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const auto* b = static_cast<QToolButton*>(till.buttonGroup1->find(6 + int(i)));
        const QString& caption = captions[i];
        const QSize box = b->icon().availableSizes().value(0);
        QFont font;
        const QStringList lines = Utility::captionLines(caption, box, &font);
        const QImage picture = b->icon().pixmap(box).toImage();
        const QFontMetrics metrics(font, &picture);
        QStringList faults;
        const QString unlike = unlikeCaption(lines, caption);
        if (!unlike.isEmpty())
            faults << unlike;
        if (whole.contains(caption) && lines.join(QLatin1Char(' ')) != caption)
            faults << QStringLiteral("not whole");
        if (lines.size() * metrics.lineSpacing() > box.height())
            faults << QStringLiteral("too many lines");
        const QList<int> ink = inkLineWidths(picture);
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const int needs = metrics.horizontalAdvance(lines[l]);
            if (needs > box.width())
                faults << QStringLiteral("\"%1\" too wide").arg(lines[l]);
            // As drawn: the ink of each line as wide as its text.
            const int drawn = ink.value(l, -1);
            if (qAbs(drawn - metrics.tightBoundingRect(lines[l]).width()) > 2)
                faults << QStringLiteral("\"%1\" drawn %2 px wide").arg(lines[l]).arg(drawn);
        }
        if (ink.size() != lines.size())
            faults << QStringLiteral("%1 lines drawn").arg(ink.size());
        if (!faults.isEmpty())
            wrong << QStringLiteral("%1 in %2 x %3 as \"%4\" at %5 pt: %6")
                         .arg(caption)
                         .arg(box.width())
                         .arg(box.height())
                         .arg(lines.join(QLatin1String(" / ")))
                         .arg(font.pointSizeF())
                         .arg(faults.join(QLatin1String(", ")));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
    const QString keep = qEnvironmentVariable("CORVANE_SCREENSHOT");
    if (!keep.isEmpty())
        till.grab().save(keep);
    till.hide();
}

QTEST_MAIN(TillScreenTest)
#include "tst_tillscreen.moc"
