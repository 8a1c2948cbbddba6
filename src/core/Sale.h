#pragma once

#include "DocumentTerms.h"
#include "Money.h"

#include <QList>
#include <QString>

#include <optional>

// The kind of document a sale is issued as.
enum class SalesMode : int { Sale = 0, Quote = 1, Refund = 2, Order = 3 };

// Holds the application's sales mode for as long as it lives; the mode in
// force before comes back afterwards.
class SalesModeScope
{
public:
    explicit SalesModeScope(SalesMode mode);
    ~SalesModeScope();
    SalesModeScope(const SalesModeScope&) = delete;
    SalesModeScope& operator=(const SalesModeScope&) = delete;

private:
    static void apply(int mode);
    int previous;
};

// One line of a sale. Amounts are as the till shows them (whole units in a
// shop that rounds to them).
struct SaleLine
{
    QString myDate;
    QString sp;
    double quantity = 0;
    QString category;
    QString department;
    QString code;
    QString unitOfMeasure;
    double price = 0; // the line's amount
    double cost = 0;  // the cost of the whole quantity
    double discount = 0;
    QString description;
    QString tax1; // "Y", "N"; empty on a note
    QString tax2;
    QString serialNo;
    QString returnable;
    int dtr = 0;
    double deposit = 0;
    // The amount of one unit the line was priced at, after its discount.
    double unitPrice = 0;
    // The quantity and discount as the list shows them: as typed, or as
    // read back from a stored line.
    QString quantityText;
    QString discountText;
    // The deposit charged with the item line above it.
    bool depositLine = false;

    // A remark for the document or a private note: no figures.
    bool isNote() const;
};

// What the item editor holds when it adds a line.
struct SaleItem
{
    QString quantityText;
    double quantity = 0;
    QString discountText;
    double discount = 0; // percent
    double price = 0;    // one unit, before the discount
    double deposit = 0;  // a container's deposit per unit
    double unitCost = 0;
    QString description;
    QString category;
    QString code;
    QString unitOfMeasure;
    QString myDate;
    QString tax1;
    QString tax2;
    QString serialNo;
    QString sp;
    QString department;
    bool returnable = false;
    int dtr = 0;
    // Containers brought back: the deposit is paid out, not charged.
    bool returning = false;
};

// The account's pending invoice a sale goes into: its lines as their taxes
// see them, and the rates, tax mode and rounding unit it was recorded with
// (F8 issues it by those). None: the sale makes a document of its own, by
// the shop's.
struct SalePending
{
    QList<Money::TaxLine> lines;
    std::optional<DocumentTerms> terms;
};

// The sale being rung up: its lines in the order shown, its totals and the
// kind of document it is issued as.
class Sale
{
public:
    // An item's line and, when a deposit is charged with it, the deposit's
    // line, priced.
    struct Priced
    {
        SaleLine item;
        SaleLine deposit;
        bool withDeposit = false;
        // The figures as worked out, before the till shows them.
        double unit = 0;   // one unit after the discount and a returned deposit
        double amount = 0; // the item line's
        double depositAmount = 0;
        double quantity = 0; // as the editor read it
    };
    struct Sums
    {
        double net = 0;    // the lines' amounts
        double taxed1 = 0; // of them, the amounts under the first tax
        double taxed2 = 0;
    };

    SalesMode mode() const { return salesMode; }
    void setMode(SalesMode mode) { salesMode = mode; }

    const QList<SaleLine>& lines() const { return saleLines; }
    int count() const { return int(saleLines.size()); }
    bool isEmpty() const { return saleLines.isEmpty(); }
    const SaleLine& at(int index) const { return saleLines.at(index); }
    SaleLine& line(int index) { return saleLines[index]; }

    void insert(int index, const SaleLine& line);
    void remove(int index);
    // No lines, a sale again.
    void clear()
    {
        saleLines.clear();
        salesMode = SalesMode::Sale;
    }

    // Prices what the editor holds; the description of returned containers
    // and of a deposit line starts with the prefixes given.
    static Priced price(const SaleItem& item, const QString& returnedPrefix,
                        const QString& depositPrefix);
    // False when a priced line, or the sale with it, is larger than the
    // columns can keep.
    bool fits(const Priced& priced, double unitCost) const;
    // Adds an item's lines at index; returns the index of the last one.
    int add(const Priced& priced, int index);
    // A note line of the category ("Remarks" or "Notes") stamped `when`.
    static SaleLine note(const QString& text, const QString& category, const QString& when);

    // Turns the lines of the wrong sign: negative ones positive, or
    // positive ones negative.
    void turnLines(bool makeNegative);

    Sums sums() const;
    // The lines as their document's taxes see them.
    QList<Money::TaxLine> taxLines() const;
    // The figures of the document F8 makes: the pending invoice's lines and
    // these, at the rates it is issued with.
    Money::Figures figures(const SalePending& pending) const;
    // The total shown, as the document will print it: with the taxes when
    // prices exclude tax, less the cash rounding.
    double total(const SalePending& pending) const;

    // The time a line is stamped with now.
    static QString timeStamp();
    // A money figure as the till shows and reads it back.
    static double shown(double amount);

private:
    QList<SaleLine> saleLines;
    SalesMode salesMode = SalesMode::Sale;
};
