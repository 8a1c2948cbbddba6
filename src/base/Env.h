#pragma once

#include <QDateTime>
#include <QString>

// What the program takes from the machine it runs on: the clock, the host
// name and the one-second pause between probes. Tests install their own.
class Env
{
public:
    virtual ~Env() = default;
    virtual QDateTime now() const;
    virtual QString hostName() const;
    virtual void sleepSecond();

    static Env* current();
    // Installs an environment (not owned); nullptr restores the machine's.
    static void install(Env* env);
};
