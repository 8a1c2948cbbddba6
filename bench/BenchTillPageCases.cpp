#include "BenchCase.h"
#include "BenchContext.h"
#include "BenchShop.h"

#include "Db.h"
#include "Globals.h"
#include "HkListView.h"
#include "Utility.h"
#include "VendCatalogue.h"
#include "VendTable.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlQuery>

#include <memory>

namespace {

// The client with the most open invoices: the receipt page's longest list.
int busiestClient()
{
    QSqlQuery q = Db::exec(QStringLiteral(
        "SELECT AccountNumber, COUNT(*) FROM Journal WHERE Description IN ('I','RF') AND "
        "CrossRef=0 AND AccountNumber NOT IN (SELECT CashAcc FROM Personel) "
        "GROUP BY AccountNumber ORDER BY COUNT(*) DESC"));
    return q.next() ? q.value(0).toInt() : 0;
}

// The receipt page's statements by hand: the open documents and the balance.
int receiptFloor(int acc, double* balance)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT MyNumber, Amount-Rounding FROM Journal WHERE "
                                          "AccountNumber=? AND Description IN ('I','RF') AND "
                                          "CrossRef=0 ORDER BY MyNumber"),
                           {acc});
    int rows = 0;
    while (q.next())
        ++rows;
    *balance = Db::scalar(QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE "
                                         "AccountNumber=? AND Description NOT IN ('VR','VI','Q')"),
                          {acc})
                   .toDouble();
    return rows;
}

struct PageState
{
    int account = 0;
    int listed = -1;
    int selected = -1;
    int floorRows = -1;
    double floorBalance = 0;
};

QString pageCheck(const PageState& s)
{
    if (s.listed != s.floorRows || s.selected != s.floorRows)
        return QStringLiteral("listed %1, selected %2, the statement %3")
            .arg(s.listed)
            .arg(s.selected)
            .arg(s.floorRows);
    return QString();
}

void readPage(const Sales& till, PageState* s)
{
    s->listed = till.PayListView->topLevelItemCount();
    s->selected = int(till.PayListView->selectedItems().size());
}

} // namespace

QList<BenchCase> tillPageCases(BenchContext& ctx)
{
    QList<BenchCase> cases;

    // The receipt page of the client with the most open invoices: every one
    // listed and selected.
    auto receipt = std::make_shared<PageState>();
    BenchCase page;
    page.name = QStringLiteral("receipt-page");
    page.setUp = [receipt] { return (receipt->account = busiestClient()) > 0; };
    page.prepare = [receipt] { utils->setDetails(receipt->account); };
    page.run = [&ctx, receipt] {
        ctx.till->refreshReceipt(receipt->account);
        readPage(*ctx.till, receipt.get());
        return true;
    };
    page.floor = [receipt] {
        receipt->floorRows = receiptFloor(receipt->account, &receipt->floorBalance);
        return true;
    };
    page.check = [receipt] {
        utils->setDetails(BenchShop::cashAccount);
        return pageCheck(*receipt);
    };
    cases << page;

    // The same client chosen by its account number: the client page, the
    // receipt page and the documents page of today.
    auto chosen = std::make_shared<PageState>();
    BenchCase select;
    select.name = QStringLiteral("client-select");
    select.setUp = [chosen] { return (chosen->account = busiestClient()) > 0; };
    select.prepare = [&ctx, chosen] {
        ctx.till->AccEdit->setText(QString::number(chosen->account));
    };
    select.run = [&ctx, chosen] {
        ctx.till->stickyClientSearch(true);
        readPage(*ctx.till, chosen.get());
        return utils->getAccountNumber() == chosen->account;
    };
    select.floor = [chosen] {
        QSqlQuery q =
            Db::exec(QStringLiteral("SELECT UPPER(Name),Phone,AccountNumber,BadDebt,Discount,"
                                    "PriceTier,Status FROM Clients WHERE AccountNumber=?"),
                     {chosen->account});
        if (!q.next())
            return false;
        chosen->floorRows = receiptFloor(chosen->account, &chosen->floorBalance);
        return true;
    };
    select.check = [&ctx, chosen] {
        const QString problem = pageCheck(*chosen);
        ctx.till->AccEdit->clear();
        utils->setDetails(BenchShop::cashAccount);
        return problem;
    };
    cases << select;

    // The item editor's list of the whole catalogue refilled, against its
    // statement read to the end, every column taken.
    struct ListState
    {
        std::unique_ptr<VendTable> editor;
        int listed = -1;
        int read = -1;
    };
    auto list = std::make_shared<ListState>();
    BenchCase refill;
    refill.name = QStringLiteral("catalogue-list");
    refill.setUp = [list] {
        list->editor = std::make_unique<VendTable>();
        QComboBox* filter = list->editor->comboBox3;
        filter->setCurrentIndex(filter->findText(VendTable::tr("No Filter")));
        list->editor->selectTable(QStringLiteral("Inventory"));
        return filter->currentText() == VendTable::tr("No Filter");
    };
    refill.run = [list] {
        list->editor->selectTable(QStringLiteral("Inventory"));
        int shown = 0;
        for (int i = 0; i < list->editor->ListView->topLevelItemCount(); ++i)
            shown += list->editor->ListView->topLevelItem(i)->isHidden() ? 0 : 1;
        list->listed = shown;
        return shown > 0;
    };
    refill.floor = [list] {
        QSqlQuery q = VendCatalogue::list(QStringLiteral("Inventory"), std::nullopt,
                                          list->editor->groupBox1->isChecked());
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < VendCatalogue::ListColumns; ++c)
                (void)q.value(c);
            ++rows;
        }
        list->read = rows;
        return q.isActive();
    };
    refill.check = [list] {
        return list->listed == list->read ? QString()
                                          : QStringLiteral("listed %1, the statement %2")
                                                .arg(list->listed)
                                                .arg(list->read);
    };
    cases << refill;
    return cases;
}
