#include "Sales.h"

#include "AmountField.h"
#include "Config.h"
#include "Globals.h"
#include "FormHelpers.h"
#include "HkListView.h"
#include "Prompt.h"
#include "Utility.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTranslator>

#include <algorithm>

namespace {

// The sale list's four shown columns, in order.
const char* const widthKeys[] = {"QtyWidth", "DescriptionWidth", "DiscWidth", "AmountWidth"};

// A per-user layout key: "/Personal/" + key + "/" + login name.
QString personal(const char* key, const QString& who)
{
    return QStringLiteral("/Personal/") + QLatin1String(key) + QLatin1Char('/') + who;
}

// A splitter pane's key: the pane's index straight after the login name.
QString splitKey(const QString& who, int pane)
{
    return QStringLiteral("/Personal/split/") + who + QString::number(pane);
}

// The width a line edit needs to show text whole: the text, the two pixels
// the edit keeps free on either side, its margins and its frame.
int widthFor(const QLineEdit* edit, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.state |= QStyle::State_Sunken;
    const QMargins margins = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    // An amount field is laid out at its own font, whatever it shows now.
    const auto* amount = qobject_cast<const AmountField*>(edit);
    const QFontMetrics metrics(amount ? amount->wholeFont() : edit->font());
    const QSize inner(metrics.horizontalAdvance(text) + 4 + margins.left() + margins.right() +
                          contents.left() + contents.right(),
                      edit->sizeHint().height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, edit).width();
}

} // namespace

QString Sales::aboutText()
{
    return QStringLiteral("Corvane Ver ") + QLatin1String(RELEASE) +
           QStringLiteral("<br>Point of sale and small-business accounts"
                          "<br>Helmark<br>Support through your Helmark dealer");
}

// Restores the layout of the current login (at construction the closed
// till's, "noone") and loads the workstation's language.
void Sales::applySizes()
{
    const QString who = utils->getLogin();
    const QString style = settings->readEntry(personal("GUIStyle", who));
    if (style != QLatin1String("Default"))
        QApplication::setStyle(style);
    followHeader(false);
    i18nInit();

    for (int column = 0; column < 4; ++column)
        VendListView->setColumnWidth(column,
                                     settings->readNumEntry(personal(widthKeys[column], who)));
    storedDescriptionWidth = VendListView->columnWidth(1);
    fittedDescriptionWidth = storedDescriptionWidth;

    const int height = settings->readNumEntry(personal("height", who));
    const int width = settings->readNumEntry(personal("width", who));
    const int top = settings->readNumEntry(personal("top", who));
    const int left = settings->readNumEntry(personal("left", who));
    fitTenderBoxes();
    setGeometry(left, top, width, height);
    // The stored values stay; the window fits the screen it opens on.
    storedGeometry = QRect(left, top, width, height);
    form::fitOnScreen(this);
    fittedGeometry = geometry();

    fitColumns();

    // Panes are read up to the first one not stored.
    QList<int> panes;
    for (;;) {
        const int size = settings->readNumEntry(splitKey(who, int(panes.size())));
        if (size == -1)
            break;
        panes << size;
    }
    if (!panes.isEmpty())
        splitter1->setSizes(panes);
}

// The description gives way when the list is narrower than its four
// columns, so that quantity, description, discount and amount all show; the
// stored width stays, as the stored geometry does. Quantity, discount and
// amount show whole: a shown column narrower than its widest cell takes
// that cell's width.
void Sales::fitColumns()
{
    // A list not on screen has no width to fit yet; showing it resizes it.
    if (storedDescriptionWidth <= 9 || !VendListView->isVisible())
        return;
    // Each cell's width as the list's delegate lays it out.
    QStyleOptionViewItem option;
    option.initFrom(VendListView);
    option.font = VendListView->font();
    option.fontMetrics = QFontMetrics(option.font);
    const QAbstractItemModel* model = VendListView->model();
    fittingColumns = true;
    for (const int column : {0, 2, 3}) {
        int needs = 0;
        for (int i = 0; i < model->rowCount(); ++i)
            needs = std::max(
                needs,
                VendListView->itemDelegate()->sizeHint(option, model->index(i, column)).width());
        if (VendListView->columnWidth(column) > 9 && VendListView->columnWidth(column) < needs)
            VendListView->setColumnWidth(column, needs);
    }
    fittingColumns = false;
    const int room = VendListView->viewport()->width();
    const int others =
        VendListView->columnWidth(0) + VendListView->columnWidth(2) + VendListView->columnWidth(3);
    int width = storedDescriptionWidth;
    if (others + width > room)
        width = qMax(qMin(40, storedDescriptionWidth), room - others);
    if (width == VendListView->columnWidth(1))
        return;
    fittingColumns = true;
    VendListView->setColumnWidth(1, width);
    fittingColumns = false;
    fittedDescriptionWidth = width;
}

bool Sales::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == VendListView->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return SalesGui::eventFilter(watched, event);
}

void Sales::fitTenderBoxes()
{
    const QList<QLineEdit*> balances = {CurBalEdit, OutBalEdit, ChangeEdit};
    const QList<QLineEdit*> tenders = {CashAmountEdit,   CardAmountEdit, ChequeAmountEdit,
                                       CouponAmountEdit, EFTAmountEdit,  BadDebtAmountEdit};
    // The layouts of a hidden page, and those above it, do not learn a
    // change of its fields by themselves: from the page's frame up to the
    // window each learns it now. Laid out only when shown: a hidden window
    // laid out now would leave its hidden page's widgets without a size.
    auto relayout = [this] {
        for (QWidget* w = Frame4; w; w = w->parentWidget()) {
            if (QLayout* l = w->layout()) {
                l->invalidate();
                if (isVisible())
                    l->activate();
            }
            w->updateGeometry();
        }
    };
    for (QLineEdit* box : balances + tenders)
        box->setMinimumWidth(0);
    relayout();
    // The window's width beyond its smallest, as far as the screen allows it.
    int room = 0;
    if (const QScreen* screen =
            this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QMargins frame = form::frameMargins(this);
        room = screen->availableGeometry().width() - frame.left() - frame.right() -
               minimumSizeHint().width();
    }
    // The balance fields keep the five-digit amounts the default layout
    // gives them; then each tender box takes the largest amount the till
    // takes, a credit paid back in the cash box with its sign. Each column
    // grows the window by at most what it takes.
    auto widen = [&room](const QList<QLineEdit*>& column, const QString& widest) {
        const int least = column.first()->minimumSizeHint().width();
        const int width =
            least + std::clamp(widthFor(column.first(), widest) - least, 0, std::max(room, 0));
        room -= width - least;
        for (QLineEdit* box : column)
            box->setMinimumWidth(width);
    };
    widen(balances, utils->numStr(99999.99, 2, true));
    widen(tenders, utils->numStr(-Utility::maxTotal, 2, true));
    relayout();
}

// Slot of the sale list header's column resizes, also called at logout and
// close: saves the whole layout of the current login; the arguments are not used.
void Sales::doSizeChanges(int, int, int)
{
    if (fittingColumns)
        return;
    // A description resized by hand is the one stored from now on.
    if (VendListView->columnWidth(1) != fittedDescriptionWidth) {
        storedDescriptionWidth = VendListView->columnWidth(1);
        fittedDescriptionWidth = storedDescriptionWidth;
    }
    saveLayout(utils->getLogin(), true);
}

// The per-user save keeps a column of 9 pixels or less as hidden (0); the
// closed till's layout keeps the widths as they are.
void Sales::saveLayout(const QString& who, bool narrowAsHidden)
{
    const QRect g = geometry() == fittedGeometry ? storedGeometry : geometry();
    settings->writeEntry(personal("left", who), g.x());
    settings->writeEntry(personal("top", who), g.y());
    settings->writeEntry(personal("width", who), g.width());
    settings->writeEntry(personal("height", who), g.height());
    for (int column = 0; column < 4; ++column) {
        int w = VendListView->columnWidth(column);
        if (column == 1 && w == fittedDescriptionWidth)
            w = storedDescriptionWidth;
        if (narrowAsHidden && w <= 9)
            w = 0;
        settings->writeEntry(personal(widthKeys[column], who), w);
    }
    const QList<int> panes = splitter1->sizes();
    for (int pane = 0; pane < panes.size(); ++pane)
        settings->writeEntry(splitKey(who, pane), panes[pane]);
}

// Connecting and disconnecting rather than blocking the header's signals:
// a blocked header would stop the list itself following its column resizes.
void Sales::followHeader(bool on)
{
    QHeaderView* header = VendListView->header();
    if (on)
        connect(header, &QHeaderView::sectionResized, this, &Sales::doSizeChanges,
                Qt::UniqueConnection);
    else
        disconnect(header, &QHeaderView::sectionResized, this, &Sales::doSizeChanges);
}

// The workstation's language: its number locale and translation file, the
// line categories keyed by their shown captions, the EFT assist caption.
void Sales::i18nInit()
{
    const QString code = settings->readEntry(QStringLiteral("/Global/i18n"));
    if (!code.isEmpty()) {
        const QString dir = settings->readEntry(QStringLiteral("/Global/InstallDir"));
        utils->setLocale(code);
        // A missing file leaves the texts as written.
        if (nls)
            (void)nls->load(code + QStringLiteral(".qm"), dir + QStringLiteral("/i18n/Corvane/"));
    }

    categories.clear();
    for (const char* category : {"Inventory", "Remarks", "Pvt. Notes"})
        categories.insert(QCoreApplication::translate("SalesGui", category),
                          QLatin1String(category));

    EFTAssistPushButton->setText(settings->readBoolEntry(QStringLiteral("/Global/Zeruza/Enabled"))
                                     ? tr("On Acc")
                                     : tr("EFT"));
    if (settleChargesAction)
        settleChargesAction->setText(tr("&Zeruza Charges"));
}

void Sales::helpAbout()
{
    const QString who = utils->getLogin();
    const QString cash = settings->readEntry(personal("CashAcc", who));
    const QString text = QStringLiteral("<h3>") + tr("Corvane - Point Of Sale System") +
                         QStringLiteral("</h3>") + aboutText() + QStringLiteral("<P>") +
                         tr("You are <b><em>") + who.toHtmlEscaped() + QStringLiteral("</em></b>") +
                         tr(" on <b><em>") + utils->getHostName().toHtmlEscaped() +
                         QStringLiteral("</em></b><br>") + tr("Your Cash account is <b><em>") +
                         cash.toHtmlEscaped() + QStringLiteral("</em></b>");

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Corvane"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::RichText);
    box.setIconPixmap(image1);
    box.setDefaultButton(QMessageBox::Ok);
    Prompt::run(box);
}
