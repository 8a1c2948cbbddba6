#pragma once

#include "Db.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One operation of the program timed against its floor: the least SQL that
// does the same job, written by hand and run on the same connection.
//
// A case is a name and up to five functions, all optional but run():
//   setUp()    once before the runs (untimed)
//   prepare()  before each run of the case (untimed), e.g. fill the sale list
//   run()      the program's own code, timed; false stops the case
//   floor()    the hand-written SQL, timed; false stops the case
//   apart()    after each run: milliseconds of it timed apart (a document's
//              rendering), taken out of the case's time and reported in a
//              row of their own, "<name>/<apartName>"
//   check()    after every run: an empty text when the results agree
// Cases add themselves to a list in BenchCases*.cpp (see README.md).
struct BenchCase
{
    QString name;
    std::function<bool()> setUp;
    std::function<void()> prepare;
    std::function<bool()> run;
    std::function<void()> preparefloor;
    std::function<bool()> floor;
    std::function<QString()> check;
    std::function<double()> apart;
    QString apartName;
};

struct BenchResult
{
    QString name;
    QString engine;
    QString scale;
    int runs = 0;
    double medianMs = 0;
    double floorMs = 0;
    double statements = 0;      // per run of the case
    double floorStatements = 0; // per run of the floor
    QString apartName;          // when a time was taken apart
    double apartMs = 0;         // its median
    QString problem;            // a failed run or check
    QStringList plans;          // --explain: the case's and the floor's plans
};

// The cases and the bench's own session (settings, the till, the prompt).
class BenchContext;
QList<BenchCase> saleCases(BenchContext& ctx);
QList<BenchCase> paymentCases(BenchContext& ctx);
QList<BenchCase> cashUpCases(BenchContext& ctx);
QList<BenchCase> reportCases(BenchContext& ctx);
QList<BenchCase> catalogueCases(BenchContext& ctx);
QList<BenchCase> documentCases(BenchContext& ctx);
QList<BenchCase> clientCases(BenchContext& ctx);
QList<BenchCase> monthEndCases(BenchContext& ctx);
QList<BenchCase> snapScanCases(BenchContext& ctx);
QList<BenchCase> stockCases(BenchContext& ctx);
QList<BenchCase> orderCases(BenchContext& ctx);
QList<BenchCase> voidCases(BenchContext& ctx);
QList<BenchCase> schemaCases(BenchContext& ctx);
QList<BenchCase> salesReportCases(BenchContext& ctx);
QList<BenchCase> accountListCases(BenchContext& ctx);
QList<BenchCase> accountCases(BenchContext& ctx);
QList<BenchCase> sixMonthCases(BenchContext& ctx);
QList<BenchCase> tillPageCases(BenchContext& ctx);

// Runs the cases: median of `runs` timings each, statements counted; a
// case's runs and its floor's take turns.
QList<BenchResult> runCases(const QList<BenchCase>& cases, const QString& scale, int runs,
                            bool explain);

// A floor's own test that the document numbered by the column `number`
// (e.g. "l.InvoiceNumber") is posted under one of `codes` (e.g. "'I','RF'"):
// its postings of those codes in the live journal and in the archive,
// counted on each one's MyNumber index. Every engine counts them row by
// row, the work growing with the rows tested, not with the journals. (Two
// EXISTS joined by OR, or an IN over both journals, let PostgreSQL hash
// every posting of those codes: 125 ms against 5 for a day's lines of the
// shop.)
QString floorPosted(const char* codes, const char* number);
// "SELECT <columns> FROM InvoiceItem WHERE MyDate>=? AND MyDate<? [AND
// <condition>] UNION ALL" the same from InvoiceItemArchive: a range's lines,
// live and archived; its values are the range's ends twice.
QString floorLines(const QString& columns, const QString& condition = QString());

// The plans of statements as each engine's EXPLAIN gives them; a full scan
// of a table that grows with trade is marked "FULL SCAN".
QStringList explainStatements(const QList<Db::Logged>& statements);
// One statement's plan, a line each as explainStatements() reads them
// (MariaDB: "table=t type=ALL ..."), with its full scans marked.
QStringList markPlan(const QString& sql, const QStringList& plan, Db::Engine e);
