/*
 * Compares whole sentences from ReceiptBooking::waitsText() and ChargeTexts::whereBooked() with
 * literals, so a change of one word or comma there must be made here too. Qt Test calls each
 * _data() slot first and then runs the slot of the same name once for each row. The test slots
 * turn the short codes of a row into the struct that the function under test reads, and rows share
 * no state.
 */
#include "ChargeTexts.h"
#include "ReceiptBooking.h"
#include "ReceiptRows.h"

#include <QCoreApplication>
#include <QTest>

// The texts that tell a cashier where a receipt's sales wait and where a
// receipt is booked: true for one place and for several, for one invoice
// and for several, with this till among the places or not.
class ReceiptTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void waits_data();
    void waits();
    void whereBooked_data();
    void whereBooked();
};

void ReceiptTextsTest::waits_data()
{
    // "place" per invoice: "" for this till, "-" for a till whose machine
    // no lease names, else its machine.
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<QString>("told");
    // Expected once as soon as one invoice waits on a till other than this one, whether or not its
    // machine is known.
    const QString ended = QStringLiteral(" The sales of a till that has ended are booked at the "
                                         "next login on its machine.");
    const QString afterOne = QStringLiteral(" This till books the receipt as paid after that "
                                            "invoice, as soon as the database allows.");
    // Singular or plural follows the total number of invoices, not the size of a group: the last
    // row has one invoice in each of two places and still ends with "those invoices".
    const QString afterSeveral = QStringLiteral(" This till books the receipt as paid after those "
                                                "invoices, as soon as the database allows.");
    QTest::newRow("one invoice on this till")
        << QList<int>{21} << QStringList{""}
        << QStringLiteral("It pays invoice 21, whose own booking waits on this till.") + afterOne;
    QTest::newRow("several on this till")
        << QList<int>{21, 22} << QStringList{"", ""}
        << QStringLiteral("It pays invoices 21, 22, whose own booking waits on this till.") +
               afterSeveral;
    QTest::newRow("one on another machine")
        << QList<int>{21} << QStringList{"m1"}
        << QStringLiteral("It pays invoice 21, whose own booking waits on the till on machine "
                          "m1.") +
               ended + afterOne;
    QTest::newRow("one on a till no lease names")
        << QList<int>{21} << QStringList{"-"}
        << QStringLiteral("It pays invoice 21, whose own booking waits on another till.") + ended +
               afterOne;
    // Invoices on one machine are gathered even when they are not neighbours in the input: 21 and
    // 23 share m1, with 22 on m2 between them.
    QTest::newRow("several machines")
        << QList<int>{21, 22, 23} << QStringList{"m1", "m2", "m1"}
        << QStringLiteral("It pays invoices 21, 23, whose own booking waits on the till on "
                          "machine m1; invoice 22, whose own booking waits on the till on "
                          "machine m2.") +
               ended + afterSeveral;
    // This till's group is told first, although its invoice 22 comes second in the input.
    QTest::newRow("this till and a machine")
        << QList<int>{21, 22} << QStringList{"m2", ""}
        << QStringLiteral("It pays invoice 22, whose own booking waits on this till; invoice "
                          "21, whose own booking waits on the till on machine m2.") +
               ended + afterSeveral;
}

void ReceiptTextsTest::waits()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, places);
    QFETCH(QString, told);
    ReceiptBooking::Settled settled;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const QString place = places.at(i);
        // For invoice 21, "" becomes {21, true, ""} and "-" becomes {21, false, ""}. Both have an
        // empty machine, so only the flag tells this till from an unnamed one.
        settled.waiting.append(
            {numbers.at(i), place.isEmpty(), place == QLatin1String("-") ? QString() : place});
    }
    QCOMPARE(ReceiptBooking::waitsText(settled), told);
}

void ReceiptTextsTest::whereBooked_data()
{
    QTest::addColumn<bool>("booked");
    QTest::addColumn<bool>("takenOver");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("told");
    QTest::newRow("held on a machine")
        << false << false << "m2"
        << "the till on machine m2 holds it, and books it as paid with the invoices it pays";
    // An empty host stands for the missing lease; the text then says "another till" and names no
    // machine.
    QTest::newRow("held by a till no lease names")
        << false << false << ""
        << "another till holds it, and books it as paid with the invoices it pays";
    QTest::newRow("taken over on a machine")
        << false << true << "m2"
        << "the till on machine m2, which took over the work of this till, books it, with the "
           "invoices it pays";
    // Once booked is true the sentence moves to the past: "has booked it" and "paid" in place of
    // "books it" and "pays".
    QTest::newRow("booked by the till that took over")
        << true << true << "m2"
        << "the till on machine m2, which took over the work of this till, has booked it, with "
           "the invoices it paid";
}

void ReceiptTextsTest::whereBooked()
{
    QFETCH(bool, booked);
    QFETCH(bool, takenOver);
    QFETCH(QString, host);
    QFETCH(QString, told);
    ReceiptRows::Held row;
    row.read = true;
    row.exists = true;
    row.booked = booked;
    row.takenOver = takenOver;
    row.holder = QStringLiteral("other");
    row.former = QStringLiteral("mine");
    row.holderHost = host;
    // Both hosts get the same name, so the expected text holds whichever of the two is read.
    row.takerHost = host;
    QCOMPARE(ChargeTexts::whereBooked(row), told);
}

QTEST_MAIN(ReceiptTextsTest)
#include "tst_receipttexts.moc"
