/*
 * Checks how amounts become cents, text, tax, discounts and cash rounding, through both the
 * Utility object and the Money functions. The conversion to cents is compared with a slower
 * reference kept in this code, over fixed rows, a full sweep of amounts, random doubles and values
 * read back from a database. Large sweeps are shared out over threads and report the first values
 * on which the two conversions differ. Document figures and tax shares are tested by fixed results
 * and by sums that must hold. The tests that set a rounding unit, refund mode or discount do so on
 * a Utility made afresh for the row.
 */
#include "Db.h"
#include "TestDb.h"
#include "TestSettings.h"
#include "Utility.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// How an amount became cents before: x 100 spelt out to 15 significant
// digits and read back, then rounded. Kept as the reference the conversion
// must agree with.
double speltCents(double v)
{
    // Multiplying can leave a hair of binary error: 4.52 x 100 gives 451.99999999999994. Fifteen
    // digits spell that as 452, so the error is gone before anything is rounded or cut.
    const double scaled = v * 100;
    // NaN, infinities and amounts from 1e13 upward (1e15 cents) count as 0, which also keeps the
    // later llround() within the range of a 64-bit integer.
    if (!std::isfinite(scaled) || std::abs(scaled) >= 1e15)
        return 0;
    return QByteArray::number(scaled, 'g', 15).toDouble();
}

// What the conversion gave: the amount's cents, and a refund's total.
struct Converted
{
    // Both start at 0, and the defaulted comparison below needs both to match.
    Money::Cents cents = 0;
    Money::Cents refund = 0;
    bool operator==(const Converted&) const = default;
};

// The reference result. 16.905 is spelt as 1690.5 cents: llround() goes half away from zero to
// 1691, while a refund is cut by floor() to 1690. A negative value is not cut, since floor() would
// take it further from zero; it keeps the rounded cents.
Converted asBefore(double v)
{
    const double c = speltCents(v);
    const auto nearest = static_cast<Money::Cents>(std::llround(c));
    return {nearest, c > 0 ? static_cast<Money::Cents>(std::floor(c)) : nearest};
}

// The conversion under test, in the same form as asBefore(), so that the two can be compared as a
// whole.
Converted asNow(double v)
{
    return {Money::cents(v), Money::total(v, true)};
}

// Empty when both agree on v, else what they gave.
QString disagreement(double v)
{
    // Three results are compared: the cents, the refund total and the sale total, which must equal
    // the plain cents. The text prints the first two, so a report in which both pairs agree means
    // that the sale total differs. Seventeen digits are enough to identify the double exactly.
    const Converted before = asBefore(v);
    const Converted now = asNow(v);
    if (now == before && Money::total(v, false) == before.cents)
        return QString();
    return QStringLiteral("%1: cents %2 (before %3), refund total %4 (before %5)")
        .arg(v, 0, 'g', 17)
        .arg(now.cents)
        .arg(before.cents)
        .arg(now.refund)
        .arg(before.refund);
}

// Up to a dozen values to check for one index.
using Values = std::array<double, 12>;

// Checks the values of every index below count, yielded by values(index,
// into) as their number, over a few threads; the first disagreements found.
QStringList disagreements(qint64 count, const std::function<int(qint64, Values&)>& values)
{
    // Thread p takes the indexes p, p + 4, p + 8 and so on, so the threads share out the work
    // without a common counter. The function passed as values is called from several threads at
    // once and must not change anything they share.
    const int parts = 4;
    // One list for each thread. A thread writes to its own entry alone, so no lock is needed, and
    // the vector is sized beforehand so that it does not move while they run.
    std::vector<QStringList> found(parts);
    std::vector<std::thread> threads;
    for (int p = 0; p < parts; ++p) {
        threads.emplace_back([&, p] {
            Values v{};
            // The limit of five is tested between indexes and not between values. A part that
            // holds four findings can still add up to twelve from its next index.
            for (qint64 i = p; i < count && found[p].size() < 5; i += parts) {
                // The buffer is reused, so entries from n on may still hold values of an earlier
                // index and are not read.
                const int n = values(i, v);
                for (int k = 0; k < n; ++k) {
                    const QString d = disagreement(v[k]);
                    if (!d.isEmpty())
                        found[p] << d;
                }
            }
        });
    }
    QStringList all;
    for (int p = 0; p < parts; ++p) {
        // A part's findings are read after its thread has ended. They come out grouped by part and
        // not in index order.
        threads[p].join();
        all += found[p];
    }
    return all;
}

} // namespace

// Number text, money, tax and rounding rules of the application object.
class MoneyTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each data row as well as around tests without data,
    // so a rounding unit or refund mode set for one row does not reach the next.
    void init();
    void cleanup();

    // QtTest calls the function ending in _data to fill the table, then runs the test of the same
    // name once for each row. A QFETCH must name a column and give exactly the type it was added
    // with.
    void numStr_data();
    void numStr();
    void centsStr_data();
    void centsStr();
    void moneyTextAsLocale();
    void strNum_data();
    void strNum();
    void strNumLeavesOkAlone();
    void tax_data();
    void tax();
    void rounding_data();
    void rounding();
    void owedAsPosted_data();
    void owedAsPosted();
    void roundCents_data();
    void roundCents();
    void centsAsBefore_data();
    void centsAsBefore();
    void centsAsBeforeEveryAmount();
    void centsAsBeforeAnyDouble();
    void centsAsBeforeReadBack();
    void figures_data();
    void figures();
    void moreNeverOwesLess();
    void sharesAddUp();
    void sharesStayNearTheirLines_data();
    void sharesStayNearTheirLines();
    void discounts_data();
    void discounts();
    void storedText_data();
    void storedText();
    void escapeXML_data();
    void escapeXML();

private:
    // Both are made in init() and deleted in cleanup(), which this class must do itself because
    // they are plain pointers.
    TestSettings* store = nullptr;
    Utility* u = nullptr;
};

void MoneyTest::init()
{
    // The settings come first and cleanup() deletes them last, so they exist for the whole life of
    // the Utility.
    store = new TestSettings;
    u = new Utility;
    // Fixes the separators that the expected texts use, such as the comma and point in 1,234.50,
    // whatever locale the machine runs in.
    u->setLocale(QStringLiteral("English"));
}

void MoneyTest::cleanup()
{
    delete u;
    delete store;
}

void MoneyTest::numStr_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("prec");
    QTest::addColumn<bool>("money");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grouped money") << 1234.5 << 2 << true << 5 << "1,234.50";
    // With the money flag and unit 100 the text is cut to whole units: 1234.5 gives 1,234. The
    // negative row below shows that the cut goes toward zero, from -1.5 to -1, where strNum() goes
    // down to -2.
    QTest::newRow("whole units") << 1234.5 << 2 << true << 100 << "1,234";
    QTest::newRow("whole units cut") << 1.99 << 2 << true << 100 << "1";
    QTest::newRow("whole units cut negative") << -1.5 << 2 << true << 100 << "-1";
    // 4.00 held as 3.9999999999999996 is 4 units, not 3.
    QTest::newRow("whole units, a hair below whole")
        << 3.9999999999999996 << 2 << true << 100 << "4";
    // The unit matters for money alone. Without the flag 1.99 keeps its two decimals even at unit
    // 100.
    QTest::newRow("unit 100 without flag") << 1.99 << 2 << false << 100 << "1.99";
    QTest::newRow("quantity") << 2.0 << 3 << false << 0 << "2.000";
    QTest::newRow("rate") << 0.14 << 4 << false << 0 << "0.1400";
}

void MoneyTest::numStr()
{
    QFETCH(double, value);
    QFETCH(int, prec);
    QFETCH(bool, money);
    QFETCH(int, unit);
    QFETCH(QString, expected);
    // The unit is state of the Utility and not an argument, so it has to be set before the text is
    // made.
    u->setRoundingUnit(unit);
    QCOMPARE(u->numStr(value, prec, money), expected);
}

// A document's figure is never cut: whole units without decimals where the
// shop rounds to them, any other with its cents.
void MoneyTest::centsStr_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unit 5") << qint64(123450) << 5 << "1,234.50";
    QTest::newRow("unit 5, whole") << qint64(1300) << 5 << "13.00";
    QTest::newRow("unit 100, whole") << qint64(1300) << 100 << "13";
    // 180 is not a multiple of 100, so the decimals stay and the text is 1.80. numStr() with the
    // money flag would cut the same amount to 1, which is why a tax or a rounding needs this
    // function.
    QTest::newRow("unit 100, a tax") << qint64(180) << 100 << "1.80";
    QTest::newRow("unit 100, a rounding") << qint64(-80) << 100 << "-0.80";
    QTest::newRow("unit 100, whole negative") << qint64(-1200) << 100 << "-12";
}

void MoneyTest::centsStr()
{
    QFETCH(qint64, cents);
    QFETCH(int, unit);
    QFETCH(QString, expected);
    u->setRoundingUnit(unit);
    QCOMPARE(u->centsStr(cents), expected);
}

// Money text made from cents reads as the locale spells the amount: its
// grouping, its digits (two UTF-16 units each in Chakma), its signs.
void MoneyTest::moneyTextAsLocale()
{
    QList<Money::Cents> cents;
    // Each cent from -2,000.00 to 2,000.00, which covers zero, both signs, amounts below one unit
    // and the first grouping separator.
    for (Money::Cents c = -200000; c <= 200000; ++c)
        cents << c;
    // Then a few amounts of each larger size: 1, 10, 73, 514, 3601 and so on, with their
    // negatives, while below 999,999,999,999 cents. This reaches texts with several groups without
    // walking through all amounts.
    for (Money::Cents c = 1; c < 999999999999LL; c = c * 7 + 3)
        cents << c << -c;
    // A unit of 5 keeps the decimals in numStr(); at 100 it would cut the amounts and could not
    // match the locale's text.
    u->setRoundingUnit(5);
    for (const char* name : {"en_GB", "de_CH", "fr_FR", "hi_IN", "ar_EG", "fa_IR", "ccp"}) {
        u->setLocale(QString::fromLatin1(name));
        const QLocale locale(QString::fromLatin1(name));
        // Both routes to a text are held to QLocale's own: centsStr() from the integer and
        // numStr() from the double made of it.
        for (Money::Cents c : std::as_const(cents)) {
            const QString expected = locale.toString(Money::amount(c), 'f', 2);
            QCOMPARE(u->centsStr(c), expected);
            QCOMPARE(u->numStr(Money::amount(c), 2, true), expected);
        }
        // Not whole cents: as the locale rounds the double.
        for (double v : {1.005, -0.125, 12.3449, 0.1 + 0.2, -0.0, 1e15 + 0.5})
            QCOMPARE(u->numStr(v, 2, true), locale.toString(v, 'f', 2));
    }
}

void MoneyTest::strNum_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("money");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("ok");
    QTest::newRow("blanks around") << " 12.50 " << true << 0 << 12.5 << true;
    QTest::newRow("grouped") << "1,234.50" << true << 0 << 1234.5 << true;
    // An empty text is a valid zero, while text that is not a number also gives 0 but reports
    // failure. The flag is what tells the two apart.
    QTest::newRow("empty is zero") << "" << true << 0 << 0.0 << true;
    QTest::newRow("not a number") << "12x" << true << 0 << 0.0 << false;
    // Typed money at unit 100 goes down to the lower whole unit, so -1.5 becomes -2 and 1.99
    // becomes 1.
    QTest::newRow("whole units round down") << "-1.5" << true << 100 << -2.0 << true;
    QTest::newRow("whole units positive") << "1.99" << true << 100 << 1.0 << true;
}

void MoneyTest::strNum()
{
    QFETCH(QString, text);
    QFETCH(bool, money);
    QFETCH(int, unit);
    QFETCH(double, expected);
    QFETCH(bool, ok);
    u->setRoundingUnit(unit);
    // Has to start as true: strNum() clears the flag on failure but does not set it on success.
    bool good = true;
    QCOMPARE(u->strNum(text, money, &good), expected);
    QCOMPARE(good, ok);
}

void MoneyTest::strNumLeavesOkAlone()
{
    // One flag can therefore be passed through several fields and tested once at the end.
    bool good = true;
    u->strNum(QStringLiteral("abc"), true, &good);
    u->strNum(QStringLiteral("5"), true, &good);
    QVERIFY(!good); // a later success does not clear an earlier failure
}

void MoneyTest::tax_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("expected");
    QTest::newRow("14 percent") << 100.0 << 0.14 << 14.0;
    // 0.035 at rate 1 is 3.5 cents and becomes 4. The negative row gives -4, so a refund's tax
    // mirrors that of the sale.
    QTest::newRow("half cent up") << 0.035 << 1.0 << 0.04;
    QTest::newRow("half cent away from zero") << -0.035 << 1.0 << -0.04;
    QTest::newRow("zero") << 0.0 << 0.14 << 0.0;
    // 149,499,998,505 cents, far above the 2,147,483,647 that a signed 32-bit integer can hold.
    QTest::newRow("beyond 32-bit cents") << 1494999985.05 << 1.0 << 1494999985.05;
    QTest::newRow("beyond 32-bit cents, negative") << -3000000000.01 << 1.0 << -3000000000.01;
}

void MoneyTest::tax()
{
    QFETCH(double, price);
    QFETCH(double, rate);
    QFETCH(double, expected);
    QCOMPARE(u->calcTax(price, rate), expected);
    // The way back from a price with tax in it: 114 / 1.14 is 100. It does not depend on the row
    // and is repeated with each.
    QCOMPARE(u->lessTax(114, 0.14, 0), 100.0);
}

void MoneyTest::rounding_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("refund");
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("rounding");
    QTest::newRow("unit 5, 12.37") << 12.37 << 5 << false << 12.37 << 0.02;
    QTest::newRow("unit 5, 12.34") << 12.34 << 5 << false << 12.34 << 0.04;
    // The remainder takes the sign of the total, so taking it off moves -12.37 toward zero, to
    // -12.35.
    QTest::newRow("unit 5, -12.37") << -12.37 << 5 << false << -12.37 << -0.02;
    QTest::newRow("whole total untouched") << 12.0 << 5 << false << 12.0 << 0.0;
    QTest::newRow("unit 10") << 12.37 << 10 << false << 12.37 << 0.07;
    QTest::newRow("unit 100") << 12.37 << 100 << false << 12.37 << 0.37;
    // Without a unit there is no cash rounding, yet the total is still brought to whole cents:
    // 1234.49 becomes 1234.
    QTest::newRow("no unit, cents only") << 12.3449 << 0 << false << 12.34 << 0.0;
    // In refund mode a positive total loses its part of a cent, so 1234.6 cents give 1234 where a
    // sale would give 1235.
    QTest::newRow("refund cuts") << 12.346 << 0 << true << 12.34 << 0.0;
    // A refund's whole cents stay: 4.52 is 4.51999... in binary.
    QTest::newRow("refund, whole cents 4.52") << 4.52 << 0 << true << 4.52 << 0.0;
    QTest::newRow("refund, whole cents 5.13") << 5.13 << 10 << true << 5.13 << 0.03;
    QTest::newRow("refund, one cent") << 0.01 << 0 << true << 0.01 << 0.0;
    // The cut is for positive totals. This one is rounded half away from zero even in refund mode,
    // from -1234.5 cents to -1235.
    QTest::newRow("refund, negative half away") << -12.345 << 0 << true << -12.35 << 0.0;
    // 16.905 is 16.90499... in binary: half a cent up all the same.
    QTest::newRow("sale, half a cent") << 16.905 << 0 << false << 16.91 << 0.0;
    // 1300 cents leave 100 over a multiple of 200, so a total without cents can still have a
    // rounding. At the smaller units in this table a whole total leaves none.
    QTest::newRow("unit 200: whole units rounded too") << 13.0 << 200 << false << 13.0 << 1.0;
    QTest::newRow("quotient near whole") << 12.35 << 5 << false << 12.35 << 0.0;
    QTest::newRow("beyond 32-bit cents") << 1494999985.05 << 0 << false << 1494999985.05 << 0.0;
    QTest::newRow("beyond 32-bit cents, unit 10")
        << 9999999999.99 << 10 << false << 9999999999.99 << 0.09;
}

void MoneyTest::rounding()
{
    QFETCH(double, total);
    QFETCH(int, unit);
    QFETCH(bool, refund);
    QFETCH(double, after);
    QFETCH(double, rounding);
    u->setRoundingUnit(unit);
    u->setRefundMode(refund);
    // getRounding() changes the total in place and returns the cash rounding, so a copy is passed
    // and both results are checked.
    double value = total;
    const double r = u->getRounding(&value);
    // The results are doubles, so a tiny difference is allowed; 1e-9 is far too small to hide a
    // wrong cent.
    QVERIFY2(qAbs(r - rounding) < 1e-9, qPrintable(QString::number(r, 'g', 17)));
    QVERIFY2(qAbs(value - after) < 1e-9, qPrintable(QString::number(value, 'g', 17)));
}

// A stored total is in whole cents: it owes that less its cash rounding,
// whatever mode the till is in while it reads the total.
void MoneyTest::owedAsPosted_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("owed");
    QTest::newRow("no unit") << 115.23 << 0 << 115.23;
    QTest::newRow("unit 5, a multiple") << 115.25 << 5 << 115.25;
    // 11523 cents leave 3 over a multiple of 5, so 115.20 is owed. The negative row leaves -3 and
    // owes -115.20, again nearer to zero.
    QTest::newRow("unit 5, 3 cents over") << 115.23 << 5 << 115.20;
    QTest::newRow("unit 10, a multiple") << 12.30 << 10 << 12.30;
    QTest::newRow("unit 10") << 12.37 << 10 << 12.30;
    QTest::newRow("unit 100") << 12.37 << 100 << 12.00;
    QTest::newRow("whole units, unit 200") << 13.0 << 200 << 12.0;
    QTest::newRow("unit 100, 4.52") << 4.52 << 100 << 4.0;
    // The sum is held as 0.30000000000000004 and must come back as the double nearest to 0.30,
    // because the test compares without tolerance.
    QTest::newRow("a sum of cents") << 0.1 + 0.2 << 0 << 0.30;
    QTest::newRow("negative, no unit") << -10.07 << 0 << -10.07;
    QTest::newRow("negative, unit 5") << -115.23 << 5 << -115.20;
    QTest::newRow("negative, unit 10, a multiple") << -12.30 << 10 << -12.30;
}

void MoneyTest::owedAsPosted()
{
    QFETCH(double, total);
    QFETCH(int, unit);
    QFETCH(double, owed);
    u->setRoundingUnit(unit);
    // Refund mode changes how getRounding() treats a part of a cent; here the same amount must
    // come out in both modes.
    for (const bool refund : {false, true}) {
        u->setRefundMode(refund);
        const double r = u->owedAsPosted(total);
        // Whole cents exactly: a page adds and shows these.
        QVERIFY2(r == owed,
                 qPrintable(QStringLiteral("%1 in %2 mode")
                                .arg(r, 0, 'g', 17)
                                .arg(refund ? QStringLiteral("refund") : QStringLiteral("sale"))));
    }
}

// Half away from zero on the decimal value a product stands for, whatever
// its binary form; huge values come back as they are, never wrapped round.
void MoneyTest::roundCents_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("expected");
    // The product stands for 20.485, exactly half a cent, and goes up to 20.49. The negative row
    // mirrors it, and 20.4849 lies below the half and goes down to 20.48.
    QTest::newRow("163.88 x 0.125") << 163.88 * 0.125 << 20.49;
    QTest::newRow("207 x 0.155") << 207 * 0.155 << 32.09;
    QTest::newRow("1.005") << 1.005 << 1.01;
    QTest::newRow("negative half") << -163.88 * 0.125 << -20.49;
    QTest::newRow("below half") << 20.4849 << 20.48;
    QTest::newRow("largest total") << 9999999999.99 << 9999999999.99;
    // This literal and 1e20 are the same double. Money::cents() gives 0 for amounts this large,
    // but roundCents() must hand them back unchanged.
    QTest::newRow("twenty nines") << 99999999999999999999.0 << 1e20;
    QTest::newRow("1e300") << 1e300 << 1e300;
    QTest::newRow("-1e300") << -1e300 << -1e300;
}

void MoneyTest::roundCents()
{
    QFETCH(double, amount);
    QFETCH(double, expected);
    QCOMPARE(Utility::roundCents(amount), expected);
    // Catches an overflow that flips the sign. For 1e300 the product is infinity, which still
    // passes; a result of the other sign would make it negative.
    QVERIFY(Utility::roundCents(amount) * amount >= 0); // never of the other sign
}

// Cents on the decimal the double stands for, half away from zero; a
// refund's positive total drops a part of a cent. The same as before.
void MoneyTest::centsAsBefore_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<qint64>("refund");
    // The two expected columns are the rounded cents and the refund total. They differ where a
    // positive amount has half a cent or more to drop: here 1690.5 gives 1691 and 1690.
    QTest::newRow("16.905, held as 16.90499...") << 16.905 << 1691LL << 1690LL;
    QTest::newRow("1.005") << 1.005 << 101LL << 100LL;
    QTest::newRow("0.035") << 0.035 << 4LL << 3LL;
    QTest::newRow("-0.035") << -0.035 << -4LL << -4LL;
    QTest::newRow("0.005") << 0.005 << 1LL << 0LL;
    QTest::newRow("163.88 x 0.125") << 163.88 * 0.125 << 2049LL << 2048LL;
    QTest::newRow("-163.88 x 0.125") << -163.88 * 0.125 << -2049LL << -2049LL;
    QTest::newRow("207 x 0.155") << 207 * 0.155 << 3209LL << 3208LL;
    QTest::newRow("20.4849") << 20.4849 << 2048LL << 2048LL;
    QTest::newRow("12.3449") << 12.3449 << 1234LL << 1234LL;
    QTest::newRow("12.346") << 12.346 << 1235LL << 1234LL;
    QTest::newRow("-12.345") << -12.345 << -1235LL << -1235LL;
    // The error in 451.99999... is binary noise and not a real part of a cent, so even the
    // refund's cut must leave 452.
    QTest::newRow("4.52, 451.99999... cents") << 4.52 << 452LL << 452LL;
    QTest::newRow("2.26 x 2") << 2.26 * 2 << 452LL << 452LL;
    QTest::newRow("5.13") << 5.13 << 513LL << 513LL;
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 30LL << 30LL;
    QTest::newRow("0.01") << 0.01 << 1LL << 1LL;
    QTest::newRow("largest total") << 9999999999.99 << 999999999999LL << 999999999999LL;
    // 999,999,999,999.5 cents round up to one cent more than the largest total above, while the
    // refund is cut back to it.
    QTest::newRow("half a cent above the largest")
        << 9999999999.995 << 1000000000000LL << 999999999999LL;
    QTest::newRow("beyond 32-bit cents") << 1494999985.05 << 149499998505LL << 149499998505LL;
    QTest::newRow("beyond 32-bit cents, negative")
        << -3000000000.01 << -300000000001LL << -300000000001LL;
    QTest::newRow("14 whole digits of cents and a half")
        << 123456789012.345 << 12345678901235LL << 12345678901234LL;
    // In cents this is 100000000000000.5, which has sixteen digits. Spelling it to fifteen already
    // takes it up to a whole number, so the refund has nothing left to cut and both columns agree.
    QTest::newRow("15 digits of cents and a half")
        << 1000000000000.005 << 100000000000001LL << 100000000000001LL;
    // 1e13 is 1e15 cents, the first size that the conversion turns into 0. NaN and infinity below
    // give 0 too.
    QTest::newRow("beyond what cents hold") << 1e13 << 0LL << 0LL;
    QTest::newRow("tiny") << 1e-300 << 0LL << 0LL;
    QTest::newRow("no number") << std::nan("") << 0LL << 0LL;
    QTest::newRow("infinite") << -HUGE_VAL << 0LL << 0LL;
}

void MoneyTest::centsAsBefore()
{
    QFETCH(double, amount);
    QFETCH(qint64, cents);
    QFETCH(qint64, refund);
    QCOMPARE(Money::cents(amount), cents);
    QCOMPARE(Money::total(amount, false), cents);
    QCOMPARE(Money::total(amount, true), refund);
    // The fixed results above pin the new conversion; this ties the reference to the same row as
    // well.
    QCOMPARE(disagreement(amount), QString());
}

// Every amount from -1,000,000.00 to 1,000,000.00, and near the start
// amounts as the program makes them: products, sums, half cents, taxes.
// Arithmetic alone, the same on every engine: swept in the SQLite run.
void MoneyTest::centsAsBeforeEveryAmount()
{
    if (TestDb::engineUnderTest() != Db::Engine::Sqlite)
        QSKIP("Swept in the SQLite run.");
    // Limits in cents: amounts up to 1,000,000.00 are checked as they are, and those up to
    // 10,000.00 also in eleven derived forms.
    const qint64 last = 100000000;
    const qint64 made = 1000000;
    // The index runs from 0 to 2 x last and is shifted to -last to last; the one extra index is
    // for zero. The function reads constants alone, so the threads can share it.
    const QStringList found = disagreements(2 * last + 1, [&](qint64 k, Values& into) {
        const qint64 i = k - last;
        const double v = double(i) / 100.0;
        if (i < -made || i > made) {
            into[0] = v;
            return 1;
        }
        // Twelve values fill the array exactly, so another form needs a larger Values. i / 200.0
        // gives half cents (1 becomes 0.005) and i / 1000.0 gives tenths of a cent.
        into = {v,         v * 2,    v * 3,     v + 0.1,   v + 0.2,    v - 0.01,
                v * 0.125, v * 1.15, v * 0.155, i / 200.0, i / 1000.0, v * 0.1 + v * 0.2};
        // The cast keeps both returns an int; a lambda with a deduced return type may not mix int
        // and size_t.
        return int(into.size());
    });
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// Any double at all, and its neighbours: random bits, random fractions of
// every size, and amounts a hair either side of half a cent.
void MoneyTest::centsAsBeforeAnyDouble()
{
    // A fixed seed gives the same values on each run, so a reported difference can be reproduced.
    QRandomGenerator gen(5);
    QList<double> base(1000000);
    // The list is filled here, before the threads start, because one generator must not be used
    // from several threads at once.
    for (qsizetype k = 0; k < base.size(); ++k) {
        if (k % 3 == 0) {
            // Raw bits taken as a double, which can also yield NaN, infinities and the very
            // smallest numbers.
            const quint64 bits = gen.generate64();
            std::memcpy(&base[k], &bits, sizeof(double));
        } else if (k % 3 == 1) {
            // Shifting by 11 leaves 53 bits, as many as a double holds exactly. ldexp() then
            // divides by a power of two from 2^0 to 2^109, so the values run from about 9e15 down
            // to tiny fractions.
            base[k] = std::ldexp(double(gen.generate64() >> 11), -int(gen.bounded(110)));
        } else {
            // Whole cents up to about a million million in either direction, plus half a cent: the
            // place where the smallest error changes the rounding.
            base[k] =
                double(gen.bounded(qint64(-100000000000000LL), qint64(100000000000000LL))) / 100.0 +
                0.005;
        }
    }
    const QStringList found = disagreements(base.size(), [&base](qint64 k, Values& into) {
        const double v = base[k];
        into[0] = v;
        into[1] = -v;
        // nextafter() gives the adjacent double, the smallest step there is, first toward zero and
        // then upward.
        into[2] = std::nextafter(v, 0.0);
        into[3] = std::nextafter(v, HUGE_VAL);
        return 4;
    });
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// Amounts stored in a DECIMAL(12,2) column as the program binds them and
// read back, alone, less a rounding, and summed: each its own cents, and
// the same as before.
void MoneyTest::centsAsBeforeReadBack()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(Db::exec(QStringLiteral("CREATE TABLE ReadBack (Id INTEGER NOT NULL PRIMARY KEY, "
                                    "Grp INTEGER NOT NULL, Amount DECIMAL(12,2) NOT NULL, "
                                    "Rounding DECIMAL(10,2) NOT NULL)"))
                .isActive());
    QList<Money::Cents> amounts;
    // Each cent from -50.00 to 50.00 first, then the ends of what DECIMAL(12,2) can hold, then
    // random amounts.
    for (Money::Cents c = -5000; c <= 5000; ++c)
        amounts << c;
    amounts << 999999999999LL << -999999999999LL << 149499998505LL << -300000000001LL;
    QRandomGenerator gen(3);
    // bounded() leaves out its upper end, so the largest amount drawn is 999,999,999,999 cents,
    // which still fits the column.
    for (int k = 0; k < 10000; ++k)
        amounts << gen.bounded(qint64(-999999999999LL), qint64(1000000000000LL));
    // Gives -4 to 4 cents in turn by index. The checks below call it again with the row's Id to
    // know what was stored.
    auto rounding = [](qsizetype i) { return Money::Cents(i % 9) - 4; };
    // Rows go in 500 at a time, which is at most 2000 bound values; engines limit how many a
    // statement may take. The last batch is shorter.
    const qsizetype perStatement = 500;
    for (qsizetype from = 0; from < amounts.size(); from += perStatement) {
        QStringList rows;
        QVariantList values;
        for (qsizetype i = from; i < std::min(from + perStatement, amounts.size()); ++i) {
            rows << QStringLiteral("(?,?,?,?)");
            // Id is the index into amounts, by which the expected value is found again, and Grp
            // puts 50 neighbouring rows together for the sums.
            values << int(i) << int(i / 50) << Money::amount(amounts[i])
                   << Money::amount(rounding(i));
        }
        QVERIFY(
            Db::exec(QStringLiteral("INSERT INTO ReadBack (Id, Grp, Amount, Rounding) VALUES ") +
                         rows.join(QLatin1Char(',')),
                     values)
                .isActive());
    }

    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Id, Amount, Amount-Rounding FROM ReadBack ORDER BY Id"));
    int read = 0;
    while (q.next()) {
        // The order of the rows does not matter for the check, since the Id says which amount a
        // row holds.
        const qsizetype i = q.value(0).toInt();
        const double amount = q.value(1).toDouble();
        const double owed = q.value(2).toDouble();
        QCOMPARE(Money::cents(amount), amounts[i]);
        QCOMPARE(Money::cents(owed), amounts[i] - rounding(i));
        QCOMPARE(disagreement(amount), QString());
        QCOMPARE(disagreement(owed), QString());
        ++read;
    }
    // Without the count a query that failed or returned too few rows would pass, because the loop
    // would just end early.
    QCOMPARE(read, amounts.size());

    // The engine adds up the differences itself, so binary error can build up over 50 rows on an
    // engine that sums doubles; cents() has to bring the sum back to the exact figure.
    QSqlQuery sums = Db::exec(
        QStringLiteral("SELECT Grp, SUM(Amount-Rounding) FROM ReadBack GROUP BY Grp ORDER BY Grp"));
    int groups = 0;
    while (sums.next()) {
        const int g = sums.value(0).toInt();
        Money::Cents expected = 0;
        // The last group is short: 20005 amounts make 400 full groups and one of 5, so the end is
        // capped at the list's size.
        for (qsizetype i = g * 50; i < std::min<qsizetype>((g + 1) * 50, amounts.size()); ++i)
            expected += amounts[i] - rounding(i);
        const double sum = sums.value(1).toDouble();
        QCOMPARE(Money::cents(sum), expected);
        QCOMPARE(disagreement(sum), QString());
        ++groups;
    }
    // Rounds up so that the short group counts: (20005 + 49) / 50 is 401.
    QCOMPARE(groups, (amounts.size() + 49) / 50);
}

// A document's figures: each tax rounded once on the document, and the
// figures add up as printed.
void MoneyTest::figures_data()
{
    QTest::addColumn<QList<Money::TaxLine>>("lines");
    QTest::addColumn<double>("rate1");
    QTest::addColumn<double>("rate2");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<int>("unit");
    // tax1, tax2, total, excluding, rounding, due
    QTest::addColumn<QList<qint64>>("expected");
    // A line taxed by the first tax alone; at() returns a copy of it with the price filled in, in
    // cents.
    const Money::TaxLine t1{0, true, false};
    auto at = [](Money::TaxLine l, qint64 price) {
        l.price = price;
        return l;
    };
    // 15% of 1470 is 220.5 cents, rounded to 221, and the total is 1470 + 221 = 1691.
    QTest::newRow("exclusive 14.70 at 15%") << QList{at(t1, 1470)} << 0.15 << 0.0 << false << 0
                                            << QList<qint64>{221, 0, 1691, 1470, 0, 1691};
    QTest::newRow("exclusive 0.50 at 15%")
        << QList{at(t1, 50)} << 0.15 << 0.0 << false << 0 << QList<qint64>{8, 0, 58, 50, 0, 58};
    QTest::newRow("exclusive 1.00 at 12.5%") << QList{at(t1, 100)} << 0.125 << 0.0 << false << 0
                                             << QList<qint64>{13, 0, 113, 100, 0, 113};
    // The taxes are rounded separately: 1.5 cents become 2 and 0.5 becomes 1, so 10 cents grow to
    // 13.
    QTest::newRow("two taxes on 0.10") << QList<Money::TaxLine>{{10, true, true}} << 0.15 << 0.05
                                       << false << 0 << QList<qint64>{2, 1, 13, 10, 0, 13};
    // The tax inside the price is 105 x 0.2 / 1.2 = 17.5, rounded to 18. The figure without tax is
    // what remains, 87, and is not rounded by itself, so the two still make 105.
    QTest::newRow("inclusive 20% on 1.05")
        << QList{at(t1, 105)} << 0.2 << 0.0 << true << 0 << QList<qint64>{18, 0, 105, 87, 0, 105};
    // 15% of 330 is 49.5 and gives 50. Rounding line by line would give 17 three times, which is
    // 51.
    QTest::newRow("three lines of 1.10, tax once")
        << QList{at(t1, 110), at(t1, 110), at(t1, 110)} << 0.15 << 0.0 << false << 5
        << QList<qint64>{50, 0, 380, 330, 0, 380};
    // The tax stays at 180 and the cash rounding is taken off the total alone: 1380 less 80 leaves
    // 1300 due.
    QTest::newRow("unit 100, 12.00 at 15%") << QList{at(t1, 1200)} << 0.15 << 0.0 << false << 100
                                            << QList<qint64>{180, 0, 1380, 1200, 80, 1300};
    QTest::newRow("refund deposits, unit 10") << QList{at(t1, -450)} << 0.14 << 0.0 << false << 10
                                              << QList<qint64>{-63, 0, -513, -450, -3, -510};
    // The first line holds both taxes, so its divisor is 1.2, while the second holds one and is
    // divided by 1.15. The first tax is 125 + 65.22, rounded to 190, and the second is 41.67,
    // rounded to 42. That leaves 1800 - 232 = 1568 without tax.
    QTest::newRow("inclusive, two taxes and untaxed")
        << QList<Money::TaxLine>{{1000, true, true}, {500, true, false}, {300, false, false}}
        << 0.15 << 0.05 << true << 5 << QList<qint64>{190, 42, 1800, 1568, 0, 1800};
}

void MoneyTest::figures()
{
    QFETCH(QList<Money::TaxLine>, lines);
    QFETCH(double, rate1);
    QFETCH(double, rate2);
    QFETCH(bool, inclusive);
    QFETCH(int, unit);
    QFETCH(QList<qint64>, expected);
    const Money::Figures f = Money::figures(lines, Money::Rates::of(rate1, rate2), inclusive, unit);
    // The outer parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE((QList<qint64>{f.tax1, f.tax2, f.total, f.excluding, f.rounding, f.due}), expected);
    // These sums must hold to the cent on each row, since a document prints the figures side by
    // side. The subtotal is tied to the taxes where prices exclude them.
    QCOMPARE(f.excluding + f.tax1 + f.tax2, f.total);
    QCOMPARE(f.total - f.rounding, f.due);
    if (!inclusive)
        QCOMPARE(f.subtotal + f.tax1 + f.tax2, f.total);
}

// For every unit, a larger total never owes less, and what is owed is
// the total less its rounding.
void MoneyTest::moreNeverOwesLess()
{
    // Zero stands for no cash rounding. The list includes units such as 7 and 12 that do not
    // divide 100, where a rule working on the cents part alone would show up.
    for (const int unit : {0, 1, 2, 4, 5, 7, 10, 12, 20, 25, 50, 100, 200}) {
        for (const int sign : {1, -1}) {
            Money::Cents before = 0;
            // The range crosses 1200, 1300 and 1400, so due amounts are also compared from just
            // below a whole unit to just above it.
            for (Money::Cents c = 1190; c <= 1410; ++c) {
                const Money::Cents total = sign * c;
                const Money::Cents due = total - Money::cashRounding(total, unit);
                // The guard keeps unit 0 out of the division. Units above 100 are excused from
                // being an exact multiple and are held to the order alone.
                if (unit > 0)
                    QVERIFY(due % unit == 0 || unit > 100);
                // The first total has nothing before it to compare with. For negative totals the
                // order is reversed: a larger refund must not pay out less.
                if (c > 1190)
                    QVERIFY2(sign > 0 ? due >= before : due <= before,
                             qPrintable(QStringLiteral("unit %1, %2").arg(unit).arg(total)));
                before = due;
            }
        }
    }
}

// A document's tax shared over its lines (or departments) adds up to it.
void MoneyTest::sharesAddUp()
{
    // The mix has equal prices, a negative line, and lines under one tax or the other, so rounding
    // differences must be placed among unlike lines.
    const QList<Money::TaxLine> lines{{110, true, false},
                                      {110, true, true},
                                      {-333, true, true},
                                      {7, false, true},
                                      {1, true, false}};
    for (const bool inclusive : {false, true}) {
        QList<Money::Taxes> shares;
        // The total is what the function returns; the shares come back through the pointer, one
        // for each line in the same order.
        const Money::Taxes t =
            Money::taxes(lines, Money::Rates::of(0.15, 0.05), inclusive, &shares);
        Money::Cents s1 = 0, s2 = 0;
        for (const Money::Taxes& s : shares) {
            s1 += s.tax1;
            s2 += s.tax2;
        }
        QCOMPARE(s1, t.tax1);
        QCOMPARE(s2, t.tax2);
        QCOMPARE(shares.at(3).tax1, Money::Cents(0)); // untaxed by the first tax
    }
    // The cent left over from 3 x 33 goes to the first part, and for -7 the first part likewise
    // takes the extra -1.
    QCOMPARE(Money::split(100, {1, 1, 1}), (QList<Money::Cents>{34, 33, 33}));
    QCOMPARE(Money::split(-7, {1, 1, 1}), (QList<Money::Cents>{-3, -2, -2}));
    // The weights add up to the amount itself, so the parts equal them, the negative one included.
    QCOMPARE(Money::split(10, {5, -2, 7}), (QList<Money::Cents>{5, -2, 7}));
    // With weights that add up to zero there is no proportion to follow; the parts are zero and do
    // not make up the 5.
    QCOMPARE(Money::split(5, {0, 0}), (QList<Money::Cents>{0, 0}));
}

// Each line's share is within a cent of its own exact tax, however far the
// document's tax is from the lines' (an exchange on one invoice), and exact
// for the largest sale a till takes.
void MoneyTest::sharesStayNearTheirLines_data()
{
    QTest::addColumn<QList<qint64>>("prices");
    QTest::addColumn<bool>("both"); // under both taxes, else the first alone
    QTest::addColumn<double>("rate1");
    QTest::addColumn<double>("rate2");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<qint64>("tax1");
    QTest::addColumn<qint64>("tax2");
    QTest::newRow("exchange, exclusive")
        << QList<qint64>{1000, -990} << false << 0.15 << 0.0 << false << qint64(2) << qint64(0);
    // The net of 3 has a tax of 0.45, which rounds to 0, yet the lines still need shares near 300
    // and -299.55.
    QTest::newRow("exchange nearly even, exclusive")
        << QList<qint64>{2000, -1997} << false << 0.15 << 0.0 << false << qint64(0) << qint64(0);
    QTest::newRow("exchange of three, exclusive")
        << QList<qint64>{1000, -990, -9, 3} << true << 0.15 << 0.05 << false << qint64(1)
        << qint64(0);
    QTest::newRow("exchange, inclusive")
        << QList<qint64>{1150, -1140} << true << 0.15 << 0.05 << true << qint64(1) << qint64(0);
    // The prices add up to 829,999,999,917 cents. The first tax is an eighth of that,
    // 103,749,999,989.625, and the second a twenty-fourth, 34,583,333,329.875; both round up.
    // Multiplying such amounts by each other would not fit in 64 bits.
    QTest::newRow("83 largest lines, inclusive")
        << QList<qint64>(83, 9999999999) << true << 0.15 << 0.05 << true << qint64(103749999990)
        << qint64(34583333330);
}

void MoneyTest::sharesStayNearTheirLines()
{
    QFETCH(QList<qint64>, prices);
    QFETCH(bool, both);
    QFETCH(double, rate1);
    QFETCH(double, rate2);
    QFETCH(bool, inclusive);
    QFETCH(qint64, tax1);
    QFETCH(qint64, tax2);
    QList<Money::TaxLine> lines;
    for (const qint64 p : std::as_const(prices))
        lines.append({p, true, both});
    QList<Money::Taxes> shares;
    const Money::Taxes t = Money::taxes(lines, Money::Rates::of(rate1, rate2), inclusive, &shares);
    QCOMPARE(t.tax1, tax1);
    QCOMPARE(t.tax2, tax2);
    // Long double, where it is wider than double, keeps the expected shares from adding an error
    // of their own on the largest prices.
    const long double r1 = rate1;
    const long double r2 = both ? rate2 : 0;
    // What a price holds for each unit of net price: 1.2 with both taxes included, 1 when tax
    // comes on top. The exact share is then price x rate / held.
    const long double held = inclusive ? 1 + r1 + r2 : 1;
    Money::Cents sum1 = 0, sum2 = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const long double exact1 = prices[i] * r1 / held;
        const long double exact2 = prices[i] * r2 / held;
        // Strictly less than a cent, so a share may be the exact tax rounded up or down but no
        // further away.
        QVERIFY2(std::fabs(shares[i].tax1 - exact1) < 1 && std::fabs(shares[i].tax2 - exact2) < 1,
                 qPrintable(QStringLiteral("line %1: %2 and %3")
                                .arg(i)
                                .arg(shares[i].tax1)
                                .arg(shares[i].tax2)));
        sum1 += shares[i].tax1;
        sum2 += shares[i].tax2;
    }
    // Nearness alone would let the roundings drift apart, so the shares must also add up to the
    // document's tax.
    QCOMPARE(sum1, t.tax1);
    QCOMPARE(sum2, t.tax2);
}

void MoneyTest::discounts_data()
{
    QTest::addColumn<int>("tier");
    QTest::addColumn<char>("band");
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<QString>("expected");
    // The first argument of setDiscount() is the tier and the second the band counted from A, so 2
    // is band C. The value comes back as text without needless decimals: 12.5 and 10.
    QTest::newRow("tier 1 band C") << 1 << 'C' << "ABC"
                                   << "12.5";
    QTest::newRow("whole percent") << 0 << 'A' << "A"
                                   << "10";
    // Band N gives no discount even where the list allows it, and "0.0" is the text for none. It
    // differs in form from a set value such as "10".
    QTest::newRow("band N") << 1 << 'N' << "ABCN"
                            << "0.0";
    QTest::newRow("band K") << 1 << 'K' << "K"
                            << "0.0";
    QTest::newRow("tier 3") << 3 << 'C' << "ABC"
                            << "0.0";
    QTest::newRow("band not allowed") << 1 << 'C' << "AB"
                                      << "0.0";
    // The list is matched by exact letter, so a lower-case c does not allow band C.
    QTest::newRow("lower-case band list") << 1 << 'C' << "abc"
                                          << "0.0";
}

void MoneyTest::discounts()
{
    QFETCH(int, tier);
    QFETCH(char, band);
    QFETCH(QString, allowed);
    QFETCH(QString, expected);
    // Set for each row before the lookup; tiers and bands not set here are expected to give "0.0".
    u->setDiscount(1, 2, 12.5);
    u->setDiscount(0, 0, 10);
    QCOMPARE(u->getDiscountValue(tier, band, allowed), expected);
}

void MoneyTest::storedText_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("stored");
    QTest::newRow("upper") << "QMYSQL3"
                           << "O'Brien" << true << "O'BRIEN";
    // The line feed is stored as two characters, a backslash and an n. The MySQL and PostgreSQL
    // rows below store it as it is.
    QTest::newRow("line feed on sqlite") << "QSQLITE"
                                         << "a\nb" << false << "a\\nb";
    // Upper case comes before the line feed is replaced; the other order would turn the stored n
    // into N, and it would no longer be read back as a line feed.
    QTest::newRow("upper line feed on sqlite") << "QSQLITE3"
                                               << "a\nb" << true << "A\\nB";
    QTest::newRow("line feed on mysql") << "QMYSQL3"
                                        << "a\nb" << false << "a\nb";
    QTest::newRow("line feed on pgsql") << "QPSQL7"
                                        << "a\nb" << false << "a\nb";
    QTest::newRow("backslash kept") << "QMYSQL3"
                                    << "a\\b" << false << "a\\b";
}

void MoneyTest::storedText()
{
    QFETCH(QString, driver);
    QFETCH(QString, text);
    QFETCH(bool, upper);
    QFETCH(QString, stored);
    // The engine is the connection's: one of that driver, never opened.
    QSqlDatabase::addDatabase(Db::qtDriver(driver));
    // Both calls use the default connection registered above, so it must exist before them and may
    // be removed only afterwards.
    QCOMPARE(Db::storedText(text, upper), stored);
    // Shown again as it was typed.
    QCOMPARE(Utility::shownText(stored), upper ? text.toUpper() : text);
    // Frees the default name for the next row, which registers a connection of its own driver.
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
}

void MoneyTest::escapeXML_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("expected");
    // The ampersands that begin the entities are not escaped a second time.
    QTest::newRow("entities") << "Tom & Jerry's <b>" << false << "Tom &amp; Jerry&apos;s &lt;b&gt;";
    QTest::newRow("quote") << "say \"hi\"" << false << "say &quot;hi&quot;";
    QTest::newRow("trim and line feed") << "  one\ntwo  " << false << "one\\ntwo";
    // The carriage return counts as a blank and the line feed becomes a backslash and n, which
    // leaves a blank before it.
    QTest::newRow("carriage return") << "one\r\ntwo" << false << "one \\ntwo";
    // The text holds a typed backslash and n as well as a real line feed. The typed one becomes
    // \N, while the line feed is replaced after upper-casing and keeps its small n.
    QTest::newRow("upper first") << "a\\nb\nc" << true << "A\\NB\\nC";
    // A run of blanks and tabs becomes one blank. Since the ends are trimmed as well, a text of
    // blanks alone comes out empty.
    QTest::newRow("runs of blanks") << "a \t  b" << false << "a b";
    QTest::newRow("all blank") << "   " << false << "";
}

void MoneyTest::escapeXML()
{
    QFETCH(QString, text);
    QFETCH(bool, upper);
    QFETCH(QString, expected);
    QCOMPARE(u->escapeXML(text, upper), expected);
}

QTEST_MAIN(MoneyTest)
#include "tst_money.moc"
