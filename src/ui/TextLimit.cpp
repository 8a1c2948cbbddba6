#include "TextLimit.h"

#include "FieldLengths.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>

namespace {

qsizetype storedLength(const QString& text)
{
    return text.size() + text.count(QLatin1Char('\n'));
}

} // namespace

namespace TextLimit {

void apply(QLineEdit* field, const char* table, const char* column)
{
    if (const int length = FieldLengths::of(table, column))
        field->setMaxLength(length);
}

void apply(QComboBox* box, const char* table, const char* column)
{
    if (QLineEdit* line = box->lineEdit())
        apply(line, table, column);
}

void apply(QTextEdit* field, const char* table, const char* column)
{
    if (const int length = FieldLengths::of(table, column))
        apply(field, length);
}

void apply(QTextEdit* field, int length)
{
    // What went past the limit is taken out again just before the cursor,
    // where it was typed or pasted; a text set whole loses its end.
    auto cutting = std::make_shared<bool>(false);
    QObject::connect(field, &QTextEdit::textChanged, field, [field, length, cutting] {
        qsizetype over = storedLength(field->toPlainText()) - length;
        if (over <= 0 || *cutting)
            return;
        *cutting = true;
        QTextCursor cursor = field->textCursor();
        if (cursor.position() == 0)
            cursor.movePosition(QTextCursor::End);
        // Every character taken out shortens the stored text by one at least.
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
                            int(qMin<qsizetype>(over, cursor.position())));
        cursor.removeSelectedText();
        field->setTextCursor(cursor);
        *cutting = false;
        QApplication::beep();
    });
}

} // namespace TextLimit
