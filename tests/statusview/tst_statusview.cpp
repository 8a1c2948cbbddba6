/*
 * Builds the product status window over a temporary folder of HTML pages and checks which tabs it
 * shows, what they hold and where its close button lies. The folder is a static member of Status,
 * so each test sets it before constructing the window.
 */
#include "Status.h"

#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

class TstStatusView : public QObject
{
    Q_OBJECT

private slots:
    void tabs_data();
    void tabs();
    void closeButtonInTheMiddle();
};

// Each row pairs the files present with the expected tabs, index by index. The first tab's browser
// is TextBrowser1 whichever file it shows, while a later tab keeps the name tied to its file:
// brenwyk is textBrowser3 even as the second of two tabs. Without files one empty Ferrod tab
// remains.
void TstStatusView::tabs_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("browsers");
    QTest::newRow("all three") << QStringList{"ferrod", "corvane", "brenwyk"}
                               << QStringList{"Ferrod", "Corvane", "Brenwyk"}
                               << QStringList{"TextBrowser1", "textBrowser2", "textBrowser3"};
    QTest::newRow("only corvane") << QStringList{"corvane"} << QStringList{"Corvane"}
                                  << QStringList{"TextBrowser1"};
    QTest::newRow("ferrod and brenwyk")
        << QStringList{"ferrod", "brenwyk"} << QStringList{"Ferrod", "Brenwyk"}
        << QStringList{"TextBrowser1", "textBrowser3"};
    QTest::newRow("corvane and brenwyk")
        << QStringList{"corvane", "brenwyk"} << QStringList{"Corvane", "Brenwyk"}
        << QStringList{"TextBrowser1", "textBrowser3"};
    QTest::newRow("none") << QStringList{} << QStringList{"Ferrod"} << QStringList{"TextBrowser1"};
}

void TstStatusView::tabs()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, browsers);
    QTemporaryDir dir;
    for (const QString& f : files) {
        QFile page(dir.filePath(f + QStringLiteral(".html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><p>" + f.toUtf8() + " status</p></body></html>");
    }
    // dir.path() has no slash at its end, so one is added to make the value a prefix for file
    // names.
    Status::folder = dir.path() + QLatin1Char('/');
    Status status;
    QCOMPARE(status.windowTitle(), QStringLiteral("Helmark Product Status"));
    QCOMPARE(status.tabWidget1->count(), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        QCOMPARE(status.tabWidget1->tabText(i), labels[i]);
        auto* browser = status.tabWidget1->widget(i)->findChild<QTextBrowser*>();
        QCOMPARE(browser->objectName(), browsers[i]);
        // In the row without files there is still one label, so files[0] would be out of range.
        if (!files.isEmpty())
            QVERIFY(browser->toPlainText().contains(files[i] + QStringLiteral(" status")));
        else
            QVERIFY(browser->toPlainText().isEmpty());
    }
}

void TstStatusView::closeButtonInTheMiddle()
{
    QTemporaryDir dir;
    Status::folder = dir.path() + QLatin1Char('/');
    Status status;
    status.show();
    // The button's geometry is settled only once the window has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(&status));
    QCOMPARE(status.PushButton1->text(), QStringLiteral("Close"));
    const int centre = status.PushButton1->geometry().center().x();
    const int third = status.width() / 3;
    // The centre must lie strictly inside the middle third: in a window 600 wide, from 201 to 399.
    QVERIFY2(centre > third && centre < 2 * third,
             qPrintable(QStringLiteral("button centre %1 of %2").arg(centre).arg(status.width())));
}

QTEST_MAIN(TstStatusView)
#include "tst_statusview.moc"
