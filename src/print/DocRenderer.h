#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QPageSize>
#include <QPixmap>
#include <QString>

#include <functional>

#include <qrencode.h>

class QFont;
class QPalette;
class QPrinter;

// The document engine without a window: reads a document written in the
// markup, renders it through the templates on disk as page HTML or as slip
// text and printer bytes, and hands it to a printer role, the raw spooler or
// the mail server. The shop's tax rates, which choose the template folder,
// are given to it. A failure goes to onFailure (the preview shows it).
// Members by concern: DocRenderer.cpp (printer roles, reading a document,
// the SnapScan QR picture), DocRendererPage.cpp (page templates),
// DocRendererSlip.cpp (slip templates and preview), DocRendererCodes.cpp
// (slip printer codes and the QR bit image), DocRendererPrint.cpp (printing,
// the drawer kick) and DocRendererMail.cpp (e-mail).
class DocRenderer
{
    // Its texts are the document preview's.
    Q_DECLARE_TR_FUNCTIONS(DocPrint)

public:
    explicit DocRenderer(const QString& appName);
    ~DocRenderer();
    DocRenderer(const DocRenderer&) = delete;
    DocRenderer& operator=(const DocRenderer&) = delete;

    // Told every failure of rendering or printing; without it they go to
    // the diagnostic output.
    std::function<void(const QString&)> onFailure;
    // The shop's tax rates: a second tax renders from "TAX2/", a first
    // from "TAX1/".
    void setTaxes(double tax1, double tax2);

    // Applies the settings of the five printer roles to their printers.
    void updatePrinters();
    // Page sizes as the settings number them (0 A4, 1 B5, 2 Letter ...);
    // a size not numbered is stored as the number past the table, which
    // leaves the size to the printer.
    static bool pageSizeOf(int number, QPageSize::PageSizeId* id);
    static int pageSizeNumber(QPageSize::PageSizeId id);

    // Reads one document and takes its head: printer role, output mode,
    // address, automatic step. False when it is not a document of the
    // markup, or one that cannot be read to its end (told to onFailure); it
    // can then only be looked at.
    bool read(const QString& xml);
    // The output as the preview's choice numbers it: 0 the role's mode,
    // 1 slip, 2 40-column slip, 3 page.
    void setMode(int mode);
    // Renders the held document in the current output. False when a
    // template it needs cannot be read to its end: the failure is told,
    // nothing of the document is kept, and it cannot be printed or sent.
    bool render();
    // Renders the document as a page from the template set named by prefix
    // (the base name with an optional "alt/"); false as render().
    bool processDocument(QString prefix, QDomElement root);
    // Renders the document for a slip printer: the preview and the printer
    // bytes; false as render().
    bool processSlip(QString prefix, QDomElement root);
    // The first template the held document needs in the current output that
    // cannot be opened; empty when there is none. Nothing is rendered or told.
    QString unreadableTemplate() const;
    // The last rendering built the whole document.
    bool built() const { return whole; }
    // Markup that a builder (the print logo, the bold bad-debt line) or the
    // engine (the SnapScan picture) writes into a value on purpose; every
    // other value is text on the page and the slip.
    static bool builderMarkup(const QString& name, const QString& value);
    // How many characters longer the entity texts in src are than the
    // characters they print as.
    static int escapedCodeSize(const QString& src);
    // The rendered document as rich text: the page, or the slip's preview.
    QString html() const { return isSlip() ? slipShown : pageText; }

    bool valid() const { return validDoc; }
    bool isSlip() const { return slip || slip40; }
    // The printer role's own mode is a slip.
    bool slipByDefault() const { return defSlip || defSlip40; }
    // The head's automatic step ("print", "email", "nocancel"); cleared
    // once an automatic e-mail failed.
    QString autoStep() const { return Auto; }
    void dropAutoStep() { Auto.clear(); }
    // What issuing the document returns: 0 when the head asked for
    // autoclose "true", else 1.
    int issuedCode() const { return autoClose ? 0 : 1; }
    // The head allows processing: not when it says process "no" (a
    // preview that posts nothing).
    bool processable() const { return canProcess; }
    // The address the document goes to; the head's until another is set.
    QString email() const { return mEmail; }
    void setEmail(const QString& address) { mEmail = address; }
    // The printer of the document's role.
    QPrinter* printer() const { return prt; }

    // Prints on the role's printer: slips as raw spooler jobs, pages within
    // the role's margin in the given font and text colours. False after a
    // failure, which was reported, and for a document not built whole.
    bool print(const QFont& font, const QPalette& palette);
    // The same on the printer as a print dialog left it: a slip printed
    // into a file when it names one.
    bool printChosen(const QFont& font, const QPalette& palette);
    // Kicks the cash drawer behind the receipt slip printer, when the
    // receipt role prints slips; false when it did not go out.
    bool kickDrawer();

    // Sends the rendered document to email() as HTML with the print logo
    // inline; progress is told the text to show while it waits. False when
    // sending failed (the mail client has shown why) or the document was
    // not built whole.
    bool sendMail(const std::function<void(const QString&)>& progress);
    // The document's HTML as the message carries it: pure ASCII, the logo
    // referring to the inline part.
    static QString mailHtml(const QString& html);
    // The multipart body: the logo part, then the HTML part.
    static QString mailBody(const QString& logoBase64, const QString& html);

    // Where the debug copy of that name goes: the user's own runtime
    // folder; empty when there is none.
    static QString debugCopyPath(const QString& name);
    // Writes a debug copy for the owner only, never through a link or into
    // a pipe; false when it cannot.
    static bool writeDebugCopy(const QString& path, const QString& text);
    // The first element of that tag anywhere below root; a null element
    // (whose attributes read as empty) when there is none.
    static QDomElement firstElement(const QDomElement& root, const QString& tag);

    // What the last document left: its head, the role's printers and the
    // rendered output.
    QString documentType() const { return docType; }
    QString documentName() const { return docName; }
    QString mailSubject() const { return subject; }
    QDomElement documentElement() const { return docElem; }
    bool autoCloses() const { return autoClose; }
    bool slipOutput() const { return slip; }
    bool slip40Output() const { return slip40; }
    bool roleSlip() const { return defSlip; }
    bool roleSlip40() const { return defSlip40; }
    QPrinter* receiptPrinter() const { return recPrt; }
    QPrinter* invoicePrinter() const { return invPrt; }
    QPrinter* mailPrinter() const { return mailPrt; }
    QPrinter* labelPrinter() const { return labelPrt; }
    QPrinter* kitchenPrinter() const { return kitchenPrt; }
    double margin() const { return printMargin; }
    // The page as the templates filled it.
    QString pageHtml() const { return pageText; }
    // The slip: the filled text, the printer text, its bytes and the preview.
    QString slipText() const { return slipBody; }
    QByteArray slipPrinterText() const { return slipPrn; }
    QByteArray slipBytes() const { return slipRaw; }
    QString slipPreviewText() const { return slipShown; }
    // The SnapScan QR symbol and its picture; none without a payment reference.
    bool hasSnapScan() const { return snapScan; }
    const QRcode* snapScanCode() const { return snapQR; }
    QPixmap snapScanPicture() const { return QRPix; }

    // A filled 80-column slip text turned into the printer bytes with a QR
    // symbol of its own (taken over; none leaves the SnapScan tags empty).
    void applySlipCodes(const QString& body, QRcode* code, bool doSnapScan);

private:
    void fail(const QString& text) const;
    // Tells that the template at path cannot be read; false.
    bool refuse(const QString& path) const;
    // A document needs its head file, and its item file when it has items;
    // its tail file when its tail carries values, or when the file is there
    // (a form without a tail fills it with empty values).
    static bool tailNeeded(const QString& path, const QDomElement& root);
    // The settled template prefix (folder and base name) for a base name:
    // the tax folder goes in front, then "alt/", "TAX2/" and "TAX1/" are
    // dropped in turn while the head file (headFile appended) is missing.
    QString templatePrefix(QString base, const QString& headFile) const;
    // The SnapScan QR step: a picture from the tail's payment reference.
    void makeSnapScan();
    // The tail's "snapscan" value that places the picture on the page.
    static QString snapScanMarkup();
    // Forgets what the previous document's head set.
    void resetDocument();
    // The debug copy of that name when /Dovi/Debug is "ON"; a failure goes
    // to the debug output and stops nothing.
    static void debugCopy(const QString& name, const QString& text, const char* failure);

    // Slip output (DocRendererSlip.cpp, DocRendererCodes.cpp)
    // Append one filled template to slipBody; false when it cannot be read
    // to its end.
    bool fillSlipPart(const QString& path, const QDomElement& element);
    bool fillSlipItem(const QString& path, const QDomElement& element);
    QString slipPreview(bool doSnapScan) const;
    // Turns the filled slip text into the printer text and its bytes.
    void applySlipCodes(bool doSnapScan);
    // The QR symbol as a printer bit image with its title.
    QString bitImageBlock() const;
    // A code of the slip-code settings as its bytes.
    static QByteArray slipCode(const QString& key);

    // Printing (DocRendererPrint.cpp); each reports its own failure.
    bool printOn(const QByteArray& printer, const QFont& font, const QPalette& palette);
    bool printSlipToFile(const QString& fileName);
    bool printPages(const QFont& font, const QPalette& palette);
    bool sendRaw(const QByteArray& printer, const QByteArray& bytes);

    QString App;
    double tax1 = 0;
    double tax2 = 0;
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
    QString mEmail;
    QString subject;
    QString docName;
    QString Auto;
    bool autoClose = false;
    bool canProcess = true;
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
    // The last rendering built the whole document.
    bool whole = false;
};
