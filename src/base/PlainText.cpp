/*
 * Cleans texts for storing and showing, dropping control characters or unescaping line feeds.
 */
#include "PlainText.h"

#include <algorithm>

namespace PlainText {

QString withoutControls(const QString& text)
{
    // Text with nothing to drop is returned sharing its data.
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return text;
    QString kept = text;
    kept.removeIf(isControl);
    return kept;
}

QString withLineFeeds(QString text)
{
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\N"), QLatin1String("\n"));
    return text;
}

} // namespace PlainText
