#pragma once

#include <QList>

// The wait the user sees while a long step runs (the wait cursor of the
// till). The program installs the one that shows it; without one, as in a
// test without a window, nothing shows.
class Busy
{
public:
    virtual ~Busy() = default;

    // Shows the wait, on top of any shown already.
    virtual void show() {}
    // Takes away the wait shown last.
    virtual void hide() {}

    static Busy* current();
    // Installs the wait (not owned); nullptr restores the one that shows
    // nothing.
    static void install(Busy* busy);

    // The wait while the scope lives, so that every way out of a step takes
    // it away. release() takes it away early (to show a message under the
    // normal cursor), resume() shows it again; either is done at most once
    // per state.
    class Scope
    {
    public:
        explicit Scope(bool shown = true);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        void release();
        void resume();
        bool isShown() const { return shown; }

        // The innermost scope that shows its wait; nullptr when none does.
        static Scope* innermost();

    private:
        bool shown = false;
    };

    // Takes away the wait of the innermost scope that shows one (the
    // database error display does, to show its box under the normal
    // cursor) and returns that scope, which its owner may resume. Without
    // such a scope the wait shown last goes, whoever showed it.
    static Scope* interrupt();

private:
    // The live scopes, outermost first.
    static QList<Scope*>& scopes();
};
