/*
 * Keeps the lines of a sale and works out its money from them. An item is first priced into one
 * line, or two when it carries a deposit, then checked against the limits, and only then added.
 * Totals are not stored: sums(), taxLines() and figures() go through the lines at each call, so a
 * changed line shows in the next total. Tax rates, tax mode and rounding come from the shared
 * utils unless the pending part brings its own terms. The scope class switches the sales mode in
 * that same utils and puts it back when it ends.
 */
#include "Sale.h"

#include "Db.h"
#include "Env.h"
#include "Globals.h"
#include "Utility.h"

#include <cmath>

// The old mode is read in the initialiser, before apply() replaces it.
SalesModeScope::SalesModeScope(SalesMode mode) : previous(utils->getSalesMode())
{
    apply(int(mode));
}

// Restores the mode found at the start, whatever was set in between, so nested scopes must end in
// the reverse of the order they began.
SalesModeScope::~SalesModeScope()
{
    apply(previous);
}

// A plain sale is asked for by switching quote mode off. A number that matches none of the four
// modes changes nothing.
void SalesModeScope::apply(int mode)
{
    switch (SalesMode(mode)) {
    case SalesMode::Quote:
        utils->setQuoteMode(true);
        break;
    case SalesMode::Refund:
        utils->setRefundMode(true);
        break;
    case SalesMode::Order:
        utils->setOrderMode(true);
        break;
    case SalesMode::Sale:
        utils->setQuoteMode(false);
        break;
    }
}

bool SaleLine::isNote() const
{
    return category == QLatin1String("Notes") || category == QLatin1String("Remarks");
}

// An index outside the list is clamped: -1 puts the line first, one past the end puts it last.
void Sale::insert(int index, const SaleLine& line)
{
    saleLines.insert(qBound(0, index, count()), line);
}

// An index out of range is ignored. Only the one line goes; a deposit line next to it stays.
void Sale::remove(int index)
{
    if (index >= 0 && index < count())
        saleLines.removeAt(index);
}

// Goes through the two-decimal text and back, so that the number kept equals the one its text
// shows.
double Sale::shown(double amount)
{
    return utils->strNum(utils->numStr(amount, 2, true), true);
}

QString Sale::timeStamp()
{
    return Db::dateTimeText(Env::current()->now());
}

// Works on the item alone and leaves the sale as it is, so the result can be checked with fits()
// before add(). A price of 10 less 10 percent with a deposit of 0.50, quantity 3, gives an item
// line of 27.00 and a deposit line of 1.50.
Sale::Priced Sale::price(const SaleItem& item, const QString& returnedPrefix,
                         const QString& depositPrefix)
{
    double unit = item.price;
    if (unit != 0)
        unit = unit - unit * item.discount / 100;
    // The deposit is paid back through the unit price: an empty with price 0 and deposit 0.10,
    // quantity 24, has a unit of -0.10 and an amount of -2.40.
    if (item.returning)
        unit = unit - item.deposit;
    // Whole cents, half away from zero, of the exact product: 163.88 x 0.125
    // is 20.49.
    const double amount = Utility::roundCents(unit * item.quantity);
    const double depositAmount = Utility::roundCents(item.deposit * item.quantity);
    // The stored quantity is the typed one, read without the money rounding.
    const double quantity = utils->strNum(item.quantityText, false);

    Priced priced;
    priced.unit = unit;
    priced.amount = amount;
    priced.depositAmount = depositAmount;
    priced.quantity = item.quantity;
    SaleLine& line = priced.item;
    line.myDate = item.myDate;
    line.sp = item.sp;
    line.quantity = quantity;
    line.category = item.category;
    line.department = item.department;
    line.code = item.code;
    line.unitOfMeasure = item.unitOfMeasure;
    // A line's price is the amount for its whole quantity; the price of one unit is in unitPrice,
    // kept to four decimals.
    line.price = shown(amount);
    // Empties brought back are no goods sold: only their deposit moves.
    line.cost = item.returning ? 0 : shown(Utility::roundCents(item.quantity * item.unitCost));
    line.discount = item.discount;
    line.description = item.returning ? returnedPrefix + item.description : item.description;
    line.tax1 = item.tax1;
    line.tax2 = item.tax2;
    line.serialNo = item.serialNo;
    line.returnable = item.returnable ? QStringLiteral("Y") : QStringLiteral("N");
    line.dtr = item.dtr;
    line.deposit = shown(item.deposit);
    line.unitPrice = Utility::roundDecimals(unit, 4);
    line.quantityText = item.quantityText;
    line.discountText = item.discountText;

    // Returned items get no deposit line, because their deposit is already in the unit price and
    // would count twice.
    priced.withDeposit = !item.returning && item.deposit != 0;
    // Undiscounted, taxed as its item, dated and signed as its item.
    SaleLine& dep = priced.deposit;
    dep.myDate = line.myDate;
    dep.sp = line.sp;
    dep.quantity = quantity;
    dep.department = line.department;
    dep.price = shown(depositAmount);
    dep.description = depositPrefix + item.description;
    dep.tax1 = line.tax1;
    dep.tax2 = line.tax2;
    dep.serialNo = line.serialNo;
    dep.returnable = QStringLiteral("N");
    dep.dtr = line.dtr;
    dep.unitPrice = Utility::roundDecimals(item.deposit, 4);
    dep.quantityText = item.quantityText;
    dep.depositLine = true;
    return priced;
}

// To be asked before add(), since the new amounts are put on top of the lines already there. Both
// tax rates are applied to the whole total, whichever lines are taxed: with rates of 0.05 and
// 0.08, a total of 100 is tested as 113. Absolute values hold refunds to the same limits.
bool Sale::fits(const Priced& priced, double unitCost) const
{
    const double saleTotal =
        priced.amount + (priced.withDeposit ? priced.depositAmount : 0) + sums().net;
    // Written to refuse a figure that is not a number too.
    return std::abs(priced.amount) <= Utility::maxLineAmount &&
           std::abs(priced.unit) <= Utility::maxLineAmount &&
           std::abs(priced.depositAmount) <= Utility::maxLineAmount &&
           std::abs(priced.quantity * unitCost) <= Utility::maxLineAmount &&
           std::abs(saleTotal * (1 + utils->getTax1() + utils->getTax2())) <= Utility::maxTotal;
}

// Returns the position of the last line added, the deposit's when there is one. It counts from
// index as given, so index has to lie within 0 and count().
int Sale::add(const Priced& priced, int index)
{
    insert(index, priced.item);
    if (!priced.withDeposit)
        return index;
    insert(index + 1, priced.deposit);
    return index + 1;
}

SaleLine Sale::note(const QString& text, const QString& category, const QString& when)
{
    SaleLine line;
    line.description = text;
    line.category = category;
    line.myDate = when;
    line.discountText = utils->numStr(0, 2, true);
    return line;
}

// Lines that already have the wanted sign, or a quantity of 0, are skipped, so a second call with
// the same argument changes nothing. Quantity 2 at 9.98 becomes -2 at -9.98; the unit price keeps
// its sign.
void Sale::turnLines(bool makeNegative)
{
    for (SaleLine& line : saleLines) {
        if (makeNegative ? line.quantity <= 0 : line.quantity >= 0)
            continue;
        // The number is read back from its new text, so the two agree to three decimals.
        line.quantityText = utils->numStr(-line.quantity, 3, false);
        line.quantity = utils->strNum(line.quantityText, false);
        line.price = shown(-line.price);
        line.cost = shown(-line.cost);
    }
}

// The three sums overlap: a line of 10 under both taxes and one of 5 under neither give a net of
// 15 and 10 taxed under each.
Sale::Sums Sale::sums() const
{
    Sums sums;
    for (const SaleLine& line : saleLines) {
        sums.net += line.price;
        if (line.tax1 == QLatin1String("Y"))
            sums.taxed1 += line.price;
        if (line.tax2 == QLatin1String("Y"))
            sums.taxed2 += line.price;
    }
    return sums;
}

QList<Money::TaxLine> Sale::taxLines() const
{
    QList<Money::TaxLine> lines;
    for (const SaleLine& line : saleLines)
        lines.append({Money::cents(line.price), line.tax1 == QLatin1String("Y"),
                      line.tax2 == QLatin1String("Y")});
    return lines;
}

// The pending lines are figured together with the sale's own in one calculation, under one set of
// terms. Without pending terms the current settings apply, so a changed tax rate changes the
// result.
Money::Figures Sale::figures(const SalePending& pending) const
{
    const DocumentTerms terms = pending.terms.value_or(
        DocumentTerms{Money::Rates::of(utils->getTax1(), utils->getTax2()),
                      utils->getTaxMode() == Utility::Inclusive, utils->getRoundingUnit()});
    return Money::figures(pending.lines + taxLines(), terms.rates, terms.inclusive, terms.unit);
}

// This is the amount due from figures(), tax and rounding terms applied, not the net of sums().
double Sale::total(const SalePending& pending) const
{
    return Money::amount(figures(pending).due);
}
