#include "Sales.h"

#include "Busy.h"
#include "Db.h"
#include "DocumentHistory.h"
#include "Env.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "Prompt.h"
#include "Utility.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>

// The documents page: the account's invoices, receipts, quotes and returns
// over a period, their reprints, the two voids and a quote pulled back into
// the sale.

namespace {

struct DocumentRow
{
    HkListView* list;
    bool voided;
};

} // namespace

void Sales::historyPeriod(int)
{
    Busy::Scope wait;

    const int acc = getAccountNumber();
    const int entry = comboBox5->currentIndex();
    const QDate today = Env::current()->now().date();

    const QString dateFormat = tr("yyyy-MM-dd");
    QList<DocumentHistory::Posting> postings;
    if (!DocumentHistory::postings(acc, entry, today, dateFormat, &postings)) {
        clearInvoiceGui();
        return;
    }

    // Each list's postings, the newest document on top.
    const QHash<QString, DocumentRow> kinds = {{QStringLiteral("I"), {InvoiceListView, false}},
                                               {QStringLiteral("VI"), {InvoiceListView, true}},
                                               {QStringLiteral("R"), {ReceiptListView, false}},
                                               {QStringLiteral("VR"), {ReceiptListView, true}},
                                               {QStringLiteral("Q"), {QuoteListView, false}},
                                               {QStringLiteral("RF"), {RefundListView, false}}};
    QHash<HkListView*, QList<const DocumentHistory::Posting*>> listed;
    for (auto it = postings.crbegin(); it != postings.crend(); ++it) {
        const auto kind = kinds.constFind(it->kind);
        if (kind != kinds.constEnd())
            listed[kind->list].append(&*it);
    }

    // A list of as many rows as before keeps them and takes what changed:
    // a long history shown again fills quickly.
    static const Qt::ItemFlags selectable = QTreeWidgetItem().flags();
    for (HkListView* list : {InvoiceListView, ReceiptListView, QuoteListView, RefundListView}) {
        const QList<const DocumentHistory::Posting*> rows = listed.value(list);
        const bool kept = list->refill(rows.size(), [&](HkListItem* row, qsizetype i) {
            const DocumentHistory::Posting& posting = *rows[i];
            const bool voided = kinds.value(posting.kind).voided;
            row->setAltVisual(voided ? 1 : 0);
            const Qt::ItemFlags flags = voided ? selectable & ~Qt::ItemIsSelectable : selectable;
            if (row->flags() != flags)
                row->setFlags(flags);
            const double amount = posting.amount * (list == ReceiptListView ? -1 : 1);
            row->setText(0, posting.number);
            row->setText(1, posting.day);
            row->setText(2, utils->numStr(amount, 2, true));
            const bool crossRef = posting.kind == QLatin1String("I") && posting.crossRef != 0;
            if (crossRef || !row->text(3).isEmpty())
                row->setText(3, crossRef ? QString::number(posting.crossRef) : QString());
        });
        if (kept)
            list->clearSelection();
    }

    ItemComboBox->setFocus();
    ItemComboBox->lineEdit()->selectAll();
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

// The quote's lines, archived ones first, go into the sale after whatever it
// holds: notes as notes, free-text items at their quoted amounts, catalogue
// items as the item lookup prices them now. The quote stays as it is.
void Sales::pullQuote()
{
    const int quote = currentDocument(QuoteListView);
    if (quote == 0 || !documentsAllowed())
        return;

    for (const bool archived : {true, false}) {
        // Read to the end first: entering a line runs the item lookups.
        QList<QuoteLine> lines;
        if (!DocumentHistory::quoteLines(quote, archived, &lines))
            return;
        for (const QuoteLine& line : std::as_const(lines))
            pullLine(line);
    }

    QString info;
    bool found = false;
    if (!DocumentHistory::info(quote, &info, &found))
        return;
    if (found)
        invInfo = info;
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
        NotesEdit->setPlainText(Utility::shownText(line.description));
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
    // Every line of the quote comes, whatever the quantity check says.
    const QScopedValueRollback<bool> noCheck(qtyCheck, false);
    itemReturnPressed();
}
