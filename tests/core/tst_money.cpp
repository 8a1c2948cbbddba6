#include "Db.h"
#include "TestSettings.h"
#include "Utility.h"

#include <QSqlDatabase>
#include <QTest>

#include <cmath>

// Number text, money, tax and rounding rules of the application object.
class MoneyTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void numStr_data();
    void numStr();
    void centsStr_data();
    void centsStr();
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
    TestSettings* store = nullptr;
    Utility* u = nullptr;
};

void MoneyTest::init()
{
    store = new TestSettings;
    u = new Utility;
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
    QTest::newRow("whole units") << 1234.5 << 2 << true << 100 << "1,234";
    QTest::newRow("whole units cut") << 1.99 << 2 << true << 100 << "1";
    QTest::newRow("whole units cut negative") << -1.5 << 2 << true << 100 << "-1";
    // 4.00 held as 3.9999999999999996 is 4 units, not 3.
    QTest::newRow("whole units, a hair below whole")
        << 3.9999999999999996 << 2 << true << 100 << "4";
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

void MoneyTest::strNum_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("money");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("ok");
    QTest::newRow("blanks around") << " 12.50 " << true << 0 << 12.5 << true;
    QTest::newRow("grouped") << "1,234.50" << true << 0 << 1234.5 << true;
    QTest::newRow("empty is zero") << "" << true << 0 << 0.0 << true;
    QTest::newRow("not a number") << "12x" << true << 0 << 0.0 << false;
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
    bool good = true;
    QCOMPARE(u->strNum(text, money, &good), expected);
    QCOMPARE(good, ok);
}

void MoneyTest::strNumLeavesOkAlone()
{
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
    QTest::newRow("half cent up") << 0.035 << 1.0 << 0.04;
    QTest::newRow("half cent away from zero") << -0.035 << 1.0 << -0.04;
    QTest::newRow("zero") << 0.0 << 0.14 << 0.0;
    QTest::newRow("beyond 32-bit cents") << 1494999985.05 << 1.0 << 1494999985.05;
    QTest::newRow("beyond 32-bit cents, negative") << -3000000000.01 << 1.0 << -3000000000.01;
}

void MoneyTest::tax()
{
    QFETCH(double, price);
    QFETCH(double, rate);
    QFETCH(double, expected);
    QCOMPARE(u->calcTax(price, rate), expected);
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
    QTest::newRow("unit 5, -12.37") << -12.37 << 5 << false << -12.37 << -0.02;
    QTest::newRow("whole total untouched") << 12.0 << 5 << false << 12.0 << 0.0;
    QTest::newRow("unit 10") << 12.37 << 10 << false << 12.37 << 0.07;
    QTest::newRow("unit 100") << 12.37 << 100 << false << 12.37 << 0.37;
    QTest::newRow("no unit, cents only") << 12.3449 << 0 << false << 12.34 << 0.0;
    QTest::newRow("refund cuts") << 12.346 << 0 << true << 12.34 << 0.0;
    // A refund's whole cents stay: 4.52 is 4.51999... in binary.
    QTest::newRow("refund, whole cents 4.52") << 4.52 << 0 << true << 4.52 << 0.0;
    QTest::newRow("refund, whole cents 5.13") << 5.13 << 10 << true << 5.13 << 0.03;
    QTest::newRow("refund, one cent") << 0.01 << 0 << true << 0.01 << 0.0;
    QTest::newRow("refund, negative half away") << -12.345 << 0 << true << -12.35 << 0.0;
    // 16.905 is 16.90499... in binary: half a cent up all the same.
    QTest::newRow("sale, half a cent") << 16.905 << 0 << false << 16.91 << 0.0;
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
    double value = total;
    const double r = u->getRounding(&value);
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
    QTest::newRow("unit 5, 3 cents over") << 115.23 << 5 << 115.20;
    QTest::newRow("unit 10, a multiple") << 12.30 << 10 << 12.30;
    QTest::newRow("unit 10") << 12.37 << 10 << 12.30;
    QTest::newRow("unit 100") << 12.37 << 100 << 12.00;
    QTest::newRow("whole units, unit 200") << 13.0 << 200 << 12.0;
    QTest::newRow("unit 100, 4.52") << 4.52 << 100 << 4.0;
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
    QTest::newRow("163.88 x 0.125") << 163.88 * 0.125 << 20.49;
    QTest::newRow("207 x 0.155") << 207 * 0.155 << 32.09;
    QTest::newRow("1.005") << 1.005 << 1.01;
    QTest::newRow("negative half") << -163.88 * 0.125 << -20.49;
    QTest::newRow("below half") << 20.4849 << 20.48;
    QTest::newRow("largest total") << 9999999999.99 << 9999999999.99;
    QTest::newRow("twenty nines") << 99999999999999999999.0 << 1e20;
    QTest::newRow("1e300") << 1e300 << 1e300;
    QTest::newRow("-1e300") << -1e300 << -1e300;
}

void MoneyTest::roundCents()
{
    QFETCH(double, amount);
    QFETCH(double, expected);
    QCOMPARE(Utility::roundCents(amount), expected);
    QVERIFY(Utility::roundCents(amount) * amount >= 0); // never of the other sign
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
    const Money::TaxLine t1{0, true, false};
    auto at = [](Money::TaxLine l, qint64 price) {
        l.price = price;
        return l;
    };
    QTest::newRow("exclusive 14.70 at 15%") << QList{at(t1, 1470)} << 0.15 << 0.0 << false << 0
                                            << QList<qint64>{221, 0, 1691, 1470, 0, 1691};
    QTest::newRow("exclusive 0.50 at 15%")
        << QList{at(t1, 50)} << 0.15 << 0.0 << false << 0 << QList<qint64>{8, 0, 58, 50, 0, 58};
    QTest::newRow("exclusive 1.00 at 12.5%") << QList{at(t1, 100)} << 0.125 << 0.0 << false << 0
                                             << QList<qint64>{13, 0, 113, 100, 0, 113};
    QTest::newRow("two taxes on 0.10") << QList<Money::TaxLine>{{10, true, true}} << 0.15 << 0.05
                                       << false << 0 << QList<qint64>{2, 1, 13, 10, 0, 13};
    QTest::newRow("inclusive 20% on 1.05")
        << QList{at(t1, 105)} << 0.2 << 0.0 << true << 0 << QList<qint64>{18, 0, 105, 87, 0, 105};
    QTest::newRow("three lines of 1.10, tax once")
        << QList{at(t1, 110), at(t1, 110), at(t1, 110)} << 0.15 << 0.0 << false << 5
        << QList<qint64>{50, 0, 380, 330, 0, 380};
    QTest::newRow("unit 100, 12.00 at 15%") << QList{at(t1, 1200)} << 0.15 << 0.0 << false << 100
                                            << QList<qint64>{180, 0, 1380, 1200, 80, 1300};
    QTest::newRow("refund deposits, unit 10") << QList{at(t1, -450)} << 0.14 << 0.0 << false << 10
                                              << QList<qint64>{-63, 0, -513, -450, -3, -510};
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
    QCOMPARE((QList<qint64>{f.tax1, f.tax2, f.total, f.excluding, f.rounding, f.due}), expected);
    QCOMPARE(f.excluding + f.tax1 + f.tax2, f.total);
    QCOMPARE(f.total - f.rounding, f.due);
    if (!inclusive)
        QCOMPARE(f.subtotal + f.tax1 + f.tax2, f.total);
}

// For every unit, a larger total never owes less, and what is owed is
// the total less its rounding.
void MoneyTest::moreNeverOwesLess()
{
    for (const int unit : {0, 1, 2, 4, 5, 7, 10, 12, 20, 25, 50, 100, 200}) {
        for (const int sign : {1, -1}) {
            Money::Cents before = 0;
            for (Money::Cents c = 1190; c <= 1410; ++c) {
                const Money::Cents total = sign * c;
                const Money::Cents due = total - Money::cashRounding(total, unit);
                if (unit > 0)
                    QVERIFY(due % unit == 0 || unit > 100);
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
    const QList<Money::TaxLine> lines{{110, true, false},
                                      {110, true, true},
                                      {-333, true, true},
                                      {7, false, true},
                                      {1, true, false}};
    for (const bool inclusive : {false, true}) {
        QList<Money::Taxes> shares;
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
    QCOMPARE(Money::split(100, {1, 1, 1}), (QList<Money::Cents>{34, 33, 33}));
    QCOMPARE(Money::split(-7, {1, 1, 1}), (QList<Money::Cents>{-3, -2, -2}));
    QCOMPARE(Money::split(10, {5, -2, 7}), (QList<Money::Cents>{5, -2, 7}));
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
    QTest::newRow("exchange nearly even, exclusive")
        << QList<qint64>{2000, -1997} << false << 0.15 << 0.0 << false << qint64(0) << qint64(0);
    QTest::newRow("exchange of three, exclusive")
        << QList<qint64>{1000, -990, -9, 3} << true << 0.15 << 0.05 << false << qint64(1)
        << qint64(0);
    QTest::newRow("exchange, inclusive")
        << QList<qint64>{1150, -1140} << true << 0.15 << 0.05 << true << qint64(1) << qint64(0);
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
    const long double r1 = rate1;
    const long double r2 = both ? rate2 : 0;
    const long double held = inclusive ? 1 + r1 + r2 : 1;
    Money::Cents sum1 = 0, sum2 = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const long double exact1 = prices[i] * r1 / held;
        const long double exact2 = prices[i] * r2 / held;
        QVERIFY2(std::fabs(shares[i].tax1 - exact1) < 1 && std::fabs(shares[i].tax2 - exact2) < 1,
                 qPrintable(QStringLiteral("line %1: %2 and %3")
                                .arg(i)
                                .arg(shares[i].tax1)
                                .arg(shares[i].tax2)));
        sum1 += shares[i].tax1;
        sum2 += shares[i].tax2;
    }
    QCOMPARE(sum1, t.tax1);
    QCOMPARE(sum2, t.tax2);
}

void MoneyTest::discounts_data()
{
    QTest::addColumn<int>("tier");
    QTest::addColumn<char>("band");
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tier 1 band C") << 1 << 'C' << "ABC"
                                   << "12.5";
    QTest::newRow("whole percent") << 0 << 'A' << "A"
                                   << "10";
    QTest::newRow("band N") << 1 << 'N' << "ABCN"
                            << "0.0";
    QTest::newRow("band K") << 1 << 'K' << "K"
                            << "0.0";
    QTest::newRow("tier 3") << 3 << 'C' << "ABC"
                            << "0.0";
    QTest::newRow("band not allowed") << 1 << 'C' << "AB"
                                      << "0.0";
    QTest::newRow("lower-case band list") << 1 << 'C' << "abc"
                                          << "0.0";
}

void MoneyTest::discounts()
{
    QFETCH(int, tier);
    QFETCH(char, band);
    QFETCH(QString, allowed);
    QFETCH(QString, expected);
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
    QTest::newRow("line feed on sqlite") << "QSQLITE"
                                         << "a\nb" << false << "a\\nb";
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
    QCOMPARE(Db::storedText(text, upper), stored);
    // Shown again as it was typed.
    QCOMPARE(Utility::shownText(stored), upper ? text.toUpper() : text);
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
}

void MoneyTest::escapeXML_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("expected");
    QTest::newRow("entities") << "Tom & Jerry's <b>" << false << "Tom &amp; Jerry&apos;s &lt;b&gt;";
    QTest::newRow("quote") << "say \"hi\"" << false << "say &quot;hi&quot;";
    QTest::newRow("trim and line feed") << "  one\ntwo  " << false << "one\\ntwo";
    QTest::newRow("carriage return") << "one\r\ntwo" << false << "one \\ntwo";
    QTest::newRow("upper first") << "a\\nb\nc" << true << "A\\NB\\nC";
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
