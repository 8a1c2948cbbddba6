/*
 * Builds six cases over the stock catalogue: one department's list, one item looked up, the same
 * item saved with a new price and then renamed, a department renamed, and the label dialog's list.
 * What a run and its floor find or write is kept behind shared pointers, because the functions are
 * called after catalogueCases() has returned, and the checks compare it. The writing cases change
 * the same rows from both sides, so their counters are shared and give each write a value of its
 * own. BenchContext::open() must come first, as the saves use the global utils.
 */
#include "BenchCase.h"
#include "BenchContext.h"
#include "BenchShop.h"

#include "Db.h"
#include "Departments.h"
#include "Env.h"
#include "Globals.h"
#include "LabelItems.h"
#include "Transaction.h"
#include "Utility.h"
#include "VendCatalogue.h"
#include "VendWrites.h"

#include <QImage>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace {

// Takes the query by reference and leaves it read to its end, so the caller can still ask the same
// query whether it is active.
int rowsOf(QSqlQuery& q)
{
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// Pads the number with zeros to four digits: 7 gives DEPT0007 and 11 gives DEPT0011.
QString department(int d)
{
    return QStringLiteral("DEPT%1").arg(d, 4, 10, QLatin1Char('0'));
}

// The editor's fields as an item's stored row gives them.
VendWrites::Item storedItem(const QString& code)
{
    VendWrites::Item item;
    // A code without a row gives back an item with its default fields, not an error.
    QSqlQuery q = VendCatalogue::item(QStringLiteral("Inventory"), code);
    if (!q.next())
        return item;
    using C = VendCatalogue::ItemColumn;
    item.code = q.value(C::ItemCode).toString();
    item.department = q.value(C::ItemDepartment).toString();
    item.description = q.value(C::ItemDescription).toString();
    item.uom = q.value(C::ItemUom).toString();
    item.price = q.value(C::ItemPrice).toDouble();
    item.markup = q.value(C::ItemMarkUp).toDouble();
    item.tier1Price = q.value(C::ItemTier1Price).toDouble();
    item.tier1Markup = q.value(C::ItemTier1Markup).toDouble();
    item.tier2Price = q.value(C::ItemTier2Price).toDouble();
    item.tier2Markup = q.value(C::ItemTier2Markup).toDouble();
    item.cost = q.value(C::ItemCost).toDouble();
    item.reOrder = q.value(C::ItemReOrder).toDouble();
    item.toQuantity = q.value(C::ItemToQuantity).toDouble();
    item.onOrder = q.value(C::ItemOnOrder).toDouble();
    item.supplier = q.value(C::ItemSupplier).toString();
    // The flags are stored as text: only an exact "Y" counts as set, so a null or any other letter
    // reads as false.
    item.tax1 = q.value(C::ItemTax1).toString() == QLatin1String("Y");
    item.tax2 = q.value(C::ItemTax2).toString() == QLatin1String("Y");
    item.returnable = q.value(C::ItemReturnable).toString() == QLatin1String("Y");
    item.deposit = q.value(C::ItemDeposit).toDouble();
    item.dtr = q.value(C::ItemDTR).toInt();
    item.discount = q.value(C::ItemDiscount).toString();
    item.mfcode = q.value(C::ItemMFCode).toString();
    return item;
}

} // namespace

QList<BenchCase> catalogueCases(BenchContext&)
{
    QList<BenchCase> cases;
    const QString inventory = QStringLiteral("Inventory");

    // The item editor filtered on one department, in rank order: the list
    // it fills, read once.
    auto listed = std::make_shared<std::pair<int, int>>(0, 0);
    BenchCase list;
    list.name = QStringLiteral("catalogue-department");
    list.run = [listed, inventory] {
        QSqlQuery q = VendCatalogue::list(inventory, department(7), true);
        listed->first = rowsOf(q);
        // An empty department still passes here as long as the statement ran; the check below is
        // what refuses zero rows.
        return q.isActive();
    };
    // Reads the picture row in the same join, which keeps items that have none, so the two counts
    // can agree.
    list.floor = [listed] {
        QSqlQuery q = Db::exec(
            QStringLiteral("SELECT i.Code,i.Description,i.Price,i.Quantity,i.Rank,m.Label,m.Image "
                           "FROM Inventory i LEFT JOIN Images m ON m.Code=i.Code "
                           "WHERE i.Department=? ORDER BY i.Rank"),
            {department(7)});
        listed->second = rowsOf(q);
        return q.isActive();
    };
    list.check = [listed] {
        return listed->first == listed->second && listed->first > 0
                   ? QString()
                   : QStringLiteral("listed %1, the floor %2")
                         .arg(listed->first)
                         .arg(listed->second);
    };
    cases << list;

    // An item taken from the list into the form: its row and touch row.
    const QString code = BenchShop::itemCode(4321 % 2000);
    BenchCase pick;
    pick.name = QStringLiteral("catalogue-item");
    pick.run = [code, inventory] {
        QSqlQuery item = VendCatalogue::item(inventory, code);
        QSqlQuery touch = VendCatalogue::touchRow(code);
        // The answer is ignored on purpose: an item may have no touch row, and only its own row
        // decides whether the run succeeded.
        touch.next();
        return item.next();
    };
    pick.floor = [code] {
        return Db::exec(QStringLiteral("SELECT i.Code,i.Department,i.Description,i.Price,i.Cost,"
                                       "i.Quantity,m.Label,m.Image FROM Inventory i LEFT JOIN "
                                       "Images m ON m.Code=i.Code WHERE i.Code=?"),
                        {code})
            .next();
    };
    cases << pick;

    // Saving the item with a new price, and with a new description, which
    // renames its sold lines, live and archived.
    struct Save
    {
        // Counts the case's and the floor's saves together, so no two of them write the same
        // price: the third save writes 10 + 3 = 13.
        int saves = 0;
        double price = 0;
        VendWrites::Item form;
    };
    // The first pass changes the price alone, the second the description too. Each pass has its
    // own Save, so both count from zero.
    for (const bool rename : {false, true}) {
        auto s = std::make_shared<Save>();
        BenchCase save;
        save.name = rename ? QStringLiteral("catalogue-rename") : QStringLiteral("catalogue-save");
        // The editor's fields hold the item as its row was read when it was
        // picked: not read again to save it.
        save.prepare = [s, code, rename] {
            s->form = storedItem(code);
            ++s->saves;
            // The price goes into the form for the run to save and into the shared state for the
            // check to compare.
            s->form.price = s->price = 10 + s->saves;
            if (rename)
                s->form.description =
                    BenchShop::itemDescription(4321 % 2000) + QStringLiteral(" V%1").arg(s->saves);
        };
        save.run = [s, code, rename, inventory] {
            QString holder;
            // Any result but Done stops the case, so a save that was refused is not timed as if it
            // had been made.
            return VendWrites::update(*utils, inventory, s->form, code, rename,
                                      {QStringLiteral("BENCH SAVE")},
                                      &holder) == VendWrites::Result::Done;
        };
        // The form's touch label and picture are saved with the item, as the
        // editor saves them.
        save.floor = [s, code, rename] {
            // prepare() runs only before the case's own runs, so the floor has to move the count
            // on itself; otherwise it would write again the price just stored.
            ++s->saves;
            s->price = 10 + s->saves;
            const QString description =
                BenchShop::itemDescription(4321 % 2000) + QStringLiteral(" V%1").arg(s->saves);
            // The log line, the item, its picture row and its sold lines share one transaction,
            // and only the commit at the end makes the floor succeed.
            Db::Transaction t;
            if (!BenchContext::logLine(QStringLiteral("INVENTORY"), QStringLiteral("BENCH SAVE")))
                return false;
            // Exactly one row must change. MariaDB by default leaves out rows whose values stay
            // the same, which is another reason for a new price every time.
            if (Db::exec(rename ? QStringLiteral("UPDATE Inventory SET Price=?,Description=? "
                                                 "WHERE Code=?")
                                : QStringLiteral("UPDATE Inventory SET Price=? WHERE Code=?"),
                         rename ? QVariantList{s->price, description, code}
                                : QVariantList{s->price, code})
                    .numRowsAffected() != 1)
                return false;
            // The picture is bound as a null of text type. Only the success of the statement is
            // tested, as MariaDB can count a replaced row as two.
            if (!Db::exec(Db::replaceInto(QStringLiteral("Images"),
                                          {QStringLiteral("Code"), QStringLiteral("Label"),
                                           QStringLiteral("Image")},
                                          {QStringLiteral("Code")}),
                          {code, QString(), QVariant(QMetaType(QMetaType::QString))})
                     .isActive())
                return false;
            if (rename) {
                // An item may have no sold lines in one of the tables, so zero rows changed is no
                // failure here.
                for (const char* lines : {"InvoiceItem", "InvoiceItemArchive"})
                    if (!Db::exec(QStringLiteral("UPDATE %1 SET Description=? WHERE Code=?")
                                      .arg(QLatin1String(lines)),
                                  {description, code})
                             .isActive())
                        return false;
            }
            return t.commit();
        };
        // Whichever side saved last left its price in the shared state, so the same check serves
        // after a run and after a floor.
        save.check = [s, code] {
            const double stored =
                Db::scalar(QStringLiteral("SELECT Price FROM Inventory WHERE Code=?"), {code})
                    .toDouble();
            // Prices are compared as doubles, so a difference below half a cent counts as equal.
            return qAbs(stored - s->price) < 0.005
                       ? QString()
                       : QStringLiteral("price %1 stored, %2 saved").arg(stored).arg(s->price);
        };
        cases << save;
    }

    // A department renamed, its items with it, and back again.
    auto renames = std::make_shared<int>(0);
    BenchCase dept;
    dept.name = QStringLiteral("department-rename");
    // The lambda is copied into run and floor, but both copies hold the same counter. That keeps
    // the direction right when the two take turns: each call starts from the name the call before
    // it left.
    auto flip = [renames](bool floor) {
        // An even count renames DEPT0011 to BENCH DEPT, an odd one renames it back. The count
        // moves on before anything is written.
        const bool back = (*renames)++ % 2;
        const QString from = back ? QStringLiteral("BENCH DEPT") : department(11);
        const QString to = back ? department(11) : QStringLiteral("BENCH DEPT");
        if (!floor)
            return Departments::update(from, to, QImage());
        Db::Transaction t;
        BenchContext::logLine(QStringLiteral("DEPARTMENTS"), from);
        Db::exec(QStringLiteral("UPDATE Departments SET Department=? WHERE Department=?"),
                 {to, from});
        // Items hold the department's name itself, so they have to be updated along with its own
        // row.
        Db::exec(QStringLiteral("UPDATE Inventory SET Department=? WHERE Department=?"),
                 {to, from});
        return t.commit();
    };
    auto itemsBefore = std::make_shared<int>(0);
    // Counted before the first rename, while the items are still under DEPT0011. An empty
    // department is turned down, as renaming it would move no items.
    dept.setUp = [itemsBefore] {
        *itemsBefore = Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory WHERE "
                                                 "Department=?"),
                                  {department(11)})
                           .toInt();
        return *itemsBefore > 0;
    };
    dept.run = [flip] { return flip(false); };
    dept.floor = [flip] { return flip(true); };
    // However many renames, the items are under one of the two names.
    dept.check = [itemsBefore] {
        const int items =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory WHERE Department IN (?,?)"),
                       {department(11), QStringLiteral("BENCH DEPT")})
                .toInt();
        return items == *itemsBefore
                   ? QString()
                   : QStringLiteral("%1 items before, %2 after").arg(*itemsBefore).arg(items);
    };
    cases << dept;

    // The label dialog opening: every description listed, then the first
    // item's code and price looked up by its description.
    auto labelled = std::make_shared<std::pair<qsizetype, qsizetype>>(0, 0);
    BenchCase labels;
    labels.name = QStringLiteral("label-items");
    labels.run = [labelled] {
        QStringList items;
        LabelItems::Item item;
        bool found = false;
        // An empty list has to fail here, before first() is called on it below.
        if (!LabelItems::descriptions(&items) || items.isEmpty())
            return false;
        labelled->first = items.size();
        // The lookup must both succeed and report a match. The operator reads found only after
        // find() has had the chance to set it.
        return LabelItems::find(items.first(), &item, &found) && found;
    };
    labels.floor = [labelled] {
        QSqlQuery q = Db::exec(QStringLiteral("SELECT Description FROM Inventory "
                                              "ORDER BY Description"));
        QStringList items;
        while (q.next())
            items.append(q.value(0).toString());
        labelled->second = items.size();
        // The test for an empty list comes first and guards first(). Where several items share the
        // description, one row is enough.
        return !items.isEmpty() &&
               Db::exec(QStringLiteral("SELECT Code,Price FROM Inventory WHERE Description=?"),
                        {items.first()})
                   .next();
    };
    // Needs no test for zero, unlike the department list's check: the run and the floor both fail
    // on an empty list.
    labels.check = [labelled] {
        return labelled->first == labelled->second ? QString()
                                                   : QStringLiteral("listed %1, the floor %2")
                                                         .arg(labelled->first)
                                                         .arg(labelled->second);
    };
    cases << labels;
    return cases;
}
