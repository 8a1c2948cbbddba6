#pragma once

#include "SixMonths.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>

// The client accounts opened in each month of the window: one row.
class NewClientsReport
{
    Q_DECLARE_TR_FUNCTIONS(NewClientsReport)

public:
    // The six counts, "0" for a month without accounts.
    static QSqlQuery read(QStringList* counts, const SixMonths& window);
    static QString markup(const QStringList& counts, const SixMonths& window);
};
