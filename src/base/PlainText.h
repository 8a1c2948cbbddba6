#pragma once

#include <QString>

// Texts from outside (typed, pasted, scanned, read from a peer) are stored
// and written into documents without control characters: a document's
// markup cannot carry them, and a printer would take them as commands.
namespace PlainText {

// A control character below 0x20 other than the line feed and the
// carriage return that multi-line fields hold.
inline bool isControl(QChar c)
{
    return c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\r');
}

// The text without those characters.
QString withoutControls(const QString& text);

// The text with every escaped line feed (a backslash and "n" or "N", as
// stored texts and markup carry them) made a line feed again.
QString withLineFeeds(QString text);

} // namespace PlainText
