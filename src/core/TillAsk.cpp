/*
 * Gives the services an object to ask for cashier input, falling back to answers that need no
 * forms, with dates taken from the environment's clock. It also keeps the factory that
 * DocOutput::create() uses.
 */
#include "TillAsk.h"

#include "DocOutput.h"
#include "Env.h"

namespace {

class NoForms : public TillAsk
{
public:
    QString loginCode() override { return {}; }
    double tendered() override { return 0; }
};

NoForms noForms;
TillAsk* installed = nullptr;
DocOutput::Factory engineFactory;

} // namespace

QDate TillAsk::month(const QString&)
{
    return Env::current()->now().date();
}

std::pair<QDate, QDate> TillAsk::days(const QString&, const QString&)
{
    const QDate today = Env::current()->now().date();
    return {today, today};
}

void TillAsk::waitBeforeLogin(int seconds)
{
    for (int i = 0; i < seconds; ++i)
        Env::current()->sleepSecond();
}

QList<QDate> TillAsk::dates(const QStringList& captions)
{
    return QList<QDate>(captions.size(), Env::current()->now().date());
}

TillAsk* TillAsk::current()
{
    // An installed object is used through a bare pointer, so it must be uninstalled before it is
    // destroyed.
    return installed ? installed : &noForms;
}

void TillAsk::install(TillAsk* ask)
{
    installed = ask;
}

void DocOutput::setFactory(Factory factory)
{
    engineFactory = std::move(factory);
}

DocOutput* DocOutput::create()
{
    // Null until a factory is set, so callers must check.
    return engineFactory ? engineFactory() : nullptr;
}
