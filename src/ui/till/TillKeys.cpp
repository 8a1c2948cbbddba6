#include "TillKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>

TillKeys::TillKeys(QWidget* window) : QObject(window), window(window)
{
    // One filter for the whole window: fields made later are covered too.
    qApp->installEventFilter(this);
}

bool TillKeys::taken(const QKeySequence& key) const
{
    const QList<QAction*> actions = window->findChildren<QAction*>();
    for (const QAction* a : actions) {
        // A key bound to one widget acts only while that widget has the focus.
        if (a->isEnabled() && a->isVisible() && a->shortcutContext() != Qt::WidgetShortcut &&
            a->shortcuts().contains(key))
            return true;
    }
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    for (const QAbstractButton* b : buttons) {
        if (b->isVisible() && b->isEnabled() && b->shortcut() == key)
            return true;
    }
    return false;
}

// A field claims a key it edits with by accepting the override event that
// comes before the key; left unaccepted, the key goes to the window's command.
bool TillKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!taken(QKeySequence(key->keyCombination())))
        return false;
    key->ignore();
    return true;
}
