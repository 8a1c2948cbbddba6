/*
 * Shows one HTML page in a read-only view and prints either that page or a run of pages. A
 * non-null prt marks a print in progress, and dropPrinter() ends that state. A run begins with
 * setNumPagesToPrint(), which leaves prtPaint open; the owner then calls printPage() with rising
 * page numbers, and the last page in the chosen range closes the job. The previous, next and
 * print-all buttons only emit a code for the owner to act on.
 */
#include "HkRichText.h"

#include "Busy.h"
#include "Config.h"
#include "FormHelpers.h"
#include "Prompt.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

HkRichText::HkRichText(QWidget* parent, const char* name, bool modal) : QDialog(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    view = form::make<QTextEdit>(this, "view");
    view->setReadOnly(true);
    layout->addWidget(view);

    auto* buttons = new QHBoxLayout;
    print_pb = form::make<QPushButton>(this, "print_pb");
    printAll_pb = form::make<QPushButton>(this, "printAll_pb");
    close_pb = form::make<QPushButton>(this, "close_pb");
    prev_pb = form::make<QPushButton>(this, "prev_pb");
    next_pb = form::make<QPushButton>(this, "next_pb");
    buttons->addStretch();
    buttons->addWidget(print_pb);
    buttons->addStretch();
    buttons->addStretch();
    for (QPushButton* b : {printAll_pb, close_pb, prev_pb, next_pb}) {
        buttons->addWidget(b);
        buttons->addStretch();
    }
    layout->addLayout(buttons);

    print_pb->setText(tr("&Print"));
    printAll_pb->setText(tr("Print All"));
    close_pb->setText(tr("&Close"));
    prev_pb->setText(tr("&Prev"));
    next_pb->setText(tr("&Next"));

    connect(close_pb, &QPushButton::clicked, this, &HkRichText::close);
    connect(print_pb, &QPushButton::clicked, this, &HkRichText::print);
    connect(printAll_pb, &QPushButton::clicked, this, &HkRichText::printAll);
    connect(prev_pb, &QPushButton::clicked, this, &HkRichText::prev);
    connect(next_pb, &QPushButton::clicked, this, &HkRichText::next);

    readSettings();
}

HkRichText::~HkRichText()
{
    // prtPaint is a member and outlives this body, so a run left half-way must be ended before its
    // printer is deleted.
    if (prtPaint.isActive())
        prtPaint.end();
    delete prt;
}

void HkRichText::readSettings()
{
    const int size = settings->readNumEntry(QStringLiteral("/Misc/RichTextFontSize"), 22);
    // The zoom divides; below 1 it counts as 1.
    const int zoom = std::max(1, settings->readNumEntry(QStringLiteral("/Misc/RichTextZoom"), 2));
    QFont font = view->font();
    font.setFamily(
        settings->readEntry(QStringLiteral("/Misc/RichTextFont"), QStringLiteral("Sans Serif")));
    // Integer division: the defaults 22 and 2 give 11 points. A size below the zoom would give 0,
    // which Qt does not accept as a point size, so 1 is the least.
    font.setPointSize(std::max(1, size / zoom));
    view->setFont(font);
    resize(settings->readNumEntry(QStringLiteral("/Misc/RichTextWidth"), 652),
           settings->readNumEntry(QStringLiteral("/Misc/RichTextHeight"), 702));
}

void HkRichText::setText(const QString& text)
{
    view->setHtml(text);
}

QString HkRichText::text() const
{
    return view->toHtml();
}

void HkRichText::setNavState(bool prev, bool next)
{
    prev_pb->setEnabled(prev);
    next_pb->setEnabled(next);
}

void HkRichText::fitDocument()
{
    const QSize contents = view->document()->size().toSize();
    resize(contents.width() + 60, contents.height() + 60);
}

void HkRichText::print()
{
    if (!prt)
        prt = new QPrinter(QPrinter::HighResolution);
    QPrintDialog dialog(prt, this);
    if (Prompt::run(dialog) != QDialog::Accepted) {
        dropPrinter();
        return;
    }
    // On failure beginPainting() has already shown the message and dropped the printer, so nothing
    // is left to undo.
    if (!beginPainting())
        return;
    drawPage(view->toHtml());
    prtPaint.end();
    dropPrinter();
}

void HkRichText::setNumPagesToPrint(int n)
{
    if (prt)
        return;
    prt = new QPrinter(QPrinter::HighResolution);
    prt->setCreator(QStringLiteral("Corvane"));
    runPages = n;
    QPrintDialog dialog(prt, this);
    dialog.setMinMax(1, n);
    if (Prompt::run(dialog) != QDialog::Accepted) {
        dropPrinter();
        return;
    }
    // Painting stays open on return, for printPage() to draw into. After a failure prt is null
    // again and wantsPage() refuses every page.
    beginPainting();
}

int HkRichText::lastPage() const
{
    // Needs a printer. An upper bound of 0 counts as no bound; a range of 2 to 9 in a run of 5
    // pages ends at 5.
    const bool ranged = prt->printRange() == QPrinter::PageRange && prt->toPage() > 0;
    return ranged ? std::min(prt->toPage(), runPages) : runPages;
}

bool HkRichText::wantsPage(int k) const
{
    // Checked first because lastPage() uses prt.
    if (!prt || !prtPaint.isActive())
        return false;
    // A lower bound of 0 sets no limit. With pages 2 to 4 chosen out of 6, page 1 is refused, 2 to
    // 4 pass and 5 is refused.
    const int first = prt->printRange() == QPrinter::PageRange ? prt->fromPage() : 0;
    return (first <= 0 || k >= first) && k <= lastPage();
}

void HkRichText::printPage(int k, const QString& text)
{
    if (!wantsPage(k))
        return;
    drawPage(text);
    // A new sheet is started only when another page will follow, so no blank one ends the job. If
    // that fails, dropping the printer makes wantsPage() refuse the pages still to come.
    if (k < lastPage()) {
        if (!prt->newPage()) {
            showFailure();
            dropPrinter();
        }
        return;
    }
    prtPaint.end();
    dropPrinter();
}

void HkRichText::drawPage(const QString& text)
{
    const Busy::Scope wait;
    QPalette colours = palette();
    const QColor ink(
        settings->readEntry(QStringLiteral("/Global/TextColor"), QStringLiteral("#000000")));
    colours.setColor(QPalette::Text, ink.isValid() ? ink : QColor(Qt::black));

    // Laid out as on the screen over the whole sheet, then scaled to the
    // printer's resolution.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // On a 96 dpi screen and a 600 dpi printer the scale is 6.25, so a sheet 5100 dots wide is
    // laid out 816 units wide.
    const qreal screenDpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    const qreal sx = prt->logicalDpiX() / screenDpi;
    const qreal sy = prt->logicalDpiY() / screenDpi;
    const QSizeF sheet(prt->width() / sx, prt->height() / sy);
    QTextDocument page;
    page.setDefaultFont(view->font());
    // Must come before setHtml(): Qt applies a default style sheet only to HTML set after it.
    page.setDefaultStyleSheet(QStringLiteral("a { color: #000000; text-decoration: none; }"));
    page.setHtml(text);
    page.setPageSize(sheet);

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = colours;
    context.clip = QRectF(QPointF(0, 0), sheet);
    // The pages of a run share one painter; without the save and restore each page would be scaled
    // on top of the one before.
    prtPaint.save();
    prtPaint.scale(sx, sy);
    prtPaint.setClipRect(context.clip);
    page.documentLayout()->draw(&prtPaint, context);
    prtPaint.restore();
}

bool HkRichText::beginPainting()
{
    // Makes width() and height() cover the whole paper with the origin at its corner, which
    // drawPage() counts on.
    prt->setFullPage(true);
    if (prtPaint.begin(prt))
        return true;
    // The printer would stay busy for the next print.
    prt->abort();
    showFailure();
    dropPrinter();
    return false;
}

void HkRichText::dropPrinter()
{
    if (prtPaint.isActive())
        prtPaint.end();
    delete prt;
    prt = nullptr;
}

void HkRichText::showFailure()
{
    Prompt::critical(this, tr("Corvane Error"), tr("Error starting printout"));
}

void HkRichText::printAll()
{
    emit printAllPages(PrintAllPages);
}

void HkRichText::prev()
{
    emit prevPage(PrevPage);
}

void HkRichText::next()
{
    emit nextPage(NextPage);
}

void HkRichText::close()
{
    accept();
}
