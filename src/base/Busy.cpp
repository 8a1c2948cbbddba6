/*
 * Turns the shown state of nested scopes into show and hide calls on the installed wait, and keeps
 * the live scopes in one list, searched from the back for the innermost shown.
 */
#include "Busy.h"

namespace {

Busy idle;
Busy* installed = nullptr;

} // namespace

Busy* Busy::current()
{
    return installed ? installed : &idle;
}

void Busy::install(Busy* busy)
{
    installed = busy;
}

QList<Busy::Scope*>& Busy::scopes()
{
    static QList<Scope*> live;
    return live;
}

Busy::Scope::Scope(bool shown)
{
    scopes().append(this);
    if (shown)
        resume();
}

Busy::Scope::~Scope()
{
    // Hides a wait still shown; after an early release() this does nothing, so show and hide stay
    // paired.
    release();
    scopes().removeOne(this);
}

void Busy::Scope::release()
{
    if (!shown)
        return;
    shown = false;
    current()->hide();
}

void Busy::Scope::resume()
{
    if (shown)
        return;
    shown = true;
    current()->show();
}

Busy::Scope* Busy::Scope::innermost()
{
    const QList<Scope*>& live = scopes();
    for (auto it = live.crbegin(); it != live.crend(); ++it)
        if ((*it)->shown)
            return *it;
    return nullptr;
}

Busy::Scope* Busy::interrupt()
{
    Scope* scope = Scope::innermost();
    if (scope)
        scope->release();
    else
        current()->hide();
    return scope;
}
