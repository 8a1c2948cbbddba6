#include "DocPrint.h"

#include "Config.h"
#include "DocPictures.h"
#include "Globals.h"
#include "Palettes.h"
#include "Prompt.h"
#include "Utility.h"

#include <QDebug>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>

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

DocPrint::DocPrint(const QString& AppName, QWidget* parent, const char* name)
    : DocPrintGui(parent, name, false, {}), App(AppName)
{
    setWindowTitle(App);

    const QString installDir = settings->readEntry(QStringLiteral("/Global/InstallDir"));
    const QString logo = settings->readEntry(QStringLiteral("/Global/PrintLogo"),
                                             installDir + QStringLiteral("/zerodozaz.png"));
    if (!logo.isEmpty()) {
        pix.load(logo);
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

DocPrint::~DocPrint()
{
    delete recPrt;
    delete invPrt;
    delete mailPrt;
    delete labelPrt;
    delete kitchenPrt;
    if (snapQR)
        QRcode_free(snapQR);
}

void DocPrint::updatePrinters()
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
        if (pageSizeOf(settings->readNumEntry(key + QStringLiteral("PageSize")), &size))
            printer->setPageSize(QPageSize(size));
        printer->setColorMode(settings->readNumEntry(key + QStringLiteral("ColorMode")) == 1
                                  ? QPrinter::Color
                                  : QPrinter::GrayScale);
        printer->setCopyCount(settings->readNumEntry(key + QStringLiteral("NumCopies")));
    }
}

bool DocPrint::pageSizeOf(int number, QPageSize::PageSizeId* id)
{
    if (number < 0 || number >= int(std::size(pageSizes)))
        return false;
    *id = pageSizes[number];
    return true;
}

int DocPrint::pageSizeNumber(QPageSize::PageSizeId id)
{
    const auto* found = std::find(std::begin(pageSizes), std::end(pageSizes), id);
    return int(found - std::begin(pageSizes));
}

int DocPrint::exec(bool limit)
{
    // A document that failed the root check can only be looked at.
    const bool issuable = !limit && validDoc;
    pushButton1->setEnabled(issuable);
    pushButton2->setEnabled(issuable);
    pushButton3->setEnabled(issuable && !mailFailed);
    if (utils) {
        const Palettes palettes = Palettes::current();
        pushButton1->setPalette(palettes.lightGreenPal);
        pushButton4->setPalette(palettes.redPal);
    }

    if (issuable && Auto == QLatin1String("print") && autoPrinted) {
        done(issuedCode());
        return 1;
    }
    // The reader e-mails page documents only; a slip document is previewed.
    if (issuable && Auto == QLatin1String("email") && !email.isEmpty() && !defSlip && !defSlip40) {
        done(issuedCode());
        return 1;
    }
    const int code = Prompt::run(*this);
    return issuable ? code : 0;
}

void DocPrint::mode_activated(int m)
{
    switch (m) {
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
    if (validDoc)
        render();
}

void DocPrint::render()
{
    if (!slip && !slip40)
        processDocument(docType, docElem);
    else
        processSlip(docType, docElem);
}

void DocPrint::processPage()
{
    done(issuedCode());
}

void DocPrint::closePage()
{
    done(0);
}

void DocPrint::showFailure(const QString& text)
{
    Prompt::critical(this, tr("%1 Error").arg(App), text);
}

void DocPrint::setZoom(int z)
{
    if (z <= 0)
        return;
    QFont font = view->font();
    font.setPointSize(z);
    view->setFont(font);
}

void DocPrint::setPreview(int width, int height, int zoom)
{
    resize(width, height);
    setZoom(zoom);
}

void DocPrint::installFactory()
{
    DocEngine::setFactory([] { return new DocPrint(QStringLiteral("Corvane"), nullptr, nullptr); });
}

QDomElement DocPrint::firstElement(const QDomElement& root, const QString& tag)
{
    return root.elementsByTagName(tag).item(0).toElement();
}

void DocPrint::debugCopy(const QString& path, const QString& text, const char* failure)
{
    if (settings->readEntry(QStringLiteral("/Dovi/Debug")) == QLatin1String("ON") &&
        !writeDebugCopy(path, text))
        qDebug("%s", failure);
}

bool DocPrint::writeDebugCopy(const QString& path, const QString& text)
{
    // The copy lands in a shared folder: never write through a link or into
    // someone else's file, and keep it readable by the owner only.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              st.st_nlink == 1 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::ftruncate(fd, 0) == 0;
    const QByteArray bytes = text.toLocal8Bit();
    qsizetype written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        written += ok ? n : 0;
    }
    return ::close(fd) == 0 && ok;
}
