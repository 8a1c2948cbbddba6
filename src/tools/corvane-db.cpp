// corvane-db: loads the shop schema into an empty database, adds the first
// rows with the administrator's login code, and optionally the demo data.
// On an existing shop database it shows the schema version and upgrades it.

#include "Config.h"
#include "Db.h"
#include "DbServer.h"
#include "Dialect.h"
#include "LoginCode.h"
#include "SchemaUpgrade.h"
#include "ServerPassword.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Returns the exit status, so a caller can end with "return fail(...)"; dbPassword() uses only the
// message and returns false itself.
int fail(const QString& text)
{
    QTextStream(stderr) << "corvane-db: " << text << Qt::endl;
    return 1;
}

// The till login's password; false, said, when it is not UTF-8 text, which
// would reach the server as something else.
bool dbPassword(QString* password)
{
    // The raw bytes are checked before they are decoded, since fromUtf8() would put replacement
    // characters in place of bad ones and hide the mistake. An unset variable gives no bytes,
    // which pass as valid and yield an empty password.
    const QByteArray bytes = qgetenv("CORVANE_DB_PASSWORD");
    if (!QUtf8StringView(bytes).isValidUtf8()) {
        fail(QStringLiteral("CORVANE_DB_PASSWORD is not UTF-8 text: type the password again "
                            "with the terminal set to UTF-8"));
        return false;
    }
    *password = QString::fromUtf8(bytes);
    return true;
}

// "name,code" lines; the codes are stored hashed.
QString setUserCodes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("Cannot read %1").arg(path);
    while (!f.atEnd()) {
        // The line end goes with trimmed(), so a blank line is empty here and is skipped like one
        // that starts with "#". "Ann , 12" gives the name "Ann" and the code "12"; whatever
        // follows a second comma is ignored.
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString name = line.section(QLatin1Char(','), 0, 0).trimmed();
        const QString code = line.section(QLatin1Char(','), 1, 1).trimmed();
        QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name=?"),
                               {LoginCode::hash(code), name});
        // The first update that fails ends the loop with its error text. An empty result means
        // success, the same convention main() relies on for the scripts.
        if (q.lastError().isValid())
            return Db::errorText(q);
    }
    return {};
}

// Appends "wrote <SHA-256 of the file>" to the record, a file that is there
// already and no link.
bool recordWritten(const QString& file, const QString& record)
{
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    // The file is read back from disk, so the hash covers the bytes really stored there. The line
    // is always 71 bytes long: 6 for "wrote ", 64 hex digits and the line feed.
    const QByteArray line =
        "wrote " + QCryptographicHash::hash(written.readAll(), QCryptographicHash::Sha256).toHex() +
        '\n';
    // There is no O_CREAT, so a missing record is an error and not a new file. O_NOFOLLOW makes
    // the open fail on a symbolic link, and O_APPEND keeps the lines already in the record.
    const int fd =
        ::open(QFile::encodeName(record).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One write for the whole line; a short count is a failure and is not continued.
    const bool whole = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    // close() stands first in the condition so that the descriptor is released even after a failed
    // write, and its own error counts as well.
    return ::close(fd) == 0 && whole;
}

QTextStream& out()
{
    // Made at the first call and then shared, so all callers write through one buffer; each
    // message ends in Qt::endl, which flushes it.
    static QTextStream stream(stdout);
    return stream;
}

// The version the database records, or the form it matches when it
// records none.
int showVersion(const QSqlDatabase& db)
{
    SchemaUpgrade upgrade(db);
    // Zero stands for failure here, with the reason in error().
    const int latest = upgrade.latest();
    if (latest == 0)
        return fail(upgrade.error());
    // Three outcomes: below zero is an error, zero means that no version is recorded, and above
    // zero is the version itself. Only zero goes on to the comparison with the known forms.
    const int recorded = upgrade.recorded();
    if (recorded < 0)
        return fail(upgrade.error());
    if (recorded > 0) {
        out() << "Schema version " << recorded << " (this program's newest: " << latest << ")"
              << Qt::endl;
        // Being newer is told as advice, not as a failure: the exit status stays 0.
        if (recorded > latest)
            out() << "The database is newer than this program: update the program." << Qt::endl;
        return 0;
    }
    QStringList differences;
    // Zero means that no form fits; the differences collected are then printed one to a line under
    // the message.
    const int matched = upgrade.matched(&differences);
    if (matched == 0)
        return fail(QStringLiteral("No schema version recorded, and the database matches no "
                                   "known form of the schema:\n") +
                    differences.join(QLatin1Char('\n')));
    out() << "No schema version recorded; the database matches version " << matched
          << " (this program's newest: " << latest << ")" << Qt::endl;
    return 0;
}

int upgradeDatabase(const QSqlDatabase& db)
{
    // run() does the work, and from(), to() and ranSteps() are asked only after it succeeded.
    // Equal versions are tested first, because no steps ran in that case either and it would
    // otherwise be reported as another program's upgrade. A from() of 0 means no version was
    // recorded, so 0 to 5 reads "Upgraded from no recorded version to version 5".
    SchemaUpgrade upgrade(db);
    if (!upgrade.run())
        return fail(upgrade.error());
    if (upgrade.from() == upgrade.to())
        out() << "Schema version " << upgrade.to() << ": nothing to upgrade" << Qt::endl;
    else if (!upgrade.ranSteps())
        out() << "Schema version " << upgrade.to() << ": upgraded by another program meanwhile"
              << Qt::endl;
    else
        out() << "Upgraded from "
              << (upgrade.from() ? QStringLiteral("version %1").arg(upgrade.from())
                                 : QStringLiteral("no recorded version"))
              << " to version " << upgrade.to() << Qt::endl;
    return 0;
}

} // namespace

// Takes one of three ways: print a password verifier, show or upgrade an existing database, or
// create a new one. The options and environment variables are checked before a connection is
// opened, so a wrong call ends before the database is touched. When creating, the order is schema,
// first rows, administrator's code, demo data, settings, record, and the first error ends the run
// with status 1.
int main(int argc, char** argv)
{
    // Must exist before the parser processes the arguments and before a database driver is loaded,
    // as Qt finds its plugins through it.
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Creates the tables of a shop database and its first rows, or with --schema-version or "
        "--upgrade shows and raises the schema version of an existing one. The database "
        "password is taken from the environment variable CORVANE_DB_PASSWORD, the login code of "
        "the administrator \"Admin\" (digits) from CORVANE_ADMIN_CODE."));
    p.addHelpOption();
    p.addOption({QStringLiteral("driver"), QStringLiteral("QMYSQL3, QPSQL7, QSQLITE or QSQLITE3"),
                 QStringLiteral("driver"), QStringLiteral("QSQLITE")});
    p.addOption({QStringLiteral("server"), QStringLiteral("database host"), QStringLiteral("host"),
                 QStringLiteral("localhost")});
    // -1 is Qt's value for a port that is not set, which leaves the choice to the driver.
    p.addOption({QStringLiteral("port"), QStringLiteral("database port"), QStringLiteral("port"),
                 QStringLiteral("-1")});
    p.addOption({QStringLiteral("name"), QStringLiteral("database name, or SQLite file"),
                 QStringLiteral("name"), QStringLiteral("Corvane")});
    p.addOption({QStringLiteral("user"), QStringLiteral("database user"), QStringLiteral("user"),
                 QStringLiteral("Corvane")});
    p.addOption({QStringLiteral("ddl"), QStringLiteral("folder of the DDL files"),
                 QStringLiteral("folder")});
    // Refused in words: a command line is there for every local user to read.
    QCommandLineOption codeOption(QStringLiteral("admin-code"), QString(), QStringLiteral("code"));
    // The option stays known to the parser, so using it reaches the refusal below instead of an
    // unknown option error.
    codeOption.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOption(codeOption);
    // The set-up's record of what was written, kept beside its copy of the settings.
    QCommandLineOption recordOption(QStringLiteral("record"), QString(), QStringLiteral("file"));
    recordOption.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOption(recordOption);
    p.addOption({QStringLiteral("demo"), QStringLiteral("also load the demo shop")});
    p.addOption({QStringLiteral("settings"),
                 QStringLiteral("write the connection settings into the store kept in this folder"),
                 QStringLiteral("folder")});
    p.addOption({QStringLiteral("install-dir"),
                 QStringLiteral("with --settings: the install folder the till reads"),
                 QStringLiteral("folder")});
    p.addOption({QStringLiteral("schema-version"),
                 QStringLiteral("show the schema version of an existing shop database")});
    p.addOption({QStringLiteral("upgrade"),
                 QStringLiteral("upgrade an existing shop database to this program's schema "
                                "version (back it up first)")});
    p.addOption({QStringLiteral("password-verifier"),
                 QStringLiteral("print what the server of --driver stores for the password, "
                                "and create nothing")});
    // Handles --help and unknown options by itself and ends the program there; it returns only
    // with a command line it could parse.
    p.process(app);

    const QString driver = p.value(QStringLiteral("driver"));
    QString password;
    if (!dbPassword(&password))
        return 1;
    // Comes before the checks for the login code and the DDL folder, since printing a verifier
    // needs neither, and returns before any connection is made.
    if (p.isSet(QStringLiteral("password-verifier"))) {
        if (password.isEmpty())
            return fail(QStringLiteral("set CORVANE_DB_PASSWORD to the password"));
        if (driver == QLatin1String("QMYSQL3"))
            out() << ServerPassword::mysqlNative(password) << Qt::endl;
        else if (driver == QLatin1String("QPSQL7"))
            out() << ServerPassword::scramSha256(password) << Qt::endl;
        else
            return fail(QStringLiteral("--password-verifier goes with QMYSQL3 or QPSQL7"));
        return 0;
    }
    if (p.isSet(codeOption))
        return fail(QStringLiteral("the administrator's login code is not taken on the command "
                                   "line, which every user of this machine can read: set "
                                   "CORVANE_ADMIN_CODE"));
    // Either option means that the tables are there already, so neither a login code nor a DDL
    // folder is asked for.
    const bool existing =
        p.isSet(QStringLiteral("schema-version")) || p.isSet(QStringLiteral("upgrade"));
    const QString code = qEnvironmentVariable("CORVANE_ADMIN_CODE");
    // The keypad types ASCII digits only.
    const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    // The whole text must be digits: "0042" passes and keeps its zeros, as the code stays text,
    // while "12a" and the empty text of an unset variable are refused.
    if (!existing && !digits.match(code).hasMatch())
        return fail(QStringLiteral("set CORVANE_ADMIN_CODE to the administrator's login code, "
                                   "in digits"));
    if (p.isSet(QStringLiteral("install-dir")) && !p.isSet(QStringLiteral("settings")))
        return fail(QStringLiteral("--install-dir goes with --settings"));
    const QString ddl = p.value(QStringLiteral("ddl"));
    if (!existing && ddl.isEmpty())
        return fail(QStringLiteral("--ddl must name the folder of the DDL files"));

    // Added without a connection name, this becomes Qt's default connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(Db::qtDriver(driver));
    if (!db.isValid())
        return fail(QStringLiteral("Could not load the database driver %1").arg(driver));
    db.setHostName(p.value(QStringLiteral("server")));
    db.setDatabaseName(p.value(QStringLiteral("name")));
    db.setUserName(p.value(QStringLiteral("user")));
    db.setPassword(password);
    db.setPort(p.value(QStringLiteral("port")).toInt());
    // Opening a missing SQLite file would make an empty one.
    if (existing && Db::dialect(db).localFile() && !QFile::exists(db.databaseName()))
        return fail(QStringLiteral("No database file %1").arg(db.databaseName()));
    QSqlError failure;
    if (!Db::open(db, &failure))
        return fail(failure.text());
    // Tested first: with both options given, the upgrade runs and its own message tells the
    // version.
    if (p.isSet(QStringLiteral("upgrade")))
        return upgradeDatabase(db);
    if (p.isSet(QStringLiteral("schema-version")))
        return showVersion(db);

    // The schema file depends on the engine, while first-rows.sql and the demo files are the same
    // for every engine.
    const Db::Engine engine = Db::engine(db);
    // From here each step leaves its error text in error, empty for success, and the next runs
    // only while it is empty. The tables must exist before the rows, and the rows before the
    // update of 'Admin', which changes a row and adds none.
    QString error = Db::runScript(Db::schemaFile(ddl, engine), db);
    if (error.isEmpty())
        error = Db::runScript(ddl + QStringLiteral("/first-rows.sql"), db);
    if (error.isEmpty()) {
        QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
                               {LoginCode::hash(code)}, db);
        if (q.lastError().isValid())
            error = Db::errorText(q);
    }
    // The demo script runs before the codes are set, because setUserCodes() only updates people
    // who are already in Personel.
    if (error.isEmpty() && p.isSet(QStringLiteral("demo"))) {
        error = Db::runScript(ddl + QStringLiteral("/demo.sql"), db);
        if (error.isEmpty())
            error = setUserCodes(ddl + QStringLiteral("/demo-users.csv"));
    }
    if (!error.isEmpty())
        return fail(error);
    // Reached only when the database is complete, so a failed creation leaves the store as it was.
    if (p.isSet(QStringLiteral("settings"))) {
        Config store(p.value(QStringLiteral("settings")));
        // The name as given on the command line is stored, not the one Db::qtDriver() turns it
        // into.
        store.writeEntry(QStringLiteral("/Global/DBDriver"), driver);
        store.writeEntry(QStringLiteral("/Global/DBServer"), p.value(QStringLiteral("server")));
        store.writeEntry(QStringLiteral("/Global/DBName"), p.value(QStringLiteral("name")));
        store.writeEntry(QStringLiteral("/Global/DBUser"), p.value(QStringLiteral("user")));
        store.writeEntry(QStringLiteral("/Global/DBPport"),
                         p.value(QStringLiteral("port")).toInt());
        // Tests whether the variable is set, not whether it has text: set but empty writes an
        // empty password, while unset writes no password entry at all.
        if (qEnvironmentVariableIsSet("CORVANE_DB_PASSWORD"))
            store.writeEntry(QStringLiteral("/Global/DBPassword"), password);
        // The demo till has no printers set up: its documents open in the preview.
        if (p.isSet(QStringLiteral("demo"))) {
            for (const char* role :
                 {"/InvoicePrinter/Preview", "/ReceiptPrinter/Preview", "/KitchenPrinter/Preview"})
                store.writeEntry(QLatin1String(role), QStringLiteral("ON"));
            // ... and no media to write a backup to.
            store.writeEntry(QStringLiteral("/Global/BackupCmd"), QString());
        }
        // The till may start anywhere: the folder as an absolute path.
        if (p.isSet(QStringLiteral("install-dir")))
            store.writeEntry(QStringLiteral("/Global/InstallDir"),
                             QDir::cleanPath(QDir::current().absoluteFilePath(
                                 p.value(QStringLiteral("install-dir")))));
        // Must come before recordWritten(), which hashes the file on disk and not the entries held
        // in memory.
        if (!store.sync())
            return fail(
                QStringLiteral("The settings could not be written to %1").arg(store.fileName()));
        // Recorded while the set-up's lock is held, by this tool should the
        // set-up be killed meanwhile: its next run tells these settings from
        // those written since.
        if (p.isSet(recordOption) && !recordWritten(store.fileName(), p.value(recordOption)))
            return fail(QStringLiteral("Could not record what was written to %1 in %2")
                            .arg(store.fileName(), p.value(recordOption)));
    }
    QTextStream(stdout) << "Shop database ready on " << Db::engineName(engine) << Qt::endl;
    return 0;
}
