#include "DocPrint.h"

#include "Config.h"
#include "DocPictures.h"
#include "Globals.h"
#include "Palettes.h"
#include "Utility.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

void DocPrint::resetDocument()
{
    Auto.clear();
    autoClose = false;
    email.clear();
    docName.clear();
    subject.clear();
    docType.clear();
    validDoc = false;
    autoPrinted = false;
    mailFailed = false;
    pushButton4->setEnabled(true);
}

void DocPrint::parseXml(const QString& xml)
{
    snapScan = false;
    comboBox1->setCurrentIndex(0);
    updatePrinters();
    resetDocument();

    // Builders may leave a bare "&" in a value: every "&" that does not begin
    // "&amp;", "&lt;" or "&gt;" becomes "&amp;".
    static const QRegularExpression bareAmpersand(QStringLiteral("&(?!\\b(amp|lt|gt)\\b;)"));
    QString text = xml;
    text.replace(bareAmpersand, QStringLiteral("&amp;"));

    debugCopy(QStringLiteral("/tmp/helmark.xml"), text, "Debug document parsing failed...");

    // Whatever was read before a syntax error is used: builders may leave
    // out the closing root tag.
    markup = QDomDocument(QStringLiteral("helmark"));
    (void)markup.setContent(text);
    docElem = markup.documentElement();
    view->clear();
    pageText.clear();

    if (docElem.tagName() != QLatin1String("helmark")) {
        view->setHtml(tr("<b>Not a valid Helmark Document</b>"));
        return;
    }
    validDoc = true;

    const QDomElement head = firstElement(docElem, QStringLiteral("head"));
    // The repair leaves escaped apostrophes and quotes as entity texts: an
    // address is used as the characters it stands for.
    email = head.attribute(QStringLiteral("email"))
                .replace(QLatin1String("&apos;"), QLatin1String("'"))
                .replace(QLatin1String("&quot;"), QLatin1String("\""));
    if (email.isEmpty() && utils)
        pushButton3->setPalette(Palettes::current().redPal);
    else
        pushButton3->setPalette(QPalette());

    if (settings->readBoolEntry(QStringLiteral("/Global/SnapScan/Enabled")))
        makeSnapScan();

    const QString type = head.attribute(QStringLiteral("type"));
    docName = App + QLatin1Char('_') + type + head.attribute(QStringLiteral("number"));
    subject = type + QStringLiteral(" - ") + head.attribute(QStringLiteral("aline1"));

    Auto = head.attribute(QStringLiteral("auto"));
    pushButton4->setEnabled(Auto != QLatin1String("nocancel"));
    autoClose = head.attribute(QStringLiteral("autoclose")) == QLatin1String("true");

    const QString printer = head.attribute(QStringLiteral("printer"));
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
    defSlip = slip;
    defSlip40 = slip40;

    docType = type;
    if (!docType.isEmpty())
        docType[0] = docType[0].toUpper();
    if (head.attribute(QStringLiteral("altlang")) == QLatin1String("Y"))
        docType.prepend(QStringLiteral("alt/"));

    render();

    // A failed automatic print leaves the preview to the cashier.
    if (Auto == QLatin1String("print")) {
        autoPrinted = printDocument();
        if (autoPrinted)
            done(issuedCode());
    } else if (!slip && !slip40 && Auto == QLatin1String("email") && !email.isEmpty()) {
        // Ends the dialog itself once sent; a failure leaves the preview.
        emailPage();
    }
}

void DocPrint::makeSnapScan()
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
    if (snapQR)
        QRcode_free(snapQR);
    snapQR = code;
    snapScan = true;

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
    tail.setAttribute(QStringLiteral("snapscan"),
                      QStringLiteral("<img src=SnapScanQR><br>SnapScan"));
}
