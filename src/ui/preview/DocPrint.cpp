#include "DocPrint.h"

#include "Globals.h"
#include "Palettes.h"
#include "Prompt.h"
#include "Utility.h"

#include <QComboBox>
#include <QPushButton>
#include <QTextBrowser>

DocPrint::DocPrint(const QString& AppName, QWidget* parent, const char* name)
    : DocPrintGui(parent, name, false, {}), App(AppName), doc(AppName)
{
    setWindowTitle(App);
    doc.onFailure = [this](const QString& text) { showFailure(text); };
}

DocPrint::~DocPrint() = default;

void DocPrint::parseXml(const QString& xml)
{
    comboBox1->setCurrentIndex(0);
    autoPrinted = false;
    mailFailed = false;
    pushButton4->setEnabled(true);
    const bool valid = doc.read(xml);
    view->clear();
    if (!valid) {
        view->setHtml(tr("<b>Not a valid Helmark Document</b>"));
        return;
    }

    if (doc.email().isEmpty() && utils)
        pushButton3->setPalette(Palettes::current().redPal);
    else
        pushButton3->setPalette(QPalette());
    pushButton4->setEnabled(doc.autoStep() != QLatin1String("nocancel"));

    // A document not built whole goes nowhere; exec shows nothing of it.
    if (!render())
        return;

    // A failed automatic print leaves the preview to the cashier.
    if (doc.autoStep() == QLatin1String("print")) {
        autoPrinted = printDocument();
        if (autoPrinted)
            done(doc.issuedCode());
    } else if (!doc.isSlip() && doc.autoStep() == QLatin1String("email") &&
               !doc.email().isEmpty()) {
        // Ends the dialog itself once sent; a failure leaves the preview.
        emailPage();
    }
}

QString DocPrint::unreadableTemplate(const QString& xml)
{
    // Only asked: a document that cannot be read is told when it is read.
    const auto told = std::exchange(doc.onFailure, [](const QString&) {});
    const bool valid = doc.read(xml);
    doc.onFailure = told;
    if (!valid)
        return {};
    doc.setTaxes(utils ? utils->getTax1() : 0, utils ? utils->getTax2() : 0);
    return doc.unreadableTemplate();
}

bool DocPrint::render()
{
    doc.setTaxes(utils ? utils->getTax1() : 0, utils ? utils->getTax2() : 0);
    const bool whole = doc.render();
    view->setHtml(doc.html());
    return whole;
}

void DocPrint::enableIssue()
{
    // A document that failed the root check can only be looked at; one not
    // built whole in the chosen output cannot go out, and can be closed.
    const bool issuable = issuing && doc.valid() && doc.built();
    pushButton1->setEnabled(issuable);
    pushButton2->setEnabled(issuable && doc.processable());
    pushButton3->setEnabled(issuable && !mailFailed);
    if (!doc.built())
        pushButton4->setEnabled(true);
}

int DocPrint::exec(bool limit)
{
    // Not built whole in its own output: never shown; the cashier was told.
    if (doc.valid() && !doc.built())
        return 0;
    issuing = !limit;
    const bool issuable = issuing && doc.valid();
    enableIssue();
    if (utils) {
        const Palettes palettes = Palettes::current();
        pushButton1->setPalette(palettes.lightGreenPal);
        pushButton4->setPalette(palettes.redPal);
    }

    if (issuable && doc.autoStep() == QLatin1String("print") && autoPrinted) {
        done(doc.issuedCode());
        return 1;
    }
    // The reader e-mails page documents only; a slip document is previewed.
    if (issuable && doc.autoStep() == QLatin1String("email") && !doc.email().isEmpty() &&
        !doc.slipByDefault()) {
        done(doc.issuedCode());
        return 1;
    }
    const int code = Prompt::run(*this);
    return issuable ? code : 0;
}

void DocPrint::mode_activated(int m)
{
    doc.setMode(m);
    if (doc.valid()) {
        render();
        enableIssue();
    }
}

void DocPrint::processPage()
{
    if (doc.built() && doc.processable())
        done(doc.issuedCode());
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
    DocOutput::setFactory([] { return new DocPrint(QStringLiteral("Corvane"), nullptr, nullptr); });
}
