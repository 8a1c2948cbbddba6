#include "Config.h"
#include "Db.h"
#include "WidgetPrompt.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QSqlError>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    settings = new Config;
    WidgetPrompt prompt;
    Prompt::install(&prompt);

    const QString driver = settings->readEntry(QStringLiteral("/Global/DBDriver"));
    QSqlDatabase db = QSqlDatabase::addDatabase(Db::qtDriver(driver));
    if (!db.isValid()) {
        Prompt::critical(nullptr, QStringLiteral("Corvane"),
                         QStringLiteral("Could not load the  database driver %1").arg(driver));
        return -1;
    }
    db.setHostName(settings->readEntry(QStringLiteral("/Global/DBServer")));
    db.setDatabaseName(settings->readEntry(QStringLiteral("/Global/DBName")));
    db.setUserName(settings->readEntry(QStringLiteral("/Global/DBUser")));
    db.setPassword(settings->readEntry(QStringLiteral("/Global/DBPassword")));
    db.setPort(settings->readNumEntry(QStringLiteral("/Global/DBPport"), db.port()));
    if (!db.open()) {
        Prompt::critical(nullptr, QStringLiteral("Corvane"),
                         db.lastError().driverText() + db.lastError().databaseText());
        return -1;
    }

    QMainWindow window;
    window.setObjectName(QStringLiteral("sales"));
    window.setWindowTitle(QStringLiteral("Corvane"));
    window.setCentralWidget(new QLabel(QStringLiteral("Till Closed"), &window));
    window.show();
    const int rc = app.exec();
    delete settings;
    return rc == 0 ? 0 : rc;
}
