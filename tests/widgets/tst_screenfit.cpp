#include "FormHelpers.h"
#include "Palettes.h"
#include "TillSettings.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

// Windows on a till's screen: placed with room for the frame they get, and
// coloured controls that look disabled when they are.
class ScreenFitTest : public QObject
{
    Q_OBJECT

private slots:
    void disabledLooksDisabled_data();
    void disabledLooksDisabled();
    void fitLeavesRoomForTheFrame();
};

void ScreenFitTest::disabledLooksDisabled_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("coloured text") << 1;
    QTest::newRow("coloured face") << 2;
}

// The Void buttons without the right looked as usable as with it.
void ScreenFitTest::disabledLooksDisabled()
{
    QFETCH(int, mode);
    const QPalette app = QApplication::palette();
    const Palettes p(mode);
    for (const QPalette* pal : {&p.redPal, &p.bluePal, &p.greenPal, &p.pinkPal}) {
        for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Button})
            QCOMPARE(pal->color(QPalette::Disabled, role), app.color(QPalette::Disabled, role));
    }
    QCOMPARE(p.redPal.color(QPalette::Active, mode == 1 ? QPalette::ButtonText : QPalette::Button),
             QColor(255, 0, 0));

    QPushButton button;
    form::setColours(&button, QColor(255, 0, 0));
    QCOMPARE(button.palette().color(QPalette::Active, QPalette::ButtonText), QColor(255, 0, 0));
    QCOMPARE(button.palette().color(QPalette::Disabled, QPalette::ButtonText),
             app.color(QPalette::Disabled, QPalette::ButtonText));
}

// A window fitted as it shows, before it has a frame of its own, keeps room
// for the frame the program's other windows have: the first preview after a
// login opened with its buttons below the screen.
void ScreenFitTest::fitLeavesRoomForTheFrame()
{
    QWidget main;
    main.setGeometry(50, 50, 200, 100);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QRect outer = main.frameGeometry();
    const QRect inner = main.geometry();
    if (outer == inner)
        QSKIP("this platform gives windows no frame");

    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget preview;
    preview.setGeometry(room.left() + 1, room.top(), 300, room.height());
    form::fitOnScreen(&preview);
    const QRect g = preview.geometry();
    QVERIFY(g.top() - (inner.top() - outer.top()) >= room.top());
    QVERIFY(g.bottom() + (outer.bottom() - inner.bottom()) <= room.bottom());
}

QTEST_MAIN(ScreenFitTest)
#include "tst_screenfit.moc"
