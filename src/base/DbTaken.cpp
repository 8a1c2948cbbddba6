/*
 * Copies a query's outcome and rows into memory and hands them back as a new QSqlQuery. The
 * constructor does all the reading from the driver; the overrides then answer moves and values
 * from the copied cells alone.
 */
#include "DbLink.h"

#include <QList>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

namespace Db {

namespace {

// What a statement answered, held apart from the driver.
class TakenResult : public QSqlResult
{
public:
    explicit TakenResult(QSqlQuery& from) : QSqlResult(from.driver())
    {
        setQuery(from.lastQuery());
        setLastError(from.lastError());
        // QSqlQuery moves only on a result that is active and a select, so both flags are carried
        // over.
        setSelect(from.isSelect());
        setActive(from.isActive());
        if (!from.isActive())
            return;
        affected = from.numRowsAffected();
        if (!from.isSelect())
            return;
        // Read forward-only, PostgreSQL's driver does not ask the server for
        // each column's table (the record's table names stay empty).
        const bool forwardOnly = from.isForwardOnly();
        from.setForwardOnly(true);
        fields = from.record();
        from.setForwardOnly(forwardOnly);
        columns = fields.count();
        // Reading goes on from where the query stands, so it must still be before its first row
        // for all rows to be taken.
        while (from.next()) {
            for (int i = 0; i < columns; ++i) {
                cells.append(from.value(i));
                nulls.append(from.isNull(i));
            }
            ++rows;
        }
    }

protected:
    QVariant data(int i) override { return held(i) ? cells.at(cell(i)) : QVariant(); }
    bool isNull(int i) override { return !held(i) || nulls.at(cell(i)); }
    // Nothing runs again on it.
    bool reset(const QString&) override { return false; }
    bool fetch(int i) override
    {
        // With no rows, fetchLast() asks for row -1 and is refused here.
        if (i < 0 || i >= rows)
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(rows - 1); }
    int size() override { return isSelect() ? rows : -1; }
    int numRowsAffected() override { return affected; }
    QSqlRecord record() const override { return fields; }

private:
    bool held(int i) const { return at() >= 0 && at() < rows && i >= 0 && i < columns; }
    // Cells lie row after row: with 3 columns, column 1 of row 2 is at 2 * 3 + 1 = 7.
    qsizetype cell(int i) const { return qsizetype(at()) * columns + i; }

    QSqlRecord fields;
    QList<QVariant> cells;
    QList<bool> nulls;
    int columns = 0;
    int rows = 0;
    int affected = -1;
};

} // namespace

QSqlQuery answerOf(QSqlQuery& q)
{
    // The QSqlQuery owns the result and deletes it with its last copy.
    return QSqlQuery(new TakenResult(q));
}

} // namespace Db
