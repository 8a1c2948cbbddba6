#include "Startup.h"

#include "Config.h"
#include "Db.h"
#include "Env.h"
#include "Globals.h"
#include "MainWidget.h"
#include "Prompt.h"
#include "Sales.h"
#include "SchemaUpgrade.h"
#include "ShopDatabase.h"
#include "TillLease.h"
#include "TillSession.h"
#include "Utility.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTranslator>

#include "corvane.xpm"

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("main", text);
}

QWidget* showSplash(const QString& installDir)
{
    auto* splash =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    splash->setObjectName(QStringLiteral("Corvane"));
    const QPixmap picture(installDir + QStringLiteral("/share/Corvane/splash.png"));
    splash->setFixedSize(picture.size());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        splash->move(screen->geometry().center() - splash->rect().center());
    QPalette background = splash->palette();
    background.setBrush(QPalette::Window, QBrush(picture));
    splash->setPalette(background);
    splash->setAutoFillBackground(true);
    splash->show();
    QCoreApplication::processEvents();
    return splash;
}

} // namespace

int runCorvane(QApplication& app)
{
    settings = new Config;
    nls = new QTranslator;
    QCoreApplication::installTranslator(nls);

    const QString installDir = settings->readEntry(QStringLiteral("/Global/InstallDir"));
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), installDir);
    QCoreApplication::addLibraryPath(installDir + QStringLiteral("/lib"));
    // A missing translation leaves the texts as written.
    (void)nls->load(QLocale::system().name(), installDir + QStringLiteral("/Corvane/i18n"));

    QWidget* splash = showSplash(installDir);
    defStyle = splash->style()->name();
    defStyle.remove(QStringLiteral("Style"));

    QString error;
    const ShopDatabase::Opened opened = ShopDatabase::open(&error);
    if (opened == ShopDatabase::Opened::NoDriver) {
        Prompt::critical(splash, QStringLiteral("Corvane"),
                         tr("Could not load the  database driver %1")
                             .arg(settings->readEntry(QStringLiteral("/Global/DBDriver"))));
        app.quit();
        return -1;
    }
    if (opened == ShopDatabase::Opened::Failed) {
        Prompt::critical(splash, QStringLiteral("Corvane"), error);
        app.quit();
        return -1;
    }
    QSqlDatabase db = Db::connection();

    // A database made by an older release is upgraded before anything reads
    // it; one newer than this till is left untouched.
    SchemaUpgrade upgrade(db);
    if (!upgrade.run()) {
        Prompt::critical(splash, QStringLiteral("Corvane"), upgrade.error());
        app.quit();
        return -1;
    }

    // A grace period too short for the statement bound is refused in words.
    const QString graceRefused = TillLease::graceRefused();
    if (!graceRefused.isEmpty()) {
        qWarning("%s", qPrintable(graceRefused));
        Prompt::warning(splash, QStringLiteral("Corvane"), graceRefused);
    }

    utils = new Utility;
    if (!utils->initClass(false)) {
        delete utils;
        utils = nullptr;
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        return 1;
    }

    shop = new Sales(nullptr, "sales");
    shop->setWindowIcon(QPixmap(corvane_xpm));
    setMainWidget(shop);
    shop->show();
    splash->raise();

    // Keep the splash in front for about a second while the window draws.
    bool fired = false;
    QTimer::singleShot(1000, [&fired] { fired = true; });
    while (!fired)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    delete splash;

    const QString host = Env::current()->hostName();
    utils->logAction(tr("Start up"), QString(), tr("Host %1").arg(host), '3');
    shop->logout();
    app.exec();

    utils->logAction(tr("Shut Down"), QString(), tr("Host %1").arg(host), '3');
    // The action log's rows that wait for a lost connection: one last try.
    if (!utils->writeWaitingActions() &&
        !(TillSession::reconnect() && utils->writeWaitingActions()))
        qWarning("The action log's last rows were not written: the database cannot be reached");
    // Ended normally: no other till need wait for its lease to run out. Last
    // of all, as a connection opened anew renews it.
    TillLease::release();
    delete shop;
    shop = nullptr;
    setMainWidget(nullptr);
    delete settings;
    settings = nullptr;
    delete utils;
    utils = nullptr;
    return 0;
}
