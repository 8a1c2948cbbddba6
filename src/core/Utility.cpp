/*
 * Sets up and tears down the application object and loads the store's details into it. The
 * constructor works without the database, from the machine's name, random numbers and the
 * settings, which must exist before it. initClass() then needs an open database: it reads one
 * SysInfo row by column position into the members the getters return, opens the serial ports and
 * applies the display settings.
 */
#include "Utility.h"

#include "Busy.h"
#include "Config.h"
#include "Db.h"
#include "DocOutput.h"
#include "Env.h"
#include "Prompt.h"
#include "StoreRow.h"

#include <QRandomGenerator>
#include <QSerialPort>
#include <QSqlQuery>

// The session token is four random 32-bit numbers in hex, each padded to eight digits (1f becomes
// 0000001f), so it is 32 characters long.
Utility::Utility()
{
    loginName = QStringLiteral("noone");
    TaxMode = Inclusive;
    enableActionLog = false;
    salesMode = 0;
    MachineName = Env::current()->hostName();
    if (MachineName.isEmpty())
        MachineName = QStringLiteral("unknown");
    // Tells this till's session row from one another process of the same
    // host wrote for the same user.
    for (int i = 0; i < 4; ++i)
        sessionToken += QString::number(QRandomGenerator::system()->generate(), 16)
                            .rightJustified(8, QLatin1Char('0'));

    docPrint = DocOutput::create();
    const QString logo = settings->readEntry(QStringLiteral("/Global/PrintLogo"), QString());
    // The engine above was created before this entry existed, so it is replaced by one created
    // after it.
    if (logo.isEmpty()) {
        settings->writeEntry(QStringLiteral("/Global/PrintLogo"),
                             settings->readEntry(QStringLiteral("/Global/InstallDir")) +
                                 QStringLiteral("/zerodozaz.png"));
        newDocPrint();
    }
}

Utility::~Utility()
{
    delete docPrint;
    // Pole and drawer may share one port object; clearing one pointer keeps it from being deleted
    // twice.
    if (ttyDraw == ttyPole)
        ttyDraw = nullptr;
    delete ttyPole;
    delete ttyDraw;
}

// Pointers taken from getDocPrint() before this call are dangling after it, and the preview sizes
// initClass() gave the old engine are not set again here.
void Utility::newDocPrint()
{
    delete docPrint;
    docPrint = DocOutput::create();
}

// Returns false before any port is opened or display setting read, when the statement fails or
// when details are needed and there is no row.
bool Utility::initClass(bool needDetails)
{
    Busy::Scope wait;
    tempTable = QStringLiteral("temp");
    tempJTable = QStringLiteral("tempj");

    const QString host = Env::current()->hostName();
    HostName = Env::current()->hostResolves(host) ? host : QStringLiteral("unknown");
    MachineName = host.isEmpty() ? QStringLiteral("unknown") : host;

    // The values below are taken by position, 0 to 55, so a column added or moved here shifts the
    // numbers that follow.
    QSqlQuery q = Db::exec(QStringLiteral(
        "SELECT ALINE1, ALINE2, ALINE3, ALINE4, ALINE5, ALINE6, ALINE7, InvFooter1, InvFooter2, "
        "RecFooter, StatementFooter1, StatementFooter2, StatementFooter3, Tax1, Tax1Name, Tax2, "
        "Tax2Name, HandOverFooter, TaxMode, "
        "BaseDiscA, BaseDiscB, BaseDiscC, BaseDiscD, BaseDiscE, BaseDiscF, BaseDiscG, BaseDiscH, "
        "BaseDiscI, BaseDiscJ, "
        "Tier1DiscA, Tier1DiscB, Tier1DiscC, Tier1DiscD, Tier1DiscE, Tier1DiscF, Tier1DiscG, "
        "Tier1DiscH, Tier1DiscI, Tier1DiscJ, "
        "Tier2DiscA, Tier2DiscB, Tier2DiscC, Tier2DiscD, Tier2DiscE, Tier2DiscF, Tier2DiscG, "
        "Tier2DiscH, Tier2DiscI, Tier2DiscJ, "
        "BaseMarkup, Tier1Markup, Tier2Markup, Rounding, ArrearsInterest, MaxStatementDays, "
        "OnlineUrl FROM SysInfo"));
    if (showDBError(q))
        return false;
    const bool found = q.next();
    if (!found && needDetails) {
        Prompt::critical(nullptr, QStringLiteral("Corvane"),
                         tr("No Store details were located in the database"));
        return false;
    }
    // Without a row every value reads as empty or zero.
    auto text = [&](int i) { return found ? q.value(i).toString() : QString(); };
    auto number = [&](int i) { return found ? q.value(i).toDouble() : 0.0; };
    QString* lines[] = {&ALINE1, &ALINE2, &ALINE3, &ALINE4, &ALINE5, &ALINE6, &ALINE7};
    for (int i = 0; i < 7; ++i)
        *lines[i] = text(i);
    InvFooter1 = text(7);
    InvFooter2 = text(8);
    ReceiptFooter = text(9);
    StatementFooter1 = text(10);
    StatementFooter2 = text(11);
    StatementFooter3 = text(12);
    TAX1 = StoreRow::keptRate(number(13));
    Tax1Name = text(14);
    TAX2 = StoreRow::keptRate(number(15));
    Tax2Name = text(16);
    HandFoot = text(17);
    // Only the exact text "E" means exclusive; a missing row or other text gives inclusive.
    TaxMode = text(18) == QLatin1String("E") ? Exclusive : Inclusive;
    // The 30 discounts start at column 19, ten to a tier: tier 1, band 2 is column 31, Tier1DiscC.
    for (int tier = 0; tier < 3; ++tier)
        for (int band = 0; band < 10; ++band)
            discMatrix[tier][band] = number(19 + tier * 10 + band);
    for (int tier = 0; tier < 3; ++tier)
        markups[tier] = number(49 + tier);
    // The conversion drops decimals: 5.9 becomes 5.
    Rounding = int(number(52));
    ArrearsInterest = number(53);
    MaxStatementDays = int(number(54));
    OnlineUrl = text(55);

    openPorts();

    if (docPrint)
        docPrint->setPreview(settings->readNumEntry(QStringLiteral("/Misc/PreviewWidth")),
                             settings->readNumEntry(QStringLiteral("/Misc/PreviewHeight")),
                             settings->readNumEntry(QStringLiteral("/Misc/PreviewFontSize")));
    enableActionLog = settings->readBoolEntry(QStringLiteral("/Global/LogActions"));
    RedBg = settings->readEntry(QStringLiteral("/Global/RedBg"));
    BlueBg = settings->readEntry(QStringLiteral("/Global/BlueBg"));
    DarkBlueBg = settings->readEntry(QStringLiteral("/Global/DarkBlueBg"));
    return true;
}
