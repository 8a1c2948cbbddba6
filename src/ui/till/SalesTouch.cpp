#include "Sales.h"

#include "FormHelpers.h"
#include "Globals.h"
#include "HkButtonGroup.h"
#include "ItemLookup.h"
#include "Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

// The touch page: sixteen content buttons (identifiers 6 to 21) show the
// departments, a department's items and compositions, or the quantity
// keypad; the control row above pages, deletes, opens the keypad and
// switches the return-deposit mode.

namespace {

const int firstContent = 6;
const int lastContent = 21;
const int pageSize = 16;

enum Control { TopLevel = 0, Delete = 1, Prev = 2, Next = 3, Qty = 4, Dep = 5, Ok = 17 };

QString labelValue(const QString& label)
{
    return QString(label).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The picture of a stored picture text, or the caption drawn in its place.
QImage picture(const QString& stored, const QString& caption, QSize box)
{
    const QByteArray text = stored.toLatin1();
    return utils->decodeImage(text.constData(), int(text.size()), caption, box.width(),
                              box.height());
}

// The icon stays inside the button, so that the button does not grow with it.
void showPicture(QToolButton* button, const QPixmap& pixmap, bool labelShown, QSize box)
{
    button->setIcon(QIcon(pixmap));
    button->setIconSize(
        pixmap.size().boundedTo(QSize(qMax(box.width() - 8, 1), qMax(box.height() - 4, 1))));
    button->setToolButtonStyle(labelShown ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    button->show();
}

// A stored picture text of 3 characters or more has its caption shown under it.
bool labelShownWith(const QString& stored)
{
    return stored.size() >= 3;
}

// The content buttons a listing left over.
void hideContent(HkButtonGroup* group, int from)
{
    for (int id = from; id <= lastContent; ++id) {
        QAbstractButton* button = group->find(id);
        button->setIcon(QIcon());
        button->hide();
    }
}

// The keypad's decimal character, as money is written.
QChar decimalCharacter()
{
    return utils->numStr(1.12, 2, true) == QLatin1String("1,12") ? QLatin1Char(',')
                                                                 : QLatin1Char('.');
}

} // namespace

void Sales::touchButton(int id)
{
    if (id < TopLevel || id > lastContent)
        return;
    if (id == Qty) {
        openKeypad();
        return;
    }
    if (qtyMode && id != TopLevel) {
        keypadKey(id);
        return;
    }

    qtyMode = false;
    if (id == Prev)
        touchSkip = qMax(0, touchSkip - pageSize);
    else if (id == Next)
        touchSkip += pageSize;
    if (id == TopLevel)
        leaveForTopLevel();
    if (id == Dep) {
        depositCheckBox->toggle();
        depositToggle();
    }

    if (id == TopLevel || (id <= Next && department.isEmpty())) {
        listDepartments();
        return;
    }
    if (id == Delete) {
        deleteInDepartment();
        return;
    }
    const bool content = id >= firstContent;
    if (department.isEmpty()) {
        // Only a department's own button opens it.
        QAbstractButton* pressed = buttonGroup1->find(id);
        const QString name =
            content && !pressed->isHidden() ? labelValue(pressed->text()) : QString();
        if (name.isEmpty()) {
            listDepartments();
            return;
        }
        department = name;
        touchSkip = 0;
        toolButton2->setEnabled(true);
        toolButton21->setEnabled(true);
        toolButton22->setEnabled(true);
        tabWidget3->setTabText(1, tr("F11 %1").arg(form::labelText(department)));
        QuantityEdit->setText(QStringLiteral("1"));
        QtyLabel->setText(QStringLiteral("1"));
        listItems();
        return;
    }
    toolButton21->setEnabled(true);
    if (content)
        sellFromButton(id);
    else
        listItems();
}

void Sales::leaveForTopLevel()
{
    qtyMode = false;
    QuantityEdit->setText(QStringLiteral("1"));
    QtyLabel->clear();
    toolButton21->setEnabled(false);
    toolButton22->setEnabled(false);
    // Also after a keypad that the clearing of the sale closed.
    toolButton1->setEnabled(true);
    touchSkip = 0;
    department.clear();
    tabWidget3->setTabText(1, tr("F11 Department Selection"));
    for (QString& code : touchCode)
        code.clear();
    ItemComboBox->setFocus();
}

void Sales::touchTopLevel()
{
    // The departments' first page as it is shown stays: the till holds the
    // list, and listing it again reads every department and its picture.
    if (qtyMode || departmentsShown != touchPictureSize()) {
        touchButton(TopLevel);
        return;
    }
    leaveForTopLevel();
}

void Sales::touchRedraw()
{
    // The keypad covers the buttons; its OK draws them again.
    if (qtyMode)
        return;
    if (department.isEmpty())
        listDepartments();
    else
        listItems();
}

// Pictures are drawn to the size of the first content button, less room
// for the frame.
QSize Sales::touchPictureSize() const
{
    return {toolButton5->width(), toolButton5->height() - 10};
}

void Sales::listDepartments()
{
    const QSize box = touchPictureSize();
    // A failed statement places no buttons.
    QList<ItemLookup::Entry> departments;
    ItemLookup::departments(&departments);
    int row = 0;
    int id = firstContent;
    bool more = false;
    for (const ItemLookup::Entry& entry : departments) {
        if (row++ < touchSkip)
            continue;
        if (id > lastContent) {
            more = true;
            break;
        }
        const QString& name = entry.code;
        const QString& image = entry.image;
        auto* button = static_cast<QToolButton*>(buttonGroup1->find(id++));
        // The department is read back from its button's text label.
        button->setText(form::labelText(name));
        showPicture(button, QPixmap::fromImage(picture(image, name, box)), labelShownWith(image),
                    box);
    }
    toolButton4->setEnabled(more);
    toolButton3->setEnabled(touchSkip != 0);
    hideContent(buttonGroup1, id);
    toolButton2->setEnabled(false);
    departmentsShown = touchSkip == 0 ? box : QSize();
}

// The open department's items by rank, then its compositions, a page of
// sixteen from touchSkip on.
void Sales::listItems()
{
    departmentsShown = QSize();
    toolButton21->setEnabled(true);
    toolButton22->setEnabled(true);
    const QSize box = touchPictureSize();

    // Returns of deposits offer returnable items only. The compositions
    // fill the page, or tell whether a further page follows.
    QList<ItemLookup::Entry> entries;
    ItemLookup::departmentEntries(department, depositCheckBox->isChecked(), touchSkip + pageSize,
                                  &entries);

    int id = firstContent;
    for (int i = touchSkip; i < entries.size() && id <= lastContent; ++i, ++id) {
        const ItemLookup::Entry& entry = entries.at(i);
        touchCode[id] = entry.code;
        auto* button = static_cast<QToolButton*>(buttonGroup1->find(id));
        ItemLookup::Button look;
        ItemLookup::button(entry.code, &look);
        if (look.found) {
            const QString& image = look.image;
            button->setText(form::labelText(look.label));
            showPicture(button, QPixmap::fromImage(picture(image, entry.caption, box)),
                        labelShownWith(image), box);
        } else {
            showPicture(button, QPixmap::fromImage(picture(QString(), entry.caption, box)), false,
                        box);
        }
    }
    toolButton4->setEnabled(entries.size() > touchSkip + pageSize);
    toolButton3->setEnabled(touchSkip != 0);
    hideContent(buttonGroup1, id);
}

// The content buttons become the digits 1 to 9, the decimal character, 0
// and OK; the department and its page stay as they were.
void Sales::openKeypad()
{
    qtyMode = true;
    departmentsShown = QSize();
    const QString pictures = installDir + QStringLiteral("/share/Corvane/");
    const QSize box = touchPictureSize();
    for (int id = firstContent; id <= Ok; ++id) {
        QString file;
        if (id < 15)
            file = QString::number(id - 5) + QStringLiteral(".png");
        else if (id == 15)
            file = decimalCharacter() == QLatin1Char(',') ? QStringLiteral("comma.png")
                                                          : QStringLiteral("dot.png");
        else if (id == 16)
            file = QStringLiteral("0.png");
        else
            file = QStringLiteral("ok.png");
        auto* button = static_cast<QToolButton*>(buttonGroup1->find(id));
        button->setText(QString());
        showPicture(button, QPixmap(pictures + file), false, box);
    }
    for (int id = Ok + 1; id <= lastContent; ++id)
        buttonGroup1->find(id)->setText(QString());
    hideContent(buttonGroup1, Ok + 1);
    for (QToolButton* control : {toolButton1, toolButton3, toolButton4, toolButton21, toolButton22})
        control->setEnabled(false);
    toolButton2->setEnabled(true);
    QuantityEdit->clear();
    QtyLabel->clear();
}

void Sales::keypadKey(int id)
{
    QString typed = QuantityEdit->text();
    if (id == Ok) {
        qtyMode = false;
        if (utils->strNum(typed, true) <= 0) {
            QuantityEdit->setText(QStringLiteral("1"));
            QtyLabel->setText(QStringLiteral("1"));
        }
        toolButton1->setEnabled(true);
        touchRedraw();
        return;
    }
    if (id == Delete)
        typed.remove(0, 1); // the leftmost character
    else if (id == 15)
        typed += decimalCharacter();
    else if (id == 16)
        typed += QLatin1Char('0');
    else if (id >= firstContent && id < 15)
        typed += QString::number(id - 5);
    else
        return;
    QuantityEdit->setText(typed);
    QtyLabel->setText(typed);
}

// Sells what the button stands for as if its code had been typed, with the
// keyed quantity: the quantity check stays out of the way.
void Sales::sellFromButton(int id)
{
    TypeComboBox->setCurrentIndex(0);
    categoryChanged(0);
    ItemComboBox->setEditText(touchCode[id]);
    const bool check = qtyCheck;
    qtyCheck = false;
    itemReturnPressed();
    qtyCheck = check;
}

// The current sold line leaves the sale through the editor, which is then
// emptied.
void Sales::deleteInDepartment()
{
    vendRemoveItem();
    ItemComboBox->clear();
    ItemComboBox->clearEditText();
    Codes.clear();
    QuantityEdit->setText(QStringLiteral("1"));
    QtyLabel->setText(QStringLiteral("1"));
    PriceEdit->clear();
    TotalEdit->clear();
    codeLabel->clear();
    LessEdit->clear();
    stockLevelLabel->clear();
    validated = false;
    depositCheckBox->setChecked(false);
    ItemComboBox->setFocus();
}
