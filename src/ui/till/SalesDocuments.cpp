#include "Sales.h"

#include "Db.h"
#include "DbForward.h"
#include "Env.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "Prompt.h"
#include "Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

// The documents page: the account's invoices, receipts, quotes and returns
// over a period, their reprints, the two voids and a quote pulled back into
// the sale.

namespace {

// The condition on MyDate of a period, the days as half-open ranges:
// "Today" is the day whatever the time of the posting. Empty for "Forever".
QString periodCondition(int entry, const QDate& today, QVariantList* values)
{
    Db::Range range;
    switch (entry) {
    case 0:
        range = Db::dayRange(today);
        break;
    case 1:
        // From the Sunday before (on a Sunday, the one a week before) on. The
        // last possible day closes the range, so that every engine reads it
        // as one, as it does the month's.
        range = Db::daysRange(today.addDays(-today.dayOfWeek()), QDate(9999, 12, 30));
        break;
    case 2:
        range = Db::monthRange(today);
        break;
    case 3:
        range = Db::daysRange(QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
        break;
    default:
        return QString();
    }
    *values << range.from << range.to;
    return QStringLiteral("MyDate>=? AND MyDate<?");
}

// A posting's day in the list's format. The usual format is taken from the
// stored text as it stands: a long history has thousands of days.
QString dayText(const QVariant& myDate, const QString& format)
{
    if (format == QLatin1String("yyyy-MM-dd") && myDate.typeId() == QMetaType::QString) {
        const QString s = myDate.toString();
        auto digits = [&s](int from, int to) {
            for (int i = from; i < to; ++i) {
                if (!s.at(i).isDigit())
                    return false;
            }
            return true;
        };
        if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-') &&
            digits(0, 4) && digits(5, 7) && digits(8, 10) &&
            (s.size() == 10 || s.at(10) == QLatin1Char(' ')))
            return s.left(10);
    }
    return Db::toDate(myDate).toString(format);
}

struct DocumentRow
{
    HkListView* list;
    bool voided;
};

} // namespace

void Sales::historyPeriod(int)
{
    clearInvoiceGui();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    const int acc = getAccountNumber();
    const int entry = comboBox5->currentIndex();
    const QDate today = Env::current()->now().date();

    // One statement: the period's postings and the account's unpaid
    // invoices of any date, then, but for "Today", the archived ones.
    QVariantList periodValues;
    const QString period = periodCondition(entry, today, &periodValues);
    const QString select =
        QStringLiteral("SELECT MyNumber,MyDate,Amount,Description,CrossRef FROM %1 "
                       "WHERE AccountNumber=? AND Description IN ('I','VI','R','VR','Q','RF')");
    QString sql = select.arg(QLatin1String("Journal"));
    QVariantList values = {acc};
    if (!period.isEmpty()) {
        // Apart, each on its index: the period's postings, then the unpaid
        // invoices from outside it.
        sql += QStringLiteral(" AND ") + period + QStringLiteral(" UNION ALL ") +
               select.arg(QLatin1String("Journal")) +
               QStringLiteral(" AND Description='I' AND CrossRef=0 AND (MyDate IS NULL OR "
                              "MyDate<? OR MyDate>=?)");
        values << periodValues << acc << periodValues;
    }
    if (entry != 0) {
        sql += QStringLiteral(" UNION ALL ") + select.arg(QLatin1String("JournalArchive"));
        values << acc;
        if (!period.isEmpty()) {
            sql += QStringLiteral(" AND ") + period;
            values << periodValues;
        }
    }
    sql += QStringLiteral(" ORDER BY MyNumber ASC");

    QSqlQuery q = Db::execForward(sql, values);
    if (utils->showDBError(q))
        return;

    // Each row at the head of its list, as read: the newest document on top.
    // Built apart and put in at once, so that a long history fills quickly.
    const QHash<QString, DocumentRow> kinds = {{QStringLiteral("I"), {InvoiceListView, false}},
                                               {QStringLiteral("VI"), {InvoiceListView, true}},
                                               {QStringLiteral("R"), {ReceiptListView, false}},
                                               {QStringLiteral("VR"), {ReceiptListView, true}},
                                               {QStringLiteral("Q"), {QuoteListView, false}},
                                               {QStringLiteral("RF"), {RefundListView, false}}};
    QHash<HkListView*, QList<QTreeWidgetItem*>> rows;
    const QString dateFormat = tr("yyyy-MM-dd");
    while (q.next()) {
        const QString code = q.value(3).toString();
        const auto kind = kinds.constFind(code);
        if (kind == kinds.constEnd())
            continue;
        auto* row = new HkListItem(nullptr);
        if (kind->voided) {
            row->setAltVisual(1);
            row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
        }
        const bool receipt = kind->list == ReceiptListView;
        const double amount = q.value(2).toDouble() * (receipt ? -1 : 1);
        row->setText(0, q.value(0).toString());
        row->setText(1, dayText(q.value(1), dateFormat));
        row->setText(2, utils->numStr(amount, 2, true));
        if (code == QLatin1String("I") && q.value(4).toInt() != 0)
            row->setText(3, q.value(4).toString());
        rows[kind->list].append(row);
    }
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        std::reverse(it->begin(), it->end());
        it.key()->insertTopLevelItems(0, *it);
    }

    ItemComboBox->setFocus();
    ItemComboBox->lineEdit()->selectAll();
    QApplication::restoreOverrideCursor();
}

// The current row of a list; a voided row, which cannot be selected, is none.
static const QTreeWidgetItem* currentRow(const HkListView* list)
{
    const QTreeWidgetItem* row = list->currentItem();
    return row && (row->flags() & Qt::ItemIsSelectable) ? row : nullptr;
}

// The document number of a list's current row; 0 for none.
static int currentDocument(const HkListView* list)
{
    const QTreeWidgetItem* row = currentRow(list);
    return row ? row->text(0).toInt() : 0;
}

bool Sales::documentsAllowed()
{
    if (utils->hasRight(QStringLiteral("ViewDocuments")))
        return true;
    Prompt::information(this, tr("Access Documents"), tr("Operation cancelled"));
    return false;
}

void Sales::showPastInvoice()
{
    const int invNo = currentDocument(InvoiceListView);
    if (invNo == 0 || !documentsAllowed())
        return;
    utils->setRefundMode(false);
    (void)utils->processInvoice(invNo, true, nullptr, nullptr, nullptr, false);
}

void Sales::showPastRefund()
{
    const int invNo = currentDocument(RefundListView);
    if (invNo == 0 || !documentsAllowed())
        return;
    utils->setRefundMode(true);
    (void)utils->processInvoice(invNo, true, nullptr, nullptr, nullptr, false);
    utils->setRefundMode(false);
}

void Sales::showPastQuote()
{
    const int invNo = currentDocument(QuoteListView);
    if (invNo == 0 || !documentsAllowed())
        return;
    utils->setQuoteMode(true);
    (void)utils->processInvoice(invNo, true, nullptr, nullptr, nullptr, false);
}

void Sales::showPastReceipt()
{
    const int recNo = currentDocument(ReceiptListView);
    if (recNo == 0 || !documentsAllowed())
        return;
    (void)utils->processReceipt(recNo, false, 0, 0, false);
}

void Sales::voidInvoice()
{
    const QTreeWidgetItem* row = currentRow(InvoiceListView);
    if (!row)
        return;
    // The right is read when the command runs, whatever the button shows.
    if (!utils->hasRight(QStringLiteral("VoidInvoice"))) {
        Prompt::information(this, Utility::tr("Void Invoice"), tr("Operation cancelled"));
        return;
    }
    if (!row->text(3).isEmpty()) {
        Prompt::warning(this, tr("Error"),
                        tr("You may not Void an Invoice that has been paid.\nUse return instead"));
        return;
    }
    utils->voidInvoice(row->text(0).toInt());
    afterVoid();
}

void Sales::voidReceipt()
{
    const int recNo = currentDocument(ReceiptListView);
    if (recNo == 0)
        return;
    if (!utils->hasRight(QStringLiteral("VoidReceipt"))) {
        Prompt::information(this, Utility::tr("Void Receipt"), tr("Operation cancelled"));
        return;
    }
    utils->voidReceipt(recNo);
    afterVoid();
}

// Also after a cancelled reason: the page shows what the database holds.
void Sales::afterVoid()
{
    historyPeriod(0);
    refreshReceipt(utils->getAccountNumber());
}

struct Sales::QuoteLine
{
    double quantity;
    QString category;
    QString code;
    double discount;
    QString serialNo;
    QString description;
    double price;     // the discounted line amount
    double unitPrice; // its discounted unit, 0 on lines written before it was kept
};

// The quote's lines, archived ones first, go into the sale after whatever it
// holds: notes as notes, free-text items at their quoted amounts, catalogue
// items as the item lookup prices them now. The quote stays as it is.
void Sales::pullQuote()
{
    const int quote = currentDocument(QuoteListView);
    if (quote == 0 || !documentsAllowed())
        return;

    for (const char* table : {"InvoiceItemArchive", "InvoiceItem"}) {
        QSqlQuery q = Db::exec(QStringLiteral("SELECT Quantity,Category,Code,Discount,SerialNo,"
                                              "Description,Price,UnitPrice FROM %1 "
                                              "WHERE InvoiceNumber=? "
                                              "ORDER BY MyNumber")
                                   .arg(QLatin1String(table)),
                               {quote});
        if (utils->showDBError(q))
            return;
        // Read to the end first: entering a line runs the item lookups.
        QList<QuoteLine> lines;
        while (q.next())
            lines.append({q.value(0).toDouble(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toDouble(), q.value(4).toString(), q.value(5).toString(),
                          q.value(6).toDouble(), q.value(7).toDouble()});
        q.finish();
        for (const QuoteLine& line : std::as_const(lines))
            pullLine(line);
    }

    QSqlQuery q = Db::exec(QStringLiteral("SELECT Info FROM Invoice WHERE MyNumber=?"), {quote});
    if (utils->showDBError(q))
        return;
    if (q.next())
        invInfo = q.value(0).toString();
    TabWidget2->setCurrentWidget(tab);
}

void Sales::pullLine(const QuoteLine& line)
{
    // Private notes are stored as "Notes" and offered as "Pvt. Notes"; a
    // category the box does not offer is an item line.
    const QString offered =
        line.category == QLatin1String("Notes") ? QStringLiteral("Pvt. Notes") : line.category;
    int index = 0;
    for (int i = 0; i < TypeComboBox->count(); ++i) {
        if (storedCategory(TypeComboBox->itemText(i)) == offered) {
            index = i;
            break;
        }
    }
    TypeComboBox->setCurrentIndex(index);
    categoryChanged(index);

    if (noteCategory()) {
        QString text = line.description;
        if (Db::engine() == Db::Engine::Sqlite)
            text.replace(NL, QStringLiteral("\n"));
        NotesEdit->setPlainText(text);
        addEditorContents();
        return;
    }

    validated = false;
    itemCode = line.code;
    {
        const QSignalBlocker quiet(tw);
        ItemComboBox->clear();
        ItemComboBox->setEditText(line.code.isEmpty() ? line.description : line.code);
        Codes.clear();
    }
    const QString quantityText = utils->numStr(line.quantity, 3, false);
    QuantityEdit->setText(quantityText);
    QtyLabel->setText(quantityText);
    codeLabel->setText(line.code);
    LessEdit->setText(utils->numStr(line.discount, 3, true));
    SNEdit->setText(line.serialNo);

    if (!line.code.isEmpty()) {
        itemSelected(line.code);
    } else {
        // The stored price is the discounted line amount: the unit price
        // it was made from, so that the line comes back at its amount.
        double unit = line.price;
        if (line.quantity != 0 && line.discount < 100)
            unit = (line.unitPrice != 0 ? line.unitPrice : line.price / line.quantity) /
                   (1 - line.discount / 100);
        PriceEdit->setText(utils->numStr(unit, 3, true));
        // Nothing of the item entered before comes with it.
        itemCost = 0;
        Department.clear();
        unitOfMeasure.clear();
        uomLabel->clear();
        returnable = false;
        DTR = QStringLiteral("0");
        Deposit.clear();
        validated = true;
        vendAddItem();
    }
    itemReturnPressed();
}
