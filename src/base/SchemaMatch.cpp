/*
 * Works out which schema version a database has from its form alone. parse() reduces the DDL of
 * the first schema to lower-case names of tables, columns and indexes, and version() looks each of
 * them up in the catalogue. Only when nothing is missing does it go through the later changes, in
 * order. Column types and the uniqueness of indexes are not compared with the first schema, and
 * tables or columns beyond it are not reported.
 */
#include "SchemaMatch.h"

#include "SchemaCatalogue.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>

namespace {

struct ExpectedIndex
{
    QString name;
    QString table;
    QStringList columns;
};

// The tables with their columns, and the indexes, that a schema file
// creates: one column a line, as the schema files write them.
void parse(const QString& ddl, QMap<QString, QStringList>* tables, QList<ExpectedIndex>* indexes)
{
    // The name must follow TABLE directly and be a plain word, so a line with IF NOT EXISTS or a
    // quoted name is not recognised.
    static const QRegularExpression createTable(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\("),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createIndex(
        QStringLiteral(
            "^CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList notColumns = {"PRIMARY",    "UNIQUE",  "KEY",  "INDEX",
                                           "CONSTRAINT", "FOREIGN", "CHECK"};
    // The table whose body is being read; empty between statements. It decides how each line is
    // taken.
    QString table;
    for (const QString& raw : ddl.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        if (!table.isEmpty()) {
            if (line.startsWith(QLatin1Char(')'))) {
                table.clear();
                continue;
            }
            // The first word of a line in a body is the column's name: "Total DECIMAL(10,2),"
            // gives "total", while "PRIMARY KEY (Id)" gives PRIMARY and is passed over as a
            // constraint.
            const QString word = line.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(','));
            if (!notColumns.contains(word.toUpper()))
                (*tables)[table] << word.toLower();
            continue;
        }
        QRegularExpressionMatch m = createTable.match(line);
        if (m.hasMatch()) {
            // The entry is made before any column is seen, so that version() checks for the table
            // even if no column follows. Columns are read from the next line on.
            table = m.captured(1).toLower();
            (*tables)[table];
            continue;
        }
        // Matching goes line by line, so the statement has to stand on one line up to the bracket
        // that closes its columns.
        m = createIndex.match(line);
        if (m.hasMatch()) {
            QStringList columns;
            for (const QString& c : m.captured(3).split(QLatin1Char(',')))
                columns << c.trimmed().toLower();
            indexes->append({m.captured(1).toLower(), m.captured(2).toLower(), columns});
        }
    }
}

// True for types such as "varchar(40)", "character varying(40)" or "longtext". The null type of a
// missing column gives false.
bool isText(const QString& type)
{
    return type.contains(QLatin1String("char"), Qt::CaseInsensitive) ||
           type.contains(QLatin1String("text"), Qt::CaseInsensitive);
}

// What each change before the version record left in a database; the
// version a database matches is the last of an unbroken run of them.
struct Change
{
    int version;
    bool (*present)(const SchemaCatalogue&);
};

// Must stay in ascending order of version, as version() stops at the first change that is absent.
const Change changes[] = {
    {2,
     [](const SchemaCatalogue& c) {
         return c.index(QStringLiteral("Journal"), QStringLiteral("Journal_Balance")) != nullptr;
     }},
    {3,
     [](const SchemaCatalogue& c) {
         return c.hasColumn(QStringLiteral("Login"), QStringLiteral("Token"));
     }},
    {4,
     [](const SchemaCatalogue& c) {
         return isText(c.columnType(QStringLiteral("Clients"), QStringLiteral("Created")));
     }},
    {5,
     [](const SchemaCatalogue& c) {
         // Both columns are needed; one alone does not count as version 5.
         return c.hasColumn(QStringLiteral("Invoice"), QStringLiteral("ClaimHost")) &&
                c.hasColumn(QStringLiteral("Invoice"), QStringLiteral("ClaimToken"));
     }},
};

} // namespace

namespace SchemaMatch {

int version(const SchemaCatalogue& catalogue, const QString& firstSchema, QStringList* differences)
{
    QMap<QString, QStringList> tables;
    QList<ExpectedIndex> indexes;
    parse(firstSchema, &tables, &indexes);
    differences->clear();
    for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
        if (!catalogue.hasTable(t.key())) {
            *differences << QStringLiteral("table %1 is missing").arg(t.key());
            // A missing table gets one line, without another for each of its columns.
            continue;
        }
        for (const QString& column : *t) {
            if (!catalogue.hasColumn(t.key(), column))
                *differences << QStringLiteral("column %1.%2 is missing").arg(t.key(), column);
        }
    }
    for (const ExpectedIndex& expected : indexes) {
        if (!catalogue.hasTable(expected.table))
            continue;
        const SchemaCatalogue::Index* found = catalogue.index(expected.table, expected.name);
        if (!found) {
            *differences
                << QStringLiteral("index %1 on %2 is missing").arg(expected.name, expected.table);
            continue;
        }
        // The order of the columns counts: an index on (a, b) does not pass for one on (b, a).
        // Both sides are in lower case by now.
        const QString columns = found->columns.join(QStringLiteral(", ")).toLower();
        if (columns != expected.columns.join(QStringLiteral(", ")))
            *differences << QStringLiteral("index %1 on %2 covers (%3) instead of (%4)")
                                .arg(expected.name, expected.table, columns,
                                     expected.columns.join(QStringLiteral(", ")));
    }
    // Without a table to check, nothing could differ, and any database would pass as version 1.
    if (tables.isEmpty())
        *differences << QStringLiteral("the first schema names no table");
    if (!differences->isEmpty())
        return 0;
    // A change found after a gap does not count: with 2, 3 and 5 present but 4 absent the result
    // is 3.
    int matched = 1;
    for (const Change& change : changes) {
        if (!change.present(catalogue))
            break;
        matched = change.version;
    }
    return matched;
}

} // namespace SchemaMatch
