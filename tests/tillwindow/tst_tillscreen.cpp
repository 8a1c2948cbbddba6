#include "Globals.h"
#include "Sales.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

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
    // Its style option, which QLineEdit keeps to itself.
    struct Peek : QLineEdit
    {
        using QLineEdit::initStyleOption;
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(area.size(), QSize(1024, 768));

    Sales till(nullptr, "sales");
    till.timer->stop();
    if (wholeScreen)
        till.showMaximized();
    else
        till.show();
    QVERIFY(QTest::qWaitForWindowExposed(&till));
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
            QStyleOptionFrame option;
            static_cast<const Peek*>(e)->initStyleOption(&option);
            const QRect contents =
                e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e);
            const QMargins margins = e->textMargins();
            // The line edit keeps two pixels free on either side of its text.
            const int room = contents.width() - margins.left() - margins.right() - 4;
            const int needs = e->fontMetrics().horizontalAdvance(text);
            QVERIFY2(needs <= room, qPrintable(QStringLiteral("%1 \"%2\": %3 px in %4 px (box %5)")
                                                   .arg(e->objectName(), text)
                                                   .arg(needs)
                                                   .arg(room)
                                                   .arg(e->width())));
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

QTEST_MAIN(TillScreenTest)
#include "tst_tillscreen.moc"
