#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Finding catalogue items for the till: by code, description, in-store
// barcode or pattern, the touch pages, and the compositions sold as one.
// Codes and descriptions are stored upper-cased. Every function shows a
// database error through utils and then returns false.
namespace ItemLookup {

// The most hits the item drop-down lists.
constexpr int dropDownRows = 200;

struct Hit
{
    QString description; // upper-cased
    QString code;
};

// An item's catalogue row, the price of the tier (0 base, 1, 2) first.
struct Row
{
    bool found = false;
    double price = 0;
    QString code;
    QString unit;
    bool tax1 = false;
    bool tax2 = false;
    double quantity = 0;
    QString department;
    double cost = 0;
    double toQuantity = 0;
    double reOrder = 0;
    bool returnable = false;
    QString dtr;
    double deposit = 0;
    QString discountBands;
};

// What a text typed in the item field finds. With `depositOnly` only
// returnable items are found.
struct Search
{
    QList<Hit> hits;
    bool found = false;   // an exact code, description or barcode match
    bool autoAdd = false; // the match is taken without a choice
    // A 13-character barcode with a digit that named no code or description
    // carries a weight (in kg) or a price; set even when no item matched.
    enum class Embedded { None, Weight, Price };
    Embedded embedded = Embedded::None;
    double embeddedValue = 0;
    // The first hit's row at the price tier, when a code or description
    // matched exactly; not found otherwise.
    Row row;
};
bool search(const QString& typed, int tier, bool depositOnly, Search* out);

// True when the text holds a "%" or "_": it matches by pattern.
bool isPattern(const QString& text);

// An item's row by its code, at the price tier.
bool row(int tier, const QString& code, bool depositOnly, Row* out);

// The touch pages: departments by rank, then a department's items by rank
// and its compositions (as "<code>.CMP").
struct Entry
{
    QString code;
    QString caption;
    QString image; // departments only
};
bool departments(QList<Entry>* out);
// The compositions are read only while the items number `compositionsUpTo`
// or fewer: the page they would fill is not shown otherwise.
bool departmentEntries(const QString& department, bool depositOnly, int compositionsUpTo,
                       QList<Entry>* out);
struct Button
{
    bool found = false;
    QString label;
    QString image;
};
bool button(const QString& code, Button* out);

// A composition by its description, or by "<code>.CMP"; 0 for none.
bool composition(const QString& typed, int* code);
struct Content
{
    double quantity = 0;
    QString code;
    bool discountable = false;
    double discount = 0;
    QVariant description; // null when the item left the catalogue
};
bool contents(int code, QList<Content>* out);
// The descriptions of the first of: those that begin with the text, end
// with it, contain it.
bool compositionsLike(const QString& text, QStringList* out);

// The tax names of the shop, read afresh; empty for an unused tax or a
// failed read.
struct TaxNames
{
    QString tax1;
    QString tax2;
};
TaxNames taxNames();

} // namespace ItemLookup
