#pragma once

#include <QApplication>

// The wait cursor while the guard lives. release() takes it away early (to
// show a message under the normal cursor); forget() notes that someone else
// took it away (the database error display does). Either way it is taken
// away at most once.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { release(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void release()
    {
        if (active)
            QApplication::restoreOverrideCursor();
        active = false;
    }
    void forget() { active = false; }
    bool isActive() const { return active; }

private:
    bool active = true;
};
