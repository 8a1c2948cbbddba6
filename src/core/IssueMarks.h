#pragma once

#include <QList>
#include <QSqlQuery>

// The marks that say a document goes out (an invoice's IssuedAs, a
// receipt's IssuedBy), committed before any of it is printed or sent. The
// database alone says whether a mark is in: after a lost answer it is read
// back, never guessed. Only a mark this till made counts, and none once its
// lease was taken over; for a reprint a booked document counts as marked.
namespace IssueMarks {

enum class Kind { Invoice, Receipt };

// TakenOver: another till took over the lease the mark was made under. The
// mark is then read under that lease's token all the same, and told in
// *mark (when given): In while it stands in a row that token still holds,
// NotIn when it is not in there (never made, or the row is another
// till's now), so that the caller takes back a mark that went nowhere.
enum class Outcome { In, NotIn, Unknown, TakenOver };

// What the database holds of the mark made under `marker` (this till's
// token when empty); Unknown when it cannot be read. *mark, when given,
// is set as for TakenOver, and to the outcome otherwise.
Outcome readBack(Kind kind, int number, bool reprint = false, Outcome* mark = nullptr,
                 const QString& marker = QString());
// After the answer to the mark was lost: once the session check has
// reached the database again (a few seconds at most, while the till shows
// that it cannot be reached), the mark is read back under the token it was
// made with, even when the check learnt meanwhile that this till's lease
// was taken over (TakenOver then).
Outcome readBackLost(Kind kind, int number, bool reprint = false, Outcome* mark = nullptr,
                     const QString& marker = QString());

// After a mark that counted no row, or failed: what the database holds of
// it. NotIn after a refusal (the statement was undone); a lost answer, or a
// read-back that lost the connection, is read back once reached again.
Outcome afterMark(const QSqlQuery& mark, Kind kind, int number, bool reprint = false,
                  Outcome* held = nullptr, const QString& marker = QString());

// TakenOver: this till's lease was taken over; nothing went out here, and
// the cashier was told what the receipt's row says of it.
enum class Marked { Yes, No, Unknown, TakenOver };
// Marks a receipt this till recorded as going out, naming the documents it
// settles, for a till that takes it over, while its lease is not taken over;
// with `charge`, as about to be charged to the Zeruza link, its outcome not
// known until the peer answers (a till that takes it over books it only
// once it is charged). No (after a refusal, told to the cashier: nothing
// went out), TakenOver (told) or Unknown (the answer lost and not read back
// yet; nothing said).
Marked markReceipt(int recNo, const QList<int>& settles, bool charge = false);
// The peer said yes to the receipt's charge: recorded in its row while it
// is this till's, marked and not taken over. No row counted (or a failure)
// leaves it to the booking's gate, which records it with the booking and
// reads the row when it counts none.
QSqlQuery markCharged(int recNo);
// Deletes a receipt's row while it is this till's, recorded or marked,
// never one booked or another till's.
QSqlQuery dropReceipt(int recNo);
// Takes back this till's mark on a receipt that went nowhere: its row is
// recorded again, as before the mark, which a login taking over from this
// till removes instead of booking; `refused` records that the peer refused
// its charge. Active once the database took it, whether the mark was in or
// not: a statement that counted no row is followed by a read of the row.
QSqlQuery takeBackReceipt(int recNo, bool refused = false);

} // namespace IssueMarks
