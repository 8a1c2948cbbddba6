#include "Sales.h"

#include "Globals.h"
#include "PadEntry.h"
#include "Prompt.h"
#include "Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

namespace {

QPalette balanceColours(const QColor& field)
{
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Base, field);
    return p;
}

// The keypad's amount replaces the field's text; its change recomputes. An
// empty keypad empties the field, which then counts as 0. What the field's
// validator refuses (a minus, an exponent, a third decimal) leaves the field
// as it was.
void padInto(QWidget* parent, int mode, QLineEdit* field)
{
    PadEntry pad(parent, nullptr, false, {});
    pad.setMode(mode);
    pad.clear();
    Prompt::run(pad);
    QString value = pad.getValue();
    // A cleared field reports a null text, which recomputes nothing.
    if (value.isNull())
        value = QStringLiteral("");
    int pos = int(value.size());
    if (field->validator() && field->validator()->validate(value, pos) != QValidator::Acceptable)
        return;
    field->setText(value);
}

} // namespace

void Sales::amountTenderedChanged(const QString& s)
{
    if (s.isNull())
        return;
    amountTenderedChanged();
}

// What stays outstanding after the tendered amounts, and the change due.
void Sales::amountTenderedChanged()
{
    // No balance known (the page could not be read): none is made up.
    if (CurBalEdit->text().isEmpty()) {
        OutBalEdit->clear();
        ChangeEdit->clear();
        return;
    }
    double amt = 0;
    for (const QLineEdit* amount : {CashAmountEdit, CardAmountEdit, ChequeAmountEdit,
                                    CouponAmountEdit, EFTAmountEdit, BadDebtAmountEdit})
        amt += utils->strNum(amount->text(), true);
    const double cur = utils->strNum(CurBalEdit->text(), true);
    double change = cur - amt;
    double bal = cur - amt;
    if (checkBox4->isChecked()) {
        // An overpayment stays on the account as credit.
        change = 0;
        ChangeDueLabel->hide();
        ChangeEdit->hide();
    } else {
        change = qMax(amt - cur, 0.0);
        bal += change;
        ChangeDueLabel->show();
        ChangeEdit->show();
    }
    // In whole cents, so that a sum like 0.1 + 0.2 leaves nothing outstanding.
    bal = Utility::roundCents(bal) + 0.0;
    change = Utility::roundCents(change) + 0.0;
    OutBalEdit->setText(utils->numStr(bal, 2, true));
    ChangeEdit->setText(utils->numStr(change, 2, true));

    const QPalette red = balanceColours(QColor(255, 0, 0));
    const QPalette blue = balanceColours(QColor(0, 0, 255));
    OutBalEdit->setPalette(bal > 0 ? red : blue);
    CurBalEdit->setPalette(cur > 0 ? red : blue);
}

void Sales::cashPad()
{
    padInto(this, 0, CashAmountEdit);
}

void Sales::cardPad()
{
    padInto(this, 1, CardAmountEdit);
}

void Sales::chequePad()
{
    padInto(this, 2, ChequeAmountEdit);
}

void Sales::eftPad()
{
    padInto(this, 3, EFTAmountEdit);
}

void Sales::couponPad()
{
    padInto(this, 4, CouponAmountEdit);
}

void Sales::badDebtPad()
{
    if (!BadDebtAmountEdit->isEnabled()) {
        QApplication::beep();
        return;
    }
    padInto(this, 5, BadDebtAmountEdit);
}
