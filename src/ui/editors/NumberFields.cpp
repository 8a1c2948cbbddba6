#include "NumberFields.h"

#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"

#include <QCoreApplication>
#include <QLineEdit>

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

} // namespace

bool read(QWidget* parent, const QString& caption, const QList<Field>& fields)
{
    for (const Field& n : fields) {
        bool ok = true;
        *n.value = utils->strNum(n.field->text(), n.money, &ok);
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
