/*
 * Builds a price list grouped by department and writes it with one column per chosen price tier.
 * read() makes three passes, over departments, items and compositions, and collects rows in one
 * list per department before joining them into the caller's list. A failed statement returns at
 * once and leaves that list untouched. markup() relies on the resulting order, as a header row is
 * tied to its items only by standing above them.
 */
#include "PriceListReport.h"

#include "Db.h"
#include "Globals.h"
#include "ReportMarkup.h"
#include "Utility.h"

#include <QHash>
#include <QVariant>

#include <bit>
#include <optional>

namespace {

CompositionPrice::Tiers tiersAt(const QSqlQuery& q, int first)
{
    return {q.value(first).toDouble(), q.value(first + 1).toDouble(),
            q.value(first + 2).toDouble()};
}

} // namespace

QSqlQuery PriceListReport::read(QList<Row>* rows)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Department FROM Departments"));
    if (!q.isActive())
        return q;
    // Each department's rows, its header first, in the table's order.
    QList<QList<Row>> departments;
    // Maps a department's name to its place in departments. The insert comes before the append, so
    // size() is still the place the new list will take.
    QHash<QString, qsizetype> index;
    while (q.next()) {
        const QString name = q.value(0).toString();
        index.insert(name, departments.size());
        departments.append({Row{Row::Department, name, {0, 0, 0}}});
    }

    q = Db::exec(QStringLiteral(
        "SELECT Department, Description, Price, Tier1Price, Tier2Price FROM Inventory"));
    if (!q.isActive())
        return q;
    while (q.next()) {
        // The name must match exactly, case included; an item whose department has no entry is
        // left out of the list.
        const auto at = index.constFind(q.value(0).toString());
        if (at != index.constEnd())
            departments[*at].append({Row::Item, q.value(1).toString(), tiersAt(q, 2)});
    }

    // Every composition with its contents and their items' prices (0 for
    // an item that left the catalogue); no contents prices it at 0.
    q = Db::exec(QStringLiteral(
        "SELECT m.Code, m.Department, m.Description, c.Quantity, c.Discount, i.Code, "
        "i.Price, i.Tier1Price, i.Tier2Price FROM Compositions m "
        "LEFT JOIN CompositionContents c ON c.CompId = m.Code "
        "LEFT JOIN Inventory i ON i.Code = UPPER(c.Code) ORDER BY m.Code, c.id"));
    if (!q.isActive())
        return q;
    struct Open
    {
        int code;
        QString department;
        QString description;
        QList<CompositionPrice::Line> lines;
    };
    std::optional<Open> open;
    // Prices the gathered composition and adds it to its department. With none open it does
    // nothing, which covers the first row and an empty result.
    const auto close = [&] {
        if (!open)
            return;
        const auto at = index.constFind(open->department);
        if (at != index.constEnd())
            departments[*at].append(
                {Row::Composition, open->description, CompositionPrice::totals(open->lines)});
        open.reset();
    };
    while (q.next()) {
        const int code = q.value(0).toInt();
        // The query sorts by composition code, so the rows of one composition are adjacent and a
        // new code means the previous one is complete. Codes 7, 7, 9 gather two rows for 7, close
        // it at 9, and leave 9 to the call after the loop.
        if (!open || open->code != code) {
            close();
            open = Open{code, q.value(1).toString(), q.value(2).toString(), {}};
        }
        // The left join gives a composition without contents a single row of nulls; it stays open
        // with no lines and is still listed.
        if (q.value(3).isNull())
            continue;
        CompositionPrice::Line line;
        line.quantity = q.value(3).toDouble();
        line.discount = q.value(4).toDouble();
        if (!q.value(5).isNull())
            line.prices = tiersAt(q, 6);
        open->lines.append(line);
    }
    close();

    for (QList<Row>& department : departments)
        rows->append(std::move(department));
    return q;
}

QString PriceListReport::markup(const QList<Row>& rows, const QList<Tier>& tiers)
{
    // A row holds three prices, so further tiers are dropped; a shorter list is taken as it is.
    const QList<Tier> shown = tiers.mid(0, 3);
    QStringList headings = {tr("Description")};
    for (const Tier& t : shown)
        headings << ReportMarkup::cell(t.name);
    ReportMarkup text(tr("Price List"), headings);
    text.head("chart", QStringLiteral("disabled"));
    text.head("export", QStringLiteral("enabled"));
    text.head("sorting", QStringLiteral("false"));
    for (int k = 1; k <= shown.size(); ++k)
        text.head(QByteArray("col" + QByteArray::number(k) + "align").constData(),
                  QStringLiteral("right"));

    // Each price written once: a catalogue repeats its prices (and its
    // unset tiers) across thousands of items. Keyed by its bits, so that
    // -0.0 keeps its own text.
    QHash<quint64, QString> written;
    const auto money = [&written](double price) {
        const quint64 bits = std::bit_cast<quint64>(price);
        auto at = written.constFind(bits);
        if (at == written.constEnd())
            at = written.insert(bits, utils->numStr(price, 2, true));
        return *at;
    };
    // One list of cells for every row: a catalogue allocates none per row.
    QStringList cells(shown.size() + 1);
    for (const Row& r : rows) {
        cells[0] = ReportMarkup::cell(r.description);
        // The tier is held within 0 to 2, so a tier of 5 reads the third price and -1 the first.
        // Department headers get blank price cells.
        for (qsizetype k = 0; k < shown.size(); ++k)
            cells[k + 1] = r.kind == Row::Department
                               ? QString()
                               : money(r.prices[qBound(0, shown.at(k).tier, 2)]);
        text.row(cells, r.kind == Row::Department ? 129 : 0);
    }
    return text.finish();
}
