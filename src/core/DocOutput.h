#pragma once

#include <QString>

#include <functional>

// The document engine as the services see it: a document in the markup goes
// in, what the cashier did with it comes out. The preview window implements
// it; whoever starts the program (or a test) installs the factory.
class DocOutput
{
public:
    virtual ~DocOutput() = default;

    // Reads one document and renders it; prints or e-mails it at once when
    // its head asks for that. An invoice or receipt is marked as issued, and
    // the mark committed, before it is read.
    virtual void parseXml(const QString& xml) = 0;
    // The first template file the document needs in its output that cannot
    // be read, so that it cannot be built whole; empty when there is none.
    // Only asked: nothing is shown, printed or told. A writer asks before it
    // marks the document as issued. An engine that renders nothing needs none.
    virtual QString unreadableTemplate(const QString& xml)
    {
        Q_UNUSED(xml);
        return {};
    }
    // Shows the document, for viewing only when limit is set. Returns 1 when
    // it was issued (printed, processed or e-mailed), else 0.
    virtual int exec(bool limit) = 0;
    // The address the document went to, or its head's address.
    virtual QString getEmail() const = 0;
    // Kicks the cash drawer behind the receipt slip printer.
    virtual void openDrawer() = 0;
    // Size of the preview and its base font size in points.
    virtual void setPreview(int width, int height, int zoom) = 0;

    using Factory = std::function<DocOutput*()>;
    static void setFactory(Factory factory);
    // A new engine from the installed factory; nullptr without one.
    static DocOutput* create();
};
