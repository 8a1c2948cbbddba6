#include "Backup.h"
#include "Change.h"
#include "ChosenFile.h"
#include "CompTable.h"
#include "Config.h"
#include "Db.h"
#include "DepTable.h"
#include "DocRenderer.h"
#include "Prefs.h"
#include "Reporter.h"
#include "ShopFiles.h"
#include "TillFixture.h"
#include "VendTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPalette>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

// A file of the shop's SQLite database chosen as a picture, kept in the
// settings as one, or chosen as the file a backup, an export or a slip is
// written to: refused by what it is and never opened, so the till keeps its
// locks on the shop's file, its write-ahead log stays, and what it commits
// afterwards reaches the file another program reads.
class ShopFilesTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void told_data();
    void told();
    void chosen_data();
    void chosen();
    void stored_data();
    void stored();
    void swapped();
    void unreadable_data();
    void unreadable();
    void written_data();
    void written();
    void leftoverSwapped();

private:
    // The shop's file, one of its files or a link to one, as a row names it.
    QString pathOf(const QString& kind);
    // A small PNG file at path; its bytes.
    static QByteArray savePicture(const QString& path);
    // The rows another program counts in the shop's file.
    QByteArray countOutside();
    // The till still holds its locks: another program opening and closing
    // the file leaves the log, and a row committed after it sees.
    void locksKept();
    // Writes to path as the named writer does; what it told the user.
    QString write(const QString& writer, const QString& path);

    QString shop;
    QTemporaryDir folder;
    int sold = 0;
};

void ShopFilesTest::init()
{
    if (TestDb::engineUnderTest() != Db::Engine::Sqlite)
        QSKIP("the shop is a file on SQLite alone");
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility();
    shop = QSqlDatabase::database().databaseName();
    sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES ('SOLD 1', 0)"));
    sold = 1;
    QVERIFY(QFile::exists(shop + QStringLiteral("-wal")));
    QVERIFY(QFile::exists(shop + QStringLiteral("-shm")));
}

void ShopFilesTest::cleanup()
{
    closeShop();
}

QString ShopFilesTest::pathOf(const QString& kind)
{
    const QString link = folder.filePath(QStringLiteral("picture.png"));
    QFile::remove(link);
    if (kind == QLatin1String("the shop's file"))
        return shop;
    if (kind == QLatin1String("its log"))
        return shop + QStringLiteral("-wal");
    if (kind == QLatin1String("a link to it"))
        QFile::link(shop, link);
    else if (kind == QLatin1String("a link to its shared memory"))
        QFile::link(shop + QStringLiteral("-shm"), link);
    else if (kind == QLatin1String("a hard link to it"))
        ::link(QFile::encodeName(shop).constData(), QFile::encodeName(link).constData());
    else if (kind == QLatin1String("a chain of links to it")) {
        const QString first = folder.filePath(QStringLiteral("first.png"));
        QFile::remove(first);
        QFile::link(shop, first);
        QFile::link(first, link);
    } else if (kind == QLatin1String("its name through ..")) {
        const QFileInfo file(shop);
        return file.absolutePath() + QStringLiteral("/./../") + file.dir().dirName() +
               QLatin1Char('/') + file.fileName();
    } else if (kind == QLatin1String("the till's own descriptor of it")) {
        // The descriptor SQLite holds open on the file.
        const QString target = QFileInfo(shop).canonicalFilePath();
        const QDir descriptors(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : descriptors.entryList(QDir::Files | QDir::System))
            if (QFileInfo(descriptors.filePath(fd)).symLinkTarget() == target)
                return descriptors.filePath(fd);
        return QString();
    }
    return link;
}

QByteArray ShopFilesTest::savePicture(const QString& path)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    if (!picture.save(path, "PNG"))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ShopFilesTest::countOutside()
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {shop, QStringLiteral("SELECT COUNT(*) FROM Departments WHERE Department "
                                       "LIKE 'SOLD%'")});
    return sqlite.waitForFinished(30000) ? sqlite.readAllStandardOutput().trimmed()
                                         : QByteArray("no answer");
}

void ShopFilesTest::locksKept()
{
    QCOMPARE(countOutside(), QByteArray::number(sold));
    QVERIFY2(QFile::exists(shop + QStringLiteral("-wal")), "the log is gone");
    ++sold;
    sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES (?, 0)"),
        {QStringLiteral("SOLD %1").arg(sold)});
    QCOMPARE(countOutside(), QByteArray::number(sold));
}

void ShopFilesTest::told_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("shops");
    QTest::addColumn<bool>("aside");
    const std::pair<const char*, const char*> kinds[] = {
        {"the file", "the shop's file"},
        {"its log", "its log"},
        {"a link", "a link to it"},
        {"a hard link", "a hard link to it"},
        {"shared memory", "a link to its shared memory"},
        {"a chain of links", "a chain of links to it"},
        {"..", "its name through .."},
        {"/proc/self/fd", "the till's own descriptor of it"},
        {"a picture", "picture"}};
    for (const bool aside : {false, true})
        for (const auto& [tag, kind] : kinds)
            QTest::addRow("%s%s", tag, aside ? ", another thread" : "")
                << QString::fromLatin1(kind) << (qstrcmp(kind, "picture") != 0) << aside;
}

// Told by what the file is, whatever it is called, and on a thread the
// shop's connection does not belong to as on its own; never opened.
void ShopFilesTest::told()
{
    QFETCH(QString, kind);
    QFETCH(bool, shops);
    QFETCH(bool, aside);
    const QString path = pathOf(kind);
    QVERIFY(!path.isEmpty());
    if (!shops)
        QVERIFY(!savePicture(path).isEmpty());
    const auto ask = [&] {
        return std::make_pair(ShopFiles::isShopFile(path),
                              ShopFiles::readPicture(path).has_value());
    };
    const auto [told, read] = aside ? std::async(std::launch::async, ask).get() : ask();
    QCOMPARE(told, shops);
    QCOMPARE(read, !shops);
    locksKept();
}

void ShopFilesTest::chosen_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("kind");
    const char* const choices[] = {"catalogue", "composition", "department", "printer logo",
                                   "bank note"};
    for (const char* where : choices)
        for (const char* kind : {"the shop's file", "a link to it"})
            QTest::addRow("%s, %s", where, kind)
                << QString::fromLatin1(where) << QString::fromLatin1(kind);
    QTest::newRow("bank note, its shared memory")
        << QStringLiteral("bank note") << QStringLiteral("a link to its shared memory");
}

// Each picture choice refuses the file in words and changes nothing.
void ShopFilesTest::chosen()
{
    QFETCH(QString, where);
    QFETCH(QString, kind);
    const QString path = pathOf(kind);
    std::unique_ptr<QWidget> editor;
    const char* slot = "imageSelection";
    if (where == QLatin1String("catalogue")) {
        editor = std::make_unique<VendTable>();
    } else if (where == QLatin1String("composition")) {
        editor = std::make_unique<CompTable>();
    } else if (where == QLatin1String("department")) {
        editor = std::make_unique<DepTable>();
    } else {
        editor = std::make_unique<Prefs>();
        slot = where == QLatin1String("bank note") ? "note1Browse" : "logoBrowse";
    }
    const QString logo = settings->readEntry(QStringLiteral("/Global/PrintLogo"));
    prompt->answerFile(path);
    prompt->answerMessage(0);
    QVERIFY(QMetaObject::invokeMethod(editor.get(), slot));
    QVERIFY2(prompt->lastText().contains(QLatin1String("is a file of the shop's database")),
             qPrintable(prompt->lastText()));
    QVERIFY(prompt->lastText().contains(QDir::toNativeSeparators(path)));
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/BankNote1Logo")), QString());
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/PrintLogo")), logo);
    editor.reset();
    locksKept();
}

void ShopFilesTest::stored_data()
{
    QTest::addColumn<QString>("reader");
    for (const char* reader : {"print logo", "preferences", "change"})
        QTest::newRow(reader) << QString::fromLatin1(reader);
}

// A link to the shop's file kept in the settings by an older till: read
// nowhere, at every start of the document engine, the preferences and the
// change box.
void ShopFilesTest::stored()
{
    QFETCH(QString, reader);
    const QString path = pathOf(QStringLiteral("a link to it"));
    settings->writeEntry(QStringLiteral("/Global/PrintLogo"), path);
    settings->writeEntry(QStringLiteral("/Global/BankNote1Logo"), path);
    if (reader == QLatin1String("print logo")) {
        DocRenderer renderer(QStringLiteral("Corvane"));
    } else if (reader == QLatin1String("preferences")) {
        Prefs preferences;
    } else {
        Change change;
    }
    locksKept();
}

// The name is swapped between a picture and a link to the shop's file while
// it is read: what is read is the file that was checked, so the shop's bytes
// never come back, and the till keeps its locks.
void ShopFilesTest::swapped()
{
    const QString name = folder.filePath(QStringLiteral("swapped.png"));
    const QString other = folder.filePath(QStringLiteral("other"));
    const QByteArray picture = savePicture(name);
    QVERIFY(!picture.isEmpty());
    QVERIFY(QFile::link(shop, other));
    const QByteArray nameBytes = QFile::encodeName(name);
    const QByteArray otherBytes = QFile::encodeName(other);
    const auto exchange = [&] {
        return ::renameat2(AT_FDCWD, nameBytes.constData(), AT_FDCWD, otherBytes.constData(),
                           RENAME_EXCHANGE) == 0;
    };
    if (!exchange() || !exchange())
        QSKIP("this file system cannot swap two names");

    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        while (!stop)
            exchange();
    });
    int shops = 0;
    int others = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::optional<QByteArray> read = ShopFiles::readPicture(name);
        if (read && read->startsWith("SQLite format 3"))
            ++shops;
        else if (read && *read != picture)
            ++others;
    }
    stop = true;
    swapper.join();
    QCOMPARE(shops, 0);
    QCOMPARE(others, 0);

    struct stat st = {};
    QCOMPARE(::lstat(nameBytes.constData(), &st), 0);
    if (S_ISLNK(st.st_mode))
        QVERIFY(exchange());
    const std::optional<QByteArray> settled = ShopFiles::readPicture(name);
    QVERIFY(settled);
    QCOMPARE(*settled, picture);
    locksKept();
}

void ShopFilesTest::unreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    QTest::newRow("a pipe") << QStringLiteral("pipe") << false;
    QTest::newRow("endless zeros") << QStringLiteral("/dev/zero") << false;
    QTest::newRow("a folder") << QStringLiteral("folder") << false;
    QTest::newRow("1.5 GB") << QStringLiteral("1536 MB") << false;
    QTest::newRow("a byte past the limit") << QStringLiteral("limit + 1") << false;
    QTest::newRow("at the limit") << QStringLiteral("limit") << true;
}

// Only a regular file no larger than the limit is read; nothing else blocks
// the reader, fills its memory or is read at length.
void ShopFilesTest::unreadable()
{
    QFETCH(QString, kind);
    QFETCH(bool, read);
    const bool pipe = kind == QLatin1String("pipe");
    QString path =
        folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));
    qint64 size = -1;
    if (pipe) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind.startsWith(QLatin1Char('/'))) {
        path = kind;
    } else {
        size = kind == QLatin1String("limit")       ? ShopFiles::pictureLimit
               : kind == QLatin1String("limit + 1") ? ShopFiles::pictureLimit + 1
                                                    : qint64(1536) * 1024 * 1024;
        // Sparse: no disk is used.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }

    std::optional<QByteArray> bytes;
    if (pipe) {
        // Read aside, the shop's connection being this thread's: a reader
        // stuck opening the pipe is let go, so a fault fails the test
        // instead of hanging it.
        auto reading = std::async(std::launch::async, [&] { return ShopFiles::readPicture(path); });
        while (reading.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        bytes = reading.get();
    } else {
        bytes = ShopFiles::readPicture(path);
    }
    QCOMPARE(bytes.has_value(), read);
    if (read)
        QCOMPARE(qint64(bytes->size()), size);
    locksKept();
}

QString ShopFilesTest::write(const QString& writer, const QString& path)
{
    if (writer == QLatin1String("backup")) {
        QStringList shown;
        prompt->answerFile(path);
        prompt->answerMessage(0);
        Backup(
            nullptr, [&](const QString& text) { shown << text; },
            QRegularExpression(QStringLiteral("\\\\[nN]")))
            .run();
        // The status bar says as much as the first line of the box.
        const QString text = prompt->lastText();
        if (shown != QStringList{text.section(QLatin1Char('\n'), 0, 0)})
            return QStringLiteral("status: ") + shown.join(QLatin1Char('|'));
        return text;
    }
    if (writer == QLatin1String("export")) {
        Reporter viewer;
        viewer.parseXml(QStringLiteral("<helmark><head type=\"report\" title=\"Stock\" "
                                       "columns=\"2\" export=\"enabled\"/><item col0=\"A\" "
                                       "col1=\"B\"/></helmark>"));
        prompt->answerFile(path);
        prompt->answerMessage(0);
        viewer.exportPage();
        return prompt->lastText();
    }
    // A slip printed into the file the print dialog names.
    const QTemporaryDir install;
    const QString templates = install.filePath(QStringLiteral("share/Corvane/English/"));
    QDir().mkpath(templates);
    for (const char* part : {"Head", "Item", "Tail"}) {
        QFile file(templates + QStringLiteral("X%1.slip").arg(QLatin1String(part)));
        if (!file.open(QIODevice::WriteOnly) || file.write(part) < 0)
            return QStringLiteral("no template");
    }
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), install.path());
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("slip"));
    DocRenderer renderer(QStringLiteral("Corvane"));
    QStringList told;
    renderer.onFailure = [&](const QString& text) { told << text; };
    if (!renderer.read(QStringLiteral("<helmark><head type=\"x\" printer=\"Receipt\"/>"
                                      "<item/><tail/></helmark>")) ||
        !renderer.render())
        return QStringLiteral("not rendered: ") + told.join(QLatin1Char('|'));
    renderer.printer()->setOutputFileName(path);
    if (renderer.printChosen(QFont(), QPalette()))
        told << QStringLiteral("printed");
    return told.join(QLatin1Char('|'));
}

void ShopFilesTest::written_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refused"); // the message's first line, %1 the name
    QTest::addColumn<QString>("why");
    const QString shops = QStringLiteral(
        "It leads to a file of the shop's database, which is never written over. Nothing was "
        "written.");
    const std::pair<const char*, const char*> writers[] = {
        {"backup", "Backup aborted, can't create %1"},
        {"export", "CSV Export aborted, can't create %1"},
        {"slip", "Error creating slip printer file %1"}};
    for (const auto& [writer, refused] : writers) {
        for (const char* kind : {"a link to it", "a hard link to it", "a link to its log"})
            QTest::addRow("%s, %s", writer, kind)
                << QString::fromLatin1(writer) << QString::fromLatin1(kind)
                << QString::fromLatin1(refused) << shops;
        QTest::addRow("%s, a pipe", writer)
            << QString::fromLatin1(writer) << QStringLiteral("a pipe")
            << QString::fromLatin1(refused)
            << QStringLiteral("It is a pipe, not a file. Nothing was written.");
    }
}

// A backup, a CSV export or a slip printed to a file, whose chosen name
// leads to the shop's file, its log or a pipe: refused in words, the name
// left as it was, nothing written into what it leads to and nothing waited
// for. A reader holds the pipe open throughout, so a writer that opened it
// would neither wait nor hang the test: what it wrote is counted.
void ShopFilesTest::written()
{
    QFETCH(QString, writer);
    QFETCH(QString, kind);
    QFETCH(QString, refused);
    QFETCH(QString, why);
    const QTemporaryDir here;
    const QString name = here.filePath(writer == QLatin1String("backup")   ? "monday.cbk"
                                       : writer == QLatin1String("export") ? "stock.csv"
                                                                           : "slip.prn");
    const QByteArray path = QFile::encodeName(name);
    int reader = -1;
    if (kind == QLatin1String("a pipe")) {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
    } else if (kind == QLatin1String("a hard link to it")) {
        QCOMPARE(::link(QFile::encodeName(shop).constData(), path.constData()), 0);
    } else {
        QVERIFY(QFile::link(
            kind == QLatin1String("a link to it") ? shop : shop + QStringLiteral("-wal"), name));
    }
    struct stat before = {};
    QCOMPARE(::stat(QFile::encodeName(shop).constData(), &before), 0);

    std::atomic<bool> stop = false;
    std::atomic<qint64> drained = 0;
    std::thread draining([&] {
        char bytes[4096];
        while (reader >= 0 && !stop) {
            pollfd fd = {reader, POLLIN, 0};
            if (::poll(&fd, 1, 20) <= 0)
                continue;
            const ssize_t got = ::read(reader, bytes, sizeof bytes);
            if (got > 0)
                drained += got;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const QString told = write(writer, name);
    stop = true;
    draining.join();
    if (reader >= 0)
        ::close(reader);

    QCOMPARE(told, refused.arg(name) + QLatin1Char('\n') + why);
    QCOMPARE(drained.load(), qint64(0));
    struct stat after = {};
    QCOMPARE(::stat(QFile::encodeName(shop).constData(), &after), 0);
    QCOMPARE(after.st_size, before.st_size);
    // The name leads where it led.
    QCOMPARE(::stat(path.constData(), &after), 0);
    if (reader >= 0) {
        QVERIFY(S_ISFIFO(after.st_mode));
    } else {
        struct stat target = {};
        const QString file =
            kind == QLatin1String("a link to its log") ? shop + QStringLiteral("-wal") : shop;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &target), 0);
        QCOMPARE(after.st_ino, target.st_ino);
    }
    // Nothing else was left beside it.
    QCOMPARE(QDir(here.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(name).fileName()});
    locksKept();
}

// What a killed write left beside a name goes with the next write to it;
// here that name is swapped, again and again while the name is written,
// between such a file and a hard link to the shop's file. The shop's file is
// never opened (the till keeps its locks), written or removed.
void ShopFilesTest::leftoverSwapped()
{
    const QTemporaryDir here;
    const QString name = here.filePath(QStringLiteral("stock.csv"));
    const QByteArray left = QFile::encodeName(here.filePath(QStringLiteral(".stock.csv-1.part")));
    const QByteArray other = QFile::encodeName(here.filePath(QStringLiteral("other")));
    const QByteArray shopName = QFile::encodeName(shop);
    struct stat before = {};
    QCOMPARE(::stat(shopName.constData(), &before), 0);
    // The leftover, and the hard link under the other name.
    const auto reset = [&] {
        (void)::unlink(left.constData());
        (void)::unlink(other.constData());
        const int fd = ::open(left.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool made = fd >= 0 && ::write(fd, "LEFT", 4) == 4;
        if (fd >= 0)
            ::close(fd);
        return made && ::link(shopName.constData(), other.constData()) == 0;
    };
    const auto exchange = [&] {
        return ::renameat2(AT_FDCWD, left.constData(), AT_FDCWD, other.constData(),
                           RENAME_EXCHANGE) == 0;
    };
    QVERIFY(reset());
    if (!exchange() || !exchange())
        QSKIP("this file system cannot swap two names");

    // The swapping pauses while the names are set up again.
    std::atomic<bool> swapping = false;
    std::atomic<bool> paused = true;
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        while (!stop) {
            if (!swapping) {
                paused = true;
                std::this_thread::yield();
                continue;
            }
            paused = false;
            exchange();
        }
    });
    int removed = 0;
    QString failed;
    for (int round = 0; round < 2000 && failed.isEmpty(); ++round) {
        swapping = false;
        while (!paused)
            std::this_thread::yield();
        if (!reset())
            failed = QStringLiteral("names not set up");
        swapping = true;
        ChosenFile chosen(name);
        if (!chosen.open() || chosen.file().write("ROW\n") != 4 || !chosen.commit())
            failed = chosen.errorString();
        struct stat st = {};
        removed += ::lstat(left.constData(), &st) != 0 || ::lstat(other.constData(), &st) != 0;
    }
    stop = true;
    swapper.join();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(removed > 0);

    struct stat after = {};
    QCOMPARE(::stat(shopName.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    locksKept();
}

QTEST_MAIN(ShopFilesTest)
#include "tst_shopfiles.moc"
