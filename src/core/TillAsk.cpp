#include "TillAsk.h"

#include "DocEngine.h"

namespace {

class NoForms : public TillAsk
{
public:
    QString loginCode() override { return {}; }
    double tendered() override { return 0; }
};

NoForms noForms;
TillAsk* installed = nullptr;
DocEngine::Factory engineFactory;

} // namespace

TillAsk* TillAsk::current()
{
    return installed ? installed : &noForms;
}

void TillAsk::install(TillAsk* ask)
{
    installed = ask;
}

void DocEngine::setFactory(Factory factory)
{
    engineFactory = std::move(factory);
}

DocEngine* DocEngine::create()
{
    return engineFactory ? engineFactory() : nullptr;
}
