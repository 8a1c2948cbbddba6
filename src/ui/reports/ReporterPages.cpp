#include "Reporter.h"

#include "Config.h"
#include "Env.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "HkRichText.h"

#include <QLabel>
#include <QLocale>

#include <algorithm>

// The table pages: the rows cut into pages of /Misc/RichTextLines rows,
// each a heading and a table in the page window.

int Reporter::rowsPerPage()
{
    // A divisor: below 1 it counts as 1.
    return std::max(1, settings->readNumEntry(QStringLiteral("/Misc/RichTextLines"), 36));
}

void Reporter::printPage()
{
    currentTablePage = 0;
    const int rows = list->topLevelItemCount();
    maxTablePage = rows > 0 ? (rows - 1) / rowsPerPage() : 0;
    showTablePage();
    done(1);
}

void Reporter::showTablePage()
{
    tableView->setText(tableViewLoad());
    tableView->setNavState(currentTablePage > 0, currentTablePage < maxTablePage);
    tableView->show();
}

// Cell texts, headings and the title are escaped for the page, so they
// print as written; a line feed in a cell becomes a line break.
QString Reporter::tableViewLoad() const
{
    const QDate today = Env::current()->now().date();
    QString page = QStringLiteral("<center><h2>Corvane ") + textLabel1->text().toHtmlEscaped() +
                   QStringLiteral("<br>") +
                   QLocale().toString(today, QStringLiteral("ddd MMM d yyyy")) +
                   QStringLiteral("</h2></center><table BORDER CELLSPACING=0 CELLPADDING=2><tr>");
    for (int i = 0; i < numCols; ++i)
        page += QStringLiteral("<th><b>") + list->headerItem()->text(i).toHtmlEscaped() +
                QStringLiteral("</b></th>");

    // Straight to the page's own rows, in the order shown.
    const int lines = rowsPerPage();
    const qint64 first = qint64(lines) * currentTablePage;
    const qint64 end = std::min<qint64>(first + lines, list->topLevelItemCount());
    for (qint64 r = first; r < end; ++r) {
        const auto* row = static_cast<const HkListItem*>(list->topLevelItem(int(r)));
        const int code = row->getAltVisual();
        switch (code & 0x0f) {
        case 1:
            page += QStringLiteral("<tr BGCOLOR=\"#CCCCCC\">");
            break;
        case 2:
            page += QStringLiteral("<tr BGCOLOR=\"#FFCCCC\">");
            break;
        case 3:
            page += QStringLiteral("<tr BGCOLOR=\"#C0FFCC\">");
            break;
        default:
            page += QStringLiteral("<tr>");
        }
        const QString size = (code & 0xf0) ? QStringLiteral("+2") : QStringLiteral("-1");
        for (int i = 0; i < numCols; ++i) {
            page += (i == 0 ? QStringLiteral("<td><font size=")
                            : QStringLiteral("<td align=center><font size=")) +
                    size + QLatin1Char('>') +
                    row->text(i).toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")) +
                    QStringLiteral("</font></td>");
        }
        page += QStringLiteral("</tr>");
    }
    return page + QStringLiteral("</table>");
}

void Reporter::tableViewAction(int code)
{
    switch (code) {
    case HkRichText::PrevPage:
        if (currentTablePage < 1)
            return;
        --currentTablePage;
        showTablePage();
        break;
    case HkRichText::NextPage:
        if (currentTablePage >= maxTablePage)
            return;
        ++currentTablePage;
        showTablePage();
        break;
    case HkRichText::PrintAllPages: {
        const int shown = currentTablePage;
        tableView->setNumPagesToPrint(maxTablePage + 1);
        // Pages the run would ignore (cancelled, outside the chosen range,
        // after the job went) are not rendered.
        for (int p = 0; p <= maxTablePage && tableView->printing(); ++p) {
            if (!tableView->wantsPage(p + 1))
                continue;
            currentTablePage = p;
            tableView->printPage(p + 1, tableViewLoad());
        }
        currentTablePage = shown;
        break;
    }
    default:
        break;
    }
}
