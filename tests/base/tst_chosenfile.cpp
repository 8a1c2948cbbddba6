#include "ChosenFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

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
// place leaves nothing behind.
void ChosenFileTest::notPutInPlace()
{
    QFETCH(bool, discarded);
    const QString name = make(QStringLiteral("a longer file"));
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
}

// A new file takes the usual mode (the process's mask applies), a replaced
// one keeps its own; an owner-only file is made so whatever was there.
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

QTEST_GUILESS_MAIN(ChosenFileTest)
#include "tst_chosenfile.moc"
