#pragma once

#include <QList>
#include <QString>

#include <functional>

// The session rows of the till's user: the one-session check, the rights
// read every few seconds, the row removed at log-out. These statements also
// tell the till whether the database can be reached at all.
namespace TillSession {

// The number of rights a user's row carries.
constexpr int rightCount = 32;

struct Rights
{
    bool reached = false; // false: the statement failed (see error)
    bool found = false;   // the user has a row
    QList<bool> granted;  // rightCount flags in the order the till applies them
    QString error;
};
// The user's rights; only the exact text "Y" grants one.
Rights rights(const QString& user);

struct Held
{
    bool reached = false;
    bool mine = false; // the row is this host's and this session's
    QString error;
};
// Whether the user's session row is still the one this till holds.
Held held(const QString& user, const QString& host, const QString& token);

// Removes the user's session row; a failure is shown. False then.
bool end(const QString& user);

// Opens the connection again after it was lost and renews the till's lease
// row at once (SaleRecording::reconnected). True when it is open.
bool reconnect();
// After a statement found the connection lost: until the session check has
// opened it again, a few seconds at most, the till goes on showing that the
// database cannot be reached while the cashier's input waits. True when it
// is open; false at once when nothing checks the session.
bool waitUntilReached();
// Told, with the failure's text, when a statement finds the connection
// gone (Db::watchConnection); an empty one stops it.
void watchConnection(const std::function<void(const QString& error)>& lost);
// Told, on the till's thread, when a statement has waited a moment for the
// database's answer (true) and when that wait ended (false)
// (Db::watchWaits); an empty one stops it.
void watchWaits(const std::function<void(bool waiting)>& waits);

} // namespace TillSession
