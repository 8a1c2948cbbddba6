#include "Utility.h"

#include "Busy.h"
#include "Db.h"
#include "Env.h"
#include "Prompt.h"
#include "Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <memory>

namespace {

struct Column
{
    const char* name;
    const char* type;
};

// A work table's columns, in the order of its copies. "DATETIME" is the one
// type that is spelled differently on an engine (see columnType).
const Column lineColumns[] = {
    {"MyNumber", "INTEGER"},
    {"MyDate", "DATETIME"},
    {"InvoiceNumber", "INTEGER"},
    {"Quantity", "DECIMAL(10,3)"},
    {"Category", "VARCHAR(64)"},
    {"Department", "VARCHAR(25)"},
    {"Code", "VARCHAR(13)"},
    {"UnitOfMeasure", "TEXT"},
    {"Cost", "DECIMAL(10,2)"},
    {"Price", "DECIMAL(10,2)"},
    {"Discount", "DECIMAL(10,2)"},
    {"Tax1", "VARCHAR(1)"},
    {"Tax2", "VARCHAR(1)"},
    {"SerialNo", "VARCHAR(255)"},
    {"Description", "TEXT"},
    {"Returnable", "VARCHAR(1)"},
    {"DTR", "INTEGER"},
    {"Printed", "INTEGER"},
    {"UnitPrice", "DECIMAL(12,4)"},
};

const Column journalColumns[] = {
    {"AccountNumber", "INTEGER"}, {"Description", "VARCHAR(2)"}, {"MyDate", "DATE"},
    {"Amount", "DECIMAL(12,2)"},  {"MyNumber", "INTEGER"},       {"Rounding", "DECIMAL(10,2)"},
    {"Status", "VARCHAR(1)"},     {"CrossRef", "INTEGER"},
};

struct WorkTable
{
    const Column* columns;
    int count;
    const char* live;
    const char* archive;
    const char* joinColumn; // the column the documents join the tables on
    QString question;
    bool richQuestion = false; // the question is markup
};

QString columnList(const WorkTable& table)
{
    QStringList names;
    for (int i = 0; i < table.count; ++i)
        names << QString::fromLatin1(table.columns[i].name);
    return names.join(QLatin1Char(','));
}

// The connection's own temporary table: other tills never see it, and no
// schema change is written on the server (no file, no catalogue commit).
QString createStatement(const QString& name, const WorkTable& table)
{
    QStringList columns;
    for (int i = 0; i < table.count; ++i)
        columns << QString::fromLatin1(table.columns[i].name) + QLatin1Char(' ') +
                       Db::columnType(QString::fromLatin1(table.columns[i].type));
    return QStringLiteral("CREATE TEMPORARY TABLE ") + name + QStringLiteral(" (") +
           columns.join(QLatin1Char(',')) + QLatin1Char(')');
}

// A work table is in use while it exists.
bool present(const QString& name)
{
    return !Db::exec(QStringLiteral("SELECT COUNT(*)FROM ") + name).lastError().isValid();
}

void dropQuietly(const QString& name)
{
    Db::exec(QStringLiteral("DROP TABLE ") + name);
}

// Waits until the work table is free (asking whether to force it after a
// while), creates it, indexes it when asked and copies the selected rows of
// the live table and, when asked, its archive into it; false after a
// failure (shown).
bool makeWorkTable(Utility& u, const QString& name, const WorkTable& table, const QString& where,
                   bool includeArchive, const QVariantList& values, bool indexed)
{
    Busy::Scope wait;
    // One this connection left behind (a statement failed before its drop)
    // is its own: no other till can be using it, so it goes at once.
    Db::exec(Db::dropOwnTemporaryTable(name));
    int delay = 0;
    while (present(name)) {
        Env::current()->sleepSecond();
        if (delay == 15) {
            const QStringList buttons{Utility::tr("Force"), Utility::tr("Wait")};
            const QString caption = QStringLiteral("Corvane");
            const int answer =
                table.richQuestion
                    ? Prompt::current()->richMessage(nullptr, Prompt::Information, caption,
                                                     {table.question}, buttons, 0, 1)
                    : Prompt::current()->message(nullptr, Prompt::Information, caption,
                                                 table.question, buttons, 0, 1);
            if (answer == 0) {
                // The error display takes the wait away; the wait goes on.
                if (u.showDBError(Db::exec(QStringLiteral("DROP TABLE ") + name)))
                    wait.resume();
                delay = 10;
            } else {
                delay = 0;
            }
        }
        ++delay;
    }

    if (u.showDBError(Db::exec(createStatement(name, table))))
        return false;
    // Made before the copy, which then fills it: building it afterwards
    // costs MariaDB more than the copy itself. Named after its table, as
    // PostgreSQL names indexes per schema.
    if (indexed && u.showDBError(Db::exec(QStringLiteral("CREATE INDEX %1_%2 ON %1 (%2)")
                                              .arg(name, QLatin1String(table.joinColumn))))) {
        dropQuietly(name);
        return false;
    }
    const QString columns = columnList(table);
    QStringList sources{QString::fromLatin1(table.live)};
    if (includeArchive)
        sources << QString::fromLatin1(table.archive);
    for (const QString& source : std::as_const(sources)) {
        const QString copy =
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ").arg(name, columns, source) +
            where;
        if (u.showDBError(Db::exec(copy, values))) {
            dropQuietly(name);
            return false;
        }
    }
    return true;
}

// The question of the journal and audit work tables, in plain text.
QString plainQuestion()
{
    return Utility::tr(
        "Corvane has been waiting quite a long time for\na temporary system resource.\n\n"
        "Should I force its use or wait longer ?\n\n"
        "You should only use Force if you know\nthere was an application crash and no\n"
        "other stations are busy !");
}

} // namespace

void Utility::setWorkTableNames(const QString& user)
{
    cashAccountUser.clear();
    QString base = user;
    base.remove(QLatin1Char(' '));
    base.replace(QLatin1Char('.'), QLatin1Char('_'));
    // The name goes into DDL as it stands: nothing but letters, digits and "_".
    tempTable = Db::safeIdentifier(QStringLiteral("TEMP_") + base.toUpper());
    tempJTable = Db::safeIdentifier(QStringLiteral("TEMPJ_") + base.toUpper());
}

bool Utility::makeTempInvoiceItemTable(const QString& where, bool includeArchive,
                                       const QVariantList& values, bool indexed)
{
    const WorkTable table{
        lineColumns,
        int(std::size(lineColumns)),
        "InvoiceItem",
        "InvoiceItemArchive",
        "InvoiceNumber",
        tr("Corvane has been waiting quite a long time for<br>a temporary system resource.<p>"
           "Should I <b>Force</b> its use or <b>Wait</b> longer ?<p>"
           "You should only use Force if you know<br>there was an application crash and no<br>"
           "other stations are busy !"),
        true};
    return makeWorkTable(*this, tempTable, table, where, includeArchive, values, indexed);
}

bool Utility::makeTempJournalTable(const QString& where, bool includeArchive,
                                   const QVariantList& values, bool indexed)
{
    const WorkTable table{journalColumns, int(std::size(journalColumns)),
                          "Journal",      "JournalArchive",
                          "MyNumber",     plainQuestion()};
    return makeWorkTable(*this, tempJTable, table, where, includeArchive, values, indexed);
}

bool Utility::makePeriodTables(const QString& from, const QString& to, bool indexed)
{
    if (!makeTempJournalTable(QStringLiteral("WHERE MyDate>=? AND MyDate<?"), true, {from, to},
                              indexed))
        return false;
    // The lines are reached through their documents' numbers, on the index
    // of InvoiceNumber, from the postings just copied: a join from the few
    // numbers, as an IN (subquery) may lead an engine to walk every line.
    return makeTempInvoiceItemTable(
        QStringLiteral("JOIN (SELECT DISTINCT MyNumber AS Document FROM %1 "
                       "WHERE Description IN ('I','RF')) d ON d.Document=InvoiceNumber")
            .arg(tempJTable),
        true, {}, indexed);
}

void Utility::dropTempTables()
{
    dropQuietly(tempTable);
    dropQuietly(tempJTable);
}

namespace {
// The table lock this program holds on its connection.
std::unique_ptr<Db::TableLock> heldTableLock;
} // namespace

void Utility::lockTable(const QString& table)
{
    heldTableLock.reset();
    heldTableLock = std::make_unique<Db::TableLock>(table);
    showDBError(heldTableLock->locked());
}

void Utility::abandonTableLock()
{
    heldTableLock.reset();
}

void Utility::unlockTable(const QString&)
{
    if (!heldTableLock)
        return;
    const QSqlError error = heldTableLock->release();
    heldTableLock.reset();
    showDBError(error);
}
