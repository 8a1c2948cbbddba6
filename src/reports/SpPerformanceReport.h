#pragma once

#include "Items.h"
#include "SixMonths.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlQuery>
#include <QString>

// Six months of archived sales per description and sales person: rows
// keyed "COLA 330ML [JB]", in description then sales person order.
class SpPerformanceReport
{
    Q_DECLARE_TR_FUNCTIONS(SpPerformanceReport)

public:
    static QSqlQuery read(QList<Items>* rows, const SixMonths& window);
    // Rows of one description share a shade (0 or 1), the first one 0.
    static QString markup(const QList<Items>& rows, const SixMonths& window);
    // The description part of a key: all before its last "[".
    static QString group(const QString& key);
};
