/*
 * Creates the widgets that the keypad dialogs have in common, then wires and labels them, leaving
 * the grid to the caller. build() returns a Parts of raw pointers, which connectKeys() and
 * labelKeys() take to find the widgets again; no state is kept here. A dialog has to place the
 * parts in a layout of its own.
 */
#include "KeypadForm.h"

#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace KeypadForm {

namespace {

QFont bigBold(const QWidget* dialog, int points)
{
    QFont f = dialog->font();
    f.setPointSize(points);
    f.setBold(true);
    return f;
}

void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::ButtonText, colour);
    w->setPalette(pal);
}

QLabel* label(QDialog* dialog, const char* name)
{
    auto* l = new QLabel(dialog);
    l->setObjectName(QString::fromLatin1(name));
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return l;
}

} // namespace

// Pass autoDefault false for a key that must not become the dialog's default button, the one Enter
// presses, when it gets the focus.
QPushButton* key(QWidget* dialog, const char* name, bool autoDefault)
{
    auto* b = new QPushButton(dialog);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(56);
    b->setFont(bigBold(dialog, 22));
    b->setAutoDefault(autoDefault);
    return b;
}

// The widgets are children of the dialog and die with it. The two row layouts have no parent yet:
// the caller must add them to the dialog's layout, which then takes ownership.
Parts build(QDialog* dialog)
{
    Parts p{};
    static const char* const names[10] = {
        "pushButton10", "pushButton1", "pushButton2", "pushButton3", "pushButton4",
        "pushButton5",  "pushButton6", "pushButton7", "pushButton8", "pushButton9"};
    for (int d = 0; d < 10; ++d)
        p.digits[d] = key(dialog, names[d], false);
    p.ok = key(dialog, "pushButton11", true);
    setTextColour(p.ok, QColor(16, 134, 0));

    p.titleRow = new QHBoxLayout;
    p.titleRow->setSpacing(6);
    p.logo = label(dialog, "logoLable");
    p.title = label(dialog, "textLabel1");
    QPalette pal = p.title->palette();
    pal.setColor(QPalette::Window, QColor(8, 0, 167));
    pal.setColor(QPalette::WindowText, QColor(255, 255, 255));
    p.title->setPalette(pal);
    // A label does not fill its background by itself; without this the white title would lose its
    // blue ground.
    p.title->setAutoFillBackground(true);
    QFont f = p.title->font();
    f.setPointSize(14);
    p.title->setFont(f);
    p.title->setAlignment(Qt::AlignCenter);
    p.titleRow->addWidget(p.logo, 1);
    p.titleRow->addWidget(p.title, 10);

    p.fieldRow = new QHBoxLayout;
    p.fieldRow->setSpacing(6);
    p.clr = key(dialog, "pushButton12", false);
    setTextColour(p.clr, QColor(222, 0, 4));
    p.field = new QLineEdit(dialog);
    p.field->setObjectName(QStringLiteral("lineEdit1"));
    p.field->setFont(bigBold(dialog, 22));
    p.fieldRow->addWidget(p.clr);
    p.fieldRow->addWidget(p.field);
    return p;
}

void connectKeys(const Parts& parts, QDialog* dialog)
{
    for (int d = 0; d < 10; ++d) {
        // The leading 1 is the code SLOT() puts before a slot's name, so digit 7 gives 1num7().
        // The name is looked up at run time: a dialog without that slot still compiles, but the
        // key does nothing.
        const QByteArray slot = QByteArray("1num") + QByteArray::number(d) + "()";
        QObject::connect(parts.digits[d], SIGNAL(clicked()), dialog, slot.constData());
    }
    QObject::connect(parts.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(parts.clr, &QPushButton::clicked, parts.field, &QLineEdit::clear);
}

void labelKeys(const Parts& parts, QDialog* dialog, const std::function<QString(const char*)>& tr)
{
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("NumEntry", "0"), QT_TRANSLATE_NOOP("NumEntry", "1"),
        QT_TRANSLATE_NOOP("NumEntry", "2"), QT_TRANSLATE_NOOP("NumEntry", "3"),
        QT_TRANSLATE_NOOP("NumEntry", "4"), QT_TRANSLATE_NOOP("NumEntry", "5"),
        QT_TRANSLATE_NOOP("NumEntry", "6"), QT_TRANSLATE_NOOP("NumEntry", "7"),
        QT_TRANSLATE_NOOP("NumEntry", "8"), QT_TRANSLATE_NOOP("NumEntry", "9")};
    dialog->setWindowTitle(tr("Corvane"));
    for (int d = 0; d < 10; ++d) {
        const QString text = tr(texts[d]);
        parts.digits[d]->setText(text);
        // Set after the text, because setText() replaces the shortcut with the one its text
        // defines, or with none.
        parts.digits[d]->setShortcut(QKeySequence(text));
    }
    parts.ok->setText(tr("OK"));
    parts.ok->setShortcut(QKeySequence(tr("Return")));
    parts.clr->setText(tr("CLR"));
    parts.clr->setShortcut(QKeySequence());
    // This drops the mode's picture and title too, so setMode() has to come after it.
    parts.logo->clear();
    parts.title->clear();
}

void setTabOrder(std::initializer_list<QWidget*> order)
{
    QWidget* const* w = order.begin();
    // Links neighbours pairwise: a, b, c links a to b and b to c; fewer than two link nothing.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(w[i - 1], w[i]);
}

} // namespace KeypadForm
