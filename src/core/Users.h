#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The users of the shop (Personel) as the preferences administer them: their
// 32 rights, initials, hashed login codes, commissions and cash accounts, and
// their sessions (Login). Each call that fails shows the database error and
// returns false.
namespace Users {

struct Right
{
    const char* column; // column of Personel
    const char* box;    // object name of its check box
    const char* label;  // the box's text (context "PrefsGui")
    int row;            // cell of the box in the rights grid
    int col;
    int rowSpan;
};

// The 32 rights, in the order the user's row is read.
const QList<Right>& rights();
// Position of a right by its column; -1 when there is none.
int rightIndex(const QString& column);

// Longest name the table holds.
constexpr int nameLength = 32;
extern const QLatin1String admin;

struct Row
{
    QString sp;
    double commission = 0;
    int cashAcc = 0;
    QList<bool> rights; // one per right, in the order of rights()
};

// The names in name order.
bool names(QStringList* out);
// found is false when there is no such user.
bool read(const QString& name, Row* row, bool* found);

// The cash accounts offered: clients named "CASH..." or "TILL...", by number.
bool cashAccounts(QStringList* out);
// The account of the first client with that name, none when nobody has it.
bool accountOf(const QString& clientName, std::optional<int>* account);
// The name of the client with that number, empty when there is none.
bool clientName(int account, QString* name);

// Whether a login code (compared upper-cased) or non-empty initials belong
// to a user other than except. A code check derives one hash per user.
bool codeInUse(const QString& code, const QString& except, bool* inUse);
bool initialsInUse(const QString& sp, const QString& except, bool* inUse);

struct Update
{
    QString name;
    QString sp;
    QString code; // as typed; empty keeps the stored code
    double commission = 0;
    std::optional<int> cashAcc; // none keeps the stored account
    QList<bool> rights;
};
// One statement for the whole row. "Admin" keeps the preferences right.
bool update(const Update& u);
// A new user with the table's defaults for the rest; the code is hashed.
bool create(const QString& name, const QString& sp, const QString& code);
// The user's row and sessions, together.
bool remove(const QString& name);
// The user's sessions on every host.
bool unlock(const QString& name);

} // namespace Users
