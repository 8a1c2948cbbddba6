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

    // Local time read from the zone file once, not on every conversion (the C
    // library reads it again each time TZ is unset). Before any thread starts.
    static void pinTimeZone();
    // Memory a long report or list gave back is kept for the next one, not
    // returned to the system and faulted in afresh page by page (which
    // costs more than writing the report). Before any thread starts.
    static void keepFreedMemory();

    static Env* current();
    // Installs an environment (not owned); nullptr restores the machine's.
    static void install(Env* env);
};
