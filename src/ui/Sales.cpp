/*
 * Builds the main window around one centred label, which logout() fills with the company name and
 * the closed notice. The settings and utils globals are used at once, so they must exist first.
 */
#include "Sales.h"

#include "Config.h"
#include "Globals.h"
#include "Utility.h"

#include <QLabel>
#include <QStatusBar>

Sales::Sales(QWidget* parent, const char* name)
    : QMainWindow(parent)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("Sales"));
    installDir = settings->readEntry(QStringLiteral("/Global/InstallDir"));
    // Matches two characters, a backslash and then n or N.
    NL = QRegularExpression(QStringLiteral("\\\\[nN]"));
    statBar = statusBar();
    tillLabel = new QLabel(this);
    tillLabel->setAlignment(Qt::AlignCenter);
    setCentralWidget(tillLabel);
    resize(800, 600);
    utils->setDetails(-1);
}

Sales::~Sales() = default;

void Sales::logout()
{
    setWindowTitle(tr("Corvane - Waiting for login"));
    tillLabel->setText(utils->getCompanyName() + QLatin1Char('\n') + tr("Till Closed"));
}
