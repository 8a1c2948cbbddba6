#include "DocPrint.h"

#include "Config.h"
#include "Env.h"
#include "HkBase64.h"
#include "Prompt.h"
#include "Smtp.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QPushButton>
#include <QTimer>

namespace {

const QLatin1String delimiter("--------------090904000900050707080002");
// Addresses remembered on the workstation, keys 0 to 9.
constexpr int rememberedMax = 10;

QString rememberedKey(int i)
{
    return QStringLiteral("/Global/Email%1").arg(i);
}

} // namespace

// E-mails the rendered document as HTML with the print logo inline. Asks for
// the recipient unless the head asked for an automatic e-mail to its address.
void DocPrint::emailPage()
{
    if (email.isEmpty() || Auto != QLatin1String("email")) {
        if (!askRecipient())
            return;
    }

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pix.save(&buffer, "PNG");
    const QString body =
        mailBody(HkBase64().encode(png), mailHtml(slip || slip40 ? slipShown : pageText));

    setEnabled(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    setWindowTitle(email);

    Smtp smtp(settings->readEntry(QStringLiteral("/Global/FromEmail")), email, subject, body);
    // Smtp bounds each of its waits. Input stays out meanwhile, so nothing
    // can start another document on this engine halfway through the send.
    QEventLoop wait;
    QTimer tick;
    tick.setInterval(100);
    const auto poll = [&] {
        if (smtp.status() != 0)
            wait.quit();
        else
            setWindowTitle(email + QStringLiteral(" - ") +
                           Env::current()->now().toString(QStringLiteral("hh:mm:ss")));
    };
    connect(&tick, &QTimer::timeout, &wait, poll);
    poll();
    if (smtp.status() == 0) {
        tick.start();
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    setEnabled(true);

    if (smtp.status() == 2) {
        // Smtp has shown the failure; the document stays in the preview.
        Auto.clear();
        mailFailed = true;
        pushButton3->setEnabled(false);
        return;
    }
    done(issuedCode());
}

bool DocPrint::askRecipient()
{
    QStringList offered;
    if (!email.isEmpty())
        offered << email;
    for (int i = 0; i < rememberedMax; ++i) {
        const QString address = settings->readEntry(rememberedKey(i));
        if (address.isEmpty())
            break;
        offered << address;
    }

    QInputDialog dialog(this);
    dialog.setWindowTitle(tr("%1 Document Email").arg(App));
    dialog.setLabelText(tr("Enter the required Email address"));
    dialog.setComboBoxItems(offered);
    dialog.setComboBoxEditable(true);
    dialog.setTextValue(offered.value(0));
    const bool accepted = Prompt::run(dialog) == QDialog::Accepted;
    // The entry becomes the document's address even when cancelled.
    email = dialog.textValue();
    if (!accepted)
        return false;

    if (!offered.contains(email)) {
        while (offered.size() >= rememberedMax)
            offered.removeAll(QString(offered.first()));
        offered << email;
        for (int i = 0; i < offered.size(); ++i)
            settings->writeEntry(rememberedKey(i), offered.at(i));
    }
    return true;
}

QString DocPrint::mailHtml(const QString& html)
{
    QString text;
    text.reserve(html.size());
    // The part is declared us-ascii: everything else goes as a numeric
    // character reference.
    for (const char32_t c : html.toUcs4()) {
        if (c < 0x80)
            text += QChar(char16_t(c));
        else
            text += QStringLiteral("&#%1;").arg(uint(c));
    }
    // The logo travels as the inline part "Logo"; a source already quoted
    // keeps one pair of quotes.
    text.replace(QStringLiteral("\"PrintLogo\""), QStringLiteral("PrintLogo"));
    text.replace(QStringLiteral("PrintLogo"), QStringLiteral("\"cid:Logo\""));
    return text;
}

QString DocPrint::mailBody(const QString& logoBase64, const QString& html)
{
    return QStringLiteral("This is a multi-part message in MIME format.\n") + delimiter +
           QStringLiteral("\nContent-Type: image/png;\n"
                          " name=\"logo.png\"\n"
                          "Content-Transfer-Encoding: base64\n"
                          "Content-ID: <Logo>\n"
                          "Content-Disposition: inline;\n"
                          " filename=\"logo.png\"\n\n") +
           logoBase64 + QStringLiteral("\n\n") + delimiter +
           QStringLiteral("\nContent-Type: text/html; charset=us-ascii\n\n"
                          "<html><head>\n"
                          "<META HTTP-EQUIV=\"Content-Type\" "
                          "CONTENT=\"text/html; charset=iso-8859-1\">\n"
                          "</head>\n"
                          "<body>") +
           html + QStringLiteral("\n</body>\n</html>\n\n\n\n") + delimiter + QStringLiteral("--\n");
}
