/*
 * Reads a document's XML, picks the printer and output mode its head asks for, and renders it as a
 * page or as a slip. read() comes first: it fills the document element, type and mode that
 * render() and unreadableTemplate() work from. setMode() may then override the configured mode.
 * The renderer owns five printers, one per role, and prt points at the one in use. Settings are
 * read again with each document, and pictures reach the rich text through DocPictures.
 */
#include "DocRenderer.h"

#include "Config.h"
#include "DocPictures.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Page sizes as the settings number them (0 A4, 1 B5, 2 Letter and so on).
const QPageSize::PageSizeId pageSizes[] = {
    QPageSize::A4,      QPageSize::B5,  QPageSize::Letter, QPageSize::Legal,  QPageSize::Executive,
    QPageSize::A0,      QPageSize::A1,  QPageSize::A2,     QPageSize::A3,     QPageSize::A5,
    QPageSize::A6,      QPageSize::A7,  QPageSize::A8,     QPageSize::A9,     QPageSize::B0,
    QPageSize::B1,      QPageSize::B10, QPageSize::B2,     QPageSize::B3,     QPageSize::B4,
    QPageSize::B6,      QPageSize::B7,  QPageSize::B8,     QPageSize::B9,     QPageSize::C5E,
    QPageSize::Comm10E, QPageSize::DLE, QPageSize::Folio,  QPageSize::Ledger, QPageSize::Tabloid,
};

} // namespace

// The printers must exist before updatePrinters() configures them. prt starts at the invoice
// printer, so it is valid before any document is read.
DocRenderer::DocRenderer(const QString& appName) : App(appName)
{
    const QString installDir = settings->readEntry(QStringLiteral("/Global/InstallDir"));
    const QString logo = settings->readEntry(QStringLiteral("/Global/PrintLogo"),
                                             installDir + QStringLiteral("/zerodozaz.png"));
    if (!logo.isEmpty()) {
        pix = QPixmap::fromImage(DocPictures::read(logo));
        DocPictures::set(QStringLiteral("PrintLogo"), pix.toImage());
    }

    recPrt = new QPrinter(QPrinter::HighResolution);
    invPrt = new QPrinter(QPrinter::HighResolution);
    mailPrt = new QPrinter(QPrinter::HighResolution);
    labelPrt = new QPrinter(QPrinter::HighResolution);
    kitchenPrt = new QPrinter(QPrinter::HighResolution);
    prt = invPrt;
    updatePrinters();
}

DocRenderer::~DocRenderer()
{
    delete recPrt;
    delete invPrt;
    delete mailPrt;
    delete labelPrt;
    delete kitchenPrt;
    // prt is not deleted, since it only points at one of the five printers above. The QR symbol
    // comes from libqrencode and needs that library's own release call.
    if (snapQR)
        QRcode_free(snapQR);
}

void DocRenderer::setTaxes(double first, double second)
{
    tax1 = first;
    tax2 = second;
}

// Without a handler in onFailure the text goes to the log, so a failure is still reported.
void DocRenderer::fail(const QString& text) const
{
    if (onFailure)
        onFailure(text);
    else
        qWarning("%s", qPrintable(text));
}

void DocRenderer::updatePrinters()
{
    const std::pair<const char*, QPrinter*> roles[] = {
        {"/ReceiptPrinter/", recPrt}, {"/InvoicePrinter/", invPrt},     {"/MailPrinter/", mailPrt},
        {"/LabelPrinter/", labelPrt}, {"/KitchenPrinter/", kitchenPrt},
    };
    for (const auto& [group, printer] : roles) {
        const QString key = QLatin1String(group);
        printer->setPrinterName(settings->readEntry(key + QStringLiteral("PrinterName")));
        printer->setPageOrientation(settings->readNumEntry(key + QStringLiteral("Orientation")) == 1
                                        ? QPageLayout::Landscape
                                        : QPageLayout::Portrait);
        QPageSize::PageSizeId size;
        // A number outside the table leaves size unset, so it must not be used; the printer then
        // keeps the page size it had.
        if (pageSizeOf(settings->readNumEntry(key + QStringLiteral("PageSize")), &size))
            printer->setPageSize(QPageSize(size));
        printer->setColorMode(settings->readNumEntry(key + QStringLiteral("ColorMode")) == 1
                                  ? QPrinter::Color
                                  : QPrinter::GrayScale);
        printer->setCopyCount(settings->readNumEntry(key + QStringLiteral("NumCopies")));
    }
}

// The position in the table is the number stored in the settings, so reordering the table would
// change what saved settings mean. On false, id is left untouched.
bool DocRenderer::pageSizeOf(int number, QPageSize::PageSizeId* id)
{
    if (number < 0 || number >= int(std::size(pageSizes)))
        return false;
    *id = pageSizes[number];
    return true;
}

// An id that is not in the table gives the table's length, 30, which pageSizeOf() rejects.
int DocRenderer::pageSizeNumber(QPageSize::PageSizeId id)
{
    const auto* found = std::find(std::begin(pageSizes), std::end(pageSizes), id);
    return int(found - std::begin(pageSizes));
}

// Clears what the head of the former document set, so a read that fails midway leaves no old
// address or subject behind. The printer, the margin and the slip modes are not reset here; read()
// sets them once the document is accepted.
void DocRenderer::resetDocument()
{
    Auto.clear();
    autoClose = false;
    canProcess = true;
    mEmail.clear();
    docName.clear();
    subject.clear();
    docType.clear();
    validDoc = false;
    whole = false;
}

bool DocRenderer::read(const QString& xml)
{
    // resetDocument() does not cover this flag, and makeSnapScan() only ever raises it, so it has
    // to drop here for each document.
    snapScan = false;
    updatePrinters();
    resetDocument();

    // Builders may leave a bare "&" in a value: every "&" that does not begin
    // "&amp;", "&lt;" or "&gt;" becomes "&amp;".
    static const QRegularExpression bareAmpersand(QStringLiteral("&(?!\\b(amp|lt|gt)\\b;)"));
    QString text = xml;
    // "Fish & Chips" becomes "Fish &amp; Chips". Other entities are escaped as well: "&quot;"
    // turns into "&amp;quot;" and is parsed as the literal text "&quot;", which is why the address
    // is converted back further down.
    text.replace(bareAmpersand, QStringLiteral("&amp;"));

    debugCopy(QStringLiteral("helmark.xml"), text, "Debug document parsing failed...");

    // Builders may leave out the closing root tag; any other flaw makes a
    // document that cannot be read to its end, which is never printed cut
    // short.
    markup = QDomDocument(QStringLiteral("helmark"));
    QString error;
    int line = 0;
    int column = 0;
    bool whole = markup.setContent(text, &error, &line, &column);
    if (!whole) {
        // The second attempt parses into a document of its own and takes no error arguments, so
        // the message below still gives the place and reason from the first attempt.
        QDomDocument closed(QStringLiteral("helmark"));
        whole = closed.setContent(text + QStringLiteral("</helmark>"));
        if (whole)
            markup = closed;
    }
    docElem = markup.documentElement();
    pageText.clear();

    // A root of another name is turned down without a message through fail().
    if (docElem.tagName() != QLatin1String("helmark"))
        return false;
    if (!whole) {
        fail(tr("The document cannot be read past line %1, column %2 (%3): nothing of it is "
                "printed or sent.")
                 .arg(line)
                 .arg(column)
                 .arg(error));
        return false;
    }
    // Set only after both checks, so unreadableTemplate() looks for templates only for a document
    // that was accepted.
    validDoc = true;

    const QDomElement head = firstElement(docElem, QStringLiteral("head"));
    // The repair leaves escaped apostrophes and quotes as entity texts: an
    // address is used as the characters it stands for.
    mEmail = head.attribute(QStringLiteral("email"))
                 .replace(QLatin1String("&apos;"), QLatin1String("'"))
                 .replace(QLatin1String("&quot;"), QLatin1String("\""));

    // Needs docElem, because the code's markup is added to the tail element of the parsed
    // document.
    if (settings->readBoolEntry(QStringLiteral("/Global/SnapScan/Enabled")))
        makeSnapScan();

    const QString type = head.attribute(QStringLiteral("type"));
    // With App "Till", type "invoice" and number "12" the name is "Till_invoice12".
    docName = App + QLatin1Char('_') + type + head.attribute(QStringLiteral("number"));
    subject = type + QStringLiteral(" - ") + head.attribute(QStringLiteral("aline1"));

    Auto = head.attribute(QStringLiteral("auto"));
    autoClose = head.attribute(QStringLiteral("autoclose")) == QLatin1String("true");
    // Processing is on unless the head says exactly "no", so a missing attribute allows it;
    // autoclose is the reverse and needs exactly "true".
    canProcess = head.attribute(QStringLiteral("process")) != QLatin1String("no");

    const QString printer = head.attribute(QStringLiteral("printer"));
    // A missing or unknown printer name falls back to the invoice printer. group and prt must
    // change together, since the margin, slip printer and mode are read from the group.
    QString group = QStringLiteral("/InvoicePrinter/");
    prt = invPrt;
    if (printer == QLatin1String("Mail")) {
        group = QStringLiteral("/MailPrinter/");
        prt = mailPrt;
    } else if (printer == QLatin1String("Receipt")) {
        group = QStringLiteral("/ReceiptPrinter/");
        prt = recPrt;
    } else if (printer == QLatin1String("Label")) {
        group = QStringLiteral("/LabelPrinter/");
        prt = labelPrt;
    } else if (printer == QLatin1String("Kitchen")) {
        group = QStringLiteral("/KitchenPrinter/");
        prt = kitchenPrt;
    }
    printMargin = settings->readDoubleEntry(group + QStringLiteral("Margin"));
    // The print system forgets a printer name it does not know; the raw slip
    // job opens the configured one.
    slipPrn = settings->readEntry(group + QStringLiteral("PrinterName")).toLocal8Bit();
    const QString mode = settings->readEntry(group + QStringLiteral("Mode"));
    slip = mode == QLatin1String("slip");
    slip40 = mode == QLatin1String("slip40");
    // Kept so that setMode() can return to the configured mode after an override. Any mode other
    // than the two slip names leaves both flags false, which means page output.
    defSlip = slip;
    defSlip40 = slip40;

    docType = type;
    // The type becomes the start of the template path: "invoice" gives "Invoice", and with altlang
    // "Y" it gives "alt/Invoice". The check keeps an empty type from being indexed.
    if (!docType.isEmpty())
        docType[0] = docType[0].toUpper();
    if (head.attribute(QStringLiteral("altlang")) == QLatin1String("Y"))
        docType.prepend(QStringLiteral("alt/"));
    return true;
}

// 1 forces the slip, 2 the slip40 and 3 the page; any other number restores what read() found in
// the settings. The flags are never both true.
void DocRenderer::setMode(int mode)
{
    switch (mode) {
    case 1:
        slip = true;
        slip40 = false;
        break;
    case 2:
        slip = false;
        slip40 = true;
        break;
    case 3:
        slip = false;
        slip40 = false;
        break;
    default:
        slip = defSlip;
        slip40 = defSlip40;
        break;
    }
}

bool DocRenderer::render()
{
    if (!slip && !slip40)
        return processDocument(docType, docElem);
    return processSlip(docType, docElem);
}

// The result is false every time, so a caller can report the template and give up in one return
// statement.
bool DocRenderer::refuse(const QString& path) const
{
    fail(tr("This document was not shown, printed or sent: its template %1 is missing or cannot "
            "be read.\n\nThe till's templates belong in its install folder, which the setting "
            "/Global/InstallDir names.")
             .arg(path));
    return false;
}

// A tail with attributes needs its template even if the file is missing, so that the gap is
// noticed. Without attributes, the template counts only if it exists.
bool DocRenderer::tailNeeded(const QString& path, const QDomElement& root)
{
    return firstElement(root, QStringLiteral("tail")).hasAttributes() || QFileInfo::exists(path);
}

// Finds the first template that cannot be opened, before anything is rendered; an empty result
// means none is lacking or no valid document is loaded. The item template is asked for only when
// the document has an item.
QString DocRenderer::unreadableTemplate() const
{
    if (!validDoc)
        return {};
    const QString extension = !slip && !slip40 ? QStringLiteral(".html")
                              : slip40         ? QStringLiteral(".slip40")
                                               : QStringLiteral(".slip");
    // The prefix is looked up once, with the head template, and reused for the item and tail, so
    // all three are expected under the same prefix.
    const QString prefix = templatePrefix(docType, QStringLiteral("Head") + extension);
    QStringList needed{prefix + QStringLiteral("Head") + extension};
    if (!firstElement(docElem, QStringLiteral("item")).isNull())
        needed << prefix + QStringLiteral("Item") + extension;
    const QString tail = prefix + QStringLiteral("Tail") + extension;
    if (tailNeeded(tail, docElem))
        needed << tail;
    for (const QString& path : std::as_const(needed)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return path;
    }
    return {};
}

// Leaves snapScan false when the tail carries no snapinfo or the text cannot be encoded; the
// document is then read on without a code.
void DocRenderer::makeSnapScan()
{
    QDomElement tail = firstElement(docElem, QStringLiteral("tail"));
    const QString info = tail.attribute(QStringLiteral("snapinfo"));
    if (info.isEmpty())
        return;
    const QString text = QStringLiteral("https://") +
                         settings->readEntry(QStringLiteral("/Global/SnapScan/Host")) +
                         QStringLiteral("/qr/") +
                         settings->readEntry(QStringLiteral("/Global/SnapScan/MerchantId")) +
                         QLatin1Char('?') + info;
    // No symbol holds a text that is too long: the document goes without.
    QRcode* code = QRcode_encodeString(text.toLatin1().constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!code)
        return;
    // The former symbol is released only once its replacement exists, so snapQR never points at
    // freed memory.
    if (snapQR)
        QRcode_free(snapQR);
    snapQR = code;
    snapScan = true;

    // The symbol is a square stored row by row, one byte per module, whose lowest bit marks a dark
    // one. A symbol 21 modules wide becomes an image of 84 by 84 pixels; the fast transformation
    // repeats pixels and keeps the edges sharp.
    const int width = snapQR->width;
    QImage modules(width, width, QImage::Format_RGB32);
    modules.fill(Qt::white);
    for (int row = 0; row < width; ++row)
        for (int column = 0; column < width; ++column)
            if (snapQR->data[row * width + column] & 1)
                modules.setPixel(column, row, qRgb(0, 0, 0));
    const QImage scaled =
        modules.scaled(width * 4, width * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QRPix = QPixmap::fromImage(scaled);
    DocPictures::set(QStringLiteral("SnapScanQR"), scaled);
    // A QDomElement is a handle to a shared node, so this change is visible through docElem when
    // the tail is rendered.
    tail.setAttribute(QStringLiteral("snapscan"), snapScanMarkup());
}

QString DocRenderer::snapScanMarkup()
{
    return QStringLiteral("<img src=SnapScanQR><br>SnapScan");
}

// Accepts markup in a value only when the whole value equals one of the known texts for that
// attribute name; "<b>Other</b>" as a description gives false. The bad-debt line is matched in its
// source wording and in the current translation.
bool DocRenderer::builderMarkup(const QString& name, const QString& value)
{
    if (name == QLatin1String("logo"))
        return value == QLatin1String("<img src=PrintLogo>");
    if (name == QLatin1String("snapscan"))
        return value == snapScanMarkup();
    // The receipt's bold bad-debt line.
    return name == QLatin1String("description") &&
           (value == QLatin1String("<b>Bad Debt Write Off</b>") ||
            value == QCoreApplication::translate("Utility", "<b>Bad Debt Write Off</b>"));
}

// Searches all descendants in document order, not just children. Without a match the element is
// null, and its attributes read as empty strings, so callers need no check of their own.
QDomElement DocRenderer::firstElement(const QDomElement& root, const QString& tag)
{
    return root.elementsByTagName(tag).item(0).toElement();
}

void DocRenderer::debugCopy(const QString& name, const QString& text, const char* failure)
{
    // The order of the conditions matters: nothing is written unless debugging is "ON". A failed
    // copy is only logged and does not stop the caller.
    if (settings->readEntry(QStringLiteral("/Dovi/Debug")) == QLatin1String("ON") &&
        !writeDebugCopy(debugCopyPath(name), text))
        qDebug("%s", failure);
}

QString DocRenderer::debugCopyPath(const QString& name)
{
    // The till user's own runtime folder, which no other user can write to.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

bool DocRenderer::writeDebugCopy(const QString& path, const QString& text)
{
    if (path.isEmpty())
        return false;
    // Never write through a link or into someone else's file, never wait
    // on a pipe, and keep the copy readable by the owner only.
    const int fd =
        ::open(QFile::encodeName(path).constData(),
               O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    struct stat st;
    // The file is opened without O_TRUNC because its type, owner and link count can be checked
    // only once it is open. Emptying it comes last in the chain, so a file that fails a check
    // keeps its contents.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              st.st_nlink == 1 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::ftruncate(fd, 0) == 0;
    const QByteArray bytes = text.toLocal8Bit();
    qsizetype written = 0;
    // One write may take only part of the bytes: if 4096 of 5000 are taken, the next pass writes
    // the remaining 904. An interrupted call is repeated; any other error, or a count of zero,
    // ends the loop as failed.
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        written += ok ? n : 0;
    }
    // close() stands first so that the descriptor is released even when ok is already false; an
    // error it reports also fails the copy.
    return ::close(fd) == 0 && ok;
}
