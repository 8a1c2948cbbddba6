#pragma once

#include "PlainText.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QPalette>
#include <QSizePolicy>
#include <QString>
#include <QWidget>

// Small steps shared by the hand-built forms.
namespace form {

// A child widget with its object name.
template <class W, class... Args> W* make(QWidget* parent, const char* name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A layout with its object name; on the widget it lays out, when given.
template <class L> L* layout(const char* name, QWidget* parent = nullptr)
{
    L* l = parent ? new L(parent) : new L;
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A label whose text stands right-aligned and vertically centred.
inline QLabel* rightLabel(QWidget* parent, const char* name)
{
    auto* l = make<QLabel>(parent, name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A button's or box's text for a stored name: every "&" shown as itself,
// never taken for a shortcut's mark.
inline QString labelText(const QString& text)
{
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

inline void setPolicy(QWidget* w, QSizePolicy::Policy h, QSizePolicy::Policy v, int hStretch = 0,
                      int vStretch = 0)
{
    QSizePolicy p(h, v);
    p.setHorizontalStretch(hStretch);
    p.setVerticalStretch(vStretch);
    w->setSizePolicy(p);
}

// Text colour of a label or button; background, when given, filled behind it.
// Disabled, the widget keeps the disabled colours every widget has, so that it
// never looks usable.
inline void setColours(QWidget* w, const QColor& text, const QColor& back = QColor())
{
    QPalette p = w->palette();
    auto colour = [&p](QPalette::ColorRole role, const QColor& c) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
    };
    colour(QPalette::WindowText, text);
    colour(QPalette::ButtonText, text);
    colour(QPalette::Text, text);
    if (back.isValid()) {
        colour(QPalette::Window, back);
        colour(QPalette::Base, back);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

// Background of an input or list field.
inline void setBase(QWidget* w, const QColor& back)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, back);
    w->setPalette(p);
}

inline void setFont(QWidget* w, int points, bool bold = false, const QString& family = QString())
{
    QFont f = w->font();
    if (!family.isEmpty())
        f.setFamily(family);
    if (points > 0)
        f.setPointSize(points);
    f.setBold(bold);
    w->setFont(f);
}

// The frame the window manager puts around a window: its own once it has one;
// before its first showing, that of another framed window of the program, so
// that a window placed as it shows leaves room for the frame it gets.
inline QMargins frameMargins(const QWidget* w)
{
    auto margins = [](const QWidget* x) {
        const QRect outer = x->frameGeometry();
        const QRect g = x->geometry();
        return QMargins(g.left() - outer.left(), g.top() - outer.top(), outer.right() - g.right(),
                        outer.bottom() - g.bottom());
    };
    const QMargins own = margins(w);
    if (!own.isNull())
        return own;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* other : windows) {
        if (other != w && other->isVisible() && !margins(other).isNull())
            return margins(other);
    }
    return own;
}

// Keeps a window, frame included, inside its screen's available area: a size
// or position saved on a larger screen is cut down to this one.
inline void fitOnScreen(QWidget* w)
{
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect g = w->geometry();
    const QRect room = screen->availableGeometry().marginsRemoved(frameMargins(w));
    g.setSize(g.size().boundedTo(room.size()).expandedTo(w->minimumSize()));
    if (g.right() > room.right())
        g.moveRight(room.right());
    if (g.bottom() > room.bottom())
        g.moveBottom(room.bottom());
    if (g.left() < room.left())
        g.moveLeft(room.left());
    if (g.top() < room.top())
        g.moveTop(room.top());
    if (g != w->geometry())
        w->setGeometry(g);
}

inline void setBold(QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// The text fields under a widget drop control characters (NUL among them)
// as they are typed or pasted: a stored text holds none.
inline void dropControlInput(QWidget* root)
{
    const QList<QLineEdit*> edits = root->findChildren<QLineEdit*>();
    for (QLineEdit* e : edits)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
            const QString kept = PlainText::withoutControls(text);
            if (kept.size() == text.size())
                return;
            const int cursor = e->cursorPosition();
            const int before = int(text.left(cursor).size() -
                                   PlainText::withoutControls(text.left(cursor)).size());
            e->setText(kept);
            e->setCursorPosition(cursor - before);
        });
}

} // namespace form
