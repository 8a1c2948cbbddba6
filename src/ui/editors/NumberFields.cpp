#include "NumberFields.h"

#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace NumberFields {

namespace {

// A label's text without its shortcut marks ("&&" stands for "&").
QString shown(const QString& label)
{
    QString out;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label.at(i) == QLatin1Char('&') && ++i == label.size())
            break;
        out += label.at(i);
    }
    return out;
}

// A number as the shop's locale writes it: digits, grouped in threes by
// the locale's separator or not grouped, the locale's decimal point, a
// minus before them; no exponent. Read as the till reads money or a
// quantity; false for anything else. An empty field reads as 0.
bool written(const QString& text, bool money, double* value)
{
    const QLocale locale = utils->getLocale();
    const QString point = QRegularExpression::escape(locale.decimalPoint());
    const QString group = QRegularExpression::escape(locale.groupSeparator());
    const QRegularExpression plain(
        QStringLiteral("^-?(([0-9]+|[0-9]{1,3}(%2[0-9]{3})+)(%1[0-9]*)?|%1[0-9]+)$")
            .arg(point, group));
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && !plain.match(trimmed).hasMatch())
        return false;
    bool ok = true;
    const double v = utils->strNum(trimmed, money, &ok);
    if (ok)
        *value = v;
    return ok;
}

} // namespace

bool read(QWidget* parent, const QString& caption, const QList<Field>& fields)
{
    for (const Field& n : fields) {
        const bool ok = written(n.field->text(), n.money, n.value);
        const char* refusal = nullptr;
        if (!ok)
            refusal = QT_TRANSLATE_NOOP("NumberFields", "%1 must be a number: \"%2\" is not one");
        else if (!(std::abs(*n.value) <= n.limit))
            refusal =
                QT_TRANSLATE_NOOP("NumberFields", "%1: %2 is larger than the till can record.");
        if (refusal) {
            Prompt::warning(parent, caption,
                            QCoreApplication::translate("NumberFields", refusal)
                                .arg(shown(n.label), n.field->text()));
            n.field->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace NumberFields
