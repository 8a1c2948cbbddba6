#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QString>
#include <QTextDocument>

// What a label lays out for the eye: its text as it stands when shown as
// plain text, what its markup renders to when shown as rich text. Read from
// the document the label lays its text out in, which it keeps once its
// text can be selected.
inline QString shownText(QLabel* label)
{
    if (!label)
        return QStringLiteral("(no label)");
    if (label->text().isEmpty())
        return QString();
    label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
    label->setSelection(0, 0); // lays the text out
    const auto* laidOut = label->findChild<QTextDocument*>();
    return laidOut ? laidOut->toPlainText() : QStringLiteral("(nothing laid out)");
}

// What a message box shows of a message of markup: its label's text, laid
// out as rich text.
inline QString shownRich(const QString& markup)
{
    QLabel label;
    label.setTextFormat(Qt::RichText);
    label.setText(markup);
    return shownText(&label);
}

// What a button shows: its text as the style draws it, "&&" as one "&"
// and a lone "&" not at all (it marks the shortcut's key, underlined).
inline QString shownText(const QAbstractButton* button)
{
    return button->text().replace(QRegularExpression(QStringLiteral("&(.)")),
                                  QStringLiteral("\\1"));
}
