#pragma once

#include "DocEngine.h"
#include "DocPrintGui.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QPageSize>
#include <QPixmap>
#include <QString>

#include <qrencode.h>

class QPrinter;

// The document engine: reads a document written in the markup, renders it
// through the templates on disk into its preview and hands it to a printer
// role. Its members are spread over files by concern: DocPrint.cpp
// (construction, printer roles, the preview's result), DocPrintMarkup.cpp
// (reading a document, the SnapScan QR picture), DocPrintPage.cpp (page
// templates), DocPrintSlip.cpp (slip templates and preview), DocPrintCodes.cpp
// (slip printer codes and the QR bit image), DocPrintPrint.cpp (printing),
// DocPrintMail.cpp (e-mail) and DocPrintDrawer.cpp (the drawer kick).
class DocPrint : public DocPrintGui, public DocEngine
{
    Q_OBJECT

public:
    explicit DocPrint(const QString& AppName, QWidget* parent = nullptr,
                      const char* name = nullptr);
    ~DocPrint() override;

    // Applies the settings of the five printer roles to their printers.
    void updatePrinters();
    // Page sizes as the settings number them (0 A4, 1 B5, 2 Letter ...);
    // a size not numbered is stored as the number past the table, which
    // leaves the size to the printer.
    static bool pageSizeOf(int number, QPageSize::PageSizeId* id);
    static int pageSizeNumber(QPageSize::PageSizeId id);
    // Reads one document and renders it; prints or e-mails it at once when
    // its head asks for that.
    void parseXml(const QString& xml) override;
    // Renders the document as a page from the template set named by prefix
    // (the base name with an optional "alt/").
    void processDocument(QString prefix, QDomElement root);
    // Renders the document for a slip printer: the preview and the printer
    // bytes.
    void processSlip(QString prefix, QDomElement root);
    // How many characters longer the entity texts in src are than the
    // characters they print as.
    static int escapedCodeSize(const QString& src);
    // Shows the preview, for viewing only when limit is set. Returns 1 when
    // the document was issued (printed, processed or e-mailed), else 0.
    int exec(bool limit) override;
    // Base font size of the preview, in points.
    void setZoom(int z);
    // Resizes the preview and sets its base font size.
    void setPreview(int width, int height, int zoom) override;
    // Makes the preview the document engine of every new application object.
    static void installFactory();
    // The address the document went to, or its head's address.
    QString getEmail() const override { return email; }
    // Kicks the cash drawer behind the receipt slip printer, when the receipt
    // role prints slips; a failure is shown to the cashier.
    void openDrawer() override;
    // Writes a debug copy for the owner only, never through a link; false
    // when it cannot.
    static bool writeDebugCopy(const QString& path, const QString& text);

public slots:
    void mode_activated(int m) override;

protected slots:
    void printPage() override;
    void emailPage() override;
    void processPage() override;
    void closePage() override;

private:
    // The tests that read the rendered document directly.
    friend class PreviewTest;
    friend class MarkupTest;
    friend class TemplatesTest;
    friend class DocMailTest;
    friend class PrintingTest;
    friend class SlipsTest;

    // The settled template prefix (folder and base name) for a base name:
    // the tax folder goes in front, then "alt/", "TAX2/" and "TAX1/" are
    // dropped in turn while the head file (headFile appended) is missing.
    QString templatePrefix(QString base, const QString& headFile) const;
    // The SnapScan QR step: a picture from the tail's payment reference.
    void makeSnapScan();
    // Renders the held document in the current output.
    void render();
    // Forgets what the previous document's head set.
    void resetDocument();
    // The preview's result once the document went out: 0 when the head
    // asked for autoclose "true", else 1.
    int issuedCode() const { return autoClose ? 0 : 1; }
    // A failure of rendering or printing, shown over the preview under the
    // caption "<App> Error".
    void showFailure(const QString& text);
    // The first element of that tag anywhere below root; a null element
    // (whose attributes read as empty) when there is none.
    static QDomElement firstElement(const QDomElement& root, const QString& tag);
    // The debug copy when /Dovi/Debug is "ON"; a failure goes to the debug
    // output.
    static void debugCopy(const QString& path, const QString& text, const char* failure);

    // Slip output (DocPrintSlip.cpp, DocPrintCodes.cpp)
    // Append one filled template to slipBody; false when it cannot be read.
    bool fillSlipPart(const QString& path, const QDomElement& element);
    bool fillSlipItem(const QString& path, const QDomElement& element);
    QString slipPreview(bool doSnapScan) const;
    // Turns the filled slip text into the printer text and its bytes.
    void applySlipCodes(bool doSnapScan);
    // The QR symbol as a printer bit image with its title.
    QString bitImageBlock() const;
    // A code of the slip-code settings as its bytes.
    static QByteArray slipCode(const QString& key);

    // Printing (DocPrintPrint.cpp); each shows its own failure and returns
    // false, leaving the preview open.
    bool printDocument();
    bool printSlipToFile(const QString& fileName);
    bool printPages();
    bool sendRaw(const QByteArray& printer, const QByteArray& bytes);

    // E-mail (DocPrintMail.cpp)
    // Asks for the recipient and remembers a new one; false when cancelled.
    bool askRecipient();
    // The document's HTML as the message carries it: pure ASCII, the logo
    // referring to the inline part.
    static QString mailHtml(const QString& html);
    // The multipart body: the logo part, then the HTML part.
    static QString mailBody(const QString& logoBase64, const QString& html);

    QString App;
    QRcode* snapQR = nullptr;
    QPixmap QRPix;
    bool snapScan = false;
    bool slip = false;
    bool slip40 = false;
    QByteArray slipPrn;
    QString slipBody;
    QByteArray slipRaw;
    // The slip's preview text as the view was given it.
    QString slipShown;
    QPixmap pix;
    double printMargin = 0.6;
    QString email;
    QString subject;
    QString docName;
    QString Auto;
    bool autoClose = false;
    QPrinter* recPrt = nullptr;
    QPrinter* invPrt = nullptr;
    QPrinter* mailPrt = nullptr;
    QPrinter* labelPrt = nullptr;
    QPrinter* kitchenPrt = nullptr;
    QPrinter* prt = nullptr;
    QString docType;
    QDomElement docElem;
    bool defSlip = false;
    bool defSlip40 = false;
    // The page as the templates filled it; the preview keeps it reformatted.
    QString pageText;
    // The parsed document that docElem belongs to.
    QDomDocument markup;
    // The held document passed the root check.
    bool validDoc = false;
    // The automatic print of the held document went out.
    bool autoPrinted = false;
    // Sending the held document failed: it cannot be e-mailed again.
    bool mailFailed = false;
};
