/*
 * Prints or previews a notice for each reminder that falls due soon. The rows are read into memory
 * by one query, then each is made into a document under its own account and run through docPrint.
 * A printed notice marks its DTRHistory row as sent, which keeps it out of the next run. The
 * member accNo changes with each notice, so every way out of the loop has to put it back.
 */
#include "Utility.h"

#include "AccountDocs.h"
#include "Busy.h"
#include "Db.h"
#include "DocOutput.h"
#include "Env.h"
#include "Prompt.h"

#include <QSqlQuery>

namespace {

// One row of the query, copied out so that the result can be closed before dialogs and updates
// run. Account, code and due date together find the row again when it is marked.
struct Reminder
{
    int acc;
    QString code;
    QDate due;
    QString description;
    // Name, postal address, shipping address, phone, cell, email and VAT number, in the order
    // buildReceipt() also expects of client details.
    QStringList client;
};

} // namespace

void Utility::mailRenewals()
{
    const QString caption = tr("Mail Renewals");
    if (!Prompt::confirmed(nullptr, caption,
                           tr("Confirm that you wish to print renewals for mailing\n"
                              "This may take a few minutes"))) {
        Prompt::information(nullptr, caption, tr("Operation cancelled"));
        return;
    }
    const int mode =
        Prompt::current()->message(nullptr, Prompt::Information, tr("Corvane - Mail Renewals"),
                                   tr("Please select the mode for renewals"),
                                   {tr("&Print"), tr("Pre&view"), tr("&Cancel")}, 0, 2);
    if (mode != 0 && mode != 1) {
        Prompt::information(nullptr, tr("Corvane - Renewals"), tr("Operation cancelled"));
        return;
    }
    const bool print = mode == 0;

    // The reminders not yet sent that fall due from today to 20 days on,
    // with their items and clients.
    Busy::Scope wait;
    // One reading of the clock serves the whole run, so notices made after midnight keep the date
    // their rows were chosen by.
    const QDateTime started = Env::current()->now();
    const QDate today = started.date();
    // The left joins keep a reminder whose item or client row is missing; those texts are then
    // empty.
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT d.AccountNumber, d.Code, d.DateDue, i.Description, c.Name, "
                                "c.PostalAddr, c.ShippingAddr, c.Phone, c.Cell, c.Email, c.VatNo "
                                "FROM DTRHistory d LEFT JOIN Inventory i ON i.Code=d.Code "
                                "LEFT JOIN Clients c ON c.AccountNumber=d.AccountNumber "
                                "WHERE d.Sent<>'Y' AND d.DateDue>=? AND d.DateDue<? "
                                "ORDER BY d.DateDue, d.AccountNumber, d.Code"),
                 {Db::dateText(today), Db::dateText(today.addDays(21))});
    if (showDBError(q))
        return;
    QList<Reminder> reminders;
    while (q.next()) {
        Reminder r{q.value(0).toInt(),
                   q.value(1).toString(),
                   Db::toDate(q.value(2)),
                   q.value(3).toString(),
                   {}};
        for (int i = 4; i < 11; ++i)
            r.client << q.value(i).toString();
        reminders.append(r);
    }
    q.finish();

    // Each notice's account is current for it as it is; the till's own
    // account is current again afterwards.
    const int before = accNo;
    for (const Reminder& r : std::as_const(reminders)) {
        accNo = r.acc;
        AccountDocs docs(*this, r.acc, started);
        docs.setClient(r.client);
        docPrint->parseXml(docs.renewal(r.description, r.due));
        wait.release();
        const int issued = docPrint->exec(false);
        // A preview leaves the row unsent, as does a document whose exec() returns 0, so both can
        // come up again next time.
        if (issued != 0 && print) {
            QSqlQuery sent = Db::exec(QStringLiteral("UPDATE DTRHistory SET Sent='Y' WHERE "
                                                     "AccountNumber=? AND Code=? AND DateDue=?"),
                                      {r.acc, r.code, Db::dateText(r.due)});
            if (showDBError(sent)) {
                accNo = before;
                return;
            }
        }
        wait.resume();
    }
    accNo = before;
    wait.release();
    Prompt::information(nullptr, caption, tr("Operation completed"));
}
