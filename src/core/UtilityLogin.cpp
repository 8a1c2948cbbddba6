#include "Utility.h"

#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "LoginCode.h"
#include "Prompt.h"
#include "TillAsk.h"
#include "TillLease.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

const QLatin1String admin("Admin");

struct User
{
    QString name;
    QString initials;
    int cashAcc = 0;
};

} // namespace

int Utility::loginDelay(int wrongInARow)
{
    // Nothing for a cashier who mistypes; then 1, 2, 4 ... seconds, at most
    // a minute, so that trying every code takes days.
    constexpr int free = 5;
    if (wrongInARow < free)
        return 0;
    return std::min(60, 1 << std::min(wrongInARow - free, 6));
}

bool Utility::validateLoginId()
{
    tempTable = QStringLiteral("temp");
    poleDisplay(tr("Till Closed"), QStringLiteral("Corvane ") + QLatin1String(RELEASE));
    loginName = QStringLiteral("noone");

    const int wait = loginDelay(wrongCodes);
    if (wait > 0)
        TillAsk::current()->waitBeforeLogin(wait);
    const QString code = TillAsk::current()->loginCode();

    if (code.isEmpty()) {
        logAction(tr("Login"), tr("Cancel or blank ID"), tr("Failed"), '2');
        return false;
    }

    // The codes are stored hashed: every user's code is checked, so the time
    // taken does not tell where a match was found. Codes sharing the shop's
    // salt (the administrator's) cost one derivation together.
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Name, SP, CashAcc, Code FROM Personel ORDER BY Name"));
    if (!q.isActive())
        return false;
    QList<User> users;
    QStringList stored;
    QString shopSalt;
    while (q.next()) {
        users.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
        stored << q.value(3).toString();
        if (users.last().name == admin)
            shopSalt = LoginCode::saltOf(stored.last());
    }
    q.finish();
    User user;
    bool found = false;
    const QString typed = code.toUpper();
    const QList<bool> matches = LoginCode::matchAll(typed, stored);
    for (qsizetype i = 0; i < users.size() && !found; ++i) {
        if (matches.at(i)) {
            found = true;
            user = users.at(i);
            // Kept with the shop's salt from now on: the next login of
            // anybody derives the code once for this user too.
            if (!shopSalt.isEmpty() && LoginCode::saltOf(stored.at(i)) != shopSalt)
                Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name=?"),
                         {LoginCode::hashWithSalt(typed, shopSalt), user.name});
        }
    }
    if (!found) {
        // The code tried is never written anywhere.
        logAction(tr("Login"), tr("Tried login"), tr("Failed"), '2');
        ++wrongCodes;
        if (loginDelay(wrongCodes) > 0) {
            const QString held = tr("%1 wrong codes in a row: the next try waits %2 s")
                                     .arg(wrongCodes)
                                     .arg(loginDelay(wrongCodes));
            qWarning("Login on %s: %s", qPrintable(HostName), qPrintable(held));
            logAction(tr("Login"), held, tr("Failed"), '2');
        }
        return false;
    }
    wrongCodes = 0;

    const QString host = HostName;
    auto runningElsewhere = [&](const QString& name, const QString& where) {
        const QString text = tr("%1 currently running on to %2").arg(name, where);
        Prompt::warning(nullptr, tr("Corvane Error"), text);
        logAction(tr("Login"), text, tr("Failed"), '2');
        return false;
    };

    if (user.name != admin) {
        QSqlQuery s = Db::exec(QStringLiteral("SELECT Name, Host, Token FROM Login WHERE Name=?"),
                               {user.name});
        if (s.isActive() && s.next()) {
            const QString rowName = s.value(0).toString();
            const QString rowHost = s.value(1).toString();
            const QString rowToken = s.value(2).toString();
            s.finish(); // an open statement would hold SQLite's read lock
            if (rowHost != host)
                return runningElsewhere(rowName, rowHost);
            // The same name is no proof of the same till: another process of
            // this host, a machine whose name does not resolve, or one
            // cloned from the same disk. A till whose lease is live runs
            // there, and is never ended from here.
            QString machine;
            switch (TillLease::sessionTill(rowToken, &machine)) {
            case TillLease::SessionTill::Running:
                return runningElsewhere(rowName, machine.isEmpty() ? rowHost : machine);
            case TillLease::SessionTill::Unknown:
                // Running or not, the database did not say: nothing is
                // ended on a guess.
                Prompt::warning(nullptr, tr("Corvane Error"),
                                tr("The database did not say whether the session of %1 still "
                                   "runs on a till. Log in again once it answers.")
                                    .arg(rowName));
                return false;
            case TillLease::SessionTill::Ended:
                break;
            }
            const QString question =
                tr("<font color=\"red\"><b>%1 is currently shown as running on this terminal.</b>"
                   "</font><p>It is possible you have experienced a power cut or system crash. "
                   "You can recover from this, but be warned ...<br><font color=\"red\" size=+1>"
                   "Any running session will terminate</font><p>Would you like to recover ?")
                    .arg(rowName.toHtmlEscaped());
            const int answer =
                Prompt::question(nullptr, QStringLiteral("Corvane"), Prompt::Rich{question}, 1, -1);
            if (answer != 0)
                return false;
            // That session's row only: one a till logged in with meanwhile
            // stays, and the insert below then refuses this login.
            QSqlQuery del =
                Db::exec(QStringLiteral("DELETE FROM Login WHERE Name=? AND Host=? AND Token=?"),
                         {user.name, host, rowToken});
            if (showDBError(del)) {
                loginName = QStringLiteral("noone");
                return false;
            }
            if (del.numRowsAffected() == 0) {
                // Not that session's row any more: a till that logged the
                // user in meanwhile holds it, or it went; the row says.
                QSqlQuery now = Db::exec(
                    QStringLiteral("SELECT Name, Host FROM Login WHERE Name=?"), {user.name});
                if (!now.isActive()) {
                    Prompt::warning(nullptr, tr("Corvane Error"),
                                    tr("Whether the old session of %1 was cleared is not known: "
                                       "the database did not answer. Log in again once it "
                                       "answers.")
                                        .arg(rowName));
                    loginName = QStringLiteral("noone");
                    return false;
                }
                if (now.next()) {
                    const QString nowName = now.value(0).toString();
                    const QString nowHost = now.value(1).toString();
                    now.finish();
                    return runningElsewhere(nowName, nowHost);
                }
            }
            Prompt::information(nullptr, QStringLiteral("Corvane"),
                                tr("Old session for %1 cleared").arg(rowName));
            initClass(true);
        }

        settings->writeEntry(QStringLiteral("/Volatile/Initials"), user.initials);
        QSqlQuery c = Db::exec(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=?"),
                               {user.cashAcc});
        if (!c.isActive())
            return false;
        if (c.next())
            settings->writeEntry(QStringLiteral("/Personal/CashAcc/") + user.name,
                                 c.value(0).toString());
        c.finish();

        QSqlQuery in =
            Db::exec(QStringLiteral("INSERT INTO Login (Name, Host, Token) VALUES (?, ?, ?)"),
                     {user.name, host, sessionToken});
        if (!in.isActive()) {
            // Another till that won the race for this user holds the row now.
            QSqlQuery again =
                Db::exec(QStringLiteral("SELECT Name, Host FROM Login WHERE Name=?"), {user.name});
            if (again.isActive() && again.next()) {
                const QString rowName = again.value(0).toString();
                const QString rowHost = again.value(1).toString();
                again.finish();
                return runningElsewhere(rowName, rowHost);
            }
            showDBError(in);
            loginName = QStringLiteral("noone");
            return false;
        }
    }

    setWorkTableNames(user.name);
    loginName = user.name;
    logAction(tr("Login"), QString(), QString(), '0');
    return true;
}
