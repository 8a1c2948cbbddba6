#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A database's tables, columns and indexes as the engine's own catalogue
// holds them. Names keep the engine's spelling; they are looked up whatever
// their case (PostgreSQL folds them to lower case, MariaDB keeps them).
class SchemaCatalogue
{
public:
    struct Column
    {
        QString name;
        // The rest as the engine spells it: type, NULL or NOT NULL, default...
        QString definition;
        QString type;
    };
    struct Index
    {
        QString table;
        QString name;
        QStringList columns;
        bool unique = false;
        bool primary = false;
        // What else the engine says of it (PostgreSQL: its definition).
        QString detail;
    };

    // False with the reason when the catalogue could not be read.
    bool read(const QSqlDatabase& db, QString* error);

    QStringList tableNames() const;
    QList<Column> columns(const QString& table) const
    {
        return tables.value(table.toLower()).columns;
    }
    bool hasTable(const QString& table) const;
    bool hasColumn(const QString& table, const QString& column) const;
    // The column's type as the engine spells it; empty when there is none.
    QString columnType(const QString& table, const QString& column) const;
    // The index of that name on the table, or nullptr.
    const Index* index(const QString& table, const QString& name) const;

    // One line per table, column, index and sequence, in a fixed order: two
    // databases on one engine have the same schema when their lines are equal.
    QStringList describe() const;
    // The lines of a database, or the one line of the error reading it.
    static QStringList describe(const QSqlDatabase& db);

private:
    bool readSqlite(const QSqlDatabase& db, QString* error);
    bool readMySql(const QSqlDatabase& db, QString* error);
    bool readPostgres(const QSqlDatabase& db, QString* error);

    struct Table
    {
        QString name;
        QString options; // MariaDB: its storage engine and collation
        QList<Column> columns;
    };
    Table& table(const QString& name);

    // By lower-case name.
    QMap<QString, Table> tables;
    // By lower-case "table.index": MariaDB names indexes per table.
    QMap<QString, Index> indexes;
    QStringList sequences;
};
