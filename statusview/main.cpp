/*
 * Shows the status dialog, kept 64 pixels shorter than the screen, until the event loop ends;
 * widgets must be deleted before the application object.
 */
#include "Status.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    auto* app = new QApplication(argc, argv);
    QCoreApplication::addLibraryPath(QStringLiteral("/opt/helmark/lib"));
    auto* status = new Status(nullptr, nullptr, false, {});
    if (QScreen* screen = QGuiApplication::primaryScreen())
        status->setMaximumHeight(screen->geometry().height() - 64);
    status->show();
    app->exec();
    delete status;
    delete app;
    return 0;
}
