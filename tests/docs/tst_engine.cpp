/*
 * Drives the document engine through its preview dialog with a scripted user in place of a real
 * one. A test takes the engine from a fresh DocStation, lets parseXml read a small helmark
 * document, and looks at the preview, the buttons and the printer chosen for it. Where exec is
 * involved, the answers to boxes and dialogs are queued beforehand, because exec does not return
 * until the preview has been dealt with. Settings have to be written before parseXml, which
 * applies them to the document being read.
 */
#include "DocStation.h"

#include <QPrinter>

// The engine and its preview: the result of exec, the mode choice, the
// form, and the printer roles taken from the settings.
class PreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void execResult_data();
    void execResult();
    void modeChoice();
    void form();
    void palettes();
    void printerRoles_data();
    void printerRoles();
    void zoom();

private:
    // A new one for each data row, so settings, queued answers and the parsed document start
    // afresh.
    DocStation* station = nullptr;
};

void PreviewTest::init()
{
    // The station comes first because its temporary install folder is where the templates are
    // written.
    station = new DocStation;
    // The page, slip and slip40 templates for type x each begin with their own word. The preview
    // text therefore tells which of them was rendered, as in "slip40 5" for number 5.
    station->writeSet(QStringLiteral("X"), QStringLiteral("<p>page <!--$number--></p>"));
    station->writeTemplate(QStringLiteral("XHead.slip"), QStringLiteral("slip <!--$number-->"));
    station->writeTemplate(QStringLiteral("XHead.slip40"), QStringLiteral("slip40 <!--$number-->"));
}

void PreviewTest::cleanup()
{
    delete station;
    station = nullptr;
}

// Each row names the head attributes, the printer mode and what the user does, followed by what
// exec must return and how the buttons must stand.
void PreviewTest::execResult_data()
{
    QTest::addColumn<QString>("head"); // attributes of the head
    QTest::addColumn<QString>("mode"); // /InvoicePrinter/Mode
    QTest::addColumn<bool>("limit");
    QTest::addColumn<QString>("user");      // what the user does in the preview; empty: no preview
    QTest::addColumn<bool>("issueButtons"); // Print, Process and Email enabled
    QTest::addColumn<bool>("closeButton");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("messages"); // failures shown before the preview

    // Stands for no mode, no head attributes or no user action, depending on the column it fills.
    const QString none;
    // An automatic print that succeeds returns 1 without opening the preview.
    QTest::newRow("automatic print")
        << QStringLiteral("auto=\"print\"") << none << false << none << true << true << 1 << 0;
    QTest::newRow("automatic print, autoclose")
        << QStringLiteral("auto=\"print\" autoclose=\"true\"") << none << false << none << true
        << true << 1 << 0;
    // No slip printer is set up: the cashier is told and decides in the preview.
    QTest::newRow("failed automatic print on a slip")
        << QStringLiteral("auto=\"print\"") << QStringLiteral("slip") << false
        << QStringLiteral("process") << true << true << 1 << 1;
    QTest::newRow("failed automatic print, closed")
        << QStringLiteral("auto=\"print\"") << QStringLiteral("slip") << false
        << QStringLiteral("close") << true << true << 0 << 1;
    // No mail server is set up: the cashier is told and the preview stays,
    // without its Email button (tests/mail sends for real).
    QTest::newRow("failed automatic e-mail")
        << QStringLiteral("auto=\"email\" email=\"a@b.example\"") << none << false
        << QStringLiteral("process") << false << true << 1 << 1;
    QTest::newRow("automatic e-mail without address")
        << QStringLiteral("auto=\"email\"") << none << false << QStringLiteral("close") << true
        << true << 0 << 0;
    QTest::newRow("automatic e-mail on a slip is previewed")
        << QStringLiteral("auto=\"email\" email=\"a@b.example\"") << QStringLiteral("slip40")
        << false << QStringLiteral("process") << true << true << 1 << 0;
    QTest::newRow("process") << QStringLiteral("auto=\"no\"") << none << false
                             << QStringLiteral("process") << true << true << 1 << 0;
    // With autoclose the same press on Process makes exec return 0, where the row above returns 1.
    QTest::newRow("process, autoclose") << QStringLiteral("autoclose=\"true\"") << none << false
                                        << QStringLiteral("process") << true << true << 0 << 0;
    QTest::newRow("close") << none << none << false << QStringLiteral("close") << true << true << 0
                           << 0;
    QTest::newRow("escape") << none << none << false << QStringLiteral("escape") << true << true
                            << 0 << 0;
    // With nocancel the Close button is off, yet Escape still leaves the preview, with result 0.
    QTest::newRow("nocancel, escape") << QStringLiteral("auto=\"nocancel\"") << none << false
                                      << QStringLiteral("escape") << true << false << 0 << 0;
    QTest::newRow("nocancel, process") << QStringLiteral("auto=\"nocancel\"") << none << false
                                       << QStringLiteral("process") << true << false << 1 << 0;
    // The limit wins over the head: nothing is printed automatically, the issue buttons are off
    // and only leaving is possible.
    QTest::newRow("viewing only") << QStringLiteral("auto=\"print\"") << none << true
                                  << QStringLiteral("process") << false << true << 0 << 0;
}

// Plays one row: store the mode, queue the answers, read the document, run exec and compare its
// result with what the scripted user saw on the way.
void PreviewTest::execResult()
{
    QFETCH(QString, head);
    QFETCH(QString, mode);
    QFETCH(bool, limit);
    QFETCH(QString, user);
    QFETCH(bool, issueButtons);
    QFETCH(bool, closeButton);
    QFETCH(int, result);
    QFETCH(int, messages);

    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), mode);
    DocPrint& e = station->engine();
    // Page prints go to a file.
    QTemporaryDir out;
    // The rows name no printer in the head, which makes it the invoice role, so this is the
    // printer that has to be redirected.
    e.renderer().invoicePrinter()->setOutputFileName(out.filePath(QStringLiteral("page.pdf")));
    // One answer for each failure box the row expects, queued ahead of the dialog's answer since
    // the boxes come before the preview.
    for (int i = 0; i < messages; ++i)
        station->prompt.answerMessage(0);
    e.parseXml(QStringLiteral("<helmark><head type=\"x\" %1/></helmark>").arg(head));

    // Filled in by the callback while the preview is open; the captures are by reference, and exec
    // finishes before these variables go away.
    bool buttons = false;
    bool close = false;
    if (!user.isEmpty()) {
        station->prompt.answerDialog([&](QDialog& d) {
            // The dialog that exec opens is the engine itself, so the cast is to its real type.
            auto& p = static_cast<DocPrint&>(d);
            buttons = p.pushButton1->isEnabled() && p.pushButton2->isEnabled() &&
                      p.pushButton3->isEnabled();
            close = p.pushButton4->isEnabled();
            // A disabled button does nothing: the user then leaves with Escape.
            if (user == QLatin1String("process") && p.pushButton2->isEnabled())
                p.pushButton2->click();
            else if (user == QLatin1String("close") && p.pushButton4->isEnabled())
                p.pushButton4->click();
            else
                QTest::keyClick(&p, Qt::Key_Escape);
            // The click or the Escape key has already ended the dialog, so this hands on the
            // result they set.
            return p.result();
        });
    } else {
        // No preview opens in these rows, so there is nothing to observe; the value is set to what
        // the table holds for them, and only the Close button is read.
        buttons = true;
        close = e.pushButton4->isEnabled();
    }
    QCOMPARE(e.exec(limit), result);
    // A queued answer left over would mean that an expected box or preview never appeared.
    QCOMPARE(station->prompt.pending(), 0);
    // The preview counts as one shown item. A failed automatic print on a slip thus makes two, the
    // message and the preview.
    QCOMPARE(station->prompt.shown().size(), messages + (user.isEmpty() ? 0 : 1));
    QCOMPARE(buttons, issueButtons);
    QCOMPARE(close, closeButton);
}

// The mode choice renders the held document again as slip or page; a new
// document puts it back to "Default".
void PreviewTest::modeChoice()
{
    // Gives the receipt role a slip mode, so that "Default" in the mode choice differs from
    // "Page".
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("slip"));
    DocPrint& e = station->engine();
    e.parseXml(
        QStringLiteral("<helmark><head type=\"x\" printer=\"Receipt\" number=\"5\"/></helmark>"));
    QCOMPARE(previewText(e), QStringLiteral("slip 5"));

    // The entries follow the choice's order of Default, Slip80, slip40 and Page. Entry 0 falls
    // back to the role's own mode, here slip. The list starts and ends with Page, so it is entered
    // both from the role's default and from a chosen slip.
    const struct
    {
        int entry;
        bool slip;
        bool slip40;
        const char* shown;
    } steps[] = {{3, false, false, "page 5"},
                 {2, false, true, "slip40 5"},
                 {0, true, false, "slip 5"},
                 {1, true, false, "slip 5"},
                 {3, false, false, "page 5"}};
    for (const auto& step : steps) {
        // Emptied first, so that the text compared below can only come from a new rendering.
        e.view->clear();
        e.comboBox1->setCurrentIndex(step.entry);
        // Setting the index in code does not emit activated, which Qt keeps for choices made by
        // the user, so the signal is sent by hand.
        emit e.comboBox1->activated(step.entry);
        QCOMPARE(e.renderer().slipOutput(), step.slip);
        QCOMPARE(e.renderer().slip40Output(), step.slip40);
        QCOMPARE(previewText(e), QString::fromLatin1(step.shown));
        // The choice changes the layout and never the role: the receipt printer stays selected.
        QCOMPARE(e.renderer().printer(), e.renderer().receiptPrinter());
    }

    // The new head names no printer and the invoice role has no mode set, so the result is a page,
    // although a receipt document stood here before.
    e.parseXml(QStringLiteral("<helmark><head type=\"x\" number=\"6\"/></helmark>"));
    QCOMPARE(e.comboBox1->currentIndex(), 0);
    QCOMPARE(e.renderer().slipOutput(), false);
    QCOMPARE(previewText(e), QStringLiteral("page 6"));
}

void PreviewTest::form()
{
    // Built directly and not taken from the station, to see the form as its constructor leaves it.
    DocPrint e(QStringLiteral("Corvane"));
    QCOMPARE(e.windowTitle(), QStringLiteral("Corvane"));
    QCOMPARE(e.objectName(), QStringLiteral("DocPrintGui"));
    QVERIFY(e.width() >= 683 && e.height() >= 718);
    QVERIFY(e.isSizeGripEnabled());
    QVERIFY(!e.isModal());

    QStringList entries;
    for (int i = 0; i < e.comboBox1->count(); ++i)
        entries << e.comboBox1->itemText(i);
    // The extra parentheses keep the commas in the braces from being read as further macro
    // arguments.
    QCOMPARE(entries, (QStringList{QStringLiteral("Default"), QStringLiteral("Slip80"),
                                   QStringLiteral("slip40"), QStringLiteral("Page")}));
    const QPushButton* buttons[] = {e.pushButton1, e.pushButton2, e.pushButton3, e.pushButton4};
    const char* texts[] = {"F8 Print", "F5 Process", "Email", "Close"};
    const char* keys[] = {"F8", "F5", "", ""};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(buttons[i]->text(), QLatin1String(texts[i]));
        QCOMPARE(buttons[i]->shortcut(), QKeySequence(QLatin1String(keys[i])));
        QVERIFY(buttons[i]->font().bold());
        QVERIFY(!buttons[i]->icon().isNull());
    }
    // Enter prints by default. With auto-default off, moving the focus to Process does not make it
    // the button that Enter presses.
    QVERIFY(e.pushButton1->isDefault());
    QVERIFY(!e.pushButton2->autoDefault());
}

void PreviewTest::palettes()
{
    DocPrint& e = station->engine();
    const auto text = [](const QPushButton* b) { return b->palette().color(QPalette::ButtonText); };
    const QColor red = Palettes::current().redPal.color(QPalette::ButtonText);

    // A head without an address: the Email button is drawn in red like Close, while Print takes
    // light green.
    e.parseXml(QStringLiteral("<helmark><head type=\"x\"/></helmark>"));
    station->prompt.answerDialog([](QDialog&) { return 0; });
    e.exec(false);
    QCOMPARE(text(e.pushButton3), red);
    QCOMPARE(text(e.pushButton1), Palettes::current().lightGreenPal.color(QPalette::ButtonText));
    QCOMPARE(text(e.pushButton4), red);

    e.parseXml(QStringLiteral("<helmark><head type=\"x\" email=\"a@b.example\"/></helmark>"));
    // An address in the head gives the Email button back the normal palette. No exec runs in
    // between, so parseXml alone has to do this.
    QCOMPARE(text(e.pushButton3), QApplication::palette(e.pushButton3).color(QPalette::ButtonText));
}

void PreviewTest::printerRoles_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("configured");

    // Pairs the name used in a document's head with the settings group of that role.
    const char* roles[][2] = {{"Receipt", "ReceiptPrinter"},
                              {"Invoice", "InvoicePrinter"},
                              {"Mail", "MailPrinter"},
                              {"Label", "LabelPrinter"},
                              {"Kitchen", "KitchenPrinter"}};
    // Two rows for each role, one with all its settings written and one with none, which gives
    // ten.
    for (const auto& role : roles) {
        QTest::addRow("%s configured", role[0])
            << QString::fromLatin1(role[0]) << QString::fromLatin1(role[1]) << true;
        QTest::addRow("%s defaults", role[0])
            << QString::fromLatin1(role[0]) << QString::fromLatin1(role[1]) << false;
    }
}

// Each role's printer takes its own settings for every document.
void PreviewTest::printerRoles()
{
    QFETCH(QString, printer);
    QFETCH(QString, group);
    QFETCH(bool, configured);

    DocPrint& e = station->engine();
    const QString key = QLatin1Char('/') + group + QLatin1Char('/');
    if (configured) {
        settings->writeEntry(key + QStringLiteral("PrinterName"),
                             QStringLiteral("Counter %1").arg(printer));
        settings->writeEntry(key + QStringLiteral("Orientation"), 1);
        settings->writeEntry(key + QStringLiteral("PageSize"), 2);
        settings->writeEntry(key + QStringLiteral("ColorMode"), 1);
        settings->writeEntry(key + QStringLiteral("NumCopies"), 3);
        settings->writeEntry(key + QStringLiteral("Margin"), 0.25);
    }
    // The settings were written after the engine had been fetched, so reading the document must be
    // what brings them to the printer.
    e.parseXml(QStringLiteral("<helmark><head type=\"x\" printer=\"%1\"/></helmark>").arg(printer));

    // The stored numbers come back as Qt values: orientation 1 is landscape, page size 2 is Letter
    // and colour mode 1 is colour. Without settings the role uses portrait, A4 and greyscale.
    QCOMPARE(e.renderer().printer()->pageLayout().orientation(),
             configured ? QPageLayout::Landscape : QPageLayout::Portrait);
    QCOMPARE(e.renderer().printer()->pageLayout().pageSize().id(),
             configured ? QPageSize::Letter : QPageSize::A4);
    QCOMPARE(e.renderer().printer()->colorMode(),
             configured ? QPrinter::Color : QPrinter::GrayScale);
    // The copy count is checked only where it was set; no default is laid down for it.
    if (configured)
        QCOMPARE(e.renderer().printer()->copyCount(), 3);
    // The margin falls back to 0.6 when none is stored.
    QCOMPARE(e.renderer().margin(), configured ? 0.25 : 0.6);
    // The printer's name comes back as local 8-bit text, hence the conversion before comparing.
    QCOMPARE(QString::fromLocal8Bit(e.renderer().slipPrinterText()),
             configured ? QStringLiteral("Counter %1").arg(printer) : QString());
}

void PreviewTest::zoom()
{
    DocPrint& e = station->engine();
    e.setZoom(11);
    QCOMPARE(e.view->font().pointSize(), 11);
    // The size has to reach the document's default font as well as the widget's.
    QCOMPARE(e.view->document()->defaultFont().pointSize(), 11);
}

QTEST_MAIN(PreviewTest)
#include "tst_engine.moc"
