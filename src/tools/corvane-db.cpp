// corvane-db: loads the shop schema into an empty database, adds the first
// rows with the administrator's login code, and optionally the demo data.

#include "Config.h"
#include "Db.h"
#include "LoginCode.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QTextStream>

namespace {

int fail(const QString& text)
{
    QTextStream(stderr) << "corvane-db: " << text << Qt::endl;
    return 1;
}

// "name,code" lines; the codes are stored hashed.
QString setUserCodes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("Cannot read %1").arg(path);
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString name = line.section(QLatin1Char(','), 0, 0).trimmed();
        const QString code = line.section(QLatin1Char(','), 1, 1).trimmed();
        QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name=?"),
                               {LoginCode::hash(code), name});
        if (q.lastError().isValid())
            return Db::errorText(q);
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Creates the tables of a shop database and its first rows. The database password is "
        "taken from the environment variable CORVANE_DB_PASSWORD."));
    p.addHelpOption();
    p.addOption({QStringLiteral("driver"), QStringLiteral("QMYSQL3, QPSQL7, QSQLITE or QSQLITE3"),
                 QStringLiteral("driver"), QStringLiteral("QSQLITE")});
    p.addOption({QStringLiteral("server"), QStringLiteral("database host"), QStringLiteral("host"),
                 QStringLiteral("localhost")});
    p.addOption({QStringLiteral("port"), QStringLiteral("database port"), QStringLiteral("port"),
                 QStringLiteral("-1")});
    p.addOption({QStringLiteral("name"), QStringLiteral("database name, or SQLite file"),
                 QStringLiteral("name"), QStringLiteral("Corvane")});
    p.addOption({QStringLiteral("user"), QStringLiteral("database user"), QStringLiteral("user"),
                 QStringLiteral("Corvane")});
    p.addOption({QStringLiteral("ddl"), QStringLiteral("folder of the DDL files"),
                 QStringLiteral("folder")});
    p.addOption({QStringLiteral("admin-code"),
                 QStringLiteral("login code of the administrator \"Admin\" (required)"),
                 QStringLiteral("code")});
    p.addOption({QStringLiteral("demo"), QStringLiteral("also load the demo shop")});
    p.addOption({QStringLiteral("settings"),
                 QStringLiteral("write the connection settings into the store kept in this folder"),
                 QStringLiteral("folder")});
    p.addOption({QStringLiteral("install-dir"),
                 QStringLiteral("with --settings: the install folder the till reads"),
                 QStringLiteral("folder")});
    p.process(app);

    const QString code = p.value(QStringLiteral("admin-code"));
    if (code.isEmpty() || code.contains(QRegularExpression(QStringLiteral("\\D"))))
        return fail(QStringLiteral("--admin-code must be given as digits"));
    const QString ddl = p.value(QStringLiteral("ddl"));
    if (ddl.isEmpty())
        return fail(QStringLiteral("--ddl must name the folder of the DDL files"));

    const QString driver = p.value(QStringLiteral("driver"));
    QSqlDatabase db = QSqlDatabase::addDatabase(Db::qtDriver(driver));
    if (!db.isValid())
        return fail(QStringLiteral("Could not load the database driver %1").arg(driver));
    db.setHostName(p.value(QStringLiteral("server")));
    db.setDatabaseName(p.value(QStringLiteral("name")));
    db.setUserName(p.value(QStringLiteral("user")));
    db.setPassword(qEnvironmentVariable("CORVANE_DB_PASSWORD"));
    db.setPort(p.value(QStringLiteral("port")).toInt());
    if (!Db::open(db))
        return fail(db.lastError().text());

    const Db::Engine engine = Db::engine(db);
    QString error = Db::runScript(Db::schemaFile(ddl, engine), db);
    if (error.isEmpty())
        error = Db::runScript(ddl + QStringLiteral("/first-rows.sql"), db);
    if (error.isEmpty()) {
        QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
                               {LoginCode::hash(code)}, db);
        if (q.lastError().isValid())
            error = Db::errorText(q);
    }
    if (error.isEmpty() && p.isSet(QStringLiteral("demo"))) {
        error = Db::runScript(ddl + QStringLiteral("/demo.sql"), db);
        if (error.isEmpty())
            error = setUserCodes(ddl + QStringLiteral("/demo-users.csv"));
    }
    if (!error.isEmpty())
        return fail(error);
    if (p.isSet(QStringLiteral("settings"))) {
        Config store(p.value(QStringLiteral("settings")));
        store.writeEntry(QStringLiteral("/Global/DBDriver"), driver);
        store.writeEntry(QStringLiteral("/Global/DBServer"), p.value(QStringLiteral("server")));
        store.writeEntry(QStringLiteral("/Global/DBName"), p.value(QStringLiteral("name")));
        store.writeEntry(QStringLiteral("/Global/DBUser"), p.value(QStringLiteral("user")));
        store.writeEntry(QStringLiteral("/Global/DBPport"),
                         p.value(QStringLiteral("port")).toInt());
        if (qEnvironmentVariableIsSet("CORVANE_DB_PASSWORD"))
            store.writeEntry(QStringLiteral("/Global/DBPassword"),
                             qEnvironmentVariable("CORVANE_DB_PASSWORD"));
        // The demo till has no printers set up: its documents open in the preview.
        if (p.isSet(QStringLiteral("demo"))) {
            for (const char* role :
                 {"/InvoicePrinter/Preview", "/ReceiptPrinter/Preview", "/KitchenPrinter/Preview"})
                store.writeEntry(QLatin1String(role), QStringLiteral("ON"));
            // ... and no media to write a backup to.
            store.writeEntry(QStringLiteral("/Global/BackupCmd"), QString());
        }
        if (p.isSet(QStringLiteral("install-dir")))
            store.writeEntry(QStringLiteral("/Global/InstallDir"),
                             p.value(QStringLiteral("install-dir")));
        store.sync();
    }
    QTextStream(stdout) << "Shop database ready on " << Db::engineName(engine) << Qt::endl;
    return 0;
}
