/*
 * Starts a till without a user, drives it for the cases and takes it down again. open() writes the
 * settings, installs the timed document engine, creates the global utils, logs the cashier in and
 * only then builds the till; each step relies on those before it. The timed engines add to one
 * static total, which takeMs() empties. The log flag is static too, so that floors can write their
 * log lines without a context at hand.
 */
#include "BenchContext.h"

#include "BenchShop.h"
#include "Config.h"
#include "Db.h"
#include "Env.h"
#include "DocPrint.h"
#include "Globals.h"
#include "HkListView.h"
#include "Utility.h"

#include "NumEntry.h"

#include <QUuid>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QTabWidget>

// One total for all engines, since the factory makes them out of the cases' reach.
qint64 BenchContext::TimedDocEngine::nanos = 0;
bool BenchContext::logging = true;

void BenchContext::TimedDocEngine::parseXml(const QString& xml)
{
    QElapsedTimer clock;
    clock.start();
    engine->parseXml(xml);
    nanos += clock.nsecsElapsed();
}

int BenchContext::TimedDocEngine::exec(bool limit)
{
    QElapsedTimer clock;
    clock.start();
    const int issued = engine->exec(limit);
    nanos += clock.nsecsElapsed();
    return issued;
}

// Reading the total also clears it: 2,500,000 ns gives 2.5 ms, and a second call gives 0. Time not
// taken after a run would be added to the next.
double BenchContext::TimedDocEngine::takeMs()
{
    const double ms = nanos / 1e6;
    nanos = 0;
    return ms;
}

BenchContext::Till::Till() : Sales(nullptr, "sales")
{
    timer->stop();
}

BenchContext::~BenchContext()
{
    // The till goes while utils still exists; left to the member's own destruction, it would
    // outlive it.
    till.reset();
    delete utils;
    utils = nullptr;
}

bool BenchContext::open()
{
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    settings->writeEntry(QStringLiteral("/Global/LogActions"), logActions);
    // Copied once, so a later change of logActions does not reach the floors.
    logging = logActions;
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("page"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("page"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Preview"), QStringLiteral("ON"));
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Mode"), QStringLiteral("off"));
    settings->writeEntry(QStringLiteral("/Volatile/Initials"), QStringLiteral("BE"));
    DocOutput::setFactory([] {
        return new TimedDocEngine(new DocPrint(QStringLiteral("Corvane"), nullptr, nullptr));
    });
    utils = new Utility;
    if (!utils->initClass(false))
        return false;
    utils->setLocale(QStringLiteral("English"));
    if (!login(QLatin1String(BenchShop::cashierCode)))
        return false;
    till = std::make_unique<Till>();
    till->TabWidget2->setCurrentIndex(0);
    till->tabWidget3->setCurrentIndex(0);
    utils->setDetails(BenchShop::cashAccount);
    return true;
}

bool BenchContext::login(const QString& code)
{
    // The answer is queued before the login asks for it. The cast is unchecked, so the next dialog
    // must be the keypad.
    prompt.answerDialog([code](QDialog& d) {
        static_cast<NumEntry&>(d).lineEdit1->setText(code);
        return 1;
    });
    return utils->validateLoginId();
}

bool BenchContext::call(const char* slot)
{
    // True means the slot was found and invoked, not that its work succeeded.
    return QMetaObject::invokeMethod(till.get(), slot);
}

bool BenchContext::scan(const QString& text)
{
    till->qtyCheck = true;
    till->tw->setText(text);
    if (!call("itemReturnPressed"))
        return false;
    // Counted just before the line is added, so exactly one new line passes: 2 before must become
    // 3.
    const int before = till->VendListView->topLevelItemCount();
    if (!call("vendAddItem"))
        return false;
    return till->VendListView->topLevelItemCount() == before + 1;
}

bool BenchContext::analyze(const QString& tables)
{
    switch (Db::engine()) {
    case Db::Engine::Sqlite:
        // SQLite's ANALYZE takes a single name, not a list, so the whole database is analysed.
        return Db::exec(QStringLiteral("ANALYZE")).isActive();
    case Db::Engine::Postgres:
        return Db::exec(QStringLiteral("ANALYZE ") + tables).isActive();
    case Db::Engine::MySql:
        return Db::exec(QStringLiteral("ANALYZE TABLE ") + tables).isActive();
    }
    return false;
}

bool BenchContext::logLine(const QString& action, const QString& info, const QString& who)
{
    // With the log off, nothing to write counts as success, so the floor carries on.
    if (!logging)
        return true;
    // With the row's own key, by which a till finds a row whose answer was
    // lost.
    return Db::exec(QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status, "
                                   "RowKey) VALUES (?, ?, ?, ?, '0', ?)"),
                    {Db::dateTimeText(Env::current()->now()), action, who, info,
                     QUuid::createUuid().toString(QUuid::WithoutBraces)})
        .isActive();
}
