#pragma once

#include "Env.h"

#include <functional>

// A machine for tests: a clock that stands still unless moved, a chosen host
// name, and a one-second pause that only counts (and may run a hook).
// Installs itself while it lives.
class FakeEnv : public Env
{
public:
    FakeEnv();
    ~FakeEnv() override;

    QDateTime now() const override { return clock; }
    QString hostName() const override { return host; }
    bool hostResolves(const QString& name) const override { return resolves && !name.isEmpty(); }
    void sleepSecond() override;

    QDateTime clock = QDateTime(QDate(2026, 3, 14), QTime(10, 30, 0));
    QString host = QStringLiteral("till1");
    bool resolves = true;
    int sleeps = 0;
    std::function<void(int)> onSleep; // called with the count after each pause
};
