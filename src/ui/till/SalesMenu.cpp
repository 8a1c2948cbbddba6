#include "Sales.h"

#include "Prompt.h"
#include "ShopDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>

// Menu commands that forward to a dialog or run of another area, and the
// help browser. A command whose dialog or run is not in the program keeps
// the form's own body.

namespace {

bool runnable(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

} // namespace

// The help browser of the install folder, else the toolkit's assistant,
// else one on the search path.
QString Sales::helpProgram() const
{
    const QString local = installDir + QStringLiteral("/assistant");
    if (runnable(local))
        return local;
    const QString toolkit =
        QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/assistant");
    if (runnable(toolkit))
        return toolkit;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("assistant"));
    return onPath.isEmpty() ? local : onPath;
}

// The help is a help collection in the install folder.
QString Sales::helpCollection() const
{
    return installDir + QStringLiteral("/help/Corvane/contents.qhc");
}

// The browser opens the collection on its start page, which the collection
// holds under the namespace "helmark.corvane" and the folder "doc".
QStringList Sales::helpArguments() const
{
    return {QStringLiteral("-collectionFile"), helpCollection(), QStringLiteral("-showUrl"),
            QStringLiteral("qthelp://helmark.corvane/doc/index.html")};
}

// A browser that is already open is left as it is. Without the collection
// or the browser the user is told which file is missing, not left waiting.
void Sales::helpContents()
{
    if (helper->state() != QProcess::NotRunning)
        return;
    if (!QFileInfo(helpCollection()).isFile()) {
        Prompt::warning(this, tr("Help"),
                        tr("No help is installed: the help collection %1 was not found.")
                            .arg(QDir::toNativeSeparators(helpCollection())));
        return;
    }
    if (!runnable(helper->program())) {
        Prompt::warning(this, tr("Help"),
                        tr("The help browser %1 was not found.")
                            .arg(QDir::toNativeSeparators(helper->program())));
        return;
    }
    helper->start();
}

// No question and no message: a failure leaves the number as it was.
void Sales::resetSequence()
{
    ShopDatabase::resetSequence();
}
