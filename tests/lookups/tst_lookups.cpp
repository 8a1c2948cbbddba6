/*
 * Sets up a small shop database before each test row, adds the records that test needs through
 * SQL, and compares what the lookup functions return with values worked out by hand. Many of the
 * lookups return a success flag and fill an out-parameter, so "nothing found" is checked apart
 * from "the read failed": the call must return true and the result must say empty, null or not
 * found. Tests that change stored data, such as taking a pending invoice or ending a session, read
 * the tables again afterwards. init() and cleanup() run around every row of a data-driven test, so
 * no row may count on records left by another.
 */
#include "ClientLookup.h"
#include "DepositReturns.h"
#include "DocumentHistory.h"
#include "Globals.h"
#include "ItemLookup.h"
#include "PendingInvoice.h"
#include "SaleRecording.h"
#include "StockReceiving.h"
#include "TillFixture.h"
#include "TillSession.h"
#include "Utility.h"

#include <QTest>

#include <utility>

// The data tables carry these enums as column values inside a QVariant, so the meta-type system
// has to know them before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(ItemLookup::Search::Embedded)
Q_DECLARE_METATYPE(ClientLookup::Criterion::Kind)

// The till's lookups without a window: items by code, name, barcode and
// pattern, the touch pages, compositions, deposit returns, clients, the
// documents found by number, a pending invoice taken back and the session rows.
class LookupsTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void search_data();
    void search();
    void row();
    void touchPages();
    void compositions();
    void depositReturns();
    void clients_data();
    void clients();
    void clientRecordAndTiers();
    void typedPatterns_data();
    void typedPatterns();
    void documentsByNumber();
    void postings();
    void pendingInvoice();
    void session();

private:
    // Adds one catalogue item in department FOOD. The defaults make it neither returnable nor
    // ranked, so a test that depends on order in a touch page must set Rank itself.
    static void item(const QString& code, const QString& description, double price,
                     const QString& returnable = QStringLiteral("N"), int rank = 0);
    // Adds one client and returns the account number the database gave it. The defaults describe a
    // client with no bad debt in band N.
    static int client(const QString& name, const QString& phone,
                      const QString& badDebt = QStringLiteral(" "),
                      const QString& band = QStringLiteral("N"));
    // Flattens hits into one comma-separated text so that a single comparison checks both which
    // items came back and their order. No hits give an empty text.
    static QString codes(const QList<ItemLookup::Hit>& hits);
};

void LookupsTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility();
    // The three descriptions with APPLE as a word, and PINEAPPLE which only holds it inside one,
    // let the search rows tell a word match from a match anywhere. Adding another item with PP or
    // APPLE in its description changes the expected hit lists below.
    item(QStringLiteral("P1"), QStringLiteral("APPLE PIE"), 12.5);
    item(QStringLiteral("A1"), QStringLiteral("RED APPLE"), 3);
    item(QStringLiteral("A2"), QStringLiteral("GREEN APPLE"), 2.5);
    item(QStringLiteral("A3"), QStringLiteral("PINEAPPLE"), 20);
    item(QStringLiteral("B1"), QStringLiteral("BOTTLE"), 1, QStringLiteral("Y"));
    // Scale codes: one priced (the barcode carries a weight), one at no price
    // (the barcode carries the price).
    item(QStringLiteral("2000123"), QStringLiteral("CHEESE BY WEIGHT"), 80);
    // The leading zeros belong to the code, so it has to stay text: as a number it would become
    // 456 and the priced barcode would no longer find it.
    item(QStringLiteral("00456"), QStringLiteral("MEAT PACK"), 0);
}

void LookupsTest::cleanup()
{
    closeShop();
}

// The tier prices are derived from the base price so that a test can tell which column was read:
// B1 at 1 costs 2 at tier 1 and 3 at tier 2. A returnable item always gets a deposit of 0.5, any
// other gets 0.
void LookupsTest::item(const QString& code, const QString& description, double price,
                       const QString& returnable, int rank)
{
    sql(QStringLiteral(
            "INSERT INTO Inventory (Code, Department, Description, Price, Tier1Price, "
            "Tier2Price, Returnable, Deposit, Rank) VALUES (?, 'FOOD', ?, ?, ?, ?, ?, ?, ?)"),
        {code, description, price, price + 1, price + 2, returnable,
         returnable == QLatin1String("Y") ? 0.5 : 0.0, rank});
}

int LookupsTest::client(const QString& name, const QString& phone, const QString& badDebt,
                        const QString& band)
{
    sql(QStringLiteral("INSERT INTO Clients (Name, Phone, BadDebt, Discount, PriceTier, Status) "
                       "VALUES (?, ?, ?, ?, 1, 'B')"),
        {name, phone, badDebt, band});
    // The account number is read back by name, so names must differ within a test or the wrong
    // client's number may come back. Without a matching row toInt() gives 0.
    return value(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name=?"), {name}).toInt();
}

QString LookupsTest::codes(const QList<ItemLookup::Hit>& hits)
{
    QStringList out;
    for (const ItemLookup::Hit& hit : hits)
        out << hit.code;
    return out.join(QLatin1Char(','));
}

// Each row pairs a typed text with the hits expected in order and with three separate outcomes.
// "found" means one definite item, so a list of candidates leaves it false; "autoAdd" means the
// item may go on the sale without waiting; "embedded" tells whether the barcode carried a weight
// or a price.
void LookupsTest::search_data()
{
    using E = ItemLookup::Search::Embedded;
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("depositOnly");
    QTest::addColumn<QString>("hits");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("autoAdd");
    QTest::addColumn<E>("embedded");
    QTest::addColumn<double>("embeddedValue");

    // Only an exact code is both found and added at once, since the cashier has then named the
    // item beyond doubt.
    QTest::newRow("exact code") << "A1" << false << "A1" << true << true << E::None << 0.0;
    // A description's item is shown, and waits for the cashier.
    QTest::newRow("exact description")
        << "APPLE PIE" << false << "P1" << true << false << E::None << 0.0;
    // Words beginning with the text, by description; PINEAPPLE is no word.
    QTest::newRow("several by word")
        << "APPLE" << false << "P1,A2,A1" << false << false << E::None << 0.0;
    // No word begins with NEAPP, so this hit can only come from looking anywhere in the
    // description. PINEAPPLE is the one text that holds it.
    QTest::newRow("inside a word") << "NEAPP" << false << "A3" << false << false << E::None << 0.0;
    // The typed wildcards apply to the whole description: some text, PP, some text, then E at the
    // end. BOTTLE ends in E but has no PP, so it stays out, and the four others come in order of
    // description: APPLE PIE, GREEN APPLE, PINEAPPLE, RED APPLE.
    QTest::newRow("pattern") << "%PP%E" << false << "P1,A2,A3,A1" << false << false << E::None
                             << 0.0;
    // Finding nothing is a successful search with an empty list, not an error.
    QTest::newRow("none") << "KIWI" << false << "" << false << false << E::None << 0.0;
    // The 13 digits split as 2000123, 01250 and 3. The first seven are the item's code, the next
    // five are the weight in thousandths, 1250 / 1000 = 1.25, and the last digit is no part of the
    // value.
    QTest::newRow("weighed code") << "2000123012503" << false << "2000123" << true << true
                                  << E::Weight << 1.25;
    // Here the code is the five digits after the leading 2, giving 00456. The five digits before
    // the last one are 09999, read in hundredths as 99.99. The item's own price of 0 is what marks
    // the value as a price and not a weight.
    QTest::newRow("priced code") << "2004560099991" << false << "00456" << true << true << E::Price
                                 << 99.99;
    // An unknown scale code still carries its price; nothing is found.
    QTest::newRow("unknown scale code")
        << "9999999004509" << false << "" << false << true << E::Price << 4.5;
    // With depositOnly set, only items marked returnable count. B1 is the one such item in the
    // catalogue, and APPLE PIE, though an exact description, must come back as nothing at all.
    QTest::newRow("deposit: returnable") << "B1" << true << "B1" << true << true << E::None << 0.0;
    QTest::newRow("deposit: not returnable")
        << "APPLE PIE" << true << "" << false << false << E::None << 0.0;
}

void LookupsTest::search()
{
    QFETCH(QString, typed);
    QFETCH(bool, depositOnly);
    QFETCH(QString, hits);
    QFETCH(bool, found);
    QFETCH(bool, autoAdd);
    QFETCH(ItemLookup::Search::Embedded, embedded);
    QFETCH(double, embeddedValue);

    ItemLookup::Search s;
    // Tier 1 is asked for on purpose: its price differs from the base price, so the row comparison
    // below would notice the wrong column being read.
    QVERIFY(ItemLookup::search(typed, 1, depositOnly, &s));
    QCOMPARE(codes(s.hits), hits);
    QCOMPARE(s.found, found);
    QCOMPARE(s.autoAdd, autoAdd);
    QCOMPARE(s.embedded, embedded);
    QCOMPARE(s.embeddedValue, embeddedValue);
    // An exact code or description brings its first hit's row at the tier,
    // as the row's own read gives it.
    const bool exact = found && embedded == ItemLookup::Search::Embedded::None;
    // A scale code is found as well, yet its row must stay unfilled, because the value then comes
    // from the barcode. For "weighed code" found is true and embedded is Weight, so exact is
    // false.
    QCOMPARE(s.row.found, exact);
    if (exact) {
        // The second read goes through the other entry point, so the two ways to an item's price,
        // deposit and department cannot drift apart unnoticed.
        ItemLookup::Row r;
        QVERIFY(ItemLookup::row(1, s.hits.first().code, depositOnly, &r));
        QCOMPARE(s.row.code, r.code);
        QCOMPARE(s.row.price, r.price);
        QCOMPARE(s.row.returnable, r.returnable);
        QCOMPARE(s.row.deposit, r.deposit);
        QCOMPARE(s.row.department, r.department);
    }
}

// Reads one item at several tiers, then checks that a miss clears the result instead of leaving
// the previous item in it.
void LookupsTest::row()
{
    // Each column gets its own value, so a field filled from a neighbouring column shows up as a
    // wrong number.
    sql(QStringLiteral("UPDATE Inventory SET Tax1='Y', Tax2='Y', ToQuantity=5, ReOrder=2, "
                       "Quantity=7, Discount='AB' WHERE Code='B1'"));
    ItemLookup::Row r;
    // The tier's price; codes are found whatever their case.
    for (int tier : {0, 1, 2, 7}) {
        QVERIFY(ItemLookup::row(tier, QStringLiteral("b1"), false, &r));
        QVERIFY(r.found);
        // Tiers 1 and 2 have their own price, 2 and 3 here. Tier 0 and the unknown tier 7 both
        // fall back to the base price of 1.
        QCOMPARE(r.price, 1.0 + (tier == 1 || tier == 2 ? tier : 0));
    }
    // The checks from here on look at the last pass, tier 7. The code comes back as stored, B1,
    // although b1 was asked for.
    QCOMPARE(r.code, QStringLiteral("B1"));
    QVERIFY(r.tax1 && r.tax2 && r.returnable);
    QCOMPARE(r.deposit, 0.5);
    QCOMPARE(r.quantity, 7.0);
    QCOMPARE(r.toQuantity, 5.0);
    QCOMPARE(r.reOrder, 2.0);
    QCOMPARE(r.department, QStringLiteral("FOOD"));
    QCOMPARE(r.discountBands, QStringLiteral("AB"));

    // P1 exists but is not returnable, so a deposit-only read has to treat it as missing.
    QVERIFY(ItemLookup::row(0, QStringLiteral("P1"), true, &r));
    QVERIFY(!r.found);
    // The same r still held B1 from the reads above. Empty fields here prove that a miss resets
    // the row, which a caller reusing one variable depends on.
    QVERIFY(r.code.isEmpty() && r.price == 0);
    QVERIFY(ItemLookup::row(0, QStringLiteral("NONE"), false, &r));
    QVERIFY(!r.found);
}

// Checks the order of departments and of the entries inside one, the room limit for compositions,
// and the label and picture of a button.
void LookupsTest::touchPages()
{
    // FOOD is inserted first but ranked 2, so DRINK coming first below proves that rank decides
    // and not the order of insertion.
    sql(QStringLiteral(
        "INSERT INTO Departments (Department, Image, Rank) VALUES ('FOOD', 'f', 2)"));
    sql(QStringLiteral(
        "INSERT INTO Departments (Department, Image, Rank) VALUES ('DRINK', '', 1)"));
    // A3 and B1 are ranked against the order of their codes, A3 at 2 and B1 at 1, so sorting by
    // code would fail the check.
    sql(QStringLiteral("UPDATE Inventory SET Department='DRINK' WHERE Code IN ('B1','A3')"));
    sql(QStringLiteral("UPDATE Inventory SET Rank=2 WHERE Code='A3'"));
    sql(QStringLiteral("UPDATE Inventory SET Rank=1 WHERE Code='B1'"));
    sql(QStringLiteral(
        "INSERT INTO Compositions (Description, Department) VALUES ('PUNCH', 'DRINK')"));
    // The database numbers the composition itself, so the expected entry has to be built from the
    // number read back. Only one composition exists at this point, which makes the query
    // unambiguous.
    const int punch = value(QStringLiteral("SELECT Code FROM Compositions")).toInt();
    sql(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES ('B1', 'Bottle', 'img')"));

    QList<ItemLookup::Entry> entries;
    QVERIFY(ItemLookup::departments(&entries));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).code, QStringLiteral("DRINK"));
    QCOMPARE(entries.at(1).image, QStringLiteral("f"));

    // Items by rank, then the compositions while they can show.
    QVERIFY(ItemLookup::departmentEntries(QStringLiteral("DRINK"), false, 16, &entries));
    QStringList shown;
    // Joining code and caption lets one comparison cover both, along with the order. A
    // composition's code is its number with .CMP appended, the form ItemLookup::composition()
    // accepts again.
    for (const ItemLookup::Entry& e : entries)
        shown << e.code + QLatin1Char('=') + e.caption;
    QCOMPARE(shown, QStringList({QStringLiteral("B1=BOTTLE"), QStringLiteral("A3=PINEAPPLE"),
                                 QString::number(punch) + QStringLiteral(".CMP=PUNCH")}));
    // The limit holds back compositions, not items: with 1 in place of 16 the count falls from
    // three to two, and the two items alone already pass that limit.
    QVERIFY(ItemLookup::departmentEntries(QStringLiteral("DRINK"), false, 1, &entries));
    QCOMPARE(entries.size(), 2);
    // In deposit mode only the returnable B1 remains. A3 is not returnable, and PUNCH does not
    // appear either.
    QVERIFY(ItemLookup::departmentEntries(QStringLiteral("DRINK"), true, 0, &entries));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).code, QStringLiteral("B1"));

    ItemLookup::Button button;
    QVERIFY(ItemLookup::button(QStringLiteral("B1"), &button));
    QVERIFY(button.found);
    QCOMPARE(button.label, QStringLiteral("Bottle"));
    QCOMPARE(button.image, QStringLiteral("img"));
    // A3 has no row in Images, so the button is reported as not found even though the item itself
    // exists and the variable was filled for B1 just before.
    QVERIFY(ItemLookup::button(QStringLiteral("A3"), &button));
    QVERIFY(!button.found);
}

// Covers the ways to name a composition, the lines inside one, and the steps by which a partial
// description is widened until something matches.
void LookupsTest::compositions()
{
    sql(QStringLiteral("INSERT INTO Compositions (Description) VALUES ('PICNIC BASKET')"));
    sql(QStringLiteral("INSERT INTO Compositions (Description) VALUES ('BASKET OF FRUIT')"));
    sql(QStringLiteral("INSERT INTO Compositions (Description) VALUES ('FRUIT BASKET')"));
    const int picnic =
        value(QStringLiteral("SELECT Code FROM Compositions WHERE Description='PICNIC BASKET'"))
            .toInt();
    const QString contents = QStringLiteral(
        "INSERT INTO CompositionContents (CompId, Quantity, Code, Discountable, Discount) "
        "VALUES (?, ?, ?, ?, ?)");
    // The second line names an item that was never in the catalogue. It stands between two
    // ordinary ones so that a read dropping it would change both the count and the positions
    // checked below.
    sql(contents, {picnic, 2, QStringLiteral("P1"), QStringLiteral("Y"), 5});
    sql(contents, {picnic, 1, QStringLiteral("GONE"), QStringLiteral("N"), 0});
    sql(contents, {picnic, 0.5, QStringLiteral("A1"), QStringLiteral("N"), 10});

    // Starting at -1 separates "not written" from 0, which is the answer for no such composition.
    int code = -1;
    QVERIFY(ItemLookup::composition(QStringLiteral("picnic basket"), &code));
    QCOMPARE(code, picnic);
    // The second accepted form is the number with .CMP, as the touch page hands it out.
    QVERIFY(ItemLookup::composition(QString::number(picnic) + QStringLiteral(".CMP"), &code));
    QCOMPARE(code, picnic);
    // Three different misses: a suffix with no number before it, a number nobody has, and only
    // part of a description. All succeed and give 0, so a partial text never picks a composition
    // here.
    for (const char* none : {"X.CMP", "999.CMP", "PICNIC"}) {
        QVERIFY(ItemLookup::composition(QLatin1String(none), &code));
        QCOMPARE(code, 0);
    }

    // In the order added; an item gone from the catalogue has no description.
    QList<ItemLookup::Content> lines;
    QVERIFY(ItemLookup::contents(picnic, &lines));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0).code, QStringLiteral("P1"));
    QCOMPARE(lines.at(0).quantity, 2.0);
    QVERIFY(lines.at(0).discountable);
    QCOMPARE(lines.at(0).discount, 5.0);
    QCOMPARE(lines.at(0).description.toString(), QStringLiteral("APPLE PIE"));
    // The description is null, not empty, so a caller can tell a vanished item from one with a
    // blank description.
    QVERIFY(lines.at(1).description.isNull());
    QVERIFY(!lines.at(2).discountable);

    // Beginning before end before anywhere.
    QStringList found;
    // All three descriptions hold BASKET, but the search stops at the first step that finds
    // something, and only BASKET OF FRUIT begins with it. Lower case makes no difference.
    QVERIFY(ItemLookup::compositionsLike(QStringLiteral("basket"), &found));
    QCOMPARE(found, QStringList({QStringLiteral("BASKET OF FRUIT")}));
    // FRUIT begins one description and ends another. Only the one beginning with it is returned,
    // so the steps are not merged into one list.
    QVERIFY(ItemLookup::compositionsLike(QStringLiteral("FRUIT"), &found));
    QCOMPARE(found, QStringList({QStringLiteral("FRUIT BASKET")}));
    // OF neither begins nor ends a description, so these last matches come from the widest step.
    // NIC B shows that it need not start at a word.
    QVERIFY(ItemLookup::compositionsLike(QStringLiteral("OF"), &found));
    QCOMPARE(found, QStringList({QStringLiteral("BASKET OF FRUIT")}));
    QVERIFY(ItemLookup::compositionsLike(QStringLiteral("NIC B"), &found));
    QCOMPARE(found, QStringList({QStringLiteral("PICNIC BASKET")}));
    QVERIFY(ItemLookup::compositionsLike(QStringLiteral("TEA"), &found));
    QVERIFY(found.isEmpty());
}

// Follows deposits from open to returned for invoice 40, with invoice 41 already settled and 42
// unknown.
void LookupsTest::depositReturns()
{
    // Live and archived items share this statement, with %1 taking the table name. The numbers
    // bound first and second are the line's own number and its invoice.
    const QString line = QStringLiteral("INSERT INTO %1 (MyNumber, InvoiceNumber, Quantity, "
                                        "Description, Returnable) VALUES (?, ?, ?, ?, ?)");
    sql(line.arg(QStringLiteral("InvoiceItem")), {1, 40, 2, QStringLiteral("BOTTLE"), "Y"});
    sql(line.arg(QStringLiteral("InvoiceItem")), {2, 40, 1, QStringLiteral("APPLE PIE"), "N"});
    // One returnable line of the same invoice sits in the archive, so the lookup has to read both
    // tables to list everything.
    sql(line.arg(QStringLiteral("InvoiceItemArchive")), {3, 40, 3, QStringLiteral("CRATE"), "Y"});
    sql(line.arg(QStringLiteral("InvoiceItem")), {4, 41, 1, QStringLiteral("BOTTLE"), "Y"});
    sql(QStringLiteral("INSERT INTO Returns (InvoiceNumber, InvoiceItemNumber, Status) "
                       "VALUES (40, 1, 'O')"));
    sql(QStringLiteral("INSERT INTO Returns (InvoiceNumber, InvoiceItemNumber, Status) "
                       "VALUES (41, 4, 'R')"));

    // hasOpen() answers through the pointer, and its return value only says whether the read
    // worked. Invoice 41 must turn the true left by invoice 40 into false, because its one return
    // already has status R.
    bool open = false;
    QVERIFY(DepositReturns::hasOpen(40, &open));
    QVERIFY(open);
    QVERIFY(DepositReturns::hasOpen(41, &open));
    QVERIFY(!open);
    QVERIFY(DepositReturns::hasOpen(42, &open));
    QVERIFY(!open);

    QList<DepositReturns::Line> lines;
    QVERIFY(DepositReturns::lines(40, &lines));
    QStringList texts;
    for (const DepositReturns::Line& l : lines)
        texts << QString::number(l.quantity.toDouble()) + QLatin1Char(' ') + l.description;
    // The order of the lines is not part of what is checked, so they are sorted before comparing.
    // The non-returnable APPLE PIE is left out, and CRATE is listed although it has no Returns
    // row.
    texts.sort();
    QCOMPARE(texts, QStringList({QStringLiteral("2 BOTTLE"), QStringLiteral("3 CRATE")}));

    QVERIFY(DepositReturns::markReturned(40));
    QVERIFY(DepositReturns::hasOpen(40, &open));
    QVERIFY(!open);
    // Reading the whole table shows that the row was kept with its status changed from O to R, not
    // deleted, and that invoice 41 was left as it was.
    QCOMPARE(rows(QStringLiteral("SELECT InvoiceNumber, Status FROM Returns ORDER BY id")),
             QStringList({QStringLiteral("40|R"), QStringLiteral("41|R")}));
}

// Each row is one kind of search with its column, its value and the names expected in order. Kinds
// that need no column or value pass an empty text.
void LookupsTest::clients_data()
{
    using K = ClientLookup::Criterion::Kind;
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("names");

    // Names hold the text anywhere, in the order of the names.
    QTest::newRow("name") << K::Name << ""
                          << "smith" << QStringList{"ANNA SMITH", "BOB SMITHERS"};
    QTest::newRow("name: none") << K::Name << ""
                                << "JONES" << QStringList();
    // A phone is matched from its beginning only. The next row types 555, which both Smith numbers
    // hold after the space, and must find nobody.
    QTest::newRow("phone begins") << K::Column << "Phone"
                                  << "021" << QStringList{"BOB SMITHERS"};
    QTest::newRow("phone inside") << K::Column << "Phone"
                                  << "555" << QStringList();
    // Only the client columns a search may read.
    QTest::newRow("other column") << K::Column << "Name) LIKE ? OR (1=1"
                                  << "" << QStringList();
    // Of the three clients only CAROL is given a band and a bad-debt mark that differ from the
    // defaults, so she is the sole answer to both of these searches.
    QTest::newRow("band") << K::Band << ""
                          << "C" << QStringList{"CAROL"};
    QTest::newRow("bad debt") << K::BadDebt << ""
                              << "" << QStringList{"CAROL"};
    // No criterion means no clients, not the whole list.
    QTest::newRow("nothing") << K::None << ""
                             << "" << QStringList();
}

void LookupsTest::clients()
{
    QFETCH(ClientLookup::Criterion::Kind, kind);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QStringList, names);

    // BOB is added before ANNA, so the expected order of names cannot come from the order of
    // insertion.
    client(QStringLiteral("BOB SMITHERS"), QStringLiteral("021 555"));
    client(QStringLiteral("ANNA SMITH"), QStringLiteral("011 555"));
    client(QStringLiteral("CAROL"), QStringLiteral("031"), QStringLiteral("Y"),
           QStringLiteral("C"));

    QList<ClientLookup::Client> found;
    // The call must succeed in every row, including the one with an unknown column: that is
    // answered with an empty list and not with a failure.
    QVERIFY(ClientLookup::find({kind, column, value}, &found));
    QStringList shown;
    for (const ClientLookup::Client& c : found)
        shown << c.name;
    QCOMPARE(shown, names);
}

void LookupsTest::clientRecordAndTiers()
{
    // The name goes in as Dora and has to come out as DORA from both find() and record().
    const int acc = client(QStringLiteral("Dora"), QStringLiteral("044"));
    sql(QStringLiteral("UPDATE Clients SET Notes=?, Email=? WHERE AccountNumber=?"),
        {QStringLiteral("gate code"), QStringLiteral("d@example.org"), acc});

    QList<ClientLookup::Client> found;
    // Searching by account passes the number itself as the value and needs no column.
    QVERIFY(ClientLookup::find({ClientLookup::Criterion::Kind::Account, QString(), acc}, &found));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).name, QStringLiteral("DORA"));
    QCOMPARE(found.at(0).account, acc);
    QCOMPARE(found.at(0).tier, 1);
    QCOMPARE(found.at(0).status, QStringLiteral("B"));

    ClientLookup::Record r;
    QVERIFY(ClientLookup::record(acc, &r));
    QVERIFY(r.found);
    QCOMPARE(r.name, QStringLiteral("DORA"));
    QCOMPARE(r.email, QStringLiteral("d@example.org"));
    QCOMPARE(r.notes, QStringLiteral("gate code"));
    QCOMPARE(r.phone, QStringLiteral("044"));
    QCOMPARE(r.tier, 1);
    // No client has this number. The record was filled just before, so found has to be switched
    // off by the read.
    QVERIFY(ClientLookup::record(acc + 100, &r));
    QVERIFY(!r.found);

    // Tier names left blank must come back blank, so the caller can see which tiers have no name
    // of their own.
    sql(QStringLiteral("UPDATE SysInfo SET BaseName='', Tier1Name='Trade', Tier2Name=''"));
    const ClientLookup::TierNames tiers = ClientLookup::tierNames();
    QVERIFY(tiers.base.isEmpty());
    QCOMPARE(tiers.tier1, QStringLiteral("Trade"));
    QVERIFY(tiers.tier2.isEmpty());
}

// Every row gives two answers, because some lookups match only at the beginning and others
// anywhere. An empty "beginning" list makes the stepwise searches fall through to "anywhere".
void LookupsTest::typedPatterns_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("beginning"); // texts beginning with it
    QTest::addColumn<QStringList>("anywhere");  // texts holding it

    // In the source each backslash is doubled; the stored texts hold a single one.
    const QString tool = QStringLiteral("BACK\\SLASH TOOL");
    const QString root = QStringLiteral("\\ROOT");
    QTest::newRow("backslash") << "BACK\\SLASH" << QStringList{tool} << QStringList{tool};
    // Typed is one backslash followed by the wildcard. Only \ROOT begins with a backslash, while
    // BACK\SLASH TOOL merely holds one, so the two lists differ.
    QTest::newRow("backslash, percent") << "\\%" << QStringList{root} << QStringList{tool, root};
    QTest::newRow("percent") << "50%" << QStringList{"50% OFF"} << QStringList{"50% OFF"};
    // The underscore stands for exactly one character, so A_B also finds AXB PLUG.
    QTest::newRow("underscore") << "A_B" << QStringList{"A_B PLUG", "AXB PLUG"}
                                << QStringList{"A_B PLUG", "AXB PLUG"};
    // GO! holds the mark at its end and nothing begins with it, which makes this the row that
    // takes the fallback.
    QTest::newRow("exclamation mark") << "!" << QStringList() << QStringList{"GO!"};
}

// What the shop types finds the same rows on every engine: "%" and "_" are
// its wildcards, and every other character, a backslash too, is itself.
// The till's item search and the compositions look at the beginnings first,
// then anywhere.
void LookupsTest::typedPatterns()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, beginning);
    QFETCH(QStringList, anywhere);
    // The engines' collations order a backslash apart.
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    // Both sides of every comparison go through the same sort, so only the set of rows found is
    // checked here, not the order.
    beginning = sorted(beginning);
    anywhere = sorted(anywhere);
    const QStringList texts{"BACK\\SLASH TOOL", "\\ROOT", "50% OFF", "A_B PLUG", "AXB PLUG", "GO!"};
    // Every text becomes an item, a client with the text as both name and phone, and a
    // composition. One typed pattern can then be tried on all the lookups against the same six
    // texts.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        item(QStringLiteral("T%1").arg(i), texts.at(i), 1);
        client(texts.at(i), texts.at(i));
        sql(QStringLiteral("INSERT INTO Compositions (Description) VALUES (?)"), {texts.at(i)});
    }
    const auto clients = [&](const ClientLookup::Criterion& criterion) {
        QList<ClientLookup::Client> found;
        QStringList names;
        if (ClientLookup::find(criterion, &found)) {
            for (const ClientLookup::Client& c : std::as_const(found))
                names << c.name;
        }
        return sorted(names);
    };
    // What a stepwise search should return: the beginnings when there are some, otherwise the
    // matches anywhere. For "!" that is GO!, for a backslash and percent it is only \ROOT.
    const QStringList first = beginning.isEmpty() ? anywhere : beginning;

    using K = ClientLookup::Criterion::Kind;
    // The two client searches differ on purpose: a name matches anywhere, a phone only from its
    // beginning.
    QCOMPARE(clients({K::Name, QString(), typed}), anywhere);
    QCOMPARE(clients({K::Column, QStringLiteral("Phone"), typed}), beginning);

    ItemLookup::Search search;
    QVERIFY(ItemLookup::search(typed, 1, false, &search));
    QStringList hits;
    for (const ItemLookup::Hit& hit : std::as_const(search.hits))
        hits << hit.description;
    QCOMPARE(sorted(hits), first);

    QList<StockReceiving::Hit> received;
    // Stock receiving does not go by steps. It returns all matches anywhere, so a backslash and
    // percent give two rows here where the till's search gives one.
    QVERIFY(StockReceiving::partial(typed, &received));
    hits.clear();
    for (const StockReceiving::Hit& hit : std::as_const(received))
        hits << hit.description;
    QCOMPARE(sorted(hits), anywhere);

    QStringList compositions;
    QVERIFY(ItemLookup::compositionsLike(typed, &compositions));
    QCOMPARE(sorted(compositions), first);
}

// Finds an invoice by a serial number and an account by a document number, in the live tables as
// well as the archive.
void LookupsTest::documentsByNumber()
{
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, SerialNo) VALUES (7, 'SN-LIVE')"));
    sql(QStringLiteral("INSERT INTO InvoiceItemArchive (MyNumber, InvoiceNumber, SerialNo) VALUES "
                       "(1, 3, 'SN-OLD')"));
    const QString journal = QStringLiteral(
        "INSERT INTO %1 (AccountNumber, Description, MyNumber, MyDate) VALUES (?, ?, ?, ?)");
    const QString when = QStringLiteral("2026-03-01 10:00:00");
    sql(journal.arg(QStringLiteral("Journal")), {5, "I", 7, when});
    sql(journal.arg(QStringLiteral("Journal")), {6, "Q", 7, when});
    sql(journal.arg(QStringLiteral("JournalArchive")), {8, "I", 3, when});

    QVariant found;
    QVERIFY(ClientLookup::invoiceOfSerial(QStringLiteral("SN-LIVE"), &found));
    QCOMPARE(found.toInt(), 7);
    QVERIFY(ClientLookup::invoiceOfSerial(QStringLiteral("SN-OLD"), &found));
    QCOMPARE(found.toInt(), 3);
    // An unknown serial gives a null value, replacing the 3 left by the search before it.
    QVERIFY(ClientLookup::invoiceOfSerial(QStringLiteral("SN-NONE"), &found));
    QVERIFY(found.isNull());

    QVERIFY(ClientLookup::accountOfDocument(7, false, &found));
    QCOMPARE(found.toInt(), 5);
    QVERIFY(ClientLookup::accountOfDocument(7, true, &found));
    QCOMPARE(found.toInt(), 6);
    QVERIFY(ClientLookup::accountOfDocument(3, false, &found));
    QCOMPARE(found.toInt(), 8);
    // The archive has number 3 only as an I. Asking for the other kind must not fall back to it.
    QVERIFY(ClientLookup::accountOfDocument(3, true, &found));
    QVERIFY(found.isNull());
}

// Lists an account's postings over different periods, then reads a document's lines from the live
// or the archived table.
void LookupsTest::postings()
{
    const QString journal =
        QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyNumber, MyDate, Amount, "
                       "CrossRef) VALUES (5, ?, ?, ?, ?, ?)");
    // The day is passed in and fixed, so the outcome does not depend on when the test runs.
    const QDate today(2026, 3, 11);
    // One second before midnight still belongs to today, so the end of the day has to be included
    // in the range.
    sql(journal.arg(QStringLiteral("Journal")), {"I", 10, "2026-03-11 23:59:59", 100, 0});
    // An unpaid invoice of any date shows; a paid old one does not.
    sql(journal.arg(QStringLiteral("Journal")), {"I", 4, "2025-01-02 10:00:00", 40, 0});
    // The last value is the cross reference: 9 here, against 0 for invoice 4. That is the only
    // difference that matters between the two old invoices, and it keeps this one out of the
    // shorter periods.
    sql(journal.arg(QStringLiteral("Journal")), {"I", 5, "2025-01-02 10:00:00", 50, 9});
    sql(journal.arg(QStringLiteral("Journal")), {"R", 9, "2026-03-10 08:00:00", -30, 0});
    // Dated today but of kind X, this posting is in none of the lists below.
    sql(journal.arg(QStringLiteral("Journal")), {"X", 11, "2026-03-11 08:00:00", 1, 0});
    sql(journal.arg(QStringLiteral("JournalArchive")), {"I", 2, "2026-03-01 08:00:00", 20, 1});

    // Turns each posting into "kind number day amount". A failed read gives the single text
    // "failed", which cannot be mistaken for an empty list.
    auto listed = [&](int period) {
        QList<DocumentHistory::Posting> out;
        if (!DocumentHistory::postings(5, period, today, QStringLiteral("yyyy-MM-dd"), &out))
            return QStringList({QStringLiteral("failed")});
        QStringList texts;
        for (const DocumentHistory::Posting& p : out)
            texts << QStringLiteral("%1 %2 %3 %4").arg(p.kind, p.number, p.day).arg(p.amount);
        return texts;
    };
    QCOMPARE(listed(DocumentHistory::Today),
             QStringList({"I 4 2025-01-02 40", "I 10 2026-03-11 100"}));
    // The month adds the archived invoice 2 and the receipt-dated R 9. The list runs by number, 2,
    // 4, 9, 10, not by date: invoice 4 of 2025 comes after invoice 2 of 2026.
    QCOMPARE(listed(DocumentHistory::Month),
             QStringList({"I 2 2026-03-01 20", "I 4 2025-01-02 40", "R 9 2026-03-10 -30",
                          "I 10 2026-03-11 100"}));
    // Seen without a limit, the paid invoice 5 joins the other four; six rows were stored and the
    // X is still missing.
    QCOMPARE(listed(DocumentHistory::Forever).size(), 5);

    // Document 12 gets one line in each table. The flag selects the table, and a size of 1 each
    // time shows that the two are not mixed.
    sql(QStringLiteral("INSERT INTO InvoiceItemArchive (InvoiceNumber, Quantity, Code, "
                       "Description, Price, MyNumber) VALUES (12, 2, 'P1', 'APPLE PIE', 25, 1)"));
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Category, Description, "
                       "Price) VALUES (12, 1, 'Remarks', 'NOTE', 0)"));
    QList<DocumentHistory::QuoteLine> lines;
    QVERIFY(DocumentHistory::quoteLines(12, true, &lines));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).code, QStringLiteral("P1"));
    QCOMPARE(lines.at(0).price, 25.0);
    QVERIFY(DocumentHistory::quoteLines(12, false, &lines));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).category, QStringLiteral("Remarks"));
}

// Reads a pending invoice without disturbing it, fails to take it twice, then takes it and checks
// that it has left the tables.
void LookupsTest::pendingInvoice()
{
    // The shop's rates are set to differ from the 0.125 stored with the invoice, so using the
    // wrong ones is noticed.
    setTaxes(0.15, 0.10);
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, AccountNumber, MyDate, Status, Info, Tax1) "
                       "VALUES (21, 5, '2026-03-11 09:30:00', 'P', 'table 4', 0.125)"));
    const QString line =
        QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Description, Price, "
                       "Tax1, Tax2, MyDate) VALUES (21, 1, ?, ?, ?, ?, '2026-03-11 09:30:00')");
    sql(line, {QStringLiteral("FIRST"), 10, "Y", "N"});
    sql(line, {QStringLiteral("SECOND"), 20, "Y", "Y"});

    const SalePending held = PendingInvoice::held(21);
    const QList<Money::TaxLine>& lines = held.lines;
    QCOMPARE(lines.size(), 2);
    // Prices are whole hundredths: 10 and 20 give 1000 + 2000 = 3000. Adding them avoids relying
    // on the order of the lines.
    QCOMPARE(lines[0].price + lines[1].price, 3000);
    // FIRST bears only the first tax and SECOND both, so at least one line must show two different
    // flags.
    QVERIFY(lines[0].taxed1 != lines[0].taxed2 || lines[1].taxed1 != lines[1].taxed2);
    // Its own rates, not the shop's.
    QVERIFY(held.terms);
    // Rates are kept in millionths, so 0.125 becomes 125000. The invoice stores no second rate,
    // which counts as 0 and not as the shop's 0.10.
    QCOMPARE(held.terms->rates.tax1, 125000);
    QCOMPARE(held.terms->rates.tax2, 0);
    // Number 0 stands for no pending invoice: no lines, and no terms either.
    QVERIFY(PendingInvoice::held(0).lines.isEmpty());
    QVERIFY(!PendingInvoice::held(0).terms);
    QCOMPARE(PendingInvoice::started(21), QDateTime(QDate(2026, 3, 11), QTime(9, 30)));

    // Another till's claim keeps the invoice where it is, and a mark makes
    // it no sale to edit: the cashier is told which.
    PendingInvoice::Taken taken;
    // Each pass puts one obstacle in the way. The second statement clears the claim while setting
    // the mark, so the refusal it causes can only come from the mark.
    for (const auto& [claim, why] :
         {std::pair{"UPDATE Invoice SET ClaimToken='other' WHERE MyNumber=21",
                    "Invoice 21 is held by another till"},
          std::pair{"UPDATE Invoice SET ClaimToken=NULL, IssuedAs='I' WHERE MyNumber=21",
                    "Invoice 21 was issued meanwhile"}}) {
        sql(QLatin1String(claim));
        // The answer has to be queued before take(), which shows its message while it is still
        // running.
        prompt->answerMessage(0);
        QVERIFY(!PendingInvoice::take(21, &taken));
        QVERIFY2(prompt->lastText().startsWith(QLatin1String(why)), qPrintable(prompt->lastText()));
        // A refused take must leave both lines where they were.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")).toInt(), 2);
    }
    // The mark from the second pass has to go, or the take below would be refused as well.
    sql(QStringLiteral("UPDATE Invoice SET IssuedAs=NULL WHERE MyNumber=21"));

    sql(QStringLiteral("UPDATE Invoice SET ClaimToken=NULL WHERE MyNumber=21"));
    QVERIFY(PendingInvoice::take(21, &taken));
    QCOMPARE(taken.lines.size(), 2);
    // The lines come back newest first, so SECOND precedes FIRST.
    QCOMPARE(taken.lines.at(0).description, QStringLiteral("SECOND"));
    QCOMPARE(taken.lines.at(0).myDate, QStringLiteral("2026-03-11 09:30:00"));
    QVERIFY(taken.haveInfo);
    QCOMPARE(taken.info, QStringLiteral("table 4"));
    // Taking moves the invoice out of the database. From here on the returned lines and info are
    // the only copy, and the caller has to keep them.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toInt(), 0);
}

// Checks who owns a session row, how rights are read, and that ending a session removes only this
// till's own row.
void LookupsTest::session()
{
    sql(QStringLiteral("INSERT INTO Login (Name, Host, Token) VALUES ('Admin', 'till1', 't1')"));
    TillSession::Held held =
        TillSession::held(QStringLiteral("Admin"), QStringLiteral("till1"), QStringLiteral("t1"));
    QVERIFY(held.reached && held.mine);
    // Name and token match but the host does not, which is enough to make the row someone else's.
    // "reached" stays true, because the database did answer.
    held =
        TillSession::held(QStringLiteral("Admin"), QStringLiteral("till2"), QStringLiteral("t1"));
    QVERIFY(held.reached && !held.mine);

    TillSession::Rights rights = TillSession::rights(QStringLiteral("Admin"));
    QVERIFY(rights.reached && rights.found);
    QCOMPARE(rights.granted.size(), TillSession::rightCount);
    QVERIFY(!rights.granted.contains(false));
    // One right gets a lower-case y and one an N. Both must come back as not granted, so only a
    // capital Y gives a right.
    sql(QStringLiteral("UPDATE Personel SET Backup='y', VoidInvoice='N' WHERE Name='Admin'"));
    rights = TillSession::rights(QStringLiteral("Admin"));
    QVERIFY(!rights.granted.at(2));
    QVERIFY(!rights.granted.at(31));
    // The count shows that the other rights were left alone and that exactly these two went.
    QCOMPARE(rights.granted.count(true), TillSession::rightCount - 2);
    QVERIFY(!TillSession::rights(QStringLiteral("Nobody")).found);

    // Another till's session row stays; this till's own goes.
    QVERIFY(TillSession::end(QStringLiteral("Admin")));
    QVERIFY(
        TillSession::held(QStringLiteral("Admin"), QStringLiteral("till1"), QStringLiteral("t1"))
            .mine);
    // Giving the row this till's own token is the only change before the second call, so the token
    // is what decides whether the row goes.
    const QString own = utils->getSessionToken();
    sql(QStringLiteral("UPDATE Login SET Token=? WHERE Name='Admin'"), {own});
    QVERIFY(TillSession::end(QStringLiteral("Admin")));
    QVERIFY(!TillSession::held(QStringLiteral("Admin"), QStringLiteral("till1"), own).mine);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Login")).toInt(), 0);
}

// The class with Q_OBJECT is declared in a .cpp file, so its .moc has to be included here, after
// the full declaration.
QTEST_MAIN(LookupsTest)
#include "tst_lookups.moc"
