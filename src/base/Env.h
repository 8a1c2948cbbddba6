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
    // The machine's name as the system gives it; empty when it cannot.
    virtual QString hostName() const;
    // Whether a host name can be looked up.
    virtual bool hostResolves(const QString& name) const;
    virtual void sleepSecond();

    static Env* current();
    // Installs an environment (not owned); nullptr restores the machine's.
    static void install(Env* env);
};
