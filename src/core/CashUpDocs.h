#pragma once

#include "Money.h"
#include "ReceiptRows.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QString>

#include <optional>

class DocMarkup;
class Utility;

// The five cash-up documents ("cashup1" to "cashup5"), each built by a fixed
// number of statements. The day's cash-up reads the live tables, either the
// unposted postings (preview) or the postings its run claimed; the recall
// reads the user's two work tables, filled with one day's rows.
class CashUpDocs
{
public:
    enum class Source { Unposted, Claimed, WorkTables };

    // The mark of postings claimed by a processed cash-up; other readers
    // still count it as unposted (anything but "P").
    static const char* const claimMark;

    // day: the run date of a cash-up, the chosen day of a recall.
    CashUpDocs(Utility& u, Source source, const QDate& day);

    // The receipts taken and not booked yet, read before the postings the
    // day's cash-up reports: a processed run reads them before its claim;
    // receipts() reads them, when they were not, before its postings.
    // False after a failed statement (shown).
    bool readNotBooked();

    // Each document's markup; nothing after a failed statement (shown, or
    // held), which ends the run. Build 2 and 3 before 4: they gather its sums.
    std::optional<QString> movements();    // "cashup1"
    std::optional<QString> invoices();     // "cashup2"
    std::optional<QString> receipts();     // "cashup3"
    QString paymentKinds();                // "cashup4"
    std::optional<QString> productSales(); // "cashup5"

    // The payment-kind sums in the order of the Receipt columns: cash,
    // card, cheque, coupon, EFT, bad debt; and the rounding sum. Whole cents.
    Money::Cents kinds[6] = {0, 0, 0, 0, 0, 0};
    Money::Cents rounding = 0;
    // The same sums of the receipts taken and not booked yet, which the day's
    // cash-up shows apart: no posting counts them yet. A charge whose
    // outcome is not known is in none.
    Money::Cents notBooked[6] = {0, 0, 0, 0, 0, 0};

    // From here on a failed statement's box waits for showHeldFailure():
    // pages read in one snapshot show nothing until it has ended.
    void holdFailures() { holding = true; }
    // The failure held, if any, shown now; it ends holding.
    void showHeldFailure();

private:
    // Whether the statement failed: shown at once, or held.
    bool failed(const QSqlQuery& q);
    bool recall() const { return source == Source::WorkTables; }
    // The filter of the postings a cash-up reports, on the alias given.
    QString unposted(const char* alias) const;
    QString journal() const;
    QString lines() const;
    void head(DocMarkup& doc, int type, bool taxNames);
    QString money(Money::Cents c);
    QString esc(const QString& s);
    // The client of a posting: "CASH" for a negative account, else its name.
    QString client(qlonglong acc, const QString& name, const QString& cash);
    // The receipts taken and not booked yet, on "cashup3" after the booked
    // ones, each kind with what the receipt waits for (waits), summed in
    // notBooked; then the charges whose outcome is not known, apart and in
    // no sum. None whose posting the document read (`posted`): booked since
    // the list was read, it is counted once, there.
    void takenNotBooked(DocMarkup& doc, const QString (&types)[6], const QSet<int>& posted);

    Utility& u;
    Source source;
    QDate day;
    // As readNotBooked() read them.
    bool notBookedRead = false;
    QList<ReceiptRows::NotBooked> notBookedRows;
    bool holding = false;
    std::optional<QSqlQuery> heldFailure;
};
