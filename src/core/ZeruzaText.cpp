/*
 * Turns list replies into picker rows and a receipt into the line posted for it, then judges the
 * answer. A picked row goes back into postingLine(), which tells accounts from guests by counting
 * commas, so the row formats of pickerRows() must not change alone.
 */
#include "ZeruzaText.h"

namespace Zeruza {

namespace {

const QString eof = QStringLiteral("<EOF>");

// Records of a fixed number of fields, read by position; the first record
// without a first field ends the section.
QList<QStringList> records(QString section, const QString& marker, int width)
{
    section.remove(marker);
    const QStringList fields = section.split(QLatin1Char(','));
    QList<QStringList> out;
    // value() gives an empty string past the end, so the loop also stops when the fields run out.
    // At width 4, "7,x,Smith,y,9,z,Jones" gives two records, the second filled up with an empty
    // field.
    for (qsizetype at = 0;; at += width) {
        if (fields.value(at).isEmpty())
            break;
        out.append(fields.mid(at, width));
        while (out.last().size() < width)
            out.last().append(QString());
    }
    return out;
}

} // namespace

QStringList pickerRows(const QString& reply)
{
    const QString guests = QStringLiteral("<GST>");
    const QString accounts = QStringLiteral("<ACC>");
    QStringList rows;
    const QStringList sections = reply.split(eof);
    for (const QString& section : sections) {
        // The text after the last end mark is empty and stops the loop; so does an empty section
        // earlier on.
        if (section.isEmpty())
            break;
        if (section.startsWith(guests)) {
            for (const QStringList& g : records(section, guests, 6)) {
                if (g[5] == QLatin1String("In House"))
                    rows << g[0] + QLatin1Char(',') + g[1] + QLatin1Char(',') + g[3];
            }
        } else if (section.startsWith(accounts)) {
            for (const QStringList& a : records(section, accounts, 4))
                rows << a[0] + QLatin1Char(',') + a[2];
        }
    }
    return rows;
}

QString number(double v)
{
    // Adding 0.0 turns a negative zero into a plain one, so the text is 0.00 and not -0.00.
    return QString::number(Utility::roundCents(v) + 0.0, 'f', 2);
}

Charge charge(double onAccount, double documentsTotal, double documentsTax, Utility::TaxModes mode)
{
    Charge c;
    // With 50 on account of a total of 200 that holds 26 tax, the tax is 26 * 50 / 200 = 6.50; the
    // amount is 43.50 in Inclusive mode, else 50. A total of 0 leaves the tax at 0.
    if (documentsTotal != 0)
        c.tax = Utility::roundCents(documentsTax * onAccount / documentsTotal) + 0.0;
    c.amount =
        mode == Utility::Inclusive ? Utility::roundCents(onAccount - c.tax) + 0.0 : onAccount;
    return c;
}

QString postingLine(const QString& picked, const QDateTime& when, int recNo, const Charge& charge,
                    const QString& terminal)
{
    const QString comma = QStringLiteral(",");
    return (picked.count(QLatin1Char(',')) == 1 ? QStringLiteral("<ACCTRN>")
                                                : QStringLiteral("<GSTTRN>")) +
           picked.section(QLatin1Char(','), 1, 1) + comma +
           when.toString(QStringLiteral("dd/MM/yyyy, hh:mm:ss")) + comma + QString::number(recNo) +
           comma + number(charge.amount) + comma + number(charge.tax) + comma +
           picked.section(QLatin1Char(','), 0, 0) + QStringLiteral(", 0,") + terminal +
           QStringLiteral(", 0") + eof;
}

Posted posted(const QString& reply, bool sent)
{
    // Tested first, because a refusal is a non-empty reply too.
    if (reply.contains(QLatin1String("FALSE")))
        return Posted::Refused;
    if (!reply.isEmpty())
        return Posted::Charged;
    return sent ? Posted::NotKnown : Posted::NotSent;
}

qint64 replyLimit(const QString& request)
{
    const bool list =
        request == QStringLiteral("<GST>") + eof || request == QStringLiteral("<ACC>") + eof;
    // A hotel's guests or accounts at some hundred bytes each; one line.
    return list ? 1024 * 1024 : 4096;
}

} // namespace Zeruza
