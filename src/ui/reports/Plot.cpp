/*
 * Draws a chart with a title, a legend, a labelled grid and one line or bar a series on the device
 * of the painter it is given. setValues() also derives the top of the scale; the other setters
 * only store, and none of them asks for a repaint. The canvas's redraw signal and print() both
 * lead to redraw(), which lays out the texts, builds a Geometry from their sizes and then draws.
 * The count of legends, not of values, decides how many series appear.
 */
#include "Plot.h"

#include "Busy.h"
#include "Env.h"
#include "FormHelpers.h"
#include "HkCanvas.h"
#include "Prompt.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextDocument>

#include <cmath>

namespace {

// Rich text laid out in a base font; a negative width keeps its natural one.
void layOut(QTextDocument& doc, const QString& html, const QFont& font, qreal width)
{
    // Without Qt's default margin the measured size is that of the text alone; it serves as title
    // height and legend width.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    doc.setHtml(html);
    doc.setTextWidth(width);
}

QFont charter(int points)
{
    QFont f(QStringLiteral("Charter"));
    f.setPointSize(points);
    return f;
}

} // namespace

Plot::Plot(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("Plot"));
    setModal(modal);
    PlotLayout = form::layout<QGridLayout>("PlotLayout", this);
    PlotLayout->setContentsMargins(2, 2, 2, 2);
    PlotLayout->setSpacing(2);

    Canvas = new HkCanvas(this, "Canvas");
    Canvas->setMaximumSize(32767, 32767);
    Canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    PlotLayout->addWidget(Canvas, 0, 0, 1, 3);

    separator = form::make<QFrame>(this, "separator");
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    PlotLayout->addWidget(separator, 1, 0, 1, 3);

    PushButton1 = form::make<QPushButton>(this, "PushButton1");
    PushButton2 = form::make<QPushButton>(this, "PushButton2");
    form::setBold(PushButton1);
    form::setBold(PushButton2);
    Spacer1 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    PlotLayout->addWidget(PushButton1, 2, 0);
    PlotLayout->addItem(Spacer1, 2, 1);
    PlotLayout->addWidget(PushButton2, 2, 2);

    // Needs both buttons to exist. It is virtual, but during construction Plot's own version runs,
    // even in a derived class; the same holds for init() below.
    languageChange();
    resize(QSize(603, 478).expandedTo(minimumSizeHint()));

    connect(PushButton1, &QPushButton::clicked, this, &Plot::print);
    connect(PushButton2, &QPushButton::clicked, this, &Plot::accept);
    connect(Canvas, &HkCanvas::redraw, this, &Plot::redraw);
    init();
}

Plot::~Plot() = default;

void Plot::languageChange()
{
    setWindowTitle(tr("Corvane Results"));
    PushButton1->setText(tr("Print"));
    PushButton2->setText(tr("Close"));
}

void Plot::init()
{
    plotType = QStringLiteral("line");
    title = QStringLiteral("Corvane");
    // The first month of a line chart; redraw() labels the six columns from it onwards.
    date = Env::current()->now().date();
    maxVal = 5;
}

void Plot::setValues(const QVector<double>& v)
{
    values = v;
    // Starting at 1 keeps log10() away from zero and negative numbers. An empty list, or one with
    // no value above 1, gets a scale up to 1.
    maxVal = 1;
    for (double value : v)
        if (value > maxVal)
            maxVal = value;
    // The top is 1, 2, 5 or 10 times a power of ten; the mantissa is taken
    // by division so that 200 stays 2 and does not become 2.0000000001.
    const double e = std::floor(std::log10(maxVal));
    // For a largest value of 340 the power is 100 and the mantissa 3.4, so the top becomes 5 and
    // the scale ends at 500; 1200 gives 2000. The slack keeps a mantissa that rounding left a hair
    // above a step on that step.
    const double power = std::pow(10.0, e);
    const double m = maxVal / power;
    const double slack = 1e-9;
    const double top = m <= 1 + slack ? 1 : m <= 2 + slack ? 2 : m <= 5 + slack ? 5 : 10;
    maxVal = power * top;
}

void Plot::setLegends(const QStringList& l)
{
    legends = l;
}

void Plot::setStartDate(const QDate& d)
{
    date = d;
}

void Plot::setTitle(const QString& t)
{
    title = t;
}

void Plot::setType(const QString& t)
{
    plotType = t;
}

QColor Plot::seriesColour(int s)
{
    static const char* const names[] = {"black", "red", "green", "blue", "magenta", "cyan"};
    return QColor(QLatin1String(names[s % 6]));
}

// Cut to a whole unit: with left 100 and width 494, column 1 is at 198 and column 5 at 594, which
// is right + 1.
int Plot::Geometry::x(int m) const
{
    return int(left + m * double(width) / 5);
}

// Zero lies on bottom and maxVal at bottom - height: with bottom 500, height 400 and maxVal 500,
// the value 250 gives 300. maxVal must not be 0.
int Plot::Geometry::y(double value) const
{
    // Multiplied first: the top of the scale lands on the top grid line.
    return int(bottom - height * value / maxVal);
}

int Plot::Geometry::rowY(int m) const
{
    return int(bottom - m * double(height) / 10);
}

Plot::Geometry Plot::geometry(const QSize& size, int titleHeight, int legendWidth) const
{
    Geometry g;
    // The fixed margins hold the scale labels on the left and the month labels below; 10 units
    // part the grid from the legend.
    g.left = 100;
    g.top = titleHeight;
    g.right = size.width() - legendWidth - 10;
    g.bottom = size.height() - 100;
    g.width = g.right - g.left + 1;
    g.height = g.bottom - g.top + 1;
    g.maxVal = maxVal;
    double running = 0;
    for (int m = 0; m <= 10; ++m) {
        // A top of 500 gives 0, 50, 100 and so on up to 500. The format shows six significant
        // digits, which hides the small error that repeated adding builds up.
        g.labels << QString::asprintf("%g", running);
        running += maxVal / 10;
    }
    return g;
}

void Plot::layOutTexts(QTextDocument* heading, QTextDocument* legend, int width) const
{
    layOut(*heading, QStringLiteral("<center>") + title + QStringLiteral("</center>"), charter(18),
           width);
    QString html;
    // Legends are escaped, so a "<" in one shows as typed. Both values go into one arg() call, so
    // a "%1" inside a legend is not replaced.
    for (int s = 0; s < legends.size(); ++s)
        html += QStringLiteral("<nobr><font color=\"%1\" size=\"2\">%2</font></nobr><br>")
                    .arg(seriesColour(s).name(), legends.at(s).toHtmlEscaped());
    layOut(*legend, html, charter(14), -1);
}

Plot::Geometry Plot::geometry(const QSize& size) const
{
    QTextDocument heading;
    QTextDocument legend;
    layOutTexts(&heading, &legend, size.width());
    return geometry(size, int(heading.size().height()),
                    legends.isEmpty() ? 0 : int(legend.idealWidth()));
}

void Plot::redraw(QPainter* p)
{
    p->save();
    // Taken from the painter's device, so the same code fills the canvas's pixmap and a printed
    // sheet.
    const QSize size(p->device()->width(), p->device()->height());
    p->fillRect(QRect(QPoint(0, 0), size), Qt::white);

    QTextDocument heading;
    QTextDocument legend;
    layOutTexts(&heading, &legend, size.width());
    heading.drawContents(p);
    const int titleHeight = int(heading.size().height());
    const int legendWidth = legends.isEmpty() ? 0 : int(legend.idealWidth());
    p->save();
    p->translate(size.width() - legendWidth, titleHeight);
    legend.drawContents(p);
    p->restore();

    const Geometry g = geometry(size, titleHeight, legendWidth);
    const bool line = plotType == QLatin1String("line");
    p->setFont(font());
    // Measured for the target device, so the label boxes fit the text on a printer too.
    const QFontMetrics metrics(font(), p->device());
    for (int m = 0; m <= 5; ++m) {
        const int x = g.x(m);
        p->setPen(m == 0 ? Qt::black : Qt::gray);
        p->drawLine(x, g.top, x, g.bottom);
        if (!line)
            continue;
        p->setPen(Qt::black);
        p->drawLine(x, g.bottom, x, g.bottom + 10);
        // addMonths() falls back to the last day of a shorter month: 31 January plus one is the
        // end of February, so no month is skipped.
        const QDate month = date.addMonths(m);
        QTextDocument label;
        layOut(label,
               QStringLiteral("<center>") + QLocale().toString(month, QStringLiteral("MMM")) +
                   QStringLiteral("<br>") + month.toString(QStringLiteral("yyyy")) +
                   QStringLiteral("</center>"),
               font(), -1);
        p->save();
        // Moves left by half the text's width to centre the label under its tick.
        p->translate(x - int(label.idealWidth()) / 2, g.bottom + 10);
        label.drawContents(p);
        p->restore();
    }
    for (int m = 0; m <= 10; ++m) {
        const int y = g.rowY(m);
        p->setPen(m == 0 ? Qt::black : Qt::gray);
        p->drawLine(g.left, y, g.right, y);
        p->setPen(Qt::black);
        p->drawLine(g.left - 10, y, g.left, y);
        const int h = metrics.height();
        p->drawText(QRect(0, y - h / 2, g.left - 10, h), Qt::AlignRight | Qt::AlignVCenter,
                    g.labels.at(m));
    }
    const int n = int(legends.size());
    const auto value = [this](int s, int v) {
        // The list is flat with six values a series: series 2, month 3 is entry 15. Entries past
        // the end count as 0, so a short list draws on the base line.
        const qsizetype i = qsizetype(6) * s + v;
        return i < values.size() ? values.at(i) : 0.0;
    };
    if (line) {
        for (int s = 0; s < n; ++s) {
            p->setPen(QPen(seriesColour(s), 3, Qt::SolidLine));
            // Five segments join the six monthly points.
            for (int v = 0; v < 5; ++v)
                p->drawLine(g.x(v), g.y(value(s, v)), g.x(v + 1), g.y(value(s, v + 1)));
        }
    } else {
        // Each series gets an equal slot and its bar fills about a third of it: width 494 and 3
        // series give slots of 164 and bars 54 wide, with centres at 127 and 291 for the first
        // two. Without series the loop does not run, so the division by n is never reached.
        const int bar = g.barWidth(n);
        for (int s = 0; s < n; ++s) {
            const int x = g.left + s * (g.width / n) + bar / 2;
            // The bar is one thick line; the flat cap makes it stop at the value instead of half a
            // pen width beyond.
            p->setPen(QPen(seriesColour(s), bar, Qt::SolidLine, Qt::FlatCap));
            p->drawLine(x, g.bottom, x, g.y(value(s, 0)));
        }
    }
    p->restore();
}

void Plot::print()
{
    // At screen resolution the fixed margins and pen widths of the chart keep about the
    // proportions they have in the window.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setCreator(QStringLiteral("Corvane"));
    printer.setColorMode(QPrinter::Color);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, nullptr);
    if (Prompt::run(dialog) != QDialog::Accepted)
        return;
    QPainter p;
    if (!p.begin(&printer))
        return;
    Busy::Scope wait;
    // Brings the window up to date before the drawing keeps the event loop waiting.
    repaint();
    QApplication::processEvents();
    redraw(&p);
    p.end();
}
