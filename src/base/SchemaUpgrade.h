#pragma once

#include "Db.h"
#include "SchemaSteps.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Brings a shop's database to the schema version this program knows: the
// version the database records (table SchemaVersion) is raised step by
// step, under a lock so that of several tills starting together one
// upgrades and the others wait. A database newer than the program is
// refused, so that nothing is written to a schema the program does not
// know. A database without a recorded version is matched against the
// forms that shipped before the record and given the version it matches.
class SchemaUpgrade
{
    Q_DECLARE_TR_FUNCTIONS(SchemaUpgrade)

public:
    // How long a till waits for another one's upgrade.
    static constexpr int defaultWaitMs = 15 * 60 * 1000;

    explicit SchemaUpgrade(const QSqlDatabase& db = Db::connection());

    // The folder of step files: the program's own (":/db/upgrade") unless
    // a test sets another.
    static void setStepFolder(const QString& folder);
    static QString stepFolder();

    // The newest version this program knows; 0 when its steps cannot be
    // read (error() says why).
    int latest();
    // The version the database records: 0 when it records none, -1 when it
    // cannot be read (error() says why).
    int recorded();
    // For a database that records none: the version its form matches, or
    // 0 with what differs from the first schema.
    int matched(QStringList* differences);

    // Upgrades the database to latest(); true at once when it is there.
    // False with error() when the database is newer, matches no known form,
    // other tills run on it, the lock is not taken in time or a step fails (the database then
    // records the last step that succeeded).
    bool run(int waitMs = defaultWaitMs);

    // After run(): the version found (0: none recorded), the version left,
    // and whether this connection ran any step.
    int from() const { return found; }
    int to() const { return reached; }
    bool ranSteps() const { return ran; }
    QString error() const { return why; }

private:
    bool upgradeLocked();
    // A version above the newest step: refused, with the message.
    bool newerThanKnown(int version);
    // Tills that hold a live lease (any but this one's, which holds none
    // yet): refused, with the message naming their machines.
    bool tillsRunning(int version);
    bool record(int version, bool adopt);

    QSqlDatabase db;
    SchemaSteps steps;
    bool loaded = false;
    int found = -1;
    int reached = -1;
    bool ran = false;
    QString why;
};
