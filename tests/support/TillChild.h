#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The till run as a process of its own. The test program, started again
// with "--child", runs the till's start-up with a prompt that answers every
// message with its default button and reports it on stderr, and types the
// code of CORVANE_CHILD_LOGIN on the login keypad. The child quits its event
// loop CORVANE_CHILD_QUIT_MS after it starts (200 by default) and reports a
// normal end with the line "CHILD|DONE".
//
// With CORVANE_CHILD_SCAN set, the child sells once the login has opened the
// till: it types that text (each of its codes separated by ",") into the
// item field with Return, confirms the quantity with Return when the till
// asks for it, presses F8 (with CORVANE_CHILD_AGAIN set, the first sale
// presses F8 again once the status bar has shown that text), reports
// "CHILD|SOLD" and ends the event loop (with CORVANE_CHILD_CLIENT set it first
// presses F1, types that text in the name field and Enter); the receipt
// page's rows are reported after each sale; with CORVANE_CHILD_PAY set the
// amount due is paid after each sale: F10, Return in the cash field,
// "CHILD|PAID".
// triggers the till's action of that object name instead (after the sale
// when both are set; after selecting CORVANE_CHILD_CLIENT when that is set
// without a sale), reports "CHILD|ACTED" and ends the event loop; with
// CORVANE_CHILD_ENABLE set the action is enabled first; the statements of
// CORVANE_CHILD_PROBE (separated by ";") then run on the till's connection,
// each reported as "statement|ran" or "statement|failed".
// CORVANE_CHILD_SALES repeats the sale that many times; CORVANE_CHILD_PROCESS
// presses F8 alone, for what the list already holds.
// Every dialog other
// than the login keypad is reported with the rows of its list and closed;
// with CORVANE_CHILD_PRINT set a document preview is printed instead
// (processed, with CORVANE_CHILD_PRINT "process").
// With CORVANE_CHILD_HOLD naming a file, the sale waits after the scan: the
// child makes that name + ".scanned" and presses F8 once the file itself is
// there. CORVANE_CHILD_ANSWER answers every question with that button
// instead of the default one. Texts the till's status bar shows are
// reported as they come, and so are the codes the sale list holds at each
// F8.
// CORVANE_CHILD_DEBUG set in the test's environment copies the child's
// whole report to stderr. CORVANE_TEST_KILL_AT and CORVANE_TEST_HOLD_AT
// (SaleRecording::killPoint) end or hold the child at a point of a sale.
// CORVANE_CHILD_SESSION holds statements (separated by ";") the till's
// connection runs once the till is open, before the sale or action.
// With CORVANE_CHILD_MARK naming a file, the till's once-a-second checks
// that run once that file is there are reported, and the sixth ends the
// event loop (with CORVANE_CHILD_PAY set, after reporting the receipt page's
// rows read again); a scripted sale then leaves the event loop running.
// With CORVANE_CHILD_ON_ACCOUNT set as well as CORVANE_CHILD_PAY, the amount
// due is paid on account through the Zeruza link instead: it goes into the
// EFT field, the receipt is processed, and the picker takes the row of that
// number (0 is "CASH SALE").
// CORVANE_CHILD_NOW (ISO 8601) sets the child's clock to that time, from
// which it runs on: a test that compares dates with the till's sets it.
// CORVANE_CHILD_HOST names the child's machine (a name that does not
// resolve with CORVANE_CHILD_UNRESOLVED set); CORVANE_CHILD_TMPDIR gives it
// a temporary folder of its own (TMPDIR), where its till's lock files are.
// CORVANE_CHILD_ANSWER_WAIT sets the child's statement bound
// (Db::setAnswerWait) shorter, so that its till takes a short lease grace.
// A question whose text holds one of the texts of CORVANE_CHILD_YES
// (separated by "|") is answered with its first button.
// CORVANE_CHILD_BASKETS holds sales to ring up, issue and pay one after the
// other, as on a flaky network (see sellBaskets in TillChild.cpp); each
// document that goes out is then reported as "PRINTED|Invoice|number" (or
// Receipt).
// CORVANE_CHILD_STEPS names a folder of schema upgrade steps the child's
// start-up takes in place of the program's own.
namespace TillChild {

// In main: the child's side, when the arguments say so.
bool isChild(int argc, char** argv);
int runChild(int argc, char** argv);

struct Run
{
    int exitCode = -999;     // -998: crashed, -999: did not end in time
    QStringList prompts;     // "caption|text" of each message shown
    bool done = false;       // ended through the normal shut-down
    bool sold = false;       // the scripted sale ran (CORVANE_CHILD_SCAN)
    bool acted = false;      // the action ran (CORVANE_CHILD_ACTION)
    QStringList dialogs;     // "class|title" of each dialog run
    QStringList rows;        // "cell|cell" of each row those dialogs listed
    int paid = 0;            // sales paid (CORVANE_CHILD_PAY)
    QStringList statuses;    // texts shown in the status bar, in order
    QStringList payList;     // "number|amount" of the receipt page's rows after each sale
    QStringList probes;      // "statement|ran" or "statement|failed" (CORVANE_CHILD_PROBE)
    int checksAfterMark = 0; // the till's checks run after the mark (CORVANE_CHILD_MARK)
    QStringList report;      // every line the child reported, in order
    QStringList lists;       // the codes of the sale list ("," between) at each F8
};

// While it lives, the children started wait for one statement's answer
// (CORVANE_CHILD_ANSWER_WAIT) short enough for their tills to take a lease
// grace (/Global/TillLeaseSeconds) of `graceSeconds`.
class ShortBound
{
public:
    explicit ShortBound(int graceSeconds);
    ~ShortBound();
    ShortBound(const ShortBound&) = delete;
    ShortBound& operator=(const ShortBound&) = delete;
};

// Starts the child on the settings stored in configFolder (sync them first).
// A child a case leaves running, or frozen (SIGSTOP), is killed and reaped
// as its QProcess goes at the case's end; one whose test program ended
// without that (a crash, a timeout) is killed as the program ends.
void start(QProcess& child, const QString& configFolder, const QString& loginCode = QString(),
           int quitAfterMs = 200);
// Waits for the child's end and collects what it reported.
Run finish(QProcess& child, int timeoutMs = 60000);
// start() and finish() in one.
Run run(const QString& configFolder, const QString& loginCode = QString(), int quitAfterMs = 200);

// Until the child holds at its point (CORVANE_TEST_HOLD_AT, the file `hold`
// named by CORVANE_TEST_HOLD_FILE): events are processed meanwhile; what it
// reported is logged when it ended first or a minute passed.
bool held(QProcess& child, const QString& hold);
// Makes the file `hold`: the child held there goes on.
bool release(const QString& hold);

} // namespace TillChild
