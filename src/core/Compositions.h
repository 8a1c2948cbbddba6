#pragma once

#include "CompositionPrice.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QImage;

// Compositions (kits of catalogue items sold together), their lines and
// their touch-button rows in Images ("<code>.CMP"). Descriptions, item
// codes and departments are stored upper-cased. Every function shows a
// database error through utils and then returns false.
namespace Compositions {

// The Images code of a composition's touch button.
QString touchCode(int code);

// Every description, in order.
bool descriptions(QStringList* out);
// Department names as the table returns them.
bool departments(QStringList* out);
// Descriptions of a department's catalogue items, in order.
bool itemDescriptions(const QString& department, QStringList* out);
// The code of the first catalogue item of a description; empty for none.
bool itemCode(const QString& description, QString* code);

struct Head
{
    int code = 0; // 0: no composition of that description
    QString department;
};
// The first composition of a description.
bool find(const QString& description, Head* head);
// True when a composition other than `except` has the description.
bool inUse(const QString& description, int except, bool* used);

struct Touch
{
    bool found = false; // a row with a label
    QString label;
    QByteArray picture; // the stored picture text
};
bool touch(int code, Touch* out);

struct Line
{
    double quantity = 0;
    QString code;
    bool discountable = true;
    double discount = 0;
    QString description;          // empty when the item left the catalogue
    QString department;           // the item's department, likewise
    CompositionPrice::Line price; // prices 0 when the item left the catalogue
};
// A composition's lines in the order they were added, with their items'
// descriptions and prices.
bool lines(int code, QList<Line>* out);

bool add(const QString& description, const QString& department);
// Description and department, and the touch row written whole: one transaction.
bool update(int code, const QString& description, const QString& department, const QString& label,
            const QImage& picture);
// The lines, the composition and its touch row: one transaction.
bool remove(int code);

// A line of the line editor.
struct LineValues
{
    double quantity = 0;
    QString code;
    bool discountable = true;
    double discount = 0;
};
// A discount as it is stored: six significant digits.
double storedDiscount(double percent);
bool addLine(int comp, const LineValues& line);
// Rewrites the first (lowest id) of the lines equal to `old`.
bool updateLine(int comp, const Line& old, const LineValues& line);
// Deletes every line equal to `old`.
bool removeLines(int comp, const Line& old);

} // namespace Compositions
