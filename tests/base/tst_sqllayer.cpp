/*
 * Runs Db and its helpers against a real database of the engine under test. TestDb makes that
 * database before each test and drops it afterwards, so tests share no rows. Most statements go
 * through the default connection; where locks, keys or visibility matter, a second connection to
 * the same database plays the other till. Expected results branch on the engine where engines
 * differ, and tests that make no sense on one are skipped there. Tests with a _data function run
 * once for each of its rows.
 */
#include "Db.h"
#include "DbPrepared.h"
#include "DbSqlite.h"
#include "Dialect.h"
#include "TestDb.h"
#include "Transaction.h"

#include <QSqlError>
#include <QSqlField>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

// The SQL layer on each engine: the schema, bound values, stored text forms,
// keys read back per connection, transactions and date ranges.
class TstSqlLayer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function and around each data row, so a
    // test may count on empty tables and on keys it has not used yet. The _data functions run
    // before init() and must not need the database.
    void init() { CORVANE_CREATE_DB(db); }
    void cleanup() { db.drop(); }

    void everyTableTakesARow();
    void storedText_data();
    void storedText();
    void negativeQuantityUpdate();
    void keysReadBackPerConnection();
    void transactionGuard();
    void tableLock();
    void refusedTableLock();
    void halfOpenRanges();
    void replaceIntoReplaces();
    void keptStatements();
    void formerSessionLetGo();
    void controlsLeftOutOfTexts();
    void sqliteFileOwnerOnly();
    void sqliteWriterWaitsForWriter();
    void lockWaitEnded();
    void lockWaitCodes_data();
    void lockWaitCodes();
    void textLengths_data();
    void textLengths();

private:
    TestDb db;
};

namespace {

enum class Kind { Text, Integer, Decimal, DateTime, Date };

struct Column
{
    QString type;
    // Left at -1 where the engine gives no length; code that cuts texts tests for more than 0.
    int length = -1; // characters, for text columns
};

// The declared type of each column, as the schema wrote it.
QHash<QString, Column> declaredTypes(const QString& table)
{
    QHash<QString, Column> types;
    // Matches a single number in brackets: varchar(13) gives 13, while decimal(10,2) does not
    // match because of the comma.
    static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
    QSqlQuery q;
    switch (Db::engine()) {
    case Db::Engine::Sqlite:
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next()) {
            // An int(11) has a number in brackets too, but that is no count of characters, so the
            // type must also contain "char".
            const QString type = q.value(2).toString().toLower();
            const auto m = width.match(type);
            types.insert(q.value(1).toString().toLower(),
                         {type, type.contains(QLatin1String("char")) && m.hasMatch()
                                    ? m.captured(1).toInt()
                                    : -1});
        }
        break;
    case Db::Engine::MySql:
        // The server may hold other databases with tables of the same name, so the search is
        // limited to the current one. The length is NULL for columns that are not text; it is
        // turned into -1 here, since toInt() would make it 0.
        q.prepare(QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH FROM "
                                 "information_schema.COLUMNS "
                                 "WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME=?"));
        q.addBindValue(table);
        q.exec();
        while (q.next())
            types.insert(
                q.value(0).toString().toLower(),
                {q.value(1).toString().toLower(), q.value(2).isNull() ? -1 : q.value(2).toInt()});
        break;
    case Db::Engine::Postgres:
        q.prepare(QStringLiteral("SELECT column_name, data_type, character_maximum_length FROM "
                                 "information_schema.columns "
                                 "WHERE table_name=?"));
        // PostgreSQL folds unquoted names to lower case and the catalogue is compared exactly, so
        // "InvoiceItem" has to be looked up as "invoiceitem".
        q.addBindValue(table.toLower());
        q.exec();
        while (q.next())
            types.insert(
                q.value(0).toString().toLower(),
                {q.value(1).toString().toLower(), q.value(2).isNull() ? -1 : q.value(2).toInt()});
        break;
    }
    return types;
}

// Sorts a lower-case declared type by the words in it, and the order of the tests counts.
// "timestamp without time zone" and "datetime" are caught first, and "date" must match whole. Then
// "tinyint(1)" gives Integer and "decimal(10,2)" Decimal. What matches nothing is Text, including
// the empty type of a column missing from declaredTypes().
Kind kindOf(const QString& declared)
{
    if (declared.contains(QLatin1String("timestamp")) ||
        declared.contains(QLatin1String("datetime")))
        return Kind::DateTime;
    if (declared == QLatin1String("date"))
        return Kind::Date;
    if (declared.contains(QLatin1String("int")) || declared.contains(QLatin1String("serial")))
        return Kind::Integer;
    if (declared.contains(QLatin1String("dec")) || declared.contains(QLatin1String("numeric")) ||
        declared.contains(QLatin1String("double")) || declared.contains(QLatin1String("real")) ||
        declared.contains(QLatin1String("float")))
        return Kind::Decimal;
    return Kind::Text;
}

// Holds what breaks a statement put together without care: an apostrophe, a backslash before an
// apostrophe and before a space, double quotes and a line feed.
const QString tricky = QStringLiteral("O'Brien a\\'b x\\ \"q\"\nline two");

} // namespace

void TstSqlLayer::everyTableTakesARow()
{
    // SQLite makes sqlite_sequence itself for AUTOINCREMENT keys, so it is no table of the schema.
    // The engines spell names in different cases: the lower-cased copy is for comparing only, and
    // the statements below use the names as the engine gave them.
    QStringList tables = QSqlDatabase::database().tables();
    tables.removeAll(QStringLiteral("sqlite_sequence"));
    QStringList names;
    for (const QString& t : std::as_const(tables))
        names << t.toLower();
    names.sort();
    // Kept in alphabetical order, as it is compared with a sorted list. A table added to the
    // schema must be added here in its place.
    const QStringList expected = {"actions",       "clients",        "compositioncontents",
                                  "compositions",  "departments",    "dtrhistory",
                                  "images",        "interest",       "inventory",
                                  "invoice",       "invoiceitem",    "invoiceitemarchive",
                                  "journal",       "journalarchive", "login",
                                  "personel",      "receipt",        "returns",
                                  "schemaversion", "stocktrace",     "stocktraceitem",
                                  "supply",        "sysinfo",        "tilllease",
                                  "voids"};
    QCOMPARE(names, expected);
    // Counts on through all tables, so two integer columns never get the same number and a mix-up
    // of columns shows when reading back. The integer columns have to hold values above 900000,
    // which a two-byte type could not.
    int serial = 900000;
    for (const QString& table : std::as_const(tables)) {
        const QSqlRecord rec = QSqlDatabase::database().record(table);
        const QHash<QString, Column> types = declaredTypes(table);
        QStringList columns;
        QVariantList values;
        QList<Kind> kinds;
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            // Both sides are in lower case: record() and the catalogue may differ in the case of a
            // name.
            const Column column = types.value(f.name().toLower());
            const Kind kind = kindOf(column.type);
            QVariant v;
            switch (kind) {
            case Kind::Integer:
                v = ++serial;
                break;
            case Kind::Decimal:
                v = QStringLiteral("-2.50");
                break;
            case Kind::DateTime:
                v = QStringLiteral("2026-03-14 23:59:59");
                break;
            case Kind::Date:
                v = QStringLiteral("2026-03-14");
                break;
            case Kind::Text: {
                // The cut comes after storedText(), because that can lengthen the text: on SQLite
                // the line feed becomes two characters. Cut before it, a text could end up longer
                // than its column. Columns without a length get at most 1000 characters.
                const int len = column.length;
                // Flags and short codes get one letter, keys a unique text.
                if (len > 0 && len < 8)
                    v = QStringLiteral("Y");
                else
                    v = Db::storedText(tricky + QString::number(++serial), false)
                            .left(len > 0 ? len : 1000);
                break;
            }
            }
            columns << f.name();
            values << v;
            kinds << kind;
        }
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // Names cannot be bound, so the table and its columns go into the text; the values go
        // through the placeholders, one for each column in the same order.
        QSqlQuery ins =
            Db::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     values);
        QVERIFY2(!ins.lastError().isValid(),
                 qPrintable(table + QLatin1String(": ") + Db::errorText(ins)));
        // Finds the row again by its first column alone, so that column must compare equal to the
        // value just written to it.
        QSqlQuery sel = Db::exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                     .arg(columns.join(QLatin1Char(',')), table, columns.first()),
                                 {values.first()});
        QVERIFY2(sel.next(), qPrintable(table + QLatin1String(": ") + Db::errorText(sel)));
        for (int i = 0; i < columns.size(); ++i) {
            const QString where = table + QLatin1Char('.') + columns[i];
            switch (kinds[i]) {
            case Kind::Decimal:
                // Compared as a number, since an engine may give -2.50 back as -2.5: -2.5 + 2.5 is
                // 0, within the rounding of a double.
                QVERIFY2(qAbs(sel.value(i).toDouble() + 2.5) < 1e-9, qPrintable(where));
                break;
            case Kind::DateTime:
                // A driver may return a date and time or a text. Going through toDateTime() and
                // back to text makes both comparable, and the last second of the day must survive
                // the trip.
                QCOMPARE(Db::dateTimeText(Db::toDateTime(sel.value(i))), values[i].toString());
                break;
            case Kind::Date:
                QCOMPARE(Db::dateText(Db::toDate(sel.value(i))), values[i].toString());
                break;
            // Integers are compared here as well as texts, both as strings: 900001 was bound as a
            // number and must read "900001".
            default:
                QVERIFY2(
                    sel.value(i).toString() == values[i].toString(),
                    qPrintable(where + QLatin1String(" read back ") + sel.value(i).toString()));
            }
        }
    }
}

void TstSqlLayer::storedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("expected");
    // Asks TestDb and not the open connection, because this function runs before init() has made
    // the database for the first row.
    const bool sqlite = TestDb::engineUnderTest() == Db::Engine::Sqlite;
    QTest::newRow("apostrophe, upper-cased") << "O'Brien" << true << "O'BRIEN";
    QTest::newRow("backslash before quote") << "a\\'b" << false << "a\\'b";
    QTest::newRow("trailing backslash") << "x\\" << false << "x\\";
    // SQLite gets the line feed as a backslash and an "n", two characters on one line; the other
    // engines keep the line feed itself.
    QTest::newRow("two lines") << "first\nsecond" << false
                               << (sqlite ? QStringLiteral("first\\nsecond")
                                          : QStringLiteral("first\nsecond"));
}

void TstSqlLayer::storedText()
{
    QFETCH(QString, text);
    QFETCH(bool, upper);
    QFETCH(QString, expected);
    QSqlQuery ins = Db::exec(
        QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {Db::dateTimeText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("TEST"),
         QStringLiteral("HOST"), Db::storedText(text, upper), QStringLiteral("0")});
    QVERIFY2(!ins.lastError().isValid(), qPrintable(Db::errorText(ins)));
    // Reads by Action alone, which is enough because each data row starts on a new database and
    // writes a single TEST row.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT Info FROM Actions WHERE Action=?"),
                        {QStringLiteral("TEST")})
                 .toString(),
             expected);
}

// Works out 5 - (-2) = 7 in the database. The value has to be bound: written into the text it
// would give "Quantity--2", and two hyphens start a comment in SQL, which would cut off the WHERE
// as well.
void TstSqlLayer::negativeQuantityUpdate()
{
    QSqlQuery ins = Db::exec(
        QStringLiteral("INSERT INTO Inventory (Code, Description, Quantity) VALUES (?, ?, ?)"),
        {QStringLiteral("R1"), QStringLiteral("REFUNDED"), 5.0});
    QVERIFY2(!ins.lastError().isValid(), qPrintable(Db::errorText(ins)));
    // A refund takes a negative quantity off: the stock goes up.
    QSqlQuery upd =
        Db::exec(QStringLiteral("UPDATE Inventory SET Quantity=Quantity-? WHERE Code=?"),
                 {-2.0, QStringLiteral("R1")});
    QVERIFY2(!upd.lastError().isValid(), qPrintable(Db::errorText(upd)));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"),
                        {QStringLiteral("R1")})
                 .toDouble(),
             7.0);
}

void TstSqlLayer::keysReadBackPerConnection()
{
    // A session of its own on the same database, as a second till would have.
    QSqlDatabase other = db.openSecond();
    QVERIFY(other.isOpen());
    const QString insert =
        QStringLiteral("INSERT INTO Invoice (MyDate, AccountNumber, Status) VALUES (?, ?, ?)");
    const QString when = Db::dateTimeText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    QSqlQuery a = Db::exec(insert, {when, 1, QStringLiteral("P")});
    QVERIFY2(!a.lastError().isValid(), qPrintable(Db::errorText(a)));
    QSqlQuery b = Db::exec(insert, {when, 2, QStringLiteral("P")}, other);
    QVERIFY2(!b.lastError().isValid(), qPrintable(Db::errorText(b)));
    // Both rows are in before either key is read. A key taken as the highest in the table would
    // now be the second connection's for both; the first must still get its own. The sequence name
    // is there for PostgreSQL, which numbers rows from sequences.
    const qlonglong mine = Db::lastInsertId(QStringLiteral("invoice_mynumber_seq"));
    const qlonglong theirs = Db::lastInsertId(QStringLiteral("invoice_mynumber_seq"), other);
    QVERIFY(mine > 0);
    // Holds because nothing else inserts invoices between the two statements.
    QCOMPARE(theirs, mine + 1);
    // Account number 1 went in through the first connection, so this ties the key to the right row
    // and not just to a plausible number.
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT AccountNumber FROM Invoice WHERE MyNumber=?"), {mine})
            .toInt(),
        1);
}

void TstSqlLayer::transactionGuard()
{
    const QString insert = QStringLiteral(
        "INSERT INTO Voids (MyDate, Who, DocType, Number, Reason) VALUES (?, ?, ?, ?, ?)");
    const QString when = Db::dateTimeText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    {
        // The count after the block is taken once the guard is gone, since it is the guard's
        // destructor that rolls back.
        Db::Transaction t;
        Db::exec(insert,
                 {when, QStringLiteral("JO"), QStringLiteral("I"), 1, QStringLiteral("GONE")});
        // Leaving the scope without commit rolls back.
    }
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Voids")).toInt(), 0);
    {
        // Guards may be nested, as when a function with its own transaction is called inside
        // another's. With both committed the count becomes 1: row 2 is kept and row 1 stays gone.
        Db::Transaction outer;
        {
            Db::Transaction inner;
            Db::exec(insert,
                     {when, QStringLiteral("JO"), QStringLiteral("I"), 2, QStringLiteral("KEPT")});
            QVERIFY(inner.commit());
        }
        QVERIFY(outer.commit());
    }
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Voids")).toInt(), 1);
    {
        Db::Transaction outer;
        {
            Db::Transaction inner;
            Db::exec(insert, {when, QStringLiteral("JO"), QStringLiteral("I"), 3,
                              QStringLiteral("DOOMED")});
        }
        // The caller learns of the inner rollback only from this result, so the result of commit()
        // has to be looked at. The count stays at 1, without row 3.
        QVERIFY(!outer.commit()); // an inner rollback dooms the whole
    }
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Voids")).toInt(), 1);
}

namespace {

// A connection that gives up on a lock after a second instead of waiting.
void shortLockWait(const QSqlDatabase& db)
{
    // Both settings belong to the session, so only the given connection becomes impatient. MySQL's
    // lock_wait_timeout counts in seconds and covers table locks, not InnoDB's row locks. For
    // SQLite nothing is set here.
    if (TestDb::engineUnderTest() == Db::Engine::MySql)
        Db::exec(QStringLiteral("SET SESSION lock_wait_timeout=1"), {}, db);
    else if (TestDb::engineUnderTest() == Db::Engine::Postgres)
        Db::exec(QStringLiteral("SET lock_timeout='1s'"), {}, db);
}

const QString inventoryCount = QStringLiteral("SELECT COUNT(*) FROM Inventory");

// Writes through the default connection, with the code as description too. The code is the table's
// key, so a second call with the same one is refused.
QSqlQuery addItem(const QString& code)
{
    return Db::exec(
        QStringLiteral("INSERT INTO Inventory (Code, Description, Quantity) VALUES (?, ?, ?)"),
        {code, code, 1.0});
}

} // namespace

void TstSqlLayer::tableLock()
{
    const Db::Engine engine = TestDb::engineUnderTest();
    QSqlDatabase other = db.openSecond();
    // Set on the connection that will be kept out; otherwise its count would wait for a lock that
    // this same thread holds, and the test would hang.
    shortLockWait(other);
    const bool locks = engine != Db::Engine::Sqlite;
    {
        Db::TableLock lock(QStringLiteral("Inventory"));
        QVERIFY2(!lock.locked().lastError().isValid(), qPrintable(Db::errorText(lock.locked())));
        // The error must come from a mere read. On PostgreSQL a plain SELECT is held up only by
        // the strongest table lock, so this shows that TableLock shuts out readers as well as
        // writers. SQLite takes no such lock and the count succeeds.
        QCOMPARE(Db::exec(inventoryCount, {}, other).lastError().isValid(), locks);
        // Under LOCK TABLES a MySQL session may use only the tables it has locked, so work done
        // under the lock has to keep to Inventory.
        QSqlQuery add = addItem(QStringLiteral("KEPT"));
        QVERIFY2(!add.lastError().isValid(), qPrintable(Db::errorText(add)));
        QVERIFY(!lock.release().isValid());
    }
    // Given back, and what was written under it is kept.
    QCOMPARE(Db::scalar(inventoryCount, {}, other).toInt(), 1);

    {
        Db::TableLock lock(QStringLiteral("Inventory"));
        addItem(QStringLiteral("UNKEPT"));
    }
    // Left without release: the lock goes too, and on PostgreSQL the
    // transaction it was taken in rolls back.
    QSqlQuery after = Db::exec(inventoryCount, {}, other);
    QVERIFY2(after.next(), qPrintable(Db::errorText(after)));
    // On PostgreSQL only KEPT is there. On MySQL and SQLite the second insert was committed by
    // itself, which makes KEPT and UNKEPT, 2.
    QCOMPARE(after.value(0).toInt(), engine == Db::Engine::Postgres ? 1 : 2);

    // LOCK TABLES commits an open transaction on MySQL, and SQLite takes no lock, so the nested
    // case is tried on PostgreSQL alone.
    if (engine != Db::Engine::Postgres)
        return;
    // Inside an open transaction the lock lasts as long as that one.
    {
        Db::Transaction outer;
        {
            Db::TableLock lock(QStringLiteral("Inventory"));
            QVERIFY(!lock.release().isValid());
        }
        // release() has reported no error, yet the other connection still runs into its one-second
        // timeout: PostgreSQL gives a table lock back only when the transaction ends.
        QVERIFY(Db::exec(inventoryCount, {}, other).lastError().isValid());
        QVERIFY(outer.commit());
    }
    QVERIFY(!Db::exec(inventoryCount, {}, other).lastError().isValid());
}

void TstSqlLayer::refusedTableLock()
{
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("SQLite takes no table lock");
    QSqlDatabase other = db.openSecond();
    // Here the default connection is the one refused, so it gets the short wait.
    shortLockWait(QSqlDatabase::database());
    {
        // Comes before the lock, so that on PostgreSQL the lock lives in this transaction. It is
        // never committed: at the end of the block the guards go in reverse order, this one last.
        Db::Transaction holding(other);
        Db::TableLock theirs(QStringLiteral("Inventory"), other);
        QVERIFY(!theirs.locked().lastError().isValid());
        Db::TableLock mine(QStringLiteral("Inventory"));
        QVERIFY(mine.locked().lastError().isValid());
        // No transaction of the refused lock is left to refuse what follows,
        // and what follows is kept by itself.
        QSqlQuery logged =
            Db::exec(QStringLiteral("INSERT INTO Voids (MyDate, Who, DocType, Number, Reason) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {Db::dateTimeText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
                      QStringLiteral("JO"), QStringLiteral("I"), 1, QStringLiteral("AFTER")});
        QVERIFY2(!logged.lastError().isValid(), qPrintable(Db::errorText(logged)));
        // Releasing a lock that was never obtained is no error, so callers need not treat that
        // case apart.
        QVERIFY(!mine.release().isValid());
    }
    // Read through the other connection, which sees only committed rows. It must wait for the end
    // of the block: while that session holds LOCK TABLES on Inventory, MySQL would not let it read
    // Voids.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Voids"), {}, other).toInt(), 1);
}

// Puts a row on each side of two month boundaries. March takes its first second and its last and
// leaves out 2026-04-01 00:00:00, which makes 2; a BETWEEN with the same ends would count 3. The
// single day 2026-02-28 takes 23:59:59 but not the midnight after it, which makes 1.
void TstSqlLayer::halfOpenRanges()
{
    const QString insert = QStringLiteral(
        "INSERT INTO Actions (MyDate, Action, Who, Info, Status) VALUES (?, ?, '', '', '0')");
    for (const char* when : {"2026-02-28 23:59:59", "2026-03-01 00:00:00", "2026-03-31 23:59:59",
                             "2026-04-01 00:00:00"})
        Db::exec(insert, {QString::fromLatin1(when), QString::fromLatin1(when)});
    const QString count =
        QStringLiteral("SELECT COUNT(*) FROM Actions WHERE MyDate >= ? AND MyDate < ?");
    // Any day will do to name the month; the 17th gives the whole of March.
    const Db::Range march = Db::monthRange(QDate(2026, 3, 17));
    QCOMPARE(Db::scalar(count, {march.from, march.to}).toInt(), 2);
    const Db::Range day = Db::dayRange(QDate(2026, 2, 28));
    QCOMPARE(Db::scalar(count, {day.from, day.to}).toInt(), 1);
}

void TstSqlLayer::replaceIntoReplaces()
{
    // The last list names the key columns: a row that agrees in them is replaced, others are
    // added.
    const QString sql =
        Db::replaceInto(QStringLiteral("Images"),
                        {QStringLiteral("Code"), QStringLiteral("Label"), QStringLiteral("Image")},
                        {QStringLiteral("Code")});
    QSqlQuery first = Db::exec(sql, {QStringLiteral("A1"), QStringLiteral("ONE"), QString()});
    QVERIFY2(!first.lastError().isValid(), qPrintable(Db::errorText(first)));
    QSqlQuery second = Db::exec(sql, {QStringLiteral("A1"), QStringLiteral("TWO"), QString()});
    QVERIFY2(!second.lastError().isValid(), qPrintable(Db::errorText(second)));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Images WHERE Code=?"),
                        {QStringLiteral("A1")})
                 .toInt(),
             1);
    // The count alone would also be 1 if the second statement had been ignored; the label shows
    // that the later values won.
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT Label FROM Images WHERE Code=?"), {QStringLiteral("A1")})
            .toString(),
        QStringLiteral("TWO"));
}

// A statement kept prepared runs again with new values, lets a table go
// once finished, reports a statement that does not prepare, and starts
// afresh on a connection opened anew.
void TstSqlLayer::keptStatements()
{
    const QString insert =
        QStringLiteral("INSERT INTO Inventory (Code, Description, Quantity) VALUES (?, ?, ?)");
    const QString select = QStringLiteral("SELECT Description FROM Inventory WHERE Code=?");
    for (const char* code : {"K1", "K2"}) {
        // The reference is to the kept statement itself, not to a copy: the next call with the
        // same text runs it again and its former answer is gone. Read what is needed and finish it
        // before that.
        QSqlQuery& ins = Db::execPrepared(
            insert, {QLatin1String(code), QStringLiteral("ITEM ") + QLatin1String(code), 1.0});
        QVERIFY2(!ins.lastError().isValid(), qPrintable(Db::errorText(ins)));
    }
    // Each run counts as one statement, also when nothing is prepared anew and when no row is
    // found, so the three codes below add 3. No other statement may come between the two readings.
    const quint64 before = Db::statementCount();
    // The order differs from that of the inserts and the last code does not exist, so a value or a
    // row left over from the run before would show.
    for (const char* code : {"K2", "K1", "K9"}) {
        QSqlQuery& q = Db::execPrepared(select, {QLatin1String(code)});
        QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
        // Copied out first, because finish() gives up the result set.
        const QString got = q.next() ? q.value(0).toString() : QString();
        q.finish();
        // Wrapping the literal in a QByteArray compares the characters; two plain pointers would
        // be compared by address.
        QCOMPARE(got, code == QByteArray("K9") ? QString()
                                               : QStringLiteral("ITEM ") + QLatin1String(code));
    }
    QCOMPARE(Db::statementCount() - before, quint64(3));

    // A finished select holds no lock: a work table is made and dropped.
    QSqlQuery& open = Db::execPrepared(select, {QStringLiteral("K1")});
    QVERIFY(open.next());
    open.finish();
    QVERIFY(!Db::exec(QStringLiteral("CREATE TABLE TEMP_KEPT (N INTEGER)")).lastError().isValid());
    // This is the step that an unfinished select would spoil: SQLite refuses to drop a table while
    // a statement is still reading on the same connection.
    QSqlQuery drop = Db::exec(QStringLiteral("DROP TABLE TEMP_KEPT"));
    QVERIFY2(!drop.lastError().isValid(), qPrintable(Db::errorText(drop)));

    // Even when preparing fails a reference comes back, inactive and with the error in it, so
    // callers check it as they would any other answer.
    QSqlQuery& bad =
        Db::execPrepared(QStringLiteral("SELECT Nothing FROM NoSuchTable WHERE A=?"), {1});
    QVERIFY(bad.lastError().isValid());
    QVERIFY(!bad.isActive());

    // The new database has no rows, so K1 can be inserted again. A statement still tied to the old
    // connection would fail, and AGAIN instead of ITEM K1 shows that the new database answers.
    // cleanup() drops this second one.
    db.drop();
    CORVANE_CREATE_DB(db);
    QVERIFY(!Db::execPrepared(insert, {QStringLiteral("K1"), QStringLiteral("AGAIN"), 1.0})
                 .lastError()
                 .isValid());
    QSqlQuery& again = Db::execPrepared(select, {QStringLiteral("K1")});
    QVERIFY2(again.next(), qPrintable(Db::errorText(again)));
    QCOMPARE(again.value(0).toString(), QStringLiteral("AGAIN"));
    again.finish();
}

// What a caller held of a session that was closed (a statement's answer,
// a kept statement's refused run kept to show) is let go inside a
// transaction of the session opened next, where a kept statement runs
// again: nothing of the former session reaches the new one (a statement it
// does not know would be an error, ending its transaction), and the
// transaction's writes commit.
void TstSqlLayer::formerSessionLetGo()
{
    if (Db::engine() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no session to open anew");
    const QString insert =
        QStringLiteral("INSERT INTO Inventory (Code, Description, Quantity) VALUES (?, ?, ?)");
    const QString select = QStringLiteral("SELECT Description FROM Inventory WHERE Code=?");
    const QString code = QStringLiteral("S1");
    QVERIFY(!Db::exec(insert, {code, QStringLiteral("ONE"), 1.0}).lastError().isValid());
    // Left active on purpose: a row has been read and finish() is not called, so the answer still
    // belongs to the session when that is closed.
    QSqlQuery held = Db::exec(select, {code});
    QVERIFY(held.next());
    QSqlQuery& kept = Db::execPrepared(select, {code});
    QVERIFY(kept.next());
    kept.finish();
    // A copy, unlike the reference above. It shares the refused run's result and keeps it alive
    // after the kept statement has moved on. The refusal comes from S1 being in the table already.
    QSqlQuery refused = Db::execPrepared(insert, {code, QStringLiteral("AGAIN"), 1.0});
    QVERIFY(refused.lastError().isValid());
    QVERIFY(Db::reconnect());
    {
        Db::Transaction t;
        QSqlQuery first =
            Db::exec(QStringLiteral("UPDATE Inventory SET Description=? WHERE Code=?"),
                     {QStringLiteral("TWO"), code});
        QVERIFY2(first.isActive(), qPrintable(Db::errorText(first)));
        // Dropping the last holder destroys the old result, and this must happen inside the
        // transaction to prove anything: after an error PostgreSQL refuses all further statements
        // until the transaction ends, so the select and the update that follow would fail.
        held = QSqlQuery();
        refused = QSqlQuery();
        QSqlQuery& again = Db::execPrepared(select, {code});
        QVERIFY2(again.next(), qPrintable(Db::errorText(again)));
        // TWO is not committed yet, so only the session that wrote it can read it: the kept
        // statement runs on the new connection, within the transaction.
        QCOMPARE(again.value(0).toString(), QStringLiteral("TWO"));
        again.finish();
        QSqlQuery last =
            Db::exec(QStringLiteral("UPDATE Inventory SET Quantity=? WHERE Code=?"), {2.0, code});
        QVERIFY2(last.isActive(), qPrintable(Db::errorText(last)));
        QVERIFY(t.commit());
    }
    QCOMPARE(Db::scalar(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"), {code})
                 .toDouble(),
             2.0);
}

// Bound texts are stored without control characters, through both ways of
// running a statement: a NUL would cut the statement on PostgreSQL, an
// escape or start-of-heading would break the documents written from the
// text. Line feeds and carriage returns stay.
void TstSqlLayer::controlsLeftOutOfTexts()
{
    // Made from a QChar, the text is one character long; taken from a C string it would end before
    // its first character.
    const QString nul(QChar(u'\0'));
    const QString esc(QChar(0x1b));
    QSqlQuery q = Db::exec(
        QStringLiteral("INSERT INTO Inventory (Code, Description, Quantity) VALUES (?, ?, ?)"),
        {QStringLiteral("N1"),
         QStringLiteral("BOLT") + nul + QStringLiteral(" M6") + esc + QStringLiteral("@\r\nNUT") +
             QChar(0x01) + QChar(0x09),
         1.0});
    QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
    QSqlQuery& kept = Db::execPrepared(
        QStringLiteral("UPDATE Inventory SET Department=? WHERE Code=?"),
        {nul + QStringLiteral("HARD") + esc + QStringLiteral("WARE") + nul, QStringLiteral("N1")});
    QVERIFY2(kept.isActive(), qPrintable(Db::errorText(kept)));
    kept.finish();
    QSqlQuery back =
        Db::exec(QStringLiteral("SELECT Description, Department FROM Inventory WHERE Code=?"),
                 {QStringLiteral("N1")});
    QVERIFY(back.next());
    // The tab at the end goes too, along with the 0x01 before it. The text was not passed through
    // storedText(), so the line feed comes back as itself on SQLite as well.
    QCOMPARE(back.value(0).toString(), QStringLiteral("BOLT M6@\r\nNUT"));
    QCOMPARE(back.value(1).toString(), QStringLiteral("HARDWARE"));
}

// A new SQLite shop file and its log's companion files are for their
// owner's eyes only; the log is synced at every commit.
void TstSqlLayer::sqliteFileOwnerOnly()
{
    if (Db::engine() != Db::Engine::Sqlite)
        QSKIP("the files of SQLite");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shop.db"));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    {
        // The block ends the life of the connection object and the query before removeDatabase(),
        // which warns and leaves queries unusable if either is still around.
        QSqlDatabase file =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("file"));
        file.setDatabaseName(path);
        QVERIFY(Db::open(file));
        QCOMPARE(Db::scalar(QStringLiteral("PRAGMA journal_mode"), {}, file).toString(),
                 QStringLiteral("wal"));
        // 2 is SQLite's FULL. With a write-ahead log, the lower setting NORMAL would not sync at
        // each commit, and a power cut could lose the last sales.
        QCOMPARE(Db::scalar(QStringLiteral("PRAGMA synchronous"), {}, file).toInt(), 2);
        QSqlQuery q(file);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (N INTEGER)")));
        // A committed write makes sure that the -wal and -shm files exist. SQLite removes them
        // when the last connection closes, so they are looked at before close().
        QVERIFY(file.transaction());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO T (N) VALUES (1)")));
        QVERIFY(file.commit());
        for (const char* companion : {"", "-wal", "-shm"}) {
            const QString name = path + QLatin1String(companion);
            QVERIFY2(QFile::exists(name), qPrintable(name));
            QCOMPARE(QFile::permissions(name) & others, QFile::Permissions());
            // Shows that real permissions were read, and that the owner can still write.
            QVERIFY(QFile::permissions(name) & QFile::WriteOwner);
        }
        file.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("file"));
}

// A write that meets another connection's lock past the lock timeout is a
// lock wait, and neither a lost connection nor any other refusal is.
void TstSqlLayer::lockWaitEnded()
{
    const Db::Engine engine = TestDb::engineUnderTest();
    const Db::Dialect& dialect = Db::dialect();
    // First the counterexample: a duplicate code is refused too, but waiting and trying again
    // would not help, so it must not pass for a lock wait.
    QSqlQuery twice = addItem(QStringLiteral("ONE"));
    QVERIFY(twice.isActive());
    twice = addItem(QStringLiteral("ONE"));
    QVERIFY(twice.lastError().isValid());
    QVERIFY(!dialect.lockWaitEnded(twice.lastError()));

    // In milliseconds, and for this connection only. shortLockWait() sets nothing on SQLite, so
    // the short wait is set here.
    if (engine == Db::Engine::Sqlite)
        Db::exec(QStringLiteral("PRAGMA busy_timeout=100"));
    shortLockWait(QSqlDatabase::database());
    QSqlDatabase other = db.openSecond();
    QVERIFY(other.transaction());
    // Each of these lets others read but not write. SQLite has no statement to lock a table, so an
    // UPDATE in the open transaction takes the file's write lock instead.
    const QString lock =
        engine == Db::Engine::Sqlite  ? QStringLiteral("UPDATE Inventory SET Quantity=2")
        : engine == Db::Engine::MySql ? QStringLiteral("LOCK TABLES Inventory READ")
                                      : QStringLiteral("LOCK TABLE Inventory IN SHARE MODE");
    QVERIFY(Db::exec(lock, {}, other).isActive());
    const QSqlQuery waited = addItem(QStringLiteral("TWO"));
    // On MySQL the rollback does not give back a lock taken with LOCK TABLES, so it is released by
    // name. The checks on the refused write come after this, so that a failing one does not leave
    // the table locked for cleanup().
    if (engine == Db::Engine::MySql)
        Db::exec(QStringLiteral("UNLOCK TABLES"), {}, other);
    QVERIFY(other.rollback());
    QVERIFY(waited.lastError().isValid());
    QVERIFY2(dialect.lockWaitEnded(waited.lastError()), qPrintable(Db::errorText(waited)));
    QVERIFY(!Db::failedForLostConnection(waited));
    // The same insert now succeeds. It also shows that the refused one wrote nothing, or TWO would
    // be a duplicate.
    QVERIFY(addItem(QStringLiteral("TWO")).isActive());
}

// What each engine reports for a lock wait that ended, a deadlock or a
// conflict of writes, against a lost connection and a refused value.
void TstSqlLayer::lockWaitCodes_data()
{
    // Rows cover all three engines on every run: the errors are made by hand, so the dialects can
    // be asked without a server of their kind.
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lockWait");
    const int mariaDb = int(Db::Engine::MySql);
    const int pg = int(Db::Engine::Postgres);
    const int sqlite = int(Db::Engine::Sqlite);
    QTest::newRow("MariaDB timeout") << mariaDb << "1205"
                                     << "Lock wait timeout exceeded" << true;
    QTest::newRow("MariaDB deadlock") << mariaDb << "1213"
                                      << "Deadlock found" << true;
    QTest::newRow("MariaDB lost") << mariaDb << "2013"
                                  << "Lost connection" << false;
    QTest::newRow("MariaDB duplicate") << mariaDb << "1062"
                                       << "Duplicate entry" << false;
    QTest::newRow("PostgreSQL timeout") << pg << "55P03"
                                        << "canceling statement" << true;
    QTest::newRow("PostgreSQL deadlock") << pg << "40P01"
                                         << "deadlock detected" << true;
    QTest::newRow("PostgreSQL serialization") << pg << "40001"
                                              << "could not serialize" << true;
    QTest::newRow("PostgreSQL shut down") << pg << "57P01"
                                          << "terminating connection" << false;
    QTest::newRow("PostgreSQL duplicate") << pg << "23505"
                                          << "duplicate key" << false;
    QTest::newRow("SQLite busy") << sqlite << "5"
                                 << "database is locked" << true;
    // An extended code: 517 is 2 * 256 + 5, and the low byte is the 5 of a plain busy, so
    // comparing with 5 alone would miss it.
    QTest::newRow("SQLite busy snapshot") << sqlite << "517"
                                          << "database is locked" << true;
    QTest::newRow("SQLite table locked") << sqlite << "6"
                                         << "database table is locked" << true;
    // This row and "SQLite uncoded" carry the same code and differ only in the text, so here the
    // text has to decide.
    QTest::newRow("SQLite commit") << sqlite << ""
                                   << "database is locked" << true;
    QTest::newRow("SQLite constraint") << sqlite << "19"
                                       << "UNIQUE constraint failed" << false;
    QTest::newRow("SQLite uncoded") << sqlite << ""
                                    << "no such table: X" << false;
}

void TstSqlLayer::lockWaitCodes()
{
    QFETCH(int, engine);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(bool, lockWait);
    // Built the way a driver would: its own text, the database's text, the type and the engine's
    // native code.
    const QSqlError error(QStringLiteral("driver"), text, QSqlError::StatementError, code);
    QCOMPARE(Db::dialectOf(Db::Engine(engine)).lockWaitEnded(error), lockWait);
}

// A second till on the same SQLite file waits while another writes, then
// writes too; it reads meanwhile without waiting.
void TstSqlLayer::sqliteWriterWaitsForWriter()
{
    if (Db::engine() != Db::Engine::Sqlite)
        QSKIP("SQLite's locks");
    QVERIFY(Db::exec(QStringLiteral("INSERT INTO Departments (Department) VALUES ('BEFORE')"))
                .isActive());
    std::atomic<int> stage{0};        // 1: the writer holds its lock, 2: committed
    std::atomic<bool> writing{false}; // the second write is about to start
    QString writerError;
    // Read here because a Qt connection may be used only in the thread that made it; the writer
    // gets the path and opens a connection of its own.
    const QString path = QSqlDatabase::database().databaseName();
    std::thread writer([&] {
        {
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            other.setDatabaseName(path);
            QSqlQuery q(other);
            // BEGIN IMMEDIATE takes the write lock at once, while a plain BEGIN would wait for the
            // first write.
            if (!Db::open(other) || !q.exec(QStringLiteral("BEGIN IMMEDIATE")) ||
                !q.exec(QStringLiteral("INSERT INTO Departments (Department) VALUES ('FIRST')"))) {
                writerError = Db::errorText(q);
                // Lets the loop in the main thread end after a failure too; it would otherwise
                // wait for ever for a writer that never got its lock.
                stage = 2;
            } else {
                stage = 1;
                // The lock is held until the other has read and gone on to
                // write, and a while longer, so that the write meets it.
                while (!writing)
                    QThread::msleep(5);
                // The main connection's wait for a lock has to outlast this, or its insert would
                // be refused instead of delayed.
                QThread::msleep(700);
                // Set before the COMMIT, since the other write can go through the moment the
                // commit is done. Set after it, the main thread might still read 1 although it had
                // waited properly.
                stage = 2;
                if (!q.exec(QStringLiteral("COMMIT")))
                    writerError = Db::errorText(q);
            }
            q.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    });
    while (stage == 0)
        QThread::msleep(5);
    // Reading does not wait for the writer.
    const int seen =
        Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Departments WHERE Department IN "
                                  "('BEFORE','FIRST')"))
            .toInt();
    // The writer holds on until writing is set, so stage is still 1 unless the writer failed. The
    // count was therefore answered with the lock in place, and it sees BEFORE only: FIRST is not
    // committed.
    const bool readWhileHeld = stage == 1;
    // Must come before the insert: that call blocks this thread, and the writer would not commit
    // without the signal.
    writing = true;
    QSqlQuery second =
        Db::exec(QStringLiteral("INSERT INTO Departments (Department) VALUES ('SECOND')"));
    const bool wroteAfterCommit = stage == 2;
    // Joined before the first check, because a failing check returns from the function: destroying
    // a thread not yet joined ends the program, and the writer uses local variables by reference.
    // writerError has no lock of its own and may be read only from here on.
    writer.join();
    QVERIFY2(writerError.isEmpty(), qPrintable(writerError));
    QCOMPARE(seen, 1);
    QVERIFY(readWhileHeld);
    QVERIFY2(second.isActive(), qPrintable(Db::errorText(second)));
    QVERIFY(wroteAfterCommit);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Departments WHERE Department IN "
                                       "('BEFORE','FIRST','SECOND')"))
                 .toInt(),
             3);
}

// The most characters a field may take, read from the engine's catalogue:
// SQLite keeps any length, so the declared one is the limit; a TEXT column
// takes what one holds on every engine.
void TstSqlLayer::textLengths_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("length");
    QTest::newRow("varchar") << "Inventory"
                             << "Description" << 255;
    QTest::newRow("short varchar") << "Inventory"
                                   << "Code" << 13;
    // The names are given in another case than the schema may use and must still be found.
    QTest::newRow("column as any case") << "SysInfo"
                                        << "aline1" << 255;
    QTest::newRow("text") << "InvoiceItem"
                          << "Description" << Db::textColumnLength;
    // A number column gives 0, just as a column or table that does not exist, so 0 means that
    // there is no text length to go by, not that the field must stay empty.
    QTest::newRow("number") << "Receipt"
                            << "CashAmount" << 0;
    QTest::newRow("no such column") << "Receipt"
                                    << "Nothing" << 0;
    QTest::newRow("no such table") << "Nowhere"
                                   << "Name" << 0;
}

void TstSqlLayer::textLengths()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, length);
    QCOMPARE(Db::textLength(table, column), length);
}

QTEST_GUILESS_MAIN(TstSqlLayer)
#include "tst_sqllayer.moc"
