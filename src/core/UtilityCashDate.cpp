#include "Utility.h"

#include "Busy.h"
#include "CashUpDocs.h"
#include "Db.h"

#include <QDate>

void Utility::cashDate(const QDate& day)
{
    logAction(tr("Cash Date"), QString(), QString(), '0');
    Busy::Scope wait;

    // The day's postings, posted or not, live and archived, and their
    // documents' lines, as one copy.
    const Db::Range range = Db::dayRange(day);
    makePeriodTables(range.from, range.to);

    CashUpDocs docs(*this, CashUpDocs::Source::WorkTables, day);
    // The work tables go on every way out, so that the user's next work
    // table does not wait for them.
    for (auto build : {&CashUpDocs::movements, &CashUpDocs::invoices, &CashUpDocs::receipts}) {
        const auto doc = (docs.*build)();
        if (!doc)
            return dropTempTables();
        showCashUpDoc(*doc, true);
    }
    showCashUpDoc(docs.paymentKinds(), true);
    const auto fifth = docs.productSales();
    dropTempTables();
    if (fifth)
        showCashUpDoc(*fifth, false);
}
