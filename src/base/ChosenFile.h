#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

// A file the user named to be written (a backup, an export, a slip printed
// to a file). It is written as a new file beside the chosen name, made
// without following links, and put in place under that name only once it is
// whole; until then whatever the name led to stays as it was. A name that
// leads to something other than a regular file (a pipe, a device, a folder)
// or to one of the shop's database files is refused: nothing is opened
// through it, so nothing waits on a pipe and the till keeps its locks.
// What a till killed while writing a name left beside it goes with the
// next write to that name.
class ChosenFile
{
    Q_DECLARE_TR_FUNCTIONS(ChosenFile)

public:
    // Usual: a new file takes the usual mode, a replaced file keeps its
    // permissions (never its set-user-ID, set-group-ID or sticky bit).
    // OwnerOnly: readable and writable by its owner alone.
    enum Mode { Usual, OwnerOnly };

    explicit ChosenFile(const QString& path, Mode mode = Usual);
    // A file not put in place goes.
    ~ChosenFile();
    ChosenFile(const ChosenFile&) = delete;
    ChosenFile& operator=(const ChosenFile&) = delete;

    // Makes the new file, open for writing in file(). False when the name
    // was refused (refused() then says so and why in errorString()) or the
    // file could not be made (the system's reason in errorString()).
    bool open();
    // A write the disk does not take whole counts -1, with the system's
    // reason ("No space left on device") in the file's errorString().
    QFile& file();

    // Writes out what is buffered, to the disk, and puts the file in place
    // under the chosen name. False, the file gone and errorString() saying
    // why, when that fails or the name has been made to lead where a file
    // is refused meanwhile.
    bool commit();
    // Drops the new file; the name keeps what it led to.
    void discard();

    bool refused() const { return refusedName; }
    QString errorString() const { return why; }

    // Tests only: called in the writing thread at each step named ("part
    // made": the new file made, not yet locked; "leftover locked": a
    // leftover locked, not yet removed), so that a test can stage what
    // another write does there. Set while no write runs.
    static void setStepHook(std::function<void(const char* step)> hook);

private:
    class Output;

    static void step(const char* name);
    bool check();
    bool fail(const QString& reason);
    int claim(int fd);
    void removeLeftovers();

    QString path;
    Mode mode;
    std::unique_ptr<Output> out;
    int folder = -1;
    // The new file's lock, held until it is put in place or goes: a file of
    // this name's pattern without it was left by a till that ended, or was
    // just made, and its write then takes another name.
    int held = -1;
    QByteArray base;
    QByteArray temporary;
    std::optional<mode_t> kept;
    bool refusedName = false;
    QString why;
};
