#include "DocRenderer.h"

#include "Config.h"
#include "Env.h"
#include "HkBase64.h"
#include "Smtp.h"

#include <QBuffer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QLatin1String delimiter("--------------090904000900050707080002");

} // namespace

bool DocRenderer::sendMail(const std::function<void(const QString&)>& progress)
{
    // A document not built whole never goes out; its rendering told why.
    if (!whole)
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pix.save(&buffer, "PNG");
    const QString body = mailBody(HkBase64().encode(png), mailHtml(html()));

    Smtp smtp(settings->readEntry(QStringLiteral("/Global/FromEmail")), mEmail, subject, body);
    // Smtp bounds each of its waits. Input stays out meanwhile, so nothing
    // can start another document on this engine halfway through the send.
    QEventLoop wait;
    QTimer tick;
    tick.setInterval(100);
    const auto poll = [&] {
        if (smtp.status() != 0)
            wait.quit();
        else if (progress)
            progress(mEmail + QStringLiteral(" - ") +
                     Env::current()->now().toString(QStringLiteral("hh:mm:ss")));
    };
    QObject::connect(&tick, &QTimer::timeout, &wait, poll);
    poll();
    if (smtp.status() == 0) {
        tick.start();
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return smtp.status() != 2;
}

QString DocRenderer::mailHtml(const QString& html)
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
    // keeps one pair of quotes. Only a picture's source is the logo: text
    // naming it stays as it is.
    static const QRegularExpression logo(QStringLiteral("(<img\\b[^>]*\\bsrc=)\"?PrintLogo\"?"),
                                         QRegularExpression::CaseInsensitiveOption);
    text.replace(logo, QStringLiteral("\\1\"cid:Logo\""));
    return text;
}

QString DocRenderer::mailBody(const QString& logoBase64, const QString& html)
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
