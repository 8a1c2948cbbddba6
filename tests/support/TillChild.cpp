#include "TillChild.h"

#include "Db.h"
#include "DbServer.h"
#include "DocPrint.h"
#include "Env.h"
#include "Globals.h"
#include "HkListView.h"
#include "MainWidget.h"
#include "NumEntry.h"
#include "Prompt.h"
#include "Sales.h"
#include "SchemaUpgrade.h"
#include "Startup.h"
#include "TillForms.h"
#include "Utility.h"
#include "ZeruzaGui.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include <sys/prctl.h>

namespace {

// The messages shown so far, and the last one's text.
int promptsShown = 0;
QString lastPrompt;

// The machine's clock set to another time, running on from there, and its
// name set to another.
class SetClock : public Env
{
public:
    SetClock(const QDateTime& start, const QString& host, bool resolves)
        : start(start), host(host), resolves(resolves)
    {
        running.start();
    }
    QDateTime now() const override
    {
        return start.isValid() ? start.addMSecs(running.elapsed()) : Env::now();
    }
    QString hostName() const override { return host.isEmpty() ? Env::hostName() : host; }
    bool hostResolves(const QString& name) const override
    {
        return (!host.isEmpty() && name == host) ? resolves : Env::hostResolves(name);
    }

private:
    QDateTime start;
    QString host;
    bool resolves = true;
    QElapsedTimer running;
};

// The till's document engine, reporting each document that went out
// (printed, processed or e-mailed) as "PRINTED|Invoice|12": its printer
// role and number, from the document's head.
class ReportingOutput : public DocOutput
{
public:
    ReportingOutput() : engine(new DocPrint(QStringLiteral("Corvane"), nullptr, nullptr)) {}
    ~ReportingOutput() override { delete engine; }
    void parseXml(const QString& xml) override
    {
        static const QRegularExpression printer(
            QStringLiteral("<head\\b[^>]*\\bprinter=\"([^\"]*)\""));
        static const QRegularExpression number(
            QStringLiteral("<head\\b[^>]*\\bnumber=\"([0-9]+)\""));
        role = printer.match(xml).captured(1);
        numbered = number.match(xml).captured(1);
        engine->parseXml(xml);
    }
    QString unreadableTemplate(const QString& xml) override
    {
        return engine->unreadableTemplate(xml);
    }
    int exec(bool limit) override
    {
        const int issued = engine->exec(limit);
        if (issued == 1 && !numbered.isEmpty())
            std::fprintf(stderr, "PRINTED|%s|%s\n", qPrintable(role), qPrintable(numbered));
        return issued;
    }
    QString getEmail() const override { return engine->getEmail(); }
    void openDrawer() override { engine->openDrawer(); }
    void setPreview(int width, int height, int zoom) override
    {
        engine->setPreview(width, height, zoom);
    }

private:
    DocPrint* engine;
    QString role, numbered;
};

class ReportingPrompt : public Prompt
{
public:
    int message(QWidget*, Icon icon, const QString& caption, const QString& text,
                const QStringList&, int defaultButton, int) override
    {
        std::fprintf(stderr, "PROMPT|%s|%s\n", qPrintable(caption),
                     qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n"))));
        ++promptsShown;
        lastPrompt = text;
        const QStringList yes =
            qEnvironmentVariable("CORVANE_CHILD_YES").split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (icon == Question && std::any_of(yes.begin(), yes.end(),
                                            [&text](const QString& t) { return text.contains(t); }))
            return 0;
        if (icon == Question && qEnvironmentVariableIsSet("CORVANE_CHILD_ANSWER"))
            return qEnvironmentVariableIntValue("CORVANE_CHILD_ANSWER");
        return defaultButton;
    }
    // Types the login code on the keypad; a till that keeps refusing it
    // would ask for ever, so the child gives up after a few attempts.
    int exec(QDialog& dialog) override
    {
        auto* pad = qobject_cast<NumEntry*>(&dialog);
        if (auto* picker = qobject_cast<ZeruzaGui*>(&dialog);
            picker && qEnvironmentVariableIsSet("CORVANE_CHILD_ON_ACCOUNT"))
            return pickOnAccount(*picker);
        if (!pad)
            return qEnvironmentVariableIsSet("CORVANE_CHILD_PRINT") &&
                           dialog.metaObject()->indexOfSlot("printPage()") >= 0
                       ? printPreview(dialog)
                       : reportDialog(dialog);
        if (++attempts > 3) {
            std::fprintf(stderr, "CHILD|LOGIN REFUSED\n");
            std::_Exit(97);
        }
        const QString code = qEnvironmentVariable("CORVANE_CHILD_LOGIN");
        for (QChar c : code)
            pad->findChild<QPushButton*>(c == QLatin1Char('0')
                                             ? QStringLiteral("pushButton10")
                                             : QStringLiteral("pushButton%1").arg(c))
                ->click();
        return QDialog::Accepted;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString text(QWidget*, const QString&, const QString&, const QString&, bool* ok) override
    {
        *ok = false;
        return {};
    }
    QString item(QWidget*, const QString&, const QString&, const QStringList&, int,
                 bool* ok) override
    {
        *ok = false;
        return {};
    }

private:
    // Any other dialog is reported with the rows of its list, if it has
    // one, and closed.
    static int reportDialog(QDialog& dialog)
    {
        std::fprintf(stderr, "DIALOG|%s|%s\n", dialog.metaObject()->className(),
                     qPrintable(dialog.windowTitle()));
        if (auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("list"))) {
            for (int r = 0; r < list->topLevelItemCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < list->columnCount(); ++c)
                    cells << list->topLevelItem(r)->text(c);
                std::fprintf(stderr, "ROW|%s\n", qPrintable(cells.join(QLatin1Char('|'))));
            }
        }
        return QDialog::Rejected;
    }

    // The Zeruza picker: the row CORVANE_CHILD_ON_ACCOUNT, then Process.
    static int pickOnAccount(ZeruzaGui& picker)
    {
        std::fprintf(stderr, "DIALOG|ZeruzaGui|%s\n", qPrintable(picker.windowTitle()));
        picker.listBox1->setCurrentRow(qEnvironmentVariableIntValue("CORVANE_CHILD_ON_ACCOUNT"));
        picker.pushButton3->click();
        return picker.result();
    }

    // A document's preview, printed through its print button (with
    // CORVANE_CHILD_PRINT "process", processed through its process button).
    static int printPreview(QDialog& dialog)
    {
        dialog.setResult(0);
        QMetaObject::invokeMethod(
            &dialog, qgetenv("CORVANE_CHILD_PRINT") == "process" ? "processPage" : "printPage");
        return dialog.result();
    }

    int attempts = 0;
};

void trigger(const QString& name);

// The statements of CORVANE_CHILD_SESSION (separated by ";") on the till's
// connection before it sells: its session's lock timeout, say.
void setUpSession()
{
    const QStringList statements =
        qEnvironmentVariable("CORVANE_CHILD_SESSION").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& statement : statements) {
        if (!Db::exec(statement).isActive())
            std::fprintf(stderr, "CHILD|SESSION FAILED %s\n", qPrintable(statement));
    }
    if (!statements.isEmpty())
        Db::alignLockWaits();
}

// The till in front and, when CORVANE_CHILD_CLIENT names one in part, that
// client selected: F1, the name, Enter.
void selectClient()
{
    shop->activateWindow();
    if (!QTest::qWaitForWindowActive(shop))
        std::fprintf(stderr, "CHILD|NOT ACTIVE\n");
    const QString client = qEnvironmentVariable("CORVANE_CHILD_CLIENT");
    if (!client.isEmpty()) {
        QTest::keyClick(shop, Qt::Key_F1);
        QTest::keyClicks(shop->NameComboBox->lineEdit(), client);
        QTest::keyClick(shop->NameComboBox->lineEdit(), Qt::Key_Return);
    }
}

// F8, until the till has handled it.
void pressF8()
{
    // The key presses the button after its press animation: the sale has
    // run once the button's click has been handled (this slot comes after
    // the till's own).
    bool pressed = false;
    QList<QMetaObject::Connection> presses;
    for (QPushButton* button : {shop->PushButton5, shop->PushButton11})
        presses << QObject::connect(button, &QPushButton::clicked, [&pressed] { pressed = true; });
    QStringList codes;
    for (int i = 0; i < shop->sale.count(); ++i)
        codes << shop->sale.at(i).code;
    std::fprintf(stderr, "F8|%s\n", qPrintable(codes.join(QLatin1Char(','))));
    QTest::keyClick(shop, Qt::Key_F8);
    if (!QTest::qWaitFor([&pressed] { return pressed; }, 120000))
        std::fprintf(stderr, "CHILD|F8 NOT PRESSED\n");
    for (const QMetaObject::Connection& c : std::as_const(presses))
        QObject::disconnect(c);
}

// A cashier at the open till: the scans, each with its quantity, F8;
// without a scan only F8. CORVANE_CHILD_SALES sales one after the other.
void sell(const QString& scanned)
{
    selectClient();
    const QString hold = qEnvironmentVariable("CORVANE_CHILD_HOLD");
    const QString again = qEnvironmentVariable("CORVANE_CHILD_AGAIN");
    const int sales = qMax(1, qEnvironmentVariableIntValue("CORVANE_CHILD_SALES"));
    for (int i = 0; i < sales; ++i) {
        const QStringList codes = scanned.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& code : codes) {
            QTest::keyClick(shop, Qt::Key_F2);
            QTest::keyClicks(shop->tw, code);
            QTest::keyClick(shop->tw, Qt::Key_Return);
            if (shop->QuantityEdit->hasFocus())
                QTest::keyClick(shop->QuantityEdit, Qt::Key_Return);
        }
        if (!hold.isEmpty()) {
            QFile scannedMark(hold + QStringLiteral(".scanned"));
            (void)scannedMark.open(QIODevice::WriteOnly);
            scannedMark.close();
            QDeadlineTimer limit(120000);
            while (!QFile::exists(hold) && !limit.hasExpired())
                QTest::qWait(100);
        }
        bool shown = false;
        const QMetaObject::Connection watch =
            QObject::connect(shop->statusBar(), &QStatusBar::messageChanged,
                             [&shown, again](const QString& text) { shown |= text == again; });
        pressF8();
        if (i == 0 && !again.isEmpty()) {
            if (!QTest::qWaitFor([&shown] { return shown; }, 60000))
                std::fprintf(stderr, "CHILD|NOT SHOWN %s\n", qPrintable(again));
            pressF8();
        }
        QObject::disconnect(watch);
        for (int i = 0; i < shop->PayListView->topLevelItemCount(); ++i)
            std::fprintf(stderr, "PAYLIST|%s|%s\n",
                         qPrintable(shop->PayListView->topLevelItem(i)->text(0)),
                         qPrintable(shop->PayListView->topLevelItem(i)->text(1)));
        if (qEnvironmentVariableIsSet("CORVANE_CHILD_PAY")) {
            // F10 on the receipt page puts the amount due in the cash field.
            QTest::keyClick(shop, Qt::Key_F10);
            if (qEnvironmentVariableIsSet("CORVANE_CHILD_ON_ACCOUNT")) {
                // Moved on account, and processed.
                shop->EFTAmountEdit->setText(shop->CashAmountEdit->text());
                shop->CashAmountEdit->clear();
                shop->PushButton11->click();
            } else {
                QTest::keyClick(shop->CashAmountEdit, Qt::Key_Return);
            }
            std::fprintf(stderr, "CHILD|PAID\n");
        }
        // The next sale starts on an empty list.
        if (sales > 1)
            (void)QTest::qWaitFor([] { return shop->VendListView->topLevelItemCount() == 0; },
                                  10000);
    }
    std::fprintf(stderr, "CHILD|SOLD\n");
    const QString action = qEnvironmentVariable("CORVANE_CHILD_ACTION");
    if (!action.isEmpty())
        trigger(action);
    // With a mark, the checks after it end the event loop.
    if (!qEnvironmentVariableIsSet("CORVANE_CHILD_MARK"))
        QCoreApplication::exit(0);
}

// The rows of the sale list as the cashier sees them: "qty~description~amount"
// separated by ";".
QString saleList()
{
    QStringList rows;
    for (int r = 0; r < shop->VendListView->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* row = shop->VendListView->topLevelItem(r);
        rows << QStringLiteral("%1~%2~%3").arg(row->text(0), row->text(1), row->text(3));
    }
    return rows.join(QLatin1Char(';'));
}

// Processes events for up to ms, or until done() holds.
bool waitUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer limit(ms);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

// One scan with its quantity; a scan the till did not add is scanned again,
// as a cashier does, for up to half a minute.
bool scanLine(const QString& code, const QString& quantity)
{
    for (int attempt = 0; attempt < 60; ++attempt) {
        const int before = shop->VendListView->topLevelItemCount();
        QTest::keyClick(shop, Qt::Key_F2);
        QTest::keyClicks(shop->tw, code);
        QTest::keyClick(shop->tw, Qt::Key_Return);
        if (shop->QuantityEdit->hasFocus()) {
            shop->QuantityEdit->selectAll();
            QTest::keyClicks(shop->QuantityEdit, quantity);
            QTest::keyClick(shop->QuantityEdit, Qt::Key_Return);
        }
        if (shop->VendListView->topLevelItemCount() > before)
            return true;
        QTest::qWait(500);
    }
    return false;
}

// The sales of CORVANE_CHILD_BASKETS, one after the other, each issued and
// paid as a cashier would on a flaky network. A basket is
// "client:code*qty,code*qty" (no client: the cashier's cash account);
// baskets are separated by ";". Reported, in order with the prompts and
// the status bar: "SALE|i|client", each F8 with the list it met
// ("LIST|i|list"), "ISSUED|i" once the list went and no invoice was left
// pending, then the receipt page's rows ("PAYLIST|number|amount") and what
// it says over them ("PAGE|i|notice", empty when it was read), "KEPT|i"
// when it never did, each payment ("PAY|i|amount"),
// "PAID|i" when the till said the change due, "UNPAID|i" when it said
// nothing in time; "SCANFAIL|i|code". A sale the login brought back into
// the list comes first, as it is; a client's invoice left pending is issued
// as it stands, under the same index, before that client's basket. Then the
// till is closed as a cashier closes it.
void sellBaskets(const QString& baskets)
{
    shop->activateWindow();
    (void)QTest::qWaitForWindowActive(shop);
    QStringList sales = baskets.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // A sale the login brought back into the list is issued first, as it is.
    if (shop->VendListView->topLevelItemCount() > 0)
        sales.prepend(QStringLiteral(":"));
    QString lastStatus;
    const QMetaObject::Connection watch = QObject::connect(
        shop->statusBar(), &QStatusBar::messageChanged, [&lastStatus](const QString& text) {
            if (!text.isEmpty())
                lastStatus = text;
        });
    // The pending marker: the account's invoice stays pending, not issued.
    auto pendingShown = [] { return !shop->EditPushButton->isHidden(); };
    // F8 until the list goes and nothing is left pending; while it stays,
    // again once the till says the database is back, or after a few
    // seconds. Then the payment.
    auto issueAndPay = [&](int i) {
        auto done = [&pendingShown] {
            return shop->VendListView->topLevelItemCount() == 0 && !pendingShown();
        };
        bool issued = false;
        for (int attempt = 0; attempt < 30 && !issued; ++attempt) {
            lastStatus.clear();
            std::fprintf(stderr, "LIST|%d|%s\n", i, qPrintable(saleList()));
            pressF8();
            issued = waitUntil(done, 300);
            if (!issued) {
                (void)waitUntil(
                    [&lastStatus, &done] {
                        return done() ||
                               lastStatus.startsWith(QLatin1String("The database is reachable"));
                    },
                    3000);
                issued = done();
            }
        }
        if (!issued) {
            // Given up: the next customer starts on an empty list.
            std::fprintf(stderr, "KEPT|%d\n", i);
            shop->editClearAllAction->trigger();
            return;
        }
        std::fprintf(stderr, "ISSUED|%d\n", i);
        for (int r = 0; r < shop->PayListView->topLevelItemCount(); ++r)
            std::fprintf(stderr, "PAYLIST|%s|%s\n",
                         qPrintable(shop->PayListView->topLevelItem(r)->text(0)),
                         qPrintable(shop->PayListView->topLevelItem(r)->text(1)));
        // What the page says when it could not be read; the cashier waits
        // for it to fill itself before taking the payment.
        const QString notice =
            shop->receiptNotice->isHidden() ? QString() : shop->receiptNotice->text();
        std::fprintf(stderr, "PAGE|%d|%s\n", i, qPrintable(notice));
        if (!notice.isEmpty())
            (void)waitUntil([] { return shop->receiptNotice->isHidden(); }, 30000);
        // The payment: F10 on the receipt page tenders what is due, Return
        // takes it; again when the till says it was not taken.
        bool paid = false;
        for (int attempt = 0; attempt < 5 && !paid; ++attempt) {
            if (shop->PayListView->topLevelItemCount() == 0)
                break;
            if (shop->TabWidget2->currentWidget() != shop->tab_4)
                QTest::keyClick(shop, Qt::Key_F10);
            QTest::keyClick(shop, Qt::Key_F10);
            std::fprintf(stderr, "PAY|%d|%s\n", i, qPrintable(shop->CashAmountEdit->text()));
            const int before = promptsShown;
            lastStatus.clear();
            QTest::keyClick(shop->CashAmountEdit, Qt::Key_Return);
            (void)waitUntil(
                [&lastStatus, before] {
                    return promptsShown > before ||
                           lastStatus.startsWith(QLatin1String("Change due"));
                },
                10000);
            paid = lastStatus.startsWith(QLatin1String("Change due"));
            const bool retake =
                promptsShown > before && lastPrompt.contains(QLatin1String("take it again"));
            if (!paid && !retake)
                break;
        }
        std::fprintf(stderr, paid ? "PAID|%d\n" : "UNPAID|%d\n", i);
    };
    for (int i = 0; i < sales.size(); ++i) {
        const QString client = sales.at(i).section(QLatin1Char(':'), 0, 0);
        const QStringList lines =
            sales.at(i).section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        std::fprintf(stderr, "SALE|%d|%s\n", i, qPrintable(client));
        // A new customer: the cash account, or the client by name.
        if (shop->VendListView->topLevelItemCount() == 0)
            shop->editClearAllAction->trigger();
        auto choose = [&client] {
            QTest::keyClick(shop, Qt::Key_F1);
            QTest::keyClicks(shop->NameComboBox->lineEdit(), client);
            QTest::keyClick(shop->NameComboBox->lineEdit(), Qt::Key_Return);
        };
        if (!client.isEmpty()) {
            choose();
            // What an earlier sale left pending goes out on its own first.
            if (shop->VendListView->topLevelItemCount() == 0 && pendingShown()) {
                issueAndPay(i);
                std::fprintf(stderr, "SALE|%d|%s\n", i, qPrintable(client));
                shop->editClearAllAction->trigger();
                choose();
            }
        }
        for (const QString& line : lines) {
            if (!scanLine(line.section(QLatin1Char('*'), 0, 0),
                          line.section(QLatin1Char('*'), 1, 1)))
                std::fprintf(stderr, "SCANFAIL|%d|%s\n", i, qPrintable(line));
        }
        if (shop->VendListView->topLevelItemCount() == 0 && !pendingShown()) {
            std::fprintf(stderr, "EMPTY|%d\n", i);
            continue;
        }
        issueAndPay(i);
    }
    QObject::disconnect(watch);
    std::fprintf(stderr, "CHILD|SOLD\n");
    // The cashier closes the till (it asks first).
    shop->close();
    QCoreApplication::exit(0);
}

// A menu command of the open till, found by its object name.
void trigger(const QString& name)
{
    auto* action = shop->findChild<QAction*>(name);
    // Offered as a menu would be between two rights checks.
    if (action && qEnvironmentVariableIsSet("CORVANE_CHILD_ENABLE"))
        action->setEnabled(true);
    if (!action || !action->isEnabled()) {
        std::fprintf(stderr, "CHILD|NO ACTION %s\n", qPrintable(name));
    } else {
        action->trigger();
        std::fprintf(stderr, "CHILD|ACTED\n");
    }
    // Statements run on the till's own connection, which sees its
    // temporary tables.
    const QStringList probes =
        qEnvironmentVariable("CORVANE_CHILD_PROBE").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& probe : probes)
        std::fprintf(stderr, "PROBE|%s|%s\n", qPrintable(probe),
                     Db::exec(probe).isActive() ? "ran" : "failed");
    QCoreApplication::exit(0);
}

} // namespace

namespace TillChild {

bool isChild(int argc, char** argv)
{
    return argc > 1 && qstrcmp(argv[1], "--child") == 0;
}

int runChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QDateTime clockStart =
        QDateTime::fromString(qEnvironmentVariable("CORVANE_CHILD_NOW"), Qt::ISODate);
    const QString host = qEnvironmentVariable("CORVANE_CHILD_HOST");
    std::optional<SetClock> clock;
    if (clockStart.isValid() || !host.isEmpty()) {
        clock.emplace(clockStart, host, !qEnvironmentVariableIsSet("CORVANE_CHILD_UNRESOLVED"));
        Env::install(&*clock);
    }
    // A shorter statement bound, for a test's short lease grace.
    if (qEnvironmentVariableIsSet("CORVANE_CHILD_ANSWER_WAIT"))
        Db::setAnswerWait(qEnvironmentVariableIntValue("CORVANE_CHILD_ANSWER_WAIT"));
    if (qEnvironmentVariableIsSet("CORVANE_CHILD_STEPS"))
        SchemaUpgrade::setStepFolder(qEnvironmentVariable("CORVANE_CHILD_STEPS"));
    ReportingPrompt prompt;
    Prompt::install(&prompt);
    TillForms::install();
    if (qEnvironmentVariableIsSet("CORVANE_CHILD_BASKETS"))
        DocOutput::setFactory([] { return new ReportingOutput; });
    // Ends the event loop once it runs (exit, not quit: quit would close
    // the window, which asks first).
    QTimer quitter;
    QObject::connect(&quitter, &QTimer::timeout, &app, [] { QCoreApplication::exit(0); });
    quitter.start(qEnvironmentVariableIntValue("CORVANE_CHILD_QUIT_MS"));
    QTimer cashier;
    const QString scanned = qEnvironmentVariable("CORVANE_CHILD_SCAN");
    const QString baskets = qEnvironmentVariable("CORVANE_CHILD_BASKETS");
    const QString action = qEnvironmentVariable("CORVANE_CHILD_ACTION");
    const bool process = qEnvironmentVariableIsSet("CORVANE_CHILD_PROCESS");
    if (!scanned.isEmpty() || !baskets.isEmpty() || !action.isEmpty() || process) {
        QObject::connect(&cashier, &QTimer::timeout, &app,
                         [&cashier, scanned, baskets, action, process] {
                             // In the program's event loop: the login gate is through.
                             if (QThread::currentThread()->loopLevel() > 0 && shop &&
                                 utils->getLogin() != QLatin1String("noone")) {
                                 cashier.stop();
                                 setUpSession();
                                 if (!baskets.isEmpty()) {
                                     sellBaskets(baskets);
                                 } else if (!scanned.isEmpty() || process) {
                                     sell(scanned);
                                 } else {
                                     if (qEnvironmentVariableIsSet("CORVANE_CHILD_CLIENT"))
                                         selectClient();
                                     trigger(action);
                                 }
                             }
                         });
        cashier.start(50);
    }
    // What the till shows in its status bar, once its window is there.
    QTimer statusWatch;
    QObject::connect(&statusWatch, &QTimer::timeout, &app, [&statusWatch] {
        if (!shop)
            return;
        statusWatch.stop();
        QObject::connect(shop->statusBar(), &QStatusBar::messageChanged, [](const QString& text) {
            if (!text.isEmpty())
                std::fprintf(stderr, "STATUS|%s\n", qPrintable(text));
        });
    });
    statusWatch.start(20);
    // The till's once-a-second checks that ran after the test's mark file
    // appeared; the sixth ends the event loop (a till whose session ended
    // has gone by then).
    const QString mark = qEnvironmentVariable("CORVANE_CHILD_MARK");
    int checksAfter = 0;
    QTimer checkWatch;
    QObject::connect(&checkWatch, &QTimer::timeout, &app, [&checkWatch, &checksAfter, mark] {
        if (!shop)
            return;
        checkWatch.stop();
        // After the till's own slot: the check of this tick has run.
        QObject::connect(shop->timer, &QTimer::timeout, [&checksAfter, mark] {
            if (!QFile::exists(mark))
                return;
            std::fprintf(stderr, "CHECK|AFTER MARK\n");
            if (++checksAfter < 6)
                return;
            if (qEnvironmentVariableIsSet("CORVANE_CHILD_PAY")) {
                QMetaObject::invokeMethod(shop, "refreshReceipt");
                for (int i = 0; i < shop->PayListView->topLevelItemCount(); ++i)
                    std::fprintf(stderr, "PAYLIST|%s|%s\n",
                                 qPrintable(shop->PayListView->topLevelItem(i)->text(0)),
                                 qPrintable(shop->PayListView->topLevelItem(i)->text(1)));
            }
            QCoreApplication::exit(0);
        });
    });
    if (!mark.isEmpty())
        checkWatch.start(20);
    const int code = runCorvane(app);
    std::fprintf(stderr, "CHILD|DONE\n");
    return code;
}

ShortBound::ShortBound(int graceSeconds)
{
    int bound = graceSeconds - 1;
    while (bound > 1 && bound + (bound + 7) / 8 > graceSeconds)
        --bound;
    qputenv("CORVANE_CHILD_ANSWER_WAIT", QByteArray::number(bound));
}

ShortBound::~ShortBound()
{
    qunsetenv("CORVANE_CHILD_ANSWER_WAIT");
}

void start(QProcess& child, const QString& configFolder, const QString& loginCode, int quitAfterMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("CORVANE_CHILD_LOGIN"), loginCode);
    env.insert(QStringLiteral("CORVANE_CHILD_QUIT_MS"), QString::number(quitAfterMs));
    if (qEnvironmentVariableIsSet("CORVANE_CHILD_TMPDIR"))
        env.insert(QStringLiteral("TMPDIR"), qEnvironmentVariable("CORVANE_CHILD_TMPDIR"));
    child.setProcessEnvironment(env);
    // Killed as the test program ends, whatever ends it.
    child.setChildProcessModifier([] { (void)::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
}

Run finish(QProcess& child, int timeoutMs)
{
    Run run;
    // A child that ended while the caller processed events is done already;
    // one that did not end in time is killed, what it reported kept.
    const bool inTime = child.state() == QProcess::NotRunning || child.waitForFinished(timeoutMs);
    if (!inTime) {
        child.kill();
        child.waitForFinished();
    } else {
        run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -998;
    }
    const QStringList lines =
        QString::fromLocal8Bit(child.readAllStandardError()).split(QLatin1Char('\n'));
    run.report = lines;
    for (const QString& l : lines) {
        if (qEnvironmentVariableIsSet("CORVANE_CHILD_DEBUG"))
            std::fprintf(stderr, "child: %s\n", qPrintable(l));
        if (l.startsWith(QLatin1String("PROMPT|")))
            run.prompts << l.mid(7);
        else if (l == QLatin1String("CHILD|DONE"))
            run.done = true;
        else if (l == QLatin1String("CHILD|SOLD"))
            run.sold = true;
        else if (l == QLatin1String("CHILD|ACTED"))
            run.acted = true;
        else if (l.startsWith(QLatin1String("DIALOG|")))
            run.dialogs << l.mid(7);
        else if (l.startsWith(QLatin1String("ROW|")))
            run.rows << l.mid(4);
        else if (l.startsWith(QLatin1String("PAYLIST|")))
            run.payList << l.mid(8);
        else if (l == QLatin1String("CHILD|PAID"))
            ++run.paid;
        else if (l.startsWith(QLatin1String("PROBE|")))
            run.probes << l.mid(6);
        else if (l.startsWith(QLatin1String("STATUS|")))
            run.statuses << l.mid(7);
        else if (l.startsWith(QLatin1String("F8|")))
            run.lists << l.mid(3);
        else if (l == QLatin1String("CHECK|AFTER MARK"))
            ++run.checksAfterMark;
    }
    return run;
}

Run run(const QString& configFolder, const QString& loginCode, int quitAfterMs)
{
    QProcess child;
    start(child, configFolder, loginCode, quitAfterMs);
    return finish(child);
}

bool held(QProcess& child, const QString& hold)
{
    QDeadlineTimer limit(60000);
    while (!QFile::exists(hold + QStringLiteral(".reached"))) {
        if (limit.hasExpired() || child.state() == QProcess::NotRunning) {
            child.setReadChannel(QProcess::StandardError);
            qWarning("the till did not hold:\n%s", child.peek(1 << 20).constData());
            return false;
        }
        QTest::qWait(50);
    }
    return true;
}

bool release(const QString& hold)
{
    QFile go(hold);
    if (!go.open(QIODevice::WriteOnly))
        return false;
    go.close();
    return true;
}

} // namespace TillChild
