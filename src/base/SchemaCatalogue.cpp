/*
 * Reads the tables, columns and indexes of a database, and on PostgreSQL its sequences, into maps
 * keyed by lower-case name, and answers lookups from them. read() empties the maps and hands over
 * to the reader for the engine. The three readers fill the same members, so the lookups and
 * describe() need not know which engine it was. A reader stops at the first query that fails and
 * keeps what it had read so far, so the contents count only after read() returned true. The maps
 * are sorted by key, which gives describe() its fixed order.
 */
#include "SchemaCatalogue.h"

#include "Db.h"

#include <QSqlQuery>

namespace {

QString text(const QVariant& v)
{
    return v.toString();
}

// NULL becomes "-", so that in a definition a column without a default still differs from one
// whose default is an empty text.
QString orNone(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("-") : v.toString();
}

// Both storing and looking up an index go through this key, so they agree whatever the case:
// "Journal" and "Journal_Balance" give "journal.journal_balance".
QString key(const QString& table, const QString& name)
{
    return table.toLower() + QLatin1Char('.') + name.toLower();
}

// Runs a catalogue query; false with the error when it fails.
bool query(QSqlQuery& q, const QString& sql, const QVariantList& values, const QSqlDatabase& db,
           QString* error)
{
    // A query is active only after it ran without an error. The error text is written on failure
    // alone, so a caller's earlier text survives a success.
    q = Db::exec(sql, values, db);
    if (q.isActive())
        return true;
    *error = Db::errorText(q);
    return false;
}

} // namespace

bool SchemaCatalogue::read(const QSqlDatabase& db, QString* error)
{
    // The readers append to column lists and to the sequences, so a second read() into the same
    // object would double them without this.
    tables.clear();
    indexes.clear();
    sequences.clear();
    switch (Db::engine(db)) {
    case Db::Engine::Sqlite:
        return readSqlite(db, error);
    case Db::Engine::MySql:
        return readMySql(db, error);
    case Db::Engine::Postgres:
        return readPostgres(db, error);
    }
    return false;
}

bool SchemaCatalogue::readSqlite(const QSqlDatabase& db, QString* error)
{
    QSqlQuery t(db);
    // In LIKE an underscore stands for any one character. Escaped with ^ it is a plain underscore,
    // so the engine's own tables such as sqlite_sequence are left out and no others.
    if (!query(t,
               QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                              "name NOT LIKE 'sqlite^_%' ESCAPE '^' ORDER BY name"),
               {}, db, error))
        return false;
    // The names are gathered first, so the query on the table list has run to its end before the
    // queries for each table start.
    QStringList names;
    while (t.next())
        names << t.value(0).toString();
    for (const QString& name : names) {
        QList<Column>& columns = table(name).columns;
        QSqlQuery c(db);
        if (!query(c,
                   QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM "
                                  "pragma_table_info(?) ORDER BY cid"),
                   {name}, db, error))
            return false;
        while (c.next()) {
            const QString type = c.value(1).toString();
            // The last part is the column's place in the primary key, counted from 1, or 0 outside
            // it. An Id declared INTEGER NOT NULL without a default, alone in the key, gives
            // "INTEGER NOT NULL - pk1".
            columns.append(
                {text(c.value(0)),
                 QStringList{
                     type, c.value(2).toInt() ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"),
                     orNone(c.value(3)), QStringLiteral("pk%1").arg(c.value(4).toInt())}
                     .join(QLatin1Char(' ')),
                 type});
        }
        QSqlQuery i(db);
        if (!query(i, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?)"),
                   {name}, db, error))
            return false;
        QList<Index> found;
        // The origin is "pk" for the index behind a primary key. A key that is the table's rowid
        // has no index here and shows only in the pk part of its column. The column names stay
        // empty until the next loop.
        while (i.next())
            found.append({name,
                          text(i.value(0)),
                          {},
                          i.value(1).toInt() != 0,
                          i.value(2).toString() == QLatin1String("pk"),
                          i.value(2).toString()});
        // Each index needs a query of its own for its columns. They come in index order, which
        // matters to whoever compares them. The index is stored only once it is complete.
        for (Index& index : found) {
            QSqlQuery ic(db);
            if (!query(ic, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                       {index.name}, db, error))
                return false;
            while (ic.next())
                index.columns << text(ic.value(0));
            indexes.insert(key(index.table, index.name), index);
        }
    }
    return true;
}

bool SchemaCatalogue::readMySql(const QSqlDatabase& db, QString* error)
{
    QSqlQuery t(db);
    if (!query(t,
               QStringLiteral("SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM "
                              "information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND "
                              "TABLE_TYPE='BASE TABLE'"),
               {}, db, error))
        return false;
    // Storage engine and collation become one text, such as "InnoDB utf8mb4_bin", so tables that
    // differ in one of them give different lines in describe().
    while (t.next())
        table(text(t.value(0))).options =
            t.value(1).toString() + QLatin1Char(' ') + t.value(2).toString();
    QSqlQuery c(db);
    if (!query(c,
               QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, "
                              "COLUMN_DEFAULT, EXTRA, COLLATION_NAME FROM "
                              "information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() "
                              "ORDER BY TABLE_NAME, ORDINAL_POSITION"),
               {}, db, error))
        return false;
    while (c.next()) {
        const QString type = c.value(2).toString();
        // One query serves all tables: table() finds the entry for each row, and the order by
        // position keeps the columns in theirs. A varchar(40) NOT NULL without default or extra
        // gives "varchar(40) NOT NULL -  utf8mb4_bin", the empty extra leaving two spaces.
        table(text(c.value(0)))
            .columns.append(
                {text(c.value(1)),
                 QStringList{type,
                             c.value(3).toString() == QLatin1String("YES")
                                 ? QStringLiteral("NULL")
                                 : QStringLiteral("NOT NULL"),
                             orNone(c.value(4)), c.value(5).toString(), orNone(c.value(6))}
                     .join(QLatin1Char(' ')),
                 type});
    }
    QSqlQuery i(db);
    if (!query(i,
               QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE, COLUMN_NAME, SUB_PART "
                              "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() "
                              "ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"),
               {}, db, error))
        return false;
    while (i.next()) {
        // There is one row per column of an index. The first row creates the entry, the later ones
        // find it again and add their column, in the order of SEQ_IN_INDEX.
        Index& index = indexes[key(i.value(0).toString(), i.value(1).toString())];
        index.table = text(i.value(0));
        index.name = text(i.value(1));
        index.unique = i.value(2).toInt() == 0;
        // The engine gives every primary key this same name, which is why the map's key must hold
        // the table too.
        index.primary = i.value(1).toString() == QLatin1String("PRIMARY");
        // SUB_PART is the length of an indexed prefix and NULL when the whole column is indexed.
        // The first 10 characters of Name give "Name(10)", which differs from an index on all of
        // Name.
        index.columns << text(i.value(3)) +
                             (i.value(4).isNull()
                                  ? QString()
                                  : QLatin1Char('(') + i.value(4).toString() + QLatin1Char(')'));
    }
    return true;
}

bool SchemaCatalogue::readPostgres(const QSqlDatabase& db, QString* error)
{
    QSqlQuery t(db);
    if (!query(t,
               QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                              "table_schema=current_schema() AND table_type='BASE TABLE'"),
               {}, db, error))
        return false;
    // Adds the entry even for a table without columns, which the next query would not return.
    while (t.next())
        table(text(t.value(0)));
    QSqlQuery c(db);
    // format_type() spells the type with its length, such as "character varying(40)". Numbers
    // below 1 are system columns, and a dropped column keeps its row, so both are filtered out.
    // The LEFT JOIN keeps columns without a default, which then show "-".
    if (!query(
            c,
            QStringLiteral("SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), "
                           "a.attnotnull, pg_get_expr(d.adbin, d.adrelid) FROM pg_attribute a "
                           "JOIN pg_class c ON c.oid=a.attrelid "
                           "JOIN pg_namespace n ON n.oid=c.relnamespace "
                           "LEFT JOIN pg_attrdef d ON d.adrelid=a.attrelid AND d.adnum=a.attnum "
                           "WHERE n.nspname=current_schema() AND c.relkind='r' AND a.attnum>0 AND "
                           "NOT a.attisdropped ORDER BY c.relname, a.attnum"),
            {}, db, error))
        return false;
    while (c.next()) {
        const QString type = c.value(2).toString();
        table(text(c.value(0)))
            .columns.append({text(c.value(1)),
                             QStringList{type,
                                         c.value(3).toBool() ? QStringLiteral("NOT NULL")
                                                             : QStringLiteral("NULL"),
                                         orNone(c.value(4))}
                                 .join(QLatin1Char(' ')),
                             type});
    }
    QSqlQuery i(db);
    // indkey holds the column numbers of an index as one array. Unnesting it with its ordinal
    // gives a row per column in index order, so the rows can be gathered as for MariaDB.
    if (!query(i,
               QStringLiteral(
                   "SELECT t.relname, x.relname, ix.indisunique, ix.indisprimary, a.attname, "
                   "pg_get_indexdef(ix.indexrelid) FROM pg_index ix "
                   "JOIN pg_class x ON x.oid=ix.indexrelid JOIN pg_class t ON t.oid=ix.indrelid "
                   "JOIN pg_namespace n ON n.oid=t.relnamespace "
                   "CROSS JOIN LATERAL unnest(ix.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) "
                   "JOIN pg_attribute a ON a.attrelid=t.oid AND a.attnum=k.attnum "
                   "WHERE n.nspname=current_schema() ORDER BY t.relname, x.relname, k.ord"),
               {}, db, error))
        return false;
    while (i.next()) {
        Index& index = indexes[key(i.value(0).toString(), i.value(1).toString())];
        index.table = text(i.value(0));
        index.name = text(i.value(1));
        index.unique = i.value(2).toBool();
        index.primary = i.value(3).toBool();
        // The full definition tells what the column names do not, such as a descending order or
        // the condition of a partial index.
        index.detail = i.value(5).toString();
        index.columns << text(i.value(4));
    }
    QSqlQuery s(db);
    if (!query(s,
               QStringLiteral("SELECT sequence_name, data_type, start_value, increment FROM "
                              "information_schema.sequences WHERE "
                              "sequence_schema=current_schema() ORDER BY sequence_name"),
               {}, db, error))
        return false;
    // The sequence's current value is left out, so using a sequence does not change the lines
    // describe() gives.
    while (s.next())
        sequences << QStringList{text(s.value(0)), s.value(1).toString(), s.value(2).toString(),
                                 s.value(3).toString()}
                         .join(QLatin1Char(' '));
    return true;
}

// Finds or adds the entry, and sets the name to the spelling given last. Since it adds, the
// lookups below use contains() and constFind() instead.
SchemaCatalogue::Table& SchemaCatalogue::table(const QString& name)
{
    Table& t = tables[name.toLower()];
    t.name = name;
    return t;
}

QStringList SchemaCatalogue::tableNames() const
{
    QStringList names;
    for (const Table& t : tables)
        names << t.name;
    return names;
}

bool SchemaCatalogue::hasTable(const QString& table) const
{
    return tables.contains(table.toLower());
}

bool SchemaCatalogue::hasColumn(const QString& table, const QString& column) const
{
    // Relies on columnType() giving a null string only when the table or column is missing.
    return !columnType(table, column).isNull();
}

QString SchemaCatalogue::columnType(const QString& table, const QString& column) const
{
    const auto t = tables.constFind(table.toLower());
    if (t == tables.cend())
        return {};
    const QString name = column.toLower();
    for (const Column& c : t->columns) {
        // SQLite allows a column without a type. Its type is returned as empty but not null, or
        // hasColumn() would take the column for missing.
        if (c.name.toLower() == name)
            return c.type.isNull() ? QStringLiteral("") : c.type;
    }
    return {};
}

const SchemaCatalogue::Index* SchemaCatalogue::index(const QString& table,
                                                     const QString& name) const
{
    // The pointer leads into the map, so it holds only until the next read() or the end of the
    // catalogue.
    const auto i = indexes.constFind(key(table, name));
    return i == indexes.cend() ? nullptr : &*i;
}

QStringList SchemaCatalogue::describe(const QSqlDatabase& db)
{
    SchemaCatalogue catalogue;
    QString error;
    return catalogue.read(db, &error) ? catalogue.describe() : QStringList{error};
}

QStringList SchemaCatalogue::describe() const
{
    QStringList lines;
    for (const Table& t : tables) {
        // All values go into one arg() call, which replaces the markers in a single pass. A "%1"
        // inside a name or a default is therefore left as it is.
        lines << QStringLiteral("table %1 %2").arg(t.name, t.options);
        for (const Column& c : t.columns)
            lines << QStringLiteral("column %1.%2 %3").arg(t.name, c.name, c.definition);
    }
    // The indexes follow after all tables. A primary key on Id of Login in MariaDB gives "index
    // Login.PRIMARY primary unique (Id) ", with a space at the end as detail is empty.
    for (const Index& i : indexes)
        lines << QStringLiteral("index %1.%2 %3%4(%5) %6")
                     .arg(i.table, i.name, i.primary ? QStringLiteral("primary ") : QString(),
                          i.unique ? QStringLiteral("unique ") : QString(),
                          i.columns.join(QLatin1Char(',')), i.detail);
    for (const QString& s : sequences)
        lines << QStringLiteral("sequence ") + s;
    return lines;
}
