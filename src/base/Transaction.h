#pragma once

#include <QSqlDatabase>

namespace Db {

// Runs a sequence of writes in one transaction: commit() keeps them, leaving
// the scope without commit() rolls them back. Guards nest: only the
// outermost one talks to the database. Never hold one across a dialog.
class Transaction
{
public:
    explicit Transaction(const QSqlDatabase& db = QSqlDatabase::database());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool commit();
    void rollback();
    bool isOpen() const { return open; }

private:
    QSqlDatabase db;
    bool outermost = false;
    bool open = false;
};

} // namespace Db
