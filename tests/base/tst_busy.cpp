#include "Busy.h"

#include <QTest>

// The wait seam: every scope takes away exactly the wait it shows, however
// the step ends and whatever took it away meanwhile.
class BusyTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { Busy::install(&wait); }
    void cleanup()
    {
        Busy::install(nullptr);
        wait.depth = 0;
        wait.shown = 0;
    }

    void scopesTakeAwayWhatTheyShow();
    void interruptTakesTheInnermostShownWait();
    void nothingShowsWithoutAnInstalledWait();

private:
    struct Counting : Busy
    {
        int depth = 0; // waits shown and not yet taken away
        int shown = 0; // waits shown in all
        void show() override
        {
            ++depth;
            ++shown;
        }
        void hide() override { --depth; }
    } wait;
};

void BusyTest::scopesTakeAwayWhatTheyShow()
{
    // An early return out of a nested step.
    auto step = [this](bool early) {
        Busy::Scope outer;
        {
            Busy::Scope inner;
            QCOMPARE(wait.depth, 2);
            if (early)
                return;
        }
        QCOMPARE(wait.depth, 1);
    };
    step(true);
    QCOMPARE(wait.depth, 0);
    step(false);
    QCOMPARE(wait.depth, 0);

    // Released for a message, resumed, released twice, resumed twice.
    {
        Busy::Scope scope;
        scope.release();
        scope.release();
        QCOMPARE(wait.depth, 0);
        scope.resume();
        scope.resume();
        QCOMPARE(wait.depth, 1);
    }
    QCOMPARE(wait.depth, 0);

    // A scope that starts without its wait shows nothing until resumed.
    {
        Busy::Scope later(false);
        QCOMPARE(wait.depth, 0);
        later.resume();
        QCOMPARE(wait.depth, 1);
    }
    QCOMPARE(wait.depth, 0);
    QCOMPARE(wait.shown, 7);
}

void BusyTest::interruptTakesTheInnermostShownWait()
{
    {
        Busy::Scope outer;
        auto* middle = new Busy::Scope;
        Busy::Scope inner;
        inner.release();
        // The innermost one showing a wait is the middle one.
        QCOMPARE(Busy::Scope::innermost(), middle);
        QCOMPARE(Busy::interrupt(), middle);
        QVERIFY(!middle->isShown());
        QVERIFY(outer.isShown());
        QCOMPARE(wait.depth, 1);
        // Its end, out of order, takes nothing more away.
        delete middle;
        QCOMPARE(wait.depth, 1);
        QCOMPARE(Busy::Scope::innermost(), &outer);
        QCOMPARE(Busy::interrupt(), &outer);
        QCOMPARE(wait.depth, 0);
    }
    QCOMPARE(wait.depth, 0);

    // Without a scope the wait shown last goes, whoever showed it.
    Busy::current()->show();
    QCOMPARE(Busy::interrupt(), nullptr);
    QCOMPARE(wait.depth, 0);
}

void BusyTest::nothingShowsWithoutAnInstalledWait()
{
    Busy::install(nullptr);
    {
        Busy::Scope scope;
        QVERIFY(scope.isShown());
        QCOMPARE(Busy::interrupt(), &scope);
    }
    QCOMPARE(wait.shown, 0);
}

QTEST_GUILESS_MAIN(BusyTest)
#include "tst_busy.moc"
