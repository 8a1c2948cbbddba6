/*
 * Installs itself as the current Env, and withdraws only if still current.
 */
#include "FakeEnv.h"

FakeEnv::FakeEnv()
{
    Env::install(this);
}

FakeEnv::~FakeEnv()
{
    if (Env::current() == this)
        Env::install(nullptr);
}

void FakeEnv::sleepSecond()
{
    clock = clock.addSecs(1);
    ++sleeps;
    if (onSleep)
        onSleep(sleeps);
}
