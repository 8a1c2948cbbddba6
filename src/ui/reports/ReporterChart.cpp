/*
 * Plots the selected rows of the report list. Their cell texts become one flat run of numbers, six
 * per row, with each row's first cell as its legend and the date read from column 1's heading as
 * the start.
 */
#include "Reporter.h"

#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "Plot.h"
#include "Prompt.h"
#include "Utility.h"

#include <QLabel>

QDate Reporter::headingMonth(const QString& heading)
{
    // "2023-11" gives 1 November 2023; "2023-13" parses as numbers, but QDate makes it invalid.
    const QStringList parts = heading.split(QLatin1Char('-'));
    if (parts.size() < 2)
        return QDate();
    bool yearOk = false;
    bool monthOk = false;
    const int year = parts.at(0).toInt(&yearOk, 10);
    const int month = parts.at(1).toInt(&monthOk, 10);
    return yearOk && monthOk ? QDate(year, month, 1) : QDate();
}

// The selected rows, in the order shown, as series of their six monthly
// cells; the first month is named by column 1's heading.
void Reporter::chartPage()
{
    if (!list->currentItem()) {
        Prompt::warning(this, QStringLiteral("Graph Results"),
                        QStringLiteral("You must higlight entries to chart"));
        return;
    }
    Plot plot;
    plot.setTitle(QStringLiteral("<b>Corvane<br>") + textLabel1->text() + QStringLiteral("</b>"));
    plot.setType(numCols == 2 ? QStringLiteral("bar") : QStringLiteral("line"));
    plot.setStartDate(headingMonth(list->headerItem()->text(1)));
    QStringList legends;
    QVector<double> values;
    for (const HkListItem* row : shownRows(true)) {
        legends << row->text(0);
        // Six values go in per row whatever numCols is, which keeps them in step with the legends:
        // with numCols 4, columns 1 to 3 are read and three zeros follow.
        for (int i = 1; i <= 6; ++i)
            values << (i < numCols ? utils->strNum(row->text(i), true) : 0.0);
    }
    plot.setLegends(legends);
    plot.setValues(values);
    Prompt::run(plot);
}
