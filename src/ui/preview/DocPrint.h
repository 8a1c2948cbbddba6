#pragma once

#include "DocOutput.h"
#include "DocPrintGui.h"
#include "DocRenderer.h"

#include <QString>

// The document preview: shows what the renderer made of a document and lets
// the cashier print it (choosing a printer when the mode is changed),
// process it, e-mail it or close it. Its members are spread over files by
// concern: DocPrint.cpp (the engine's side: reading, the preview's result),
// DocPrintPrint.cpp (printing, the drawer kick) and DocPrintMail.cpp
// (e-mail and its recipient).
class DocPrint : public DocPrintGui, public DocOutput
{
    Q_OBJECT

public:
    explicit DocPrint(const QString& AppName, QWidget* parent = nullptr,
                      const char* name = nullptr);
    ~DocPrint() override;

    // Applies the settings of the five printer roles to their printers.
    void updatePrinters() { doc.updatePrinters(); }
    // Reads one document and renders it; prints or e-mails it at once when
    // its head asks for that.
    void parseXml(const QString& xml) override;
    // Shows the preview, for viewing only when limit is set. Returns 1 when
    // the document was issued (printed, processed or e-mailed), else 0; 0
    // without showing anything for a document not built whole.
    int exec(bool limit) override;
    QString unreadableTemplate(const QString& xml) override;
    // Base font size of the preview, in points.
    void setZoom(int z);
    // Resizes the preview and sets its base font size.
    void setPreview(int width, int height, int zoom) override;
    // Makes the preview the document engine of every new application object.
    static void installFactory();
    // The address the document went to, or its head's address.
    QString getEmail() const override { return doc.email(); }
    // Kicks the cash drawer behind the receipt slip printer, when the receipt
    // role prints slips; a failure is shown to the cashier.
    void openDrawer() override;
    // What renders the documents the preview shows.
    DocRenderer& renderer() { return doc; }

public slots:
    void mode_activated(int m) override;

protected slots:
    void printPage() override;
    void emailPage() override;
    void processPage() override;
    void closePage() override;

private:
    // Renders the held document with the shop's taxes into the preview;
    // false when it was not built whole.
    bool render();
    // The buttons that issue the document, as the document and the
    // preview's use allow.
    void enableIssue();
    // A failure of rendering or printing, shown over the preview under the
    // caption "<App> Error".
    void showFailure(const QString& text);
    // Prints on the role's printer, or on one chosen in the print dialog
    // when the mode was changed; false leaves the preview open.
    bool printDocument();
    // Asks for the recipient and remembers a new one; false when cancelled.
    bool askRecipient();

    QString App;
    DocRenderer doc;
    // The automatic print of the held document went out.
    bool autoPrinted = false;
    // Sending the held document failed: it cannot be e-mailed again.
    bool mailFailed = false;
    // The preview was opened to issue the document, not only to look at it.
    bool issuing = false;
};
