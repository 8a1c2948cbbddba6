#include "ChosenFile.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of one write, each write's its own: a first line naming it,
// then a body long enough to take several writes of the file.
QByteArray bytesOf(const QByteArray& writer, int number)
{
    const QByteArray head = writer + '-' + QByteArray::number(number) + '\n';
    return head + QByteArray(100000, char('a' + number % 26));
}

// Writes to the name one after another; the reasons of those that failed.
QStringList writeMany(const QString& name, const QByteArray& writer, int count)
{
    QStringList failed;
    for (int i = 0; i < count; ++i) {
        ChosenFile chosen(name);
        const QByteArray bytes = bytesOf(writer, i);
        if (!chosen.open() || chosen.file().write(bytes) != bytes.size() || !chosen.commit())
            failed << chosen.errorString();
    }
    return failed;
}

} // namespace

// A file the user names: put in place whole under the name, never written
// through a link or into what is not a regular file, and nothing left
// behind when it is not put in place.
class ChosenFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void written_data();
    void written();
    void notPutInPlace_data();
    void notPutInPlace();
    void modes_data();
    void modes();
    void fullDisk_data();
    void fullDisk();
    void leftoversRemoved();
    void killedWriteLeftOver_data();
    void killedWriteLeftOver();
    void partTakenMeanwhile_data();
    void partTakenMeanwhile();
    void manyWritesToOneName();

private:
    // The name as a row sets it up, beside "other" holding "OTHER".
    QString make(const QString& kind);
    QByteArray read(const QString& name) const;
    // Every entry of the folder, hidden ones too.
    QStringList entries() const;

    std::unique_ptr<QTemporaryDir> folder;
};

void ChosenFileTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
}

QString ChosenFileTest::make(const QString& kind)
{
    const QString name = folder->filePath(QStringLiteral("chosen"));
    const QString other = folder->filePath(QStringLiteral("other"));
    QFile file(other);
    if (!file.open(QIODevice::WriteOnly) || file.write("OTHER") != 5)
        return QString();
    file.close();
    const QByteArray path = QFile::encodeName(name);
    if (kind == QLatin1String("a longer file")) {
        QFile old(name);
        if (!old.open(QIODevice::WriteOnly) || old.write(QByteArray(10000, 'x')) != 10000)
            return QString();
    } else if (kind == QLatin1String("a link to a file")) {
        QFile::link(other, name);
    } else if (kind == QLatin1String("a hard link to a file")) {
        ::link(QFile::encodeName(other).constData(), path.constData());
    } else if (kind == QLatin1String("a link to nothing")) {
        QFile::link(folder->filePath(QStringLiteral("nothing")), name);
    } else if (kind == QLatin1String("a pipe")) {
        ::mkfifo(path.constData(), 0600);
    } else if (kind == QLatin1String("a link to a device")) {
        QFile::link(QStringLiteral("/dev/null"), name);
    } else if (kind == QLatin1String("a folder")) {
        QDir().mkdir(name);
    }
    return name;
}

QByteArray ChosenFileTest::read(const QString& name) const
{
    QFile file(folder->filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("none");
}

QStringList ChosenFileTest::entries() const
{
    return QDir(folder->path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

void ChosenFileTest::written_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal"); // empty: written
    QTest::newRow("nothing there") << "nothing"
                                   << "";
    QTest::newRow("a longer file") << "a longer file"
                                   << "";
    QTest::newRow("a link to a file") << "a link to a file"
                                      << "";
    QTest::newRow("a hard link") << "a hard link to a file"
                                 << "";
    QTest::newRow("a link to nothing") << "a link to nothing"
                                       << "";
    QTest::newRow("a pipe") << "a pipe"
                            << "It is a pipe, not a file. Nothing was written.";
    QTest::newRow("a device") << "a link to a device"
                              << "It is a device, not a file. Nothing was written.";
    QTest::newRow("a folder") << "a folder"
                              << "It is a folder, not a file. Nothing was written.";
}

// Written: the name holds the new bytes alone, as a file of its own, and
// whatever it led to before is as it was. Refused: nothing is made or
// opened, and the name stays what it was.
void ChosenFileTest::written()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    const QString name = make(kind);
    QVERIFY(!name.isEmpty());
    struct stat before = {};
    const bool existed = ::lstat(QFile::encodeName(name).constData(), &before) == 0;

    ChosenFile chosen(name);
    QCOMPARE(chosen.open(), refusal.isEmpty());
    QCOMPARE(chosen.refused(), !refusal.isEmpty());
    if (!refusal.isEmpty()) {
        QCOMPARE(chosen.errorString(), refusal);
        struct stat after = {};
        QCOMPARE(::lstat(QFile::encodeName(name).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(entries(), (QStringList{QStringLiteral("chosen"), QStringLiteral("other")}));
        return;
    }
    QCOMPARE(chosen.file().write("NEW"), qint64(3));
    QVERIFY2(chosen.commit(), qPrintable(chosen.errorString()));

    QCOMPARE(read(QStringLiteral("chosen")), QByteArray("NEW"));
    QCOMPARE(read(QStringLiteral("other")), QByteArray("OTHER"));
    struct stat after = {};
    QCOMPARE(::lstat(QFile::encodeName(name).constData(), &after), 0);
    QVERIFY(S_ISREG(after.st_mode));
    QVERIFY(!existed || after.st_ino != before.st_ino);
    QCOMPARE(entries(), (QStringList{QStringLiteral("chosen"), QStringLiteral("other")}));
}

void ChosenFileTest::notPutInPlace_data()
{
    QTest::addColumn<bool>("discarded"); // else: let go without a word
    QTest::newRow("discarded") << true;
    QTest::newRow("let go") << false;
}

// Until it is put in place the name keeps its old bytes; a file not put in
// place leaves nothing behind, no descriptor (nor its lock) either.
void ChosenFileTest::notPutInPlace()
{
    QFETCH(bool, discarded);
    const QString name = make(QStringLiteral("a longer file"));
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    const qsizetype open = descriptors.entryList(QDir::AllEntries | QDir::System).size();
    {
        ChosenFile chosen(name);
        QVERIFY(chosen.open());
        QCOMPARE(chosen.file().write("NEW"), qint64(3));
        QVERIFY(chosen.file().flush());
        QCOMPARE(read(QStringLiteral("chosen")), QByteArray(10000, 'x'));
        QCOMPARE(entries().size(), 3);
        if (discarded)
            chosen.discard();
    }
    QCOMPARE(read(QStringLiteral("chosen")), QByteArray(10000, 'x'));
    QCOMPARE(entries(), (QStringList{QStringLiteral("chosen"), QStringLiteral("other")}));
    QCOMPARE(descriptors.entryList(QDir::AllEntries | QDir::System).size(), open);
}

void ChosenFileTest::modes_data()
{
    QTest::addColumn<int>("old"); // -1: no file there
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("made");
    QTest::newRow("new") << -1 << int(ChosenFile::Usual) << 0644;
    QTest::newRow("replaced") << 0604 << int(ChosenFile::Usual) << 0604;
    QTest::newRow("new, owner only") << -1 << int(ChosenFile::OwnerOnly) << 0600;
    QTest::newRow("replaced, owner only") << 0644 << int(ChosenFile::OwnerOnly) << 0600;
    QTest::newRow("replaced set-user-ID") << 04755 << int(ChosenFile::Usual) << 0755;
    QTest::newRow("replaced set-group-ID") << 02755 << int(ChosenFile::Usual) << 0755;
    QTest::newRow("replaced sticky") << 01755 << int(ChosenFile::Usual) << 0755;
}

// A new file takes the usual mode (the process's mask applies), a replaced
// one keeps its permissions but never a special bit; an owner-only file is
// made so whatever was there.
void ChosenFileTest::modes()
{
    QFETCH(int, old);
    QFETCH(int, mode);
    QFETCH(int, made);
    const mode_t mask = ::umask(022);
    const QString name =
        make(old < 0 ? QStringLiteral("nothing") : QStringLiteral("a longer file"));
    if (old >= 0)
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), mode_t(old)), 0);
    ChosenFile chosen(name, ChosenFile::Mode(mode));
    const bool written = chosen.open() && chosen.commit();
    ::umask(mask);
    QVERIFY2(written, qPrintable(chosen.errorString()));
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(name).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), made);
}

void ChosenFileTest::fullDisk_data()
{
    QTest::addColumn<int>("piece"); // the size of each write
    QTest::newRow("small writes") << 100;
    QTest::newRow("one large write") << 1024 * 1024;
}

// Written on a disk that fills: the reason is named, by the write that
// fails or else by the commit, and the old file stays as it was, alone.
void ChosenFileTest::fullDisk()
{
    QFETCH(int, piece);
    SmallDisk disk(folder->path());
    if (!disk.mounted())
        QSKIP("mounting a small disk needs root");
    const QString name = folder->filePath(QStringLiteral("chosen"));
    QFile old(name);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("OLD") == 3);
    old.close();

    ChosenFile chosen(name);
    QVERIFY(chosen.open());
    const QByteArray bytes(piece, 'n');
    QString whyWrite;
    for (qint64 total = 0; whyWrite.isEmpty() && total < 1024 * 1024; total += piece) {
        if (chosen.file().write(bytes) != piece)
            whyWrite = chosen.file().errorString();
    }
    QVERIFY(!chosen.commit());
    const QString full = QStringLiteral("No space left on device");
    QVERIFY2(whyWrite.isEmpty() || whyWrite == full, qPrintable(whyWrite));
    QCOMPARE(chosen.errorString(), full);
    QCOMPARE(read(QStringLiteral("chosen")), QByteArray("OLD"));
    QCOMPARE(entries(), QStringList{QStringLiteral("chosen")});
}

// What a till killed while writing the name left beside it goes with the
// next write to that name; files of other names or patterns, links, folders
// and the new file of a write still going on stay.
void ChosenFileTest::leftoversRemoved()
{
    const QString name = make(QStringLiteral("a longer file"));
    // Another write to the name still going on, in this process.
    ChosenFile going(name);
    QVERIFY(going.open());
    QCOMPARE(going.file().write("GOING"), qint64(5));
    auto plain = [&](const QString& file) {
        QFile f(folder->filePath(file));
        return f.open(QIODevice::WriteOnly) && f.write("LEFT") == 4;
    };
    auto local = [&](const char* file) {
        return QFile::encodeName(folder->filePath(QLatin1String(file)));
    };
    const QStringList left = {QStringLiteral(".chosen-1a2b3c.part"),
                              QStringLiteral(".chosen-z.part")};
    const QStringList kept = {
        QStringLiteral(".chosen-1a2b3c.part.keep"), QStringLiteral(".chosen-.part"),
        QStringLiteral(".chosen-1A2B.part"),        QStringLiteral(".chosen-12345678.part"),
        QStringLiteral(".chosenx-1a2b.part"),       QStringLiteral(".other-1a2b.part"),
        QStringLiteral("chosen-1a2b.part"),         QStringLiteral(".chosen-1a2b-3c.part")};
    for (const QString& file : left + kept)
        QVERIFY(plain(file));
    // A link of the pattern (to a file elsewhere), a folder of the pattern
    // with a file of the pattern inside.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    QVERIFY(QFile(target).open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(target, folder->filePath(QStringLiteral(".chosen-11.part"))));
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral(".chosen-22.part")));
    QVERIFY(plain(QStringLiteral(".chosen-22.part/.chosen-33.part")));
    // One of another user's.
    if (::geteuid() == 0) {
        QVERIFY(plain(QStringLiteral(".chosen-55.part")));
        QCOMPARE(::chown(local(".chosen-55.part").constData(), 65534, 65534), 0);
    }
    // A leftover kept locked, as by a till still writing.
    QVERIFY(plain(QStringLiteral(".chosen-44.part")));
    const int busy = ::open(local(".chosen-44.part").constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(busy >= 0 && ::flock(busy, LOCK_EX) == 0);

    QStringList before = entries();

    ChosenFile chosen(name);
    const bool opened = chosen.open();
    ::close(busy);
    QVERIFY(opened);
    QCOMPARE(chosen.file().write("NEW"), qint64(3));
    QVERIFY2(chosen.commit(), qPrintable(chosen.errorString()));
    for (const QString& file : left)
        QVERIFY(before.removeOne(file));
    QCOMPARE(entries(), before);
    QCOMPARE(read(QStringLiteral("chosen")), QByteArray("NEW"));
    QVERIFY(QFileInfo::exists(target));
    QVERIFY(QFileInfo::exists(folder->filePath(QStringLiteral(".chosen-22.part/.chosen-33.part"))));

    // The write going on is not disturbed.
    QVERIFY2(going.commit(), qPrintable(going.errorString()));
    QCOMPARE(read(QStringLiteral("chosen")), QByteArray("GOING"));
}

void ChosenFileTest::killedWriteLeftOver_data()
{
    QTest::addColumn<int>("length"); // of the chosen name, in bytes
    QTest::newRow("short name") << 6;
    QTest::newRow("201 bytes") << 201;
    QTest::newRow("longest name") << 255;
}

// A write killed before it ended leaves its new file beside the name; the
// next write to the name removes it, whatever the name's length, and leaves
// that of another name starting alike.
void ChosenFileTest::killedWriteLeftOver()
{
    QFETCH(int, length);
    const QString name = folder->filePath(QString(length - 1, QLatin1Char('n')) + u'a');
    const QString alike = folder->filePath(QString(length - 1, QLatin1Char('n')) + u'b');
    auto killed = [](const QString& path) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--killed"), path});
        return child.waitForFinished(20000) && child.exitStatus() == QProcess::CrashExit;
    };
    QVERIFY(killed(name));
    QCOMPARE(entries().size(), 1);
    const QString left = entries().at(0);
    QVERIFY(killed(alike));
    QStringList alikeLeft = entries();
    QVERIFY(alikeLeft.removeOne(left));
    QCOMPARE(alikeLeft.size(), 1);

    ChosenFile chosen(name);
    QVERIFY(chosen.open());
    QCOMPARE(chosen.file().write("NEW"), qint64(3));
    QVERIFY2(chosen.commit(), qPrintable(chosen.errorString()));
    QStringList now = entries();
    QVERIFY(now.removeOne(QFileInfo(name).fileName()));
    QCOMPARE(now, alikeLeft);
    QCOMPARE(read(QFileInfo(name).fileName()), QByteArray("NEW"));

    ChosenFile other(alike);
    QVERIFY(other.open() && other.commit());
    QCOMPARE(entries().size(), 2);
}

void ChosenFileTest::partTakenMeanwhile_data()
{
    QTest::addColumn<bool>("holding"); // the removal holds the file's lock while this write locks
    QTest::newRow("removal holding the lock") << true;
    QTest::newRow("removal done") << false;
}

// Another write to the name takes this write's new file, made and not yet
// locked, for a leftover and removes it: this write makes another, and both
// are put in place.
void ChosenFileTest::partTakenMeanwhile()
{
    QFETCH(bool, holding);
    const QString name = folder->filePath(QStringLiteral("chosen"));
    const std::thread::id mine = std::this_thread::get_id();
    std::mutex guard;
    std::condition_variable changed;
    bool made = false;
    bool locked = false;
    bool opened = false;
    auto until = [&](const bool& flag) {
        std::unique_lock<std::mutex> lock(guard);
        return changed.wait_for(lock, std::chrono::seconds(20), [&flag] { return flag; });
    };
    auto set = [&](bool& flag) {
        const std::lock_guard<std::mutex> lock(guard);
        flag = true;
        changed.notify_all();
    };
    QString otherFailed = QStringLiteral("not run");
    std::thread other;
    auto otherWrite = [&] {
        const QStringList failed = writeMany(name, "other", 1);
        otherFailed = failed.value(0);
    };
    ChosenFile::setStepHook([&](const char* step) {
        const bool here = std::this_thread::get_id() == mine;
        if (here && qstrcmp(step, "part made") == 0 && !made) {
            made = true;
            other = std::thread(otherWrite);
            if (holding)
                (void)until(locked);
            else
                other.join();
        } else if (!here && qstrcmp(step, "leftover locked") == 0 && holding) {
            set(locked);
            (void)until(opened);
        }
    });

    ChosenFile chosen(name);
    const bool open = chosen.open();
    set(opened);
    if (other.joinable())
        other.join();
    ChosenFile::setStepHook({});
    QVERIFY(made);
    QCOMPARE(locked, holding);
    QVERIFY2(open, qPrintable(chosen.errorString()));
    QCOMPARE(otherFailed, QString());
    QCOMPARE(read(QStringLiteral("chosen")), bytesOf("other", 0));
    QCOMPARE(chosen.file().write("MINE"), qint64(4));
    QVERIFY2(chosen.commit(), qPrintable(chosen.errorString()));
    QCOMPARE(read(QStringLiteral("chosen")), QByteArray("MINE"));
    QCOMPARE(entries(), QStringList{QStringLiteral("chosen")});
}

// Many writes to one name at once, from threads and from processes: each
// is put in place, and the name ends holding one of them whole.
void ChosenFileTest::manyWritesToOneName()
{
    const QString name = folder->filePath(QStringLiteral("chosen"));
    const int count = 400;
    const int each = 4;
    std::mutex guard;
    QStringList failed;
    std::vector<std::thread> threads;
    for (int t = 0; t < each; ++t) {
        threads.emplace_back([&, t] {
            const QStringList mine = writeMany(name, "thread" + QByteArray::number(t), count);
            const std::lock_guard<std::mutex> lock(guard);
            failed += mine;
        });
    }
    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < each; ++p) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(QCoreApplication::applicationFilePath(),
                               {QStringLiteral("--write"), name, QString::number(count),
                                QStringLiteral("process%1").arg(p)});
    }
    for (std::thread& t : threads)
        t.join();
    for (const auto& child : children) {
        QVERIFY(child->waitForFinished(300000));
        failed +=
            QString::fromUtf8(child->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
    }
    QVERIFY2(
        failed.isEmpty(),
        qPrintable(
            QStringLiteral("%1 of %2 writes failed: ").arg(failed.size()).arg(2 * each * count) +
            failed.join(QStringLiteral("; "))));
    const QByteArray final = read(QStringLiteral("chosen"));
    const QList<QByteArray> head = final.left(final.indexOf('\n')).split('-');
    QCOMPARE(head.size(), 2);
    QCOMPARE(final, bytesOf(head[0], head[1].toInt()));
    QCOMPARE(entries(), QStringList{QStringLiteral("chosen")});
}

int main(int argc, char** argv)
{
    // A writer of its own: writes to a name, or is killed while writing it.
    if (argc == 5 && qstrcmp(argv[1], "--write") == 0) {
        QCoreApplication app(argc, argv);
        const QStringList failed =
            writeMany(QFile::decodeName(argv[2]), argv[4], QByteArray(argv[3]).toInt());
        for (const QString& reason : failed)
            printf("%s\n", qPrintable(reason));
        return failed.isEmpty() ? 0 : 1;
    }
    if (argc == 3 && qstrcmp(argv[1], "--killed") == 0) {
        QCoreApplication app(argc, argv);
        ChosenFile chosen(QFile::decodeName(argv[2]));
        if (!chosen.open() || chosen.file().write("KILLED") != 6 || !chosen.file().flush())
            return 1;
        ::raise(SIGKILL);
    }
    QCoreApplication app(argc, argv);
    ChosenFileTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_chosenfile.moc"
