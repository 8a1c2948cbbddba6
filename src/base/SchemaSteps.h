#pragma once

#include "Db.h"

#include <QList>
#include <QString>

// The numbered steps that take a shop's database from one schema version to
// the next, read from a folder of step files (db/upgrade/, built into the
// program): "NNN-what.sql" for every engine, or "NNN-what.<engine>.sql"
// (sqlite, mysql, pgsql) where the engines differ; an engine's own file wins.
// Step 1 is the first schema itself; step N takes version N-1 to N.
class SchemaSteps
{
public:
    struct Step
    {
        int version = 0;
        QString file; // the file's name, which names the step
        QString sql;
    };

    // False with the reason when the folder cannot be read or a number is
    // missing for the engine.
    bool load(const QString& folder, Db::Engine engine, QString* error);

    // The newest version the steps reach (0 before load()).
    int latest() const { return int(steps.size()); }
    // Step 1 .. latest().
    const Step& step(int version) const { return steps.at(version - 1); }

private:
    QList<Step> steps;
};
