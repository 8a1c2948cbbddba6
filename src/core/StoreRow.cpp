/*
 * Moves the store's settings between the SysInfo row, a list of values and the text of the dialog
 * fields, all driven by one table of columns. That table is built on first use, and its order is
 * the contract: read() fills the list in that order, write() binds the list back in it, and
 * indexOf() gives a position that is good for both. shown() and parse() turn a single value into
 * field text and back according to the column's kind. The global utils must be set before anything
 * here formats a number or touches the database.
 */
#include "StoreRow.h"

#include "Db.h"
#include "Globals.h"
#include "Utility.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>

#include <list>

namespace StoreRow {

namespace {

QList<Column> makeColumns()
{
    // ALINE1 has to stay first, because read() takes a NULL in the first selected value as a
    // missing row. Rows with a null label are the text and mode kinds, which parse() never
    // refuses, so label() is not needed for them.
    QList<Column> c = {
        {"ALINE1", "ALINE1", Kind::Text, nullptr},
        {"ALINE2", "ALINE2", Kind::Text, nullptr},
        {"ALINE3", "ALINE3", Kind::Text, nullptr},
        {"ALINE4", "ALINE4", Kind::Text, nullptr},
        {"ALINE5", "ALINE5", Kind::Text, nullptr},
        {"ALINE6", "ALINE6", Kind::Text, nullptr},
        {"ALINE7", "ALINE7", Kind::Text, nullptr},
        {"InvFooter1", "InvFooter1", Kind::Text, nullptr},
        {"InvFooter2", "InvFooter2", Kind::Text, nullptr},
        {"RecFooter", "RecFooter", Kind::Text, nullptr},
        {"StatementFooter1", "StatementFooter1", Kind::Text, nullptr},
        {"StatementFooter2", "StatementFooter2", Kind::Text, nullptr},
        {"StatementFooter3", "StatementFooter3", Kind::Text, nullptr},
        {"Tax1", "Tax1", Kind::Rate, QT_TRANSLATE_NOOP("Prefs", "Tax 1 levy")},
        {"Tax1Name", "Tax1Name", Kind::Text, nullptr},
        {"Tax2", "Tax2", Kind::Rate, QT_TRANSLATE_NOOP("Prefs", "Tax 2 levy")},
        {"Tax2Name", "Tax2Name", Kind::Text, nullptr},
        {"HandOverFooter", "HandOverFooter", Kind::UpperText, nullptr},
        {"TaxMode", "TaxMode", Kind::Mode, nullptr},
        {"BaseName", "lineEdit55", Kind::Text, nullptr},
        {"BaseMarkUp", "lineEdit56", Kind::Rate, QT_TRANSLATE_NOOP("Prefs", "Base price markup")},
        {"Tier1Name", "lineEdit57", Kind::Text, nullptr},
        {"Tier1MarkUp", "lineEdit58", Kind::Rate, QT_TRANSLATE_NOOP("Prefs", "Tier 1 markup")},
        {"Tier2Name", "lineEdit59", Kind::Text, nullptr},
        {"Tier2MarkUp", "lineEdit60", Kind::Rate, QT_TRANSLATE_NOOP("Prefs", "Tier 2 markup")},
    };
    // The discount matrix: the base tier, tier 1, tier 2; bands A to J.
    static const char* const stems[] = {"BaseDisc", "Tier1Disc", "Tier2Disc"};
    // The tier is told by the ending of the field name: tier index 1 and band C give the column
    // Tier1DiscC and the field discC_2.
    static const char* const suffixes[] = {"", "_2", "_3"};
    static const char* const tierLabels[] = {QT_TRANSLATE_NOOP("Prefs", "Base discount %1"),
                                             QT_TRANSLATE_NOOP("Prefs", "Tier 1 discount %1"),
                                             QT_TRANSLATE_NOOP("Prefs", "Tier 2 discount %1")};
    // The names must outlive the table: kept in static storage.
    static std::list<QByteArray> names;
    // Three tiers of ten bands add 30 columns, each tier's bands side by side. A std::list leaves
    // its elements where they are as it grows, and the strings are not changed afterwards, so the
    // pointers taken from constData() stay valid.
    for (int tier = 0; tier < 3; ++tier)
        for (char band = 'A'; band <= 'J'; ++band) {
            const char* name = names.emplace_back(QByteArray(stems[tier]) + band).constData();
            const char* field =
                names.emplace_back(QByteArray("disc") + band + suffixes[tier]).constData();
            c.append({name, field, Kind::Percent, tierLabels[tier]});
        }
    c.append({"Rounding", "RoundingEdit", Kind::Whole, QT_TRANSLATE_NOOP("Prefs", "Rounding")});
    c.append({"ArrearsInterest", "ArrearsEdit", Kind::Plain,
              QT_TRANSLATE_NOOP("Prefs", "Interest on Arrears")});
    c.append({"MaxStatementDays", "MaxStatementDaysEdit", Kind::Whole,
              QT_TRANSLATE_NOOP("Prefs", "Max statement days")});
    c.append({"OnlineUrl", "lineEdit95", Kind::Text, nullptr});
    return c;
}

QString columnList()
{
    QStringList names;
    // The names go into the SQL text unquoted, which works because they come from the fixed table
    // and not from input.
    for (const Column& c : columns())
        names << QLatin1String(c.name);
    return names.join(QLatin1Char(','));
}

// Up to six significant digits, as the row has always been written.
double sixDigits(double v)
{
    // The trip through text does the rounding: 12.345678 becomes "12.3457", and 1234567 becomes
    // "1.23457e+06", which reads back as 1234570.
    return QString::number(v, 'g', 6).toDouble();
}

} // namespace

double keptRate(double rate)
{
    // parse() passes typed rates through here as well, so a rate typed as 14.12345 is cut to four
    // decimals before it reaches the row.
    return Utility::roundDecimals(rate, 4);
}

const QList<Column>& columns()
{
    // Built once, at the first call. The names made in makeColumns() are static too, so a second
    // build would only add to them.
    static const QList<Column> all = makeColumns();
    return all;
}

int indexOf(const char* name)
{
    const QList<Column>& all = columns();
    // A linear search that ignores case: "tax1" finds Tax1 at index 13, and the same index picks
    // its value out of the list from read().
    for (int i = 0; i < all.size(); ++i)
        if (qstricmp(all[i].name, name) == 0)
            return i;
    return -1;
}

QString label(const Column& c)
{
    const QString text = QCoreApplication::translate("Prefs", c.label);
    // Only the discount labels hold a %1. The band is the fifth character of the field name, after
    // "disc", so discC_2 gives C; a discount field named in another pattern would break this.
    if (c.kind == Kind::Percent)
        return text.arg(QLatin1Char(c.field[4]));
    return text;
}

Read read(QVariantList* values)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT %1 FROM SysInfo").arg(columnList()));
    if (utils->showDBError(q))
        return Read::Failed;
    if (!q.next() || q.value(0).isNull())
        return Read::Missing;
    // The list is cleared only once a row has been found, so after Failed or Missing the caller
    // still has its earlier values.
    values->clear();
    for (int i = 0; i < columns().size(); ++i)
        values->append(q.value(i));
    return Read::Loaded;
}

QString shown(const Column& c, const QVariant& value)
{
    switch (c.kind) {
    case Kind::Text:
    case Kind::UpperText:
        return value.toString();
    case Kind::Rate:
        return utils->numStr(value.toDouble(), 4, false);
    case Kind::Percent:
        return utils->numStr(value.toDouble(), 2, false);
    case Kind::Mode:
        // Anything but exactly "E", an empty or NULL value included, counts as "I"; parse()
        // follows the same rule.
        return value.toString() == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("I");
    case Kind::Whole:
        return QString::number(value.toLongLong());
    case Kind::Plain:
        return QString::number(value.toDouble(), 'g', 6);
    }
    return QString();
}

bool parse(const Column& c, const QString& text, QVariant* value)
{
    // Only the number kinds use the trimmed text. Text keeps its outer spaces on the way to
    // Db::storedText, and Mode compares the text as given.
    const QString t = text.trimmed();
    bool ok = true;
    switch (c.kind) {
    case Kind::Text:
    case Kind::UpperText:
        *value = Db::storedText(text, c.kind == Kind::UpperText);
        return true;
    case Kind::Mode:
        *value = text == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("I");
        return true;
    case Kind::Rate:
        *value = keptRate(utils->strNum(t, false, &ok));
        // The value has been assigned even when the conversion failed, so the result must be
        // checked before the value is used.
        return ok;
    case Kind::Percent:
        *value = sixDigits(utils->strNum(t, false, &ok));
        return ok;
    case Kind::Whole:
        *value = t.isEmpty() ? 0 : t.toInt(&ok);
        return ok;
    case Kind::Plain:
        *value = t.isEmpty() ? 0.0 : sixDigits(t.toDouble(&ok));
        // An empty field skips the conversion and leaves ok true, which is how it counts as 0 and
        // not as a refusal.
        return ok;
    }
    return false;
}

bool write(const QVariantList& values)
{
    QStringList sets;
    for (const Column& c : columns())
        sets << QLatin1String(c.name) + QStringLiteral("=?");
    // The values are bound by position, so the list needs one entry for each column, in the order
    // of columns(). There is no WHERE, so the row read() loaded need not be identified.
    QSqlQuery q =
        Db::exec(QStringLiteral("UPDATE SysInfo SET ") + sets.join(QLatin1Char(',')), values);
    return !utils->showDBError(q);
}

} // namespace StoreRow
