#pragma once

#include <QString>
#include <QStringList>

// A synthetic shop of a given size, the same rows on every engine for one
// scale (a fixed seed), loaded in bulk over the project's own schema.
struct BenchScale
{
    QString name;
    int items = 0;
    int departments = 0;
    int clients = 0;
    int years = 0;
    int archivedLines = 0;
    int liveLines = 0;
    int postings = 0;
    int receipts = 0;
    int actions = 0;
    int users = 0;
    // The debtor's open invoices; the latest postings (livePerMille of
    // them) stay live on every account, the settled ones before go to the
    // archive.
    int openInvoices = 0;
    int livePerMille = 300;

    static BenchScale byName(const QString& name, bool* ok);
    static QStringList names();
};

namespace BenchShop {

// The user the till runs as, the cash account it sells on, and its code.
// The cash account keeps a long live history (cash-ups that left a
// balance); the debtor owes on thousands of open invoices.
inline const char* const cashier = "BENCH";
inline const char* const cashierCode = "7777";
constexpr int cashAccount = 2;
constexpr int debtorAccount = 3;

// Item i's code: a 13-digit barcode with its check digit. Every tenth item
// has a short code of its own instead.
QString itemCode(int i);
QString itemDescription(int i);
// The login code of staff member n (1-based).
QString staffCode(int n);

// Fills the open default connection (schema and first rows already there).
// Returns an empty text, else what failed.
QString load(const BenchScale& scale);

} // namespace BenchShop
