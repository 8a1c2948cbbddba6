#pragma once

#include <QList>
#include <QString>

// The documents this till marked as issued, or may have marked (the answer
// to the mark was lost), and did not issue after all, until the database has
// taken each mark back (an invoice's mark cleared, a receipt's row deleted).
// The database cannot tell such a mark from one whose document went out, so
// they are kept in a file of the till's own beside the settings, on disk
// before the cashier is told: a till that ends first leaves them to the next
// login on the machine, which takes the marks back instead of booking the
// documents.
namespace MarksTakenBack {

enum class Kind : char { Invoice = 'I', Receipt = 'R' };

struct Mark
{
    QString token; // the till's (SaleRecording::token)
    Kind kind = Kind::Invoice;
    int number = 0;
};

// Noted for this till; false when the file could not be written.
bool note(Kind kind, int number);
// Taken back, or issued after all: no longer noted.
void done(Kind kind, int number);

// What the other tills of this machine noted and the database did not take
// back yet.
QList<Mark> others();
// One of those, once the database has taken it back.
void forget(const Mark& mark);

// What the database holds of this till's mark of a document; Unknown when
// it cannot be read.
enum class Outcome { In, NotIn, Unknown };
Outcome readBack(Kind kind, int number);
// After the answer to the mark was lost: noted first; then, once the
// session check has reached the database again (a few seconds at most,
// while the till shows that it cannot be reached), the mark is read back.
// In and NotIn are no longer noted; Unknown stays noted for the caller to
// take back.
Outcome readBackLost(Kind kind, int number);

} // namespace MarksTakenBack
