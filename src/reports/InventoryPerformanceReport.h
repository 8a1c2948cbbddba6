#pragma once

#include "Items.h"
#include "SixMonths.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlQuery>
#include <QString>

// Six months of one category's sales: a row per catalogue description
// (upper-cased, in description order), its month sums of live and archived
// lines of that category sold on posted, not voided, invoices. A
// description listed twice fills its first row.
class InventoryPerformanceReport
{
    Q_DECLARE_TR_FUNCTIONS(InventoryPerformanceReport)

public:
    // `category` names the catalogue table and the lines' category; `sum`
    // totals the quantities, else counts the lines. Returns the statement
    // that failed, else the last one run.
    static QSqlQuery read(QList<Items>* rows, const QString& category, bool sum,
                          const SixMonths& window);
    static QString markup(const QList<Items>& rows, const QString& category,
                          const SixMonths& window);
};
