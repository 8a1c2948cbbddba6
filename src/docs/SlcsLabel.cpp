/*
 * Builds a label's command text once its code is known to go through unchanged. The description
 * and price are converted instead of refused, and the description's size follows from its
 * converted length.
 */
#include "SlcsLabel.h"

#include "BarCode.h"

#include <QList>

namespace SlcsLabel {

int charSize(const QString& description)
{
    const qsizetype length = argument(description).size();
    if (length <= 19)
        return 30;
    return length <= 25 ? 20 : 18;
}

QByteArray argument(const QString& value)
{
    QByteArray bytes;
    // Walking code points instead of UTF-16 units turns a surrogate pair into one "?", not two.
    for (const uint c : value.toUcs4()) {
        if (c == '\'' || QChar::category(char32_t(c)) == QChar::Other_Control)
            bytes += ' ';
        else if (c > 0xFF)
            bytes += '?';
        else
            bytes += static_cast<char>(c);
    }
    return bytes;
}

qsizetype uncarried(const QString& code)
{
    const qsizetype set = BarCode::uncarried(code);
    // Only the part before the character BarCode reports is searched, so the earlier place wins:
    // "A'B" gives 1.
    const qsizetype size = set < 0 ? code.size() : set;
    for (qsizetype i = 0; i < size; ++i) {
        if (code.at(i) == QLatin1Char('\'') || code.at(i) == QChar(0x7F))
            return i;
    }
    return set;
}

QByteArray commandText(const QString& code, const QString& description, const QString& price)
{
    if (uncarried(code) >= 0)
        return {};
    // A description of 22 characters gives "20", which is written twice in its text command.
    const QByteArray n = QByteArray::number(charSize(description));
    return QByteArrayLiteral("SM6,6\n"
                             "SS3\n"
                             "SD20\n"
                             "SW832\n"
                             "SOT\n"
                             "CS0,0\n"
                             "\n"
                             "B1350,70,1,2,7,100,0,1,'") +
           argument(code) + "'\nV415,20,U," + n + ',' + n + ",0,B,N,N,0,C,0,'" +
           argument(description) + "'\nV415,200,U,35,30,0,B,N,N,0,C,0,'" + argument(price) +
           "'\nP1\n";
}

} // namespace SlcsLabel
