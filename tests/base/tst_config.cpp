/*
 * Exercises the settings store, the login code hashing and the mapping of driver names under Qt
 * Test. Some store tests make a TestSettings first and then go through `settings`; the others
 * write a Corvane.conf by hand into a temporary folder and open a Config of their own on it. A
 * slot ending in _data fills a table, and the slot of the same name runs once for each row,
 * fetching the columns by name. The tests share no members, so what one leaves behind is confined
 * to its locals and to whatever `settings` refers to.
 */
#include "Config.h"
#include "Db.h"
#include "LoginCode.h"
#include "TestSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TstConfig : public QObject
{
    Q_OBJECT

private slots:
    void keysIgnoreCase();
    void defaults_data();
    void defaults();
    void presentEmptyIsNotDefault();
    void integerReadsAsText();
    void storeIsPrivate();
    void secondStoreSeesWrites();
    void handWrittenIsRead_data();
    void handWrittenIsRead();
    void writeKeepsTheEntryPresent_data();
    void writeKeepsTheEntryPresent();
    void portOfEitherSpelling();
    void loginCodes();
    void driverMapping_data();
    void driverMapping();
};

void TstConfig::keysIgnoreCase()
{
    TestSettings s;
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Port"), 1700);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Global/Zeruza/port")), 1700);
    // Replaces the entry written as "Port" above. Were the two spellings kept as two entries, the
    // read below could still give 1700.
    settings->writeEntry(QStringLiteral("/global/zeruza/port"), 1800);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Global/Zeruza/Port")), 1800);
}

// Keys with the text a read must give while the store holds no entry for them. Numbers are listed
// as text too, since defaults() reads each row through readEntry().
void TstConfig::defaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("driver") << "/Global/DBDriver"
                            << "QMYSQL3";
    QTest::newRow("password") << "/Global/DBPassword"
                              << "qiv";
    QTest::newRow("port") << "/Global/DBPport"
                          << "-1";
    QTest::newRow("install folder") << "/Global/InstallDir"
                                    << "/opt/helmark";
    QTest::newRow("preview width is the reader's") << "/Misc/PreviewWidth"
                                                   << "525";
    QTest::newRow("pole speed is the reader's") << "/Global/DisplaySpeed"
                                                << "1200";
    QTest::newRow("zeruza port, either case") << "/Global/Zeruza/port"
                                              << "1600";
    QTest::newRow("slip code") << "/SlipCodes/KICK"
                               << "27,112,48,55,121";
    // CUT is in two groups with different defaults, so the lookup has to go by the whole path and
    // not by the last part alone.
    QTest::newRow("40-column cut") << "/Slip40Codes/CUT"
                                   << "29,86,66,6";
    QTest::newRow("80-column cut empty") << "/SlipCodes/CUT"
                                         << "";
    // The last part of the key is a person's name, with a space and a dot in it, so the default
    // has to be found by the form of the key.
    QTest::newRow("user pattern") << "/Personal/QtyWidth/Jo Ann.Smith"
                                  << "75";
    QTest::newRow("split pattern") << "/Personal/split/noone3"
                                   << "-1";
    QTest::newRow("e-mail pattern") << "/Global/Email4"
                                    << "";
    QTest::newRow("bank note") << "/Global/BankNote6Value"
                               << "0";
    QTest::newRow("printer margin") << "/KitchenPrinter/Margin"
                                    << "0.6";
    // Begins with the /opt/helmark that the install folder row expects, so the two rows belong
    // together.
    QTest::newRow("backup under install folder") << "/Global/BackupCmd"
                                                 << "/opt/helmark/backup";
}

void TstConfig::defaults()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TestSettings s;
    QCOMPARE(settings->readEntry(key), expected);
    // Reading a default must not store it: after the read above the key still counts as absent.
    QVERIFY(!settings->contains(key));
}

void TstConfig::presentEmptyIsNotDefault()
{
    TestSettings s;
    // An entry that is present but empty has to win over the default. The key used here needs a
    // default that is not empty for the check to tell the two apart. QCOMPARE treats a null and an
    // empty QString as equal, so either may come back.
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Host"), QString());
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/Zeruza/Host")), QString());
    // Term has no entry, so its default applies although its neighbour Host was written. Read as
    // text, it keeps its leading zero.
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/Zeruza/Term")), QStringLiteral("0101"));
    // A reader with its own default keeps it.
    QCOMPARE(settings->readEntry(QStringLiteral("/KitchenPrinter/Mode"), QStringLiteral("off")),
             QStringLiteral("off"));
}

void TstConfig::integerReadsAsText()
{
    TestSettings s;
    // Written as an int and read as text: 55 comes back as "55". The double and the bool below are
    // read back in their own type.
    settings->writeEntry(QStringLiteral("/Global/LabelWidth"), 55);
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/LabelWidth")), QStringLiteral("55"));
    settings->writeEntry(QStringLiteral("/Global/BankNote1Value"), 20.5);
    QCOMPARE(settings->readDoubleEntry(QStringLiteral("/Global/BankNote1Value")), 20.5);
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    QVERIFY(settings->readBoolEntry(QStringLiteral("/Global/LogActions")));
}

void TstConfig::storeIsPrivate()
{
    TestSettings s;
    settings->writeEntry(QStringLiteral("/Global/DBPassword"), QStringLiteral("secret"));
    // Puts the entry on disk, so that the file exists before its permissions are read.
    settings->sync();
    const QFileInfo info(settings->fileName());
    QVERIFY(info.exists());
    // The mask leaves only the read bits of group and others. A file of mode 0600 gives no flags
    // and passes; 0644 would leave both and fail.
    QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

void TstConfig::secondStoreSeesWrites()
{
    TestSettings s;
    settings->writeEntry(QStringLiteral("/Volatile/Initials"), QStringLiteral("JS"));
    settings->sync();
    // Opened after the sync, so this covers a store that starts later on the same folder, not one
    // that was already open.
    Config other(s.folder());
    QCOMPARE(other.readEntry(QStringLiteral("/volatile/initials")), QStringLiteral("JS"));
}

namespace {

// A store whose file was written by hand before the program opened it.
QString handFile(const QTemporaryDir& dir, const QByteArray& text)
{
    // QFile creates the file but not its folder, so the folder has to be made first. The path must
    // be the one Config uses below the folder it is given, or the tests would read defaults
    // instead of this text.
    QDir().mkpath(dir.path() + QStringLiteral("/Helmark"));
    QFile f(dir.path() + QStringLiteral("/Helmark/Corvane.conf"));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return {};
    // Flushes the text to disk before a Config opens the file; write() may only have buffered it.
    // An empty return above tells the caller that the file could not be written.
    f.close();
    return f.fileName();
}

// Gives the raw bytes, so that spelling and order can be compared as well as values. A file that
// cannot be read gives an empty array, which matches none of the expected texts here.
QByteArray fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TstConfig::handWrittenIsRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("documented spelling")
        << QByteArray("[Global]\nDBDriver=QPSQL7\n") << "/Global/DBDriver"
        << "QPSQL7";
    QTest::newRow("lower case") << QByteArray("[global]\ndbdriver=QSQLITE\ndbname=/tmp/x.db\n")
                                << "/Global/DBName"
                                << "/tmp/x.db";
    QTest::newRow("mixed case") << QByteArray("[GLOBAL]\nDbDriver=QSQLITE\n") << "/Global/DBDriver"
                                << "QSQLITE";
    QTest::newRow("read in another case")
        << QByteArray("[Global]\nDBUser=shop\n") << "/global/dbuser"
        << "shop";
    // In the file a nested group is part of the key, parted by a backslash: zeruza\port under
    // [global] is read as /Global/Zeruza/Port.
    QTest::newRow("nested group") << QByteArray("[global]\nzeruza\\port=1700\n")
                                  << "/Global/Zeruza/Port"
                                  << "1700";
    // An ini reader such as QSettings splits an unquoted value at its commas into a list. The
    // store has to give it back as one text, commas included.
    QTest::newRow("codes without quotes")
        << QByteArray("[SlipCodes]\nKICK=27,112,48,55,121\n") << "/SlipCodes/KICK"
        << "27,112,48,55,121";
}

void TstConfig::handWrittenIsRead()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Declared before the store so that it is destroyed after it; the folder is deleted with this
    // object.
    QTemporaryDir dir;
    QVERIFY(!handFile(dir, file).isEmpty());
    Config store(dir.path());
    // Shows that the value comes from the file. The KICK row expects the same text as the default
    // for that key, so the comparison below would pass there even if the entry had been missed.
    QVERIFY(store.contains(key));
    QCOMPARE(store.readEntry(key), expected);
}

// The expected column is the whole file after the writes, byte for byte, so a leftover entry or a
// changed order fails too.
void TstConfig::writeKeepsTheEntryPresent_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("documented spelling")
        << QByteArray("[Global]\nDBDriver=QSQLITE\n")
        << QByteArray("[Global]\nDBDriver=QPSQL7\nDBServer=shop\n");
    // The entry found keeps its lower case, while the new key takes the documented spelling, not
    // the caller's DBSERVER. DBServer comes first because capitals sort before small letters.
    QTest::newRow("lower case kept, new key under the same section")
        << QByteArray("[global]\ndbdriver=QSQLITE\n")
        << QByteArray("[global]\nDBServer=shop\ndbdriver=QPSQL7\n");
    // The write leaves one DBDriver entry, and the [global] section goes with its only key. Had it
    // stayed, the file would still hold QMYSQL3 beside the new QPSQL7.
    QTest::newRow("two spellings become one entry")
        << QByteArray("[Global]\nDBDriver=QSQLITE\n[global]\ndbdriver=QMYSQL3\n")
        << QByteArray("[Global]\nDBDriver=QPSQL7\nDBServer=shop\n");
    QTest::newRow("empty file: documented spelling")
        << QByteArray() << QByteArray("[Global]\nDBDriver=QPSQL7\nDBServer=shop\n");
}

void TstConfig::writeKeepsTheEntryPresent()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = handFile(dir, file);
    QVERIFY(!path.isEmpty());
    {
        // The store lives in a block of its own, so it is gone before the file is read and opened
        // again. The keys are written in spellings that no row of the table uses.
        Config store(dir.path());
        store.writeEntry(QStringLiteral("/global/dbdriver"), QStringLiteral("QPSQL7"));
        store.writeEntry(QStringLiteral("/GLOBAL/DBSERVER"), QStringLiteral("shop"));
        store.sync();
    }
    QCOMPARE(fileText(path), expected);
    Config again(dir.path());
    QCOMPARE(again.readEntry(QStringLiteral("/Global/DBDriver")), QStringLiteral("QPSQL7"));
}

// The Zeruza port is written as "Port" and read as "port": one entry.
void TstConfig::portOfEitherSpelling()
{
    QTemporaryDir dir;
    const QString path = handFile(dir, QByteArray("[Global]\nZeruza\\port=1700\n"));
    QVERIFY(!path.isEmpty());
    {
        Config store(dir.path());
        QCOMPARE(store.readNumEntry(QStringLiteral("/Global/Zeruza/Port")), 1700);
        store.writeEntry(QStringLiteral("/Global/Zeruza/Port"), 80);
        store.sync();
        QCOMPARE(store.readNumEntry(QStringLiteral("/Global/Zeruza/port")), 80);
    }
    // The entry keeps the spelling found in the file and takes the new value. A second entry for
    // "Port" would show up here.
    QCOMPARE(fileText(path), QByteArray("[Global]\nZeruza\\port=80\n"));
}

void TstConfig::loginCodes()
{
    const QString stored = LoginCode::hash(QStringLiteral("1234"));
    QVERIFY(LoginCode::isHashed(stored));
    QVERIFY(!stored.contains(QStringLiteral("1234")));
    QVERIFY(LoginCode::matches(QStringLiteral("1234"), stored));
    // A longer code that begins with the right one must not match.
    QVERIFY(!LoginCode::matches(QStringLiteral("12345"), stored));
    // A stored code that is plain text does not match even itself; only a hash is accepted.
    QVERIFY(!LoginCode::matches(QStringLiteral("1234"), QStringLiteral("1234")));
    QVERIFY(LoginCode::hash(QStringLiteral("1234")) != stored); // salted

    // Codes that share a salt: each still matches only its own code; forms
    // that are no hash never match.
    const QString salt = LoginCode::saltOf(stored);
    QVERIFY(!salt.isEmpty());
    // A different code under the salt of `stored`, so a match cannot be decided by the salt alone.
    const QString shared = LoginCode::hashWithSalt(QStringLiteral("5678"), salt);
    QCOMPARE(LoginCode::saltOf(shared), salt);
    QVERIFY(LoginCode::matches(QStringLiteral("5678"), shared));
    const QString own = LoginCode::hash(QStringLiteral("5678"));
    // In order: 1234 hashed, 5678 under the same salt, 5678 hashed by a separate call, 5678 as
    // plain text, and nothing. matchAll() answers with one bool for each, in this order, so 5678
    // gives true for the second and third only.
    const QStringList forms = {stored, shared, own, QStringLiteral("5678"), QString()};
    QCOMPARE(LoginCode::matchAll(QStringLiteral("5678"), forms),
             QList<bool>({false, true, true, false, false}));
    QCOMPARE(LoginCode::matchAll(QStringLiteral("1234"), forms),
             QList<bool>({true, false, false, false, false}));
    QCOMPARE(LoginCode::saltOf(QStringLiteral("5678")), QString());
}

void TstConfig::driverMapping_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("driver");
    // The engine travels as an int, so the table and the comparison need nothing declared for the
    // enum.
    QTest::addColumn<int>("engine");
    QTest::newRow("mysql") << "QMYSQL3"
                           << "QMYSQL" << int(Db::Engine::MySql);
    QTest::newRow("postgres") << "QPSQL7"
                              << "QPSQL" << int(Db::Engine::Postgres);
    QTest::newRow("sqlite") << "QSQLITE"
                            << "QSQLITE" << int(Db::Engine::Sqlite);
    QTest::newRow("sqlite3") << "QSQLITE3"
                             << "QSQLITE" << int(Db::Engine::Sqlite);
    QTest::newRow("unknown is postgres, name kept") << "QNOPE"
                                                    << "QNOPE" << int(Db::Engine::Postgres);
}

void TstConfig::driverMapping()
{
    QFETCH(QString, setting);
    QFETCH(QString, driver);
    QFETCH(int, engine);
    QCOMPARE(Db::qtDriver(setting), driver);
    QCOMPARE(int(Db::engineOf(setting)), engine);
    // Mapping the name first must not change the engine: QMYSQL3 becomes QMYSQL, and both give
    // MySql. Callers can therefore pass either the setting or the Qt name.
    QCOMPARE(int(Db::engineOf(Db::qtDriver(setting))), engine);
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
