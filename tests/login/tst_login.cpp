/*
 * Drives Utility::validateLoginId through its login dialog and message boxes and checks what it
 * leaves behind. A test first queues the code to be typed and the answers to the messages, since
 * both are used up while the call runs, and then compares the result, the login name, the Login
 * rows and the Actions log. Two hooks change the database in the middle of a login: one as the
 * host name is asked for, one as a message is shown. Each test function and each data row runs
 * between init and cleanup, so it starts on a newly created database.
 */
#include "Config.h"
#include "Db.h"
#include "Dialect.h"
#include "FakeEnv.h"
#include "LoginCode.h"
#include "NumEntry.h"
#include "ScriptedPrompt.h"
#include "TcpRelay.h"
#include "TestDb.h"
#include "TillSettings.h"
#include "Utility.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace {

// A machine on which another till logs the same user in while this one
// re-reads its store details.
class RacingEnv : public FakeEnv
{
public:
    QString hostName() const override
    {
        // The method is const, hence the cast. The hook is emptied before it runs, so it fires
        // once, and a call to hostName from inside it cannot start it again.
        if (rival)
            std::exchange(const_cast<RacingEnv*>(this)->rival, nullptr)();
        return FakeEnv::hostName();
    }
    std::function<void()> rival;
};

// A prompt that runs `before` once, as the next message is shown.
class HookedPrompt : public ScriptedPrompt
{
public:
    int message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
                const QStringList& buttons, int defaultButton, int escapeButton) override
    {
        // The hook runs before the base class handles the message, so what it changes is already
        // in the database when the login gets its answer.
        if (before)
            std::exchange(before, nullptr)();
        return ScriptedPrompt::message(parent, icon, caption, text, buttons, defaultButton,
                                       escapeButton);
    }
    std::function<void()> before;
};

// One row of Actions, with the status kept as text so that a whole row compares with a string list
// such as LOGIN, FAILED, TRIED LOGIN, 2.
struct LogRow
{
    QString action, who, info, status;
};

} // namespace

// The answers column of gate_data is stored by its meta type. The macro has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(QList<int>)

// The login gate over a shop database with the users Jo (1111, cash account
// 1), Sam (2222, a cash account that does not exist) and Admin (9999).
class LoginTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gate_data();
    void gate();
    void raceForTheSameUser();
    void sessionOfARunningTill_data();
    void sessionOfARunningTill();
    void recoveryNotKnown();
    void codesTakeTheShopSalt();
    void keypadIsTheLoginPad();
    void wrongCodesWaitLonger();

private:
    void typeCode(const QString& code);
    LogRow lastLog();
    QStringList loginRows();

    TestDb db;
    TillSettings* store = nullptr;
    HookedPrompt* prompt = nullptr;
    RacingEnv* env = nullptr;
    Utility* u = nullptr;
};

void LoginTest::init()
{
    CORVANE_CREATE_DB(db);
    store = new TillSettings;
    db.writeConnectionSettings();
    // The tests read the Actions table, so logging is switched on before Utility is created.
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    prompt = new HookedPrompt;
    env = new RacingEnv;
    u = new Utility;
    QVERIFY(u->initClass(true));

    // Admin is already in the new database and needs just a known code. Each call of hash here
    // ends up with its own salt, which codesTakeTheShopSalt relies on.
    QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
                           {LoginCode::hash(QStringLiteral("9999"))});
    QVERIFY(!u->showDBError(q));
    // Account 1 is the one whose name, CASH, the gate test expects in the settings for Jo. Sam's
    // 77 matches no account, so his login finds no name to store.
    const struct
    {
        const char* name;
        const char* code;
        const char* sp;
        int acc;
    } users[] = {{"Jo", "1111", "JJ", 1}, {"Sam", "2222", "SM", 77}};
    for (const auto& user : users) {
        q = Db::exec(
            QStringLiteral("INSERT INTO Personel (Name, Code, SP, CashAcc) VALUES (?, ?, ?, ?)"),
            {QString::fromLatin1(user.name), LoginCode::hash(QString::fromLatin1(user.code)),
             QString::fromLatin1(user.sp), user.acc});
        QVERIFY(!u->showDBError(q));
    }
}

// Tears down in the reverse order of init; the database is dropped last, when the objects that
// work on it are gone.
void LoginTest::cleanup()
{
    delete u;
    delete env;
    delete prompt;
    delete store;
    db.drop();
}

// A code kept with a salt of its own is kept with the administrator's after
// its user's login, and still logs that user in; the others are untouched.
void LoginTest::codesTakeTheShopSalt()
{
    // Reads the column anew at each call, so a code rewritten by a login is seen at once.
    auto codeOf = [](const char* name) {
        return Db::scalar(QStringLiteral("SELECT Code FROM Personel WHERE Name=?"),
                          {QString::fromLatin1(name)})
            .toString();
    };
    const QString shopSalt = LoginCode::saltOf(codeOf("Admin"));
    const QString sam = codeOf("Sam");
    // Jo has to start with a different salt, or the comparison after the login would hold without
    // the code having been rewritten.
    QVERIFY(LoginCode::saltOf(codeOf("Jo")) != shopSalt);
    // The first round logs in with the code as init stored it and has it rewritten; the second
    // proves that the rewritten code still lets Jo in.
    for (int round = 0; round < 2; ++round) {
        typeCode(QStringLiteral("1111"));
        QVERIFY(u->validateLoginId());
        QCOMPARE(u->getLogin(), QStringLiteral("Jo"));
        QCOMPARE(LoginCode::saltOf(codeOf("Jo")), shopSalt);
        QVERIFY(LoginCode::matches(QStringLiteral("1111"), codeOf("Jo")));
        // Without this the second round would meet Jo's own session on this host and ask the
        // recovery question, for which no answer is queued.
        Db::exec(QStringLiteral("DELETE FROM Login"));
    }
    QCOMPARE(codeOf("Sam"), sam);
    // A code that belongs to nobody is still refused after the rewrite.
    typeCode(QStringLiteral("3333"));
    QVERIFY(!u->validateLoginId());
    QCOMPARE(prompt->pending(), 0);
}

// Only queues the typing: the buttons are clicked when validateLoginId opens its dialog, so this
// has to be called before it. The code must consist of digits; an empty one clicks nothing, which
// is the blank login.
void LoginTest::typeCode(const QString& code)
{
    // The code is captured by value because the handler runs after typeCode has returned.
    prompt->answerDialog([code](QDialog& d) {
        auto& pad = static_cast<NumEntry&>(d);
        // Digits 1 to 9 are on the buttons of the same number and 0 is on pushButton10, so 1111
        // clicks pushButton1 four times.
        for (QChar c : code)
            pad.findChild<QPushButton*>(c == QLatin1Char('0')
                                            ? QStringLiteral("pushButton10")
                                            : QStringLiteral("pushButton%1").arg(c))
                ->click();
        // Closed with Escape: the code typed is tried all the same.
        return int(QDialog::Rejected);
    });
}

// Sorts the newest entry first and reads just that one. An empty table gives four empty strings.
LogRow LoginTest::lastLog()
{
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Action, Who, Info, Status FROM Actions ORDER BY id DESC"));
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString()};
}

// Gives each session as name@host, such as Jo@till1, sorted by name so that the list compares the
// same on every run.
QStringList LoginTest::loginRows()
{
    QStringList rows;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Name, Host FROM Login ORDER BY Name"));
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('@') + q.value(1).toString();
    return rows;
}

void LoginTest::gate_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("sessionHost"); // a Login row of Jo before the login
    // Button numbers in the order the messages appear: for the recovery question 0 is Yes and 1 is
    // No, and 0 also closes a plain message.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("login");
    // The sessions expected after the login, not before it.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("shown"); // caption|text of each message
    // An empty list means that the login must add no entry at all.
    QTest::addColumn<QStringList>("log");   // the new last entry: action, who, info, status

    QTest::newRow("blank") << ""
                           << "" << QList<int>{} << false << "noone" << QStringList{}
                           << QStringList{}
                           << QStringList{"LOGIN", "FAILED", "CANCEL OR BLANK ID", "2"};
    QTest::newRow("unknown code") << "4321"
                                  << "" << QList<int>{} << false << "noone" << QStringList{}
                                  << QStringList{}
                                  << QStringList{"LOGIN", "FAILED", "TRIED LOGIN", "2"};
    // This till is till1, so a session on till9 cannot be recovered here: one message is closed
    // with 0 and the foreign row stays.
    QTest::newRow("session on another host")
        << "1111"
        << "till9" << QList<int>{0} << false << "noone" << QStringList{"Jo@till9"}
        << QStringList{"Corvane Error|Jo currently running on to till9"}
        << QStringList{"LOGIN", "FAILED", "JO CURRENTLY RUNNING ON TO TILL9", "2"};
    // Answering No keeps the old session, refuses the login and logs nothing.
    QTest::newRow("session on this host, No")
        << "1111"
        << "till1" << QList<int>{1} << false << "noone" << QStringList{"Jo@till1"}
        << QStringList{"Corvane|recover"} << QStringList{};
    // The first 0 is Yes, the second closes the notice. The row looks the same as before, but it
    // now stands for the new session.
    QTest::newRow("session on this host, Yes")
        << "1111"
        << "till1" << QList<int>{0, 0} << true << "Jo" << QStringList{"Jo@till1"}
        << QStringList{"Corvane|recover", "Corvane|Old session for Jo cleared"}
        << QStringList{"LOGIN", "JO", "", "0"};
    QTest::newRow("user") << "1111"
                          << "" << QList<int>{} << true << "Jo" << QStringList{"Jo@till1"}
                          << QStringList{} << QStringList{"LOGIN", "JO", "", "0"};
    // Admin is let in without getting a row in Login.
    QTest::newRow("admin") << "9999"
                           << "" << QList<int>{} << true << "Admin" << QStringList{}
                           << QStringList{} << QStringList{"LOGIN", "ADMIN", "", "0"};
    // An account that cannot be found does not stop the login.
    QTest::newRow("missing cash account")
        << "2222"
        << "" << QList<int>{} << true << "Sam" << QStringList{"Sam@till1"} << QStringList{}
        << QStringList{"LOGIN", "SAM", "", "0"};
}

void LoginTest::gate()
{
    QFETCH(QString, code);
    QFETCH(QString, sessionHost);
    QFETCH(QList<int>, answers);
    QFETCH(bool, accepted);
    QFETCH(QString, login);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, log);

    if (!sessionHost.isEmpty())
        Db::exec(QStringLiteral("INSERT INTO Login (Name, Host) VALUES ('Jo', ?)"), {sessionHost});
    // Counted before the login, so that the case with an empty log can show that nothing was
    // added.
    const int logged = Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt();
    // A marker: it must survive Sam's login, which has no account name to put in its place.
    settings->writeEntry(QStringLiteral("/Personal/CashAcc/Sam"), QStringLiteral("OLD"));
    // Changed after init has loaded the store details, so the company name reveals whether the
    // login read them again.
    Db::exec(QStringLiteral("UPDATE SysInfo SET ALINE1='Renamed Shop'"));
    typeCode(code);
    for (int a : answers)
        prompt->answerMessage(a);

    QCOMPARE(u->validateLoginId(), accepted);
    QCOMPARE(u->getLogin(), login);
    QCOMPARE(loginRows(), rows);
    // Every queued answer must have been used; one left over means that an expected message or
    // dialog did not appear.
    QCOMPARE(prompt->pending(), 0);
    // Only a cleared session reads the store details again.
    const bool recovered = answers == QList<int>{0, 0};
    QCOMPARE(u->getCompanyName(),
             recovered ? QStringLiteral("Renamed Shop") : QStringLiteral("My Shop"));

    QStringList got;
    for (const auto& s : prompt->shown()) {
        // The script also records entries of other kinds; only messages belong in this comparison.
        if (s.kind != ScriptedPrompt::Message)
            continue;
        // The long question is shortened to "recover" for the table of cases, and its full wording
        // is checked here in one place.
        const bool recovery =
            s.text.contains(QLatin1String("is currently shown as running on this terminal"));
        got << s.caption + QLatin1Char('|') + (recovery ? QStringLiteral("recover") : s.text);
        if (recovery) {
            QCOMPARE(s.text, QStringLiteral(
                                 "<font color=\"red\"><b>Jo is currently shown as running on this "
                                 "terminal.</b></font><p>It is possible you have experienced a "
                                 "power cut or system crash. You can recover from this, but "
                                 "be warned ...<br><font color=\"red\" size=+1>Any running "
                                 "session will terminate</font><p>Would you like to recover ?"));
            QCOMPARE(s.buttons, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
            QVERIFY(s.rich);
        }
    }
    QCOMPARE(got, shown);

    if (log.isEmpty()) {
        QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), logged);
    } else {
        const LogRow last = lastLog();
        QCOMPARE(QStringList({last.action, last.who, last.info, last.status}), log);
    }
    // The code typed is written nowhere.
    if (!code.isEmpty())
        QCOMPARE(Db::scalar(
                     QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Info LIKE ? OR Who LIKE ?"),
                     {QStringLiteral("%") + code + QStringLiteral("%"),
                      QStringLiteral("%") + code + QStringLiteral("%")})
                     .toInt(),
                 0);

    // The temporary tables carry the user's name in capitals, such as TEMP_JO, while a refused
    // login keeps the plain name temp.
    if (login == QLatin1String("Admin")) {
        QCOMPARE(u->tempTable, QStringLiteral("TEMP_ADMIN"));
        QCOMPARE(u->tempJTable, QStringLiteral("TEMPJ_ADMIN"));
        QCOMPARE(settings->readEntry(QStringLiteral("/Volatile/Initials")), QString());
    } else if (login == QLatin1String("Jo")) {
        QCOMPARE(u->tempTable, QStringLiteral("TEMP_JO"));
        QCOMPARE(u->tempJTable, QStringLiteral("TEMPJ_JO"));
        QCOMPARE(settings->readEntry(QStringLiteral("/Volatile/Initials")), QStringLiteral("JJ"));
        QCOMPARE(settings->readEntry(QStringLiteral("/Personal/CashAcc/Jo")),
                 QStringLiteral("CASH"));
    } else if (login == QLatin1String("Sam")) {
        QCOMPARE(settings->readEntry(QStringLiteral("/Volatile/Initials")), QStringLiteral("SM"));
        QCOMPARE(settings->readEntry(QStringLiteral("/Personal/CashAcc/Sam")),
                 QStringLiteral("OLD"));
    } else {
        QCOMPARE(u->tempTable, QStringLiteral("temp"));
    }
}

void LoginTest::raceForTheSameUser()
{
    // Jo's old session on this till is cleared; while the store details are
    // read again, till2 logs Jo in: the key on Login.Name refuses this till.
    Db::exec(QStringLiteral("INSERT INTO Login (Name, Host) VALUES ('Jo', 'till1')"));
    // The other till writes through a connection of its own, apart from the one the login under
    // test uses.
    QSqlDatabase second = db.openSecond();
    // Runs at the next request for the host name. The insert can succeed only once Jo's old row is
    // gone, since Name is a key.
    env->rival = [second] {
        Db::exec(QStringLiteral("INSERT INTO Login (Name, Host) VALUES ('Jo', 'till2')"), {},
                 second);
    };
    typeCode(QStringLiteral("1111"));
    // Yes to the recovery, then the notice that the session was cleared, then the refusal naming
    // till2.
    prompt->answerMessage(0);
    prompt->answerMessage(0);
    prompt->answerMessage(0);
    QVERIFY(!u->validateLoginId());
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane Error"));
    QCOMPARE(prompt->lastText(), QStringLiteral("Jo currently running on to till2"));
    // The winner's row must be left alone, and this till must not have added one.
    QCOMPARE(loginRows(), QStringList{QStringLiteral("Jo@till2")});
    QCOMPARE(u->getLogin(), QStringLiteral("noone"));
    QCOMPARE(lastLog().who, QStringLiteral("FAILED"));
}

void LoginTest::sessionOfARunningTill_data()
{
    QTest::addColumn<bool>("resolves");
    QTest::addColumn<bool>("running"); // its lease renewed just now, or run out
    // The four rows pair both settings: whether the name resolves must not change the outcome,
    // only the lease may.
    QTest::newRow("this host's name, its till runs") << true << true;
    QTest::newRow("unresolved names, its till runs") << false << true;
    QTest::newRow("this host's name, its lease ran out") << true << false;
    QTest::newRow("unresolved names, its lease ran out") << false << false;
}

// Jo's session row names this host (or "unknown", as every machine whose
// name does not resolve), and the till of that session holds a lease of
// the machine till-b. While that lease is live the login is refused, naming
// the machine, and nothing of that till is touched; once it ran out the
// recovery question is asked, and the lease is this till's, taken over.
void LoginTest::sessionOfARunningTill()
{
    QFETCH(bool, resolves);
    QFETCH(bool, running);
    env->resolves = resolves;
    // init has already loaded the host name with names resolving, so it is loaded again after the
    // switch.
    QVERIFY(u->initClass(true));
    const QString host = u->getHostName();
    QCOMPARE(host, resolves ? QStringLiteral("till1") : QStringLiteral("unknown"));
    // The same token stands in the Login row and in the lease's SessionToken; that is what ties
    // the session to the till holding the lease.
    const QString session = QStringLiteral("0123456789abcdef0123456789abcdef");
    Db::exec(QStringLiteral("INSERT INTO Login (Name, Host, Token) VALUES ('Jo', ?, ?)"),
             {host, session});
    // A live lease is stamped by the database's own clock, so the value is an SQL expression
    // joined into the statement rather than bound. A stamp of 0 with a grace of 180 ran out long
    // ago.
    const QString renewed = running ? Db::dialect().serverSeconds() : QStringLiteral("0");
    QSqlQuery q = Db::exec(QStringLiteral("INSERT INTO TillLease (Token, Host, Renewed, Grace, "
                                          "SessionToken) VALUES ('other', 'till-b', ") +
                               renewed + QStringLiteral(", 180, ?)"),
                           {session});
    QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
    q.finish();
    typeCode(QStringLiteral("1111"));
    // With a live lease 0 closes the refusal; with one that ran out 1 answers No to the recovery.
    // The login therefore fails both times.
    prompt->answerMessage(running ? 0 : 1);

    QVERIFY(!u->validateLoginId());
    QCOMPARE(prompt->pending(), 0);
    if (running) {
        QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane Error"));
        QCOMPARE(prompt->lastText(), QStringLiteral("Jo currently running on to till-b"));
        QCOMPARE(lastLog().info, QStringLiteral("JO CURRENTLY RUNNING ON TO TILL-B"));
    } else {
        QVERIFY2(prompt->lastText().contains(QLatin1String("It is possible you have experienced "
                                                           "a power cut or system crash.")),
                 qPrintable(prompt->lastText()));
    }
    QCOMPARE(loginRows(), QStringList{QStringLiteral("Jo@") + host});
    // One taken lease is expected when it ran out, none while it is live. It is taken even though
    // the question is then answered No.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM TillLease WHERE Token='other' AND "
                                       "TakenBy IS NOT NULL"))
                 .toInt(),
             int(!running));
}

// Jo's old session on this machine is to be recovered; as the question is
// asked another till logs Jo in (the row's token changes), so the guarded
// delete counts no row, and the answer to the read of the row that follows
// is lost. The outcome is not known, and the login says so: never that the
// old session was cleared.
void LoginTest::recoveryNotKnown()
{
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    QSqlDatabase con = QSqlDatabase::database();
    // The real address is kept before the connection is pointed at the relay, for the guard below
    // to put back.
    const QString serverHost = con.hostName();
    const int serverPort = con.port();
    TcpRelay relay(serverHost, quint16(serverPort));
    QVERIFY(relay.port() != 0);
    // A new host and port count only from the next open, so the connection is closed first.
    con.close();
    con.setHostName(QStringLiteral("127.0.0.1"));
    con.setPort(relay.port());
    // A failed check returns from the test early, and the guard restores the connection even then.
    // It is declared after the relay and so runs while the relay still exists.
    const auto back = qScopeGuard([&con, serverHost, serverPort] {
        con.setHostName(serverHost);
        con.setPort(serverPort);
        (void)Db::reconnect(con);
    });
    QVERIFY(Db::open(con));
    Db::exec(QStringLiteral("INSERT INTO Login (Name, Host, Token) VALUES ('Jo', ?, "
                            "'0123456789abcdef0123456789abcdef')"),
             {u->getHostName()});
    // The row's token changes while the question is on screen, so the row is no longer the one
    // being asked about. The relay is armed last, so that the update itself still gets its answer.
    prompt->before = [&relay] {
        QVERIFY(Db::exec(QStringLiteral("UPDATE Login SET Token='fedcba9876543210fedcba9876543210' "
                                        "WHERE Name='Jo'"))
                    .isActive());
        relay.loseAnswerTo("SELECT Name, Host FROM Login");
    };
    typeCode(QStringLiteral("1111"));
    // Yes to the recovery, then the message that the outcome is not known.
    prompt->answerMessage(0);
    prompt->answerMessage(0);

    QVERIFY(!u->validateLoginId());
    // Makes sure the failure really came from the lost answer and not from an ordinary refusal.
    QVERIFY(relay.answerLost());
    QCOMPARE(u->getLogin(), QStringLiteral("noone"));
    QCOMPARE(prompt->pending(), 0);
    QCOMPARE(prompt->lastText(), QStringLiteral("Whether the old session of Jo was cleared is not "
                                                "known: the database did not answer. Log in again "
                                                "once it answers."));
}

void LoginTest::keypadIsTheLoginPad()
{
    prompt->answerDialog([](QDialog& d) {
        auto& pad = static_cast<NumEntry&>(d);
        // The check macros leave with a plain return, which a handler returning int does not
        // allow, so they sit in an inner function without a result.
        [&] {
            QVERIFY(d.parent() == nullptr);
            QCOMPARE(pad.textLabel1->text(), QStringLiteral("Login Code"));
            QCOMPARE(pad.lineEdit1->echoMode(), QLineEdit::Password);
            QCOMPARE(pad.getValue(), QString());
        }();
        return int(QDialog::Rejected);
    });
    // Nothing was typed, so this is also the blank login, which is refused.
    QVERIFY(!u->validateLoginId());
}

// Five wrong codes cost nothing; after them each try waits longer, the
// closed till saying why, until a right code; the refusals are logged.
void LoginTest::wrongCodesWaitLonger()
{
    QStringList notices;
    // Called at each sleep, it notes the text of the waiting label if that is on screen, giving
    // one notice per sleep.
    env->onSleep = [&notices](int) {
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (w->objectName() == QLatin1String("loginWait") && w->isVisible())
                notices << static_cast<QLabel*>(w)->text();
        }
    };
    const QStringList codes = {"5555", "5555", "5555", "5555", "5555",
                               "5555", "5555", "5555", "1111", "5555"};
    QList<int> waited;
    for (const QString& code : codes) {
        // The counter runs on through the whole test, so the wait of one try is the difference.
        const int before = env->sleeps;
        typeCode(code);
        u->validateLoginId();
        waited << env->sleeps - before;
        if (code == QLatin1String("5555"))
            QCOMPARE(u->getLogin(), QStringLiteral("noone"));
        else
            QCOMPARE(u->getLogin(), QStringLiteral("Jo"));
    }
    // The first five tries are free, then the wait doubles: 1, 2, 4. The right code has to sit out
    // its 8 as well, and it resets the count, so the wrong code after it waits 0.
    QCOMPARE(waited, (QList<int>{0, 0, 0, 0, 0, 1, 2, 4, 8, 0}));
    QCOMPARE(notices.first(), QStringLiteral("Too many wrong codes.\nThe keypad returns in 1 "
                                             "second(s)."));
    // One notice for every second waited: 1 + 2 + 4 + 8.
    QCOMPARE(notices.size(), 15);

    QStringList refusals;
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Info FROM Actions WHERE Who='FAILED' AND Info LIKE ? ORDER BY id"),
        {QStringLiteral("%IN A ROW%")});
    while (q.next())
        refusals << q.value(0).toString();
    // The fifth wrong code is the first to be logged this way, and each entry names the wait of
    // the following try, so 8 wrong codes announce the 8 seconds that the right code then waited.
    QCOMPARE(refusals, (QStringList{"5 WRONG CODES IN A ROW: THE NEXT TRY WAITS 1 S",
                                    "6 WRONG CODES IN A ROW: THE NEXT TRY WAITS 2 S",
                                    "7 WRONG CODES IN A ROW: THE NEXT TRY WAITS 4 S",
                                    "8 WRONG CODES IN A ROW: THE NEXT TRY WAITS 8 S"}));
    // The wait is capped at 60. Doubling from 1 at five wrong codes would give 128 at 12, and at
    // 50 a number too large for a 32-bit int, yet the cap must still hold.
    QCOMPARE(Utility::loginDelay(12), 60);
    QCOMPARE(Utility::loginDelay(50), 60);
}

// The test class is declared in this source file, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(LoginTest)
#include "tst_login.moc"
