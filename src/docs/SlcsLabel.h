#pragma once

#include <QByteArray>
#include <QString>

// The command text that prints one product label on an SLCS label printer:
// set-up, the code as a barcode, the description and the price as texts and
// the print command, each line ended by a line feed alone, in Latin-1.
namespace SlcsLabel {

// The character size of the description: 30 up to 19 characters, 20 up to
// 25, 18 beyond.
int charSize(const QString& description);

// A value made safe to stand between the quotes of a command: a quote or a
// control character becomes a blank and a character outside Latin-1 "?", so
// no value can end its argument or start a command of its own.
QByteArray argument(const QString& value);

// The place of the first character of a code that the barcode command
// cannot carry as it is, -1 when it carries them all: one Code 128's code
// set B lacks, a quote or DEL (which argument() would change).
qsizetype uncarried(const QString& code);

// The whole text of one label; empty for a code with a character it cannot
// carry, whose bars would stand for another code.
QByteArray commandText(const QString& code, const QString& description, const QString& price);

} // namespace SlcsLabel
