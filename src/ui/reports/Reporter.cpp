/*
 * Turns a helmark text into the rows of a list and writes those rows out as CSV. parseXml()
 * empties the list, reads the whole text into a ReportText and checks it before any column or row
 * is made, so a refused text leaves the list empty. exportPage() takes its rows back from the list
 * through shownRows(), so the file follows the sorting on screen. The page window tableView sends
 * its paging signals to tableViewAction().
 */
#include "Reporter.h"

#include "ChosenFile.h"
#include "Config.h"
#include "DocRenderer.h"
#include "Env.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "HkRichText.h"
#include "Prompt.h"
#include "Palettes.h"
#include "PlainText.h"
#include "Utility.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// What a report text holds, and why it could not be read to its end.
struct ReportText
{
    // Null until the first start tag, which is how readText() tells the root from later elements.
    QString root;
    QHash<QString, QString> head;
    QList<QXmlStreamAttributes> items;
    // Empty when the text was read to its end without a flaw.
    QString error;
    qint64 errorLine = 0;
};

// Makes one pass over the start tags: the first is the root, each later "item" gives a row at
// whatever depth it stands, and only the first "head" counts. What was gathered before a flaw
// stays in the result, so callers must look at error.
ReportText readText(const QString& text)
{
    ReportText report;
    bool haveHead = false;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.qualifiedName();
        if (report.root.isNull()) {
            report.root = name.toString();
        } else if (name == QLatin1String("item")) {
            report.items.append(xml.attributes());
        } else if (name == QLatin1String("head") && !haveHead) {
            haveHead = true;
            for (const QXmlStreamAttribute& a : xml.attributes())
                report.head.insert(a.qualifiedName().toString(), a.value().toString());
        }
    }
    if (xml.hasError()) {
        report.error = xml.errorString();
        report.errorLine = xml.lineNumber();
    }
    return report;
}

// A text that only lacks the root's end tag is whole; any other flaw leaves
// an error, never a report cut short.
ReportText readReport(const QString& text)
{
    ReportText report = readText(text);
    if (!report.error.isEmpty()) {
        // A text such as "<helmark><head/><item/>" fails the first reading and passes this one. If
        // this fails too, the first result is kept, so its error line refers to the text as it was
        // given.
        ReportText closed = readText(text + QStringLiteral("</helmark>"));
        if (closed.error.isEmpty())
            return closed;
    }
    return report;
}

QString colName(int i)
{
    return QStringLiteral("col%1").arg(i);
}

// A cell of the CSV file, quoted (a quote in it doubled). A text that a
// spreadsheet would take as a formula (beginning "=", "+", "-" or "@") is
// written with a leading apostrophe, so it is read as text; a number stays
// a number.
QString csvCell(QString text)
{
    // Matches digits in groups with an optional sign and percent sign: "-12.50", "-1'234.50" and
    // "-5%" pass as they are, while "=A1" and "-5 kg" get the apostrophe.
    static const QRegularExpression number(
        QStringLiteral("^[-+]?[0-9]+([.,' \\x{00A0}\\x{202F}][0-9]+)*%?$"));
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.at(0)) &&
        !number.match(text).hasMatch())
        text.prepend(QLatin1Char('\''));
    // Inner quotes are doubled before the outer ones are added: 5" pipe becomes "5"" pipe".
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

Reporter::Reporter(QWidget* parent, const char* name) : ReporterGui(parent, name, false)
{
    pushButton1->setPalette(Palettes::current().lightGreenPal);
    pushButton3->setPalette(Palettes::current().redPal);
    tableView = new HkRichText(this, nullptr, false);
    connect(tableView, &HkRichText::nextPage, this, &Reporter::tableViewAction);
    connect(tableView, &HkRichText::prevPage, this, &Reporter::tableViewAction);
    connect(tableView, &HkRichText::printAllPages, this, &Reporter::tableViewAction);
}

Reporter::~Reporter() = default;

bool Reporter::parseXml(const QString& text)
{
    // Read again for each report, so changed font and size settings reach the page window.
    tableView->readSettings();
    // A copy that cannot be written is noted; the report is shown all the same.
    if (settings->readEntry(QStringLiteral("/Dovi/Debug")) == QLatin1String("ON") &&
        !DocRenderer::writeDebugCopy(debugCopyPath.isEmpty()
                                         ? DocRenderer::debugCopyPath(QStringLiteral("helmark.xml"))
                                         : debugCopyPath,
                                     text))
        qDebug("document parsing failed...");
    // The pages belong to the rows about to go.
    tableView->hide();
    // Stays off until the rows are in; otherwise the list would sort while it is being filled.
    list->setSortingEnabled(false);
    list->clear();
    list->setColumnCount(0);

    const ReportText report = readReport(text);
    // Tested before the error: a text with another root, or an empty one, is refused with only a
    // debug line, while a damaged helmark text is reported to the user.
    if (report.root != QLatin1String("helmark")) {
        qDebug("Not a valid helmark document");
        return false;
    }
    if (!report.error.isEmpty()) {
        Prompt::warning(this, QStringLiteral("Corvane"),
                        tr("The report cannot be read past line %1 (%2): it is not shown.")
                            .arg(report.errorLine)
                            .arg(report.error));
        return false;
    }
    // The defaults differ: without its attribute sorting is on, while chart and export stay off
    // unless the head says "enabled".
    const bool sorting = report.head.value(QStringLiteral("sorting")) != QLatin1String("false");
    list->header()->setSortIndicatorShown(sorting);
    pushButton2->setEnabled(report.head.value(QStringLiteral("chart")) == QLatin1String("enabled"));
    pushButton4->setEnabled(report.head.value(QStringLiteral("export")) ==
                            QLatin1String("enabled"));
    if (report.head.value(QStringLiteral("type")).toLower() != QLatin1String("report")) {
        qDebug("Not a valid report specification");
        return false;
    }
    textLabel1->setText(report.head.value(QStringLiteral("title")));
    // A missing or unreadable count becomes 0 through toInt(), and a negative one is raised to 0.
    numCols = std::max(0, report.head.value(QStringLiteral("columns")).toInt());

    QStringList names;
    QStringList headings;
    // Three columns give col0, col1 and col2. The same names hold the headings in the head and the
    // cell texts in the items; "col1align" holds an alignment.
    for (int i = 0; i < numCols; ++i) {
        names << colName(i);
        headings << report.head.value(names.last());
    }
    list->setColumnCount(numCols);
    list->setHeaderLabels(headings);
    for (int i = 0; i < numCols; ++i) {
        const QString align = report.head.value(names.at(i) + QStringLiteral("align"));
        list->setColumnAlignment(
            i, align == QLatin1String("right")    ? Qt::AlignRight | Qt::AlignVCenter
               : align == QLatin1String("center") ? Qt::AlignCenter
                                                  : Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Filled in one go with painting off, then sorted once.
    list->setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(report.items.size());
    for (const QXmlStreamAttributes& item : report.items) {
        // Made without a parent; addTopLevelItems() passes the rows to the list, which owns them
        // from then on.
        auto* row = new HkListItem(nullptr, nullptr);
        // An attribute the item lacks reads as empty text, so each row has a cell for every
        // column.
        for (int i = 0; i < numCols; ++i)
            row->setText(i, PlainText::withLineFeeds(item.value(names.at(i)).toString()));
        if (item.hasAttribute(QStringLiteral("visual")))
            row->setAltVisual(item.value(QStringLiteral("visual")).toInt());
        rows.append(row);
    }
    list->addTopLevelItems(rows);
    if (sorting) {
        // Set before sorting is switched on, because switching it on sorts at once by the
        // indicator: first column, ascending.
        list->header()->setSortIndicator(0, Qt::AscendingOrder);
        list->setSortingEnabled(true);
    }
    for (int i = 0; i < numCols; ++i)
        list->resizeColumnToContents(i);
    list->setUpdatesEnabled(true);
    list->setCurrentItem(nullptr);
    show();
    return true;
}

QList<HkListItem*> Reporter::shownRows(bool selectedOnly) const
{
    QList<HkListItem*> rows;
    for (int i = 0, n = list->topLevelItemCount(); i < n; ++i) {
        // The cast needs every top-level item to be an HkListItem, as parseXml() makes them.
        auto* row = static_cast<HkListItem*>(list->topLevelItem(i));
        if (!selectedOnly || row->isSelected())
            rows.append(row);
    }
    return rows;
}

void Reporter::closePage()
{
    done(0);
}

// CSV export: every row in the order shown, every cell quoted, no heading
// row, UTF-8.
void Reporter::exportPage()
{
    QString start = getDocPath();
    if (!QDir(start).exists())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = Prompt::current()->saveFileName(this, tr("Choose a destination file"), start,
                                                   tr("Export as CSV (*.csv)"));
    // An empty name means no file was chosen; nothing has been opened yet.
    if (name.isEmpty()) {
        QApplication::beep();
        return;
    }
    if (!name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        name += QLatin1String(".csv");

    ChosenFile chosen(name);
    // ok carries the outcome through opening, writing and committing. One failure skips the rest,
    // so commit() runs only after every row was written in full.
    bool ok = chosen.open();
    if (ok) {
        QFile& file = chosen.file();
        const int columns = list->columnCount();
        for (const HkListItem* row : shownRows()) {
            QString line;
            for (int i = 0; i < columns; ++i) {
                if (i > 0)
                    line += QLatin1Char(',');
                line += csvCell(row->text(i));
            }
            line += QLatin1Char('\n');
            const QByteArray bytes = line.toUtf8();
            // Compared in bytes, not characters, since UTF-8 may take several bytes for one. A
            // short write and the -1 of an error both stop the export.
            if (file.write(bytes) != bytes.size()) {
                ok = false;
                break;
            }
        }
        ok = ok && chosen.commit();
    }
    if (!ok) {
        QApplication::beep();
        QString text = tr("CSV Export aborted, can't create %1").arg(name);
        if (chosen.refused())
            text += QLatin1Char('\n') + chosen.errorString();
        Prompt::warning(this, QStringLiteral("Export Results"), text);
        return;
    }
    Prompt::information(this, tr("Export Results"), tr("Export to CSV complete"));
}
