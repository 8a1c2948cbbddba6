#pragma once

#include "CompositionPrice.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlQuery>
#include <QString>

// Every catalogue item and composition, department by department, with a
// price column for each price tier the store names. A composition's
// prices are built from its contents as the list is made.
class PriceListReport
{
    Q_DECLARE_TR_FUNCTIONS(PriceListReport)

public:
    // A price column: its heading and the catalogue tier it carries (0
    // base, 1 tier 1, 2 tier 2).
    struct Tier
    {
        QString name;
        int tier = 0;
    };

    struct Row
    {
        enum Kind { Department, Item, Composition };
        Kind kind = Item;
        QString description; // the department's name for its header
        CompositionPrice::Tiers prices = {0, 0, 0};
    };

    // Reads the departments in the order the table gives them, each with
    // its items and then its compositions; returns the failed statement, or
    // the last one.
    static QSqlQuery read(QList<Row>* rows);
    // Up to three price columns, in the order given.
    static QString markup(const QList<Row>& rows, const QList<Tier>& tiers);
};
