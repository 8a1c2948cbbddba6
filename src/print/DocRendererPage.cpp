#include "DocRenderer.h"

#include "Config.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// A value as the page shows it: as text, escaped where it is inserted, so
// that no name or line can add markup to a document; only the markup the
// builders and the engine write on purpose stays markup. The reader's
// ampersand repair leaves apostrophes and quotes as their entity texts.
QString pageValue(const QString& name, const QString& value)
{
    if (DocRenderer::builderMarkup(name, value))
        return value;
    QString text = value;
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    return text.toHtmlEscaped();
}

// Fills the placeholders of one template line with the element's attributes
// in a single pass from left to right: inserted values are never read again,
// so data holding placeholder text comes out as written.
QString fillLine(const QString& line, const QDomElement& element)
{
    static const QRegularExpression placeholder(QStringLiteral("<!--\\$([^-]+)-->"));
    QString filled;
    qsizetype done = 0;
    for (auto it = placeholder.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        filled += QStringView(line).mid(done, match.capturedStart() - done);
        const QString name = match.captured(1);
        filled += pageValue(name, element.attribute(name));
        done = match.capturedEnd();
    }
    filled += QStringView(line).mid(done);
    // Line feeds that the markup carries as "\n" (or "\N" once upper-cased).
    filled.replace(QLatin1String("\\n"), QLatin1String(" <BR> "));
    filled.replace(QLatin1String("\\N"), QLatin1String(" <BR> "));
    return filled;
}

// Appends the filled template file to text; false when it cannot be read
// to its end.
bool fillTemplate(const QString& path, const QDomElement& element, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line)) {
        text += fillLine(line, element);
        text += QLatin1Char('\n');
    }
    return file.error() == QFileDevice::NoError;
}

} // namespace

QString DocRenderer::templatePrefix(QString base, const QString& headFile) const
{
    if (tax2 != 0)
        base.prepend(QStringLiteral("TAX2/"));
    else if (tax1 != 0)
        base.prepend(QStringLiteral("TAX1/"));
    const QString templates = settings->readEntry(QStringLiteral("/Global/InstallDir")) +
                              QStringLiteral("/share/") + App + QLatin1Char('/');
    QString language = settings->readEntry(QStringLiteral("/Global/i18n"));
    // A language shipped without templates prints from the English ones.
    if (language.isEmpty() || !QFileInfo(templates + language).isDir())
        language = QStringLiteral("English");
    const QString folder = templates + language + QLatin1Char('/');
    for (const QLatin1String part :
         {QLatin1String("alt/"), QLatin1String("TAX2/"), QLatin1String("TAX1/")}) {
        if (!QFile::exists(folder + base + headFile) && base.contains(part))
            base.remove(part);
    }
    return folder + base;
}

bool DocRenderer::processDocument(QString prefix, QDomElement root)
{
    prefix = templatePrefix(prefix, QStringLiteral("Head.html"));
    pageText.clear();
    whole = false;
    QString text;
    const QString head = prefix + QStringLiteral("Head.html");
    if (!fillTemplate(head, firstElement(root, QStringLiteral("head")), text))
        return refuse(head);

    const QString item = prefix + QStringLiteral("Item.html");
    const QDomNodeList items = root.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.count(); ++i) {
        if (!fillTemplate(item, items.item(i).toElement(), text))
            return refuse(item);
    }

    const QString tail = prefix + QStringLiteral("Tail.html");
    if (!fillTemplate(tail, firstElement(root, QStringLiteral("tail")), text) &&
        tailNeeded(tail, root))
        return refuse(tail);

    debugCopy(QStringLiteral("helmark.html"), text, "Debug document printing failed...");

    pageText = text;
    whole = true;
    return true;
}
