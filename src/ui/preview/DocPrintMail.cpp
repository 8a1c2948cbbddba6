#include "DocPrint.h"

#include "Config.h"
#include "Prompt.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QPushButton>

namespace {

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
    if (!doc.built())
        return;
    if (doc.email().isEmpty() || doc.autoStep() != QLatin1String("email")) {
        if (!askRecipient())
            return;
    }

    setEnabled(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    setWindowTitle(doc.email());
    const bool sent = doc.sendMail([this](const QString& title) { setWindowTitle(title); });
    setEnabled(true);

    if (!sent) {
        // The mail client has shown the failure; the document stays in the
        // preview.
        doc.dropAutoStep();
        mailFailed = true;
        pushButton3->setEnabled(false);
        return;
    }
    done(doc.issuedCode());
}

bool DocPrint::askRecipient()
{
    QStringList offered;
    if (!doc.email().isEmpty())
        offered << doc.email();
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
    const QString email = dialog.textValue();
    doc.setEmail(email);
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
