#pragma once

class QComboBox;
class QLineEdit;
class QTextEdit;

// Keeps a text field to what its column takes (FieldLengths): a longer text
// is refused as it is typed or pasted. A field whose column has no known
// limit is left as it is.
namespace TextLimit {

void apply(QLineEdit* field, const char* table, const char* column);
// An editable box: its line edit.
void apply(QComboBox* box, const char* table, const char* column);
// Several lines: a line feed counts twice, as SQLite stores it.
void apply(QTextEdit* field, const char* table, const char* column);
void apply(QTextEdit* field, int length);

} // namespace TextLimit
