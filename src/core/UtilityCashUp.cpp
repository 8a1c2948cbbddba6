#include "Utility.h"

#include "Busy.h"
#include "CashUpDocs.h"
#include "Db.h"
#include "DocOutput.h"
#include "Env.h"
#include "Prompt.h"
#include "Transaction.h"
#include "Users.h"

#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace {

// A preview claims nothing: its five pages are read at one moment, all
// before the first shows, so that a document booked meanwhile is on all of
// them or on none, as on a processed run's. Nothing after a failed
// statement, which is shown once the snapshot has ended: no box holds it
// open.
std::optional<QStringList> previewPages(CashUpDocs& docs)
{
    docs.holdFailures();
    std::optional<QStringList> pages = QStringList();
    {
        const Db::Snapshot oneMoment;
        for (auto build : {&CashUpDocs::movements, &CashUpDocs::invoices, &CashUpDocs::receipts}) {
            const auto doc = (docs.*build)();
            if (!doc) {
                pages.reset();
                break;
            }
            *pages << *doc;
        }
        const auto fifth = pages ? docs.productSales() : std::nullopt;
        if (fifth)
            *pages << docs.paymentKinds() << *fifth;
        else
            pages.reset();
    }
    docs.showHeldFailure();
    return pages;
}

} // namespace

void Utility::showCashUpDoc(const QString& markup, bool waitAfter)
{
    docPrint->parseXml(markup);
    Busy::Scope* const waiting = Busy::interrupt();
    // However the preview ends, the run goes on.
    (void)docPrint->exec(false);
    if (waitAfter && waiting)
        waiting->resume();
}

bool Utility::hasRight(const QString& right)
{
    // Only a column of the rights may be named.
    const int index = Users::rightIndex(right);
    if (index < 0)
        return false;
    const QLatin1String column(Users::rights().at(index).column);
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT %1 FROM Personel WHERE Name=?").arg(column), {loginName});
    if (showDBError(q))
        return false;
    return q.next() && q.value(0).toString() == QLatin1String("Y");
}

void Utility::cashUp()
{
    const QString caption = tr("Corvane - Cash Up");
    const int mode = Prompt::current()->message(
        nullptr, Prompt::Information, caption, tr("Please select the mode for cash up"),
        {tr("&Print/Process"), tr("Pre&view"), tr("&Cancel")}, 0, 2);
    if (mode != 0 && mode != 1) {
        Prompt::information(nullptr, caption, tr("Operation cancelled"));
        return;
    }
    const bool process = mode == 0;
    logAction(tr("Cash Up"), process ? tr("Print") : tr("Preiview"), QString(), '0');

    CashUpDocs docs(*this, process ? CashUpDocs::Source::Claimed : CashUpDocs::Source::Unposted,
                    Env::current()->now().date());
    // A processed run reports, posts and archives one fixed set: the
    // postings unposted now, claimed in one statement. What other tills
    // write from here on waits for the next cash-up. Claims left by a run
    // that ended part-way are taken again. The receipts taken and not
    // booked are read before the claim: one booked since is claimed, or
    // still named as not booked.
    if (!process) {
        Busy::Scope wait;
        const std::optional<QStringList> pages = previewPages(docs);
        if (!pages)
            return;
        for (qsizetype i = 0; i < pages->size(); ++i)
            showCashUpDoc(pages->at(i), i + 1 < pages->size());
        return;
    }
    if (!docs.readNotBooked())
        return;
    if (showDBError(
            Db::exec(QStringLiteral("UPDATE Journal SET Status=? WHERE (Status<'P' OR Status>'P')"),
                     {QLatin1String(CashUpDocs::claimMark)})))
        return;

    Busy::Scope wait;
    // Each failed build has shown its error and given the cursor back.
    for (auto build : {&CashUpDocs::movements, &CashUpDocs::invoices, &CashUpDocs::receipts}) {
        const auto doc = (docs.*build)();
        if (!doc)
            return;
        showCashUpDoc(*doc, true);
    }
    // Built before its lines leave for the archive.
    const auto fifth = docs.productSales();
    if (!fifth)
        return;

    if (showDBError(Db::exec(QStringLiteral("UPDATE Journal SET Status='P' WHERE Status=?"),
                             {QLatin1String(CashUpDocs::claimMark)})))
        wait.resume();
    archiveInvoiceLines();

    showCashUpDoc(docs.paymentKinds(), true);
    showCashUpDoc(*fifth, false);

    wait.resume();
    archiveJournals();
    wait.release();
}
