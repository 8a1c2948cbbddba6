/*
 * Shows the product pages found in one folder, each in a browser on its own tab. The constructor
 * builds the first tab, gives it a default title through languageChange() and then calls init() to
 * look for the pages. The first page found takes over that ready tab and its title; later ones get
 * tabs made for them. The order matters, as languageChange() run after init() would put the
 * default title back. With no page found, the first tab stays empty under that title.
 */
#include "Status.h"

#include <QFile>
#include <QGridLayout>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>

#include <array>

// File names are appended directly, so the value must end with a slash. It is read while a dialog
// is constructed; a change made later does not affect that dialog.
QString Status::folder = QStringLiteral("/opt/helmark/");

namespace {

// 16 x 16 window icon: a green status dot on a transparent ground.
QPixmap makeIcon()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int dx = x - 7, dy = y - 7;
            // Squared distance from (7, 7), which avoids a square root. Up to 16, a radius of 4,
            // is the bright core and up to 36, a radius of 6, the dark rim: (11, 7) gives 16 and
            // is bright, (12, 7) gives 25 and is rim, (14, 7) gives 49 and stays transparent.
            const int d = dx * dx + dy * dy;
            if (d <= 36)
                img.setPixel(x, y, d <= 16 ? qRgb(40, 170, 60) : qRgb(20, 100, 30));
        }
    }
    return QPixmap::fromImage(img);
}

struct Product
{
    const char* file;
    // Only marked for translation in the table; init() translates it when the tab is titled.
    const char* label;
};

} // namespace

Status::Status(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl), image0(new QPixmap(makeIcon()))
{
    setModal(modal);
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("Status"));
    setWindowIcon(*image0);

    StatusLayout = new QGridLayout(this);
    StatusLayout->setObjectName(QStringLiteral("StatusLayout"));
    StatusLayout->setContentsMargins(11, 11, 11, 11);
    StatusLayout->setSpacing(6);
    spacer1 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    StatusLayout->addItem(spacer1, 1, 2, 1, 2);
    PushButton1 = new QPushButton(this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    StatusLayout->addWidget(PushButton1, 1, 1);
    spacer2 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    StatusLayout->addItem(spacer2, 1, 0);
    // A spacer spanning two columns gets no width of its own: the outer
    // columns share the room, so that the button stands in the middle.
    StatusLayout->setColumnStretch(0, 1);
    StatusLayout->setColumnStretch(2, 1);

    tabWidget1 = new QTabWidget(this);
    tabWidget1->setObjectName(QStringLiteral("tabWidget1"));
    tab = new QWidget(tabWidget1);
    tab->setObjectName(QStringLiteral("tab"));
    tabLayout = new QGridLayout(tab);
    tabLayout->setObjectName(QStringLiteral("tabLayout"));
    tabLayout->setContentsMargins(11, 11, 11, 11);
    tabLayout->setSpacing(6);
    TextBrowser1 = new QTextBrowser(tab);
    TextBrowser1->setObjectName(QStringLiteral("TextBrowser1"));
    tabLayout->addWidget(TextBrowser1, 0, 0);
    tabWidget1->addTab(tab, QString());
    StatusLayout->addWidget(tabWidget1, 0, 0, 1, 3);

    languageChange();
    // Comes after the texts are set, so that the minimum size takes them into account; a larger
    // minimum wins in either direction.
    resize(QSize(762, 917).expandedTo(minimumSizeHint()));
    connect(PushButton1, &QPushButton::clicked, this, &QDialog::accept);
    init();
}

Status::~Status()
{
    // A pixmap has no parent to delete it, unlike the widgets and layouts.
    delete image0;
}

void Status::languageChange()
{
    setWindowTitle(tr("Helmark Product Status"));
    PushButton1->setText(tr("Close"));
    tabWidget1->setTabText(tabWidget1->indexOf(tab), tr("Ferrod"));
}

void Status::init()
{
    static const std::array<Product, 3> products = {{
        {"ferrod.html", QT_TR_NOOP("Ferrod")},
        {"corvane.html", QT_TR_NOOP("Corvane")},
        {"brenwyk.html", QT_TR_NOOP("Brenwyk")},
    }};
    // Starts as the browser of the ready tab and is replaced for each further page.
    QTextBrowser* browser = TextBrowser1;
    bool shown = false;
    for (std::size_t i = 0; i < products.size(); ++i) {
        const QString path = folder + QString::fromLatin1(products[i].file);
        if (!QFile::exists(path))
            continue;
        const QString label = tr(products[i].label);
        // Tests whether a page was found before, not the index. If only the second and third files
        // exist, the second takes the ready tab and the third gets a new one, whose browser is
        // named textBrowser3.
        if (shown) {
            auto* page = new QWidget(tabWidget1);
            page->setObjectName(QStringLiteral("tab"));
            auto* grid = new QGridLayout(page);
            grid->setObjectName(QStringLiteral("grid"));
            grid->setContentsMargins(11, 11, 11, 11);
            grid->setSpacing(6);
            browser = new QTextBrowser(page);
            browser->setObjectName(QStringLiteral("textBrowser%1").arg(i + 1));
            grid->addWidget(browser, 0, 0);
            tabWidget1->addTab(page, label);
        } else {
            tabWidget1->setTabText(0, label);
        }
        browser->setSource(QUrl::fromLocalFile(path));
        shown = true;
    }
}
