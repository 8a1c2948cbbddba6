#pragma once

#include <QObject>

class QKeySequence;
class QWidget;

// The till window's own keys come before the editing keys of its fields:
// Ctrl+A in the item field adds the line rather than selecting the field's
// text. A key the window answers with no command at that moment (its button
// on a page not shown, its command disabled) stays the field's.
class TillKeys : public QObject
{
public:
    // Watches every field of window for as long as the window lives.
    explicit TillKeys(QWidget* window);

    // Whether a command of the window takes the key now.
    bool taken(const QKeySequence& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window;
};
