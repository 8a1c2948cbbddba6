#include "PlainText.h"

#include <algorithm>

namespace PlainText {

QString withoutControls(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return text;
    QString kept = text;
    kept.removeIf(isControl);
    return kept;
}

} // namespace PlainText
