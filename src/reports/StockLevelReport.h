#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSqlQuery>
#include <QString>

// The whole catalogue by department with the quantities on hand and on
// order, coloured by reorder state: detailed with price, cost and the value
// on hand, or simple with an empty column for a hand count.
class StockLevelReport
{
    Q_DECLARE_TR_FUNCTIONS(StockLevelReport)

public:
    struct Row
    {
        QString code;
        QString department;
        QString description;
        QString unit;
        double quantity = 0;
        double reOrder = 0;
        double onOrder = 0;
        double price = 0;
        double cost = 0;
    };

    // By department and description. Returns the executed statement for
    // the error display.
    static QSqlQuery read(QList<Row>* rows);
    static QString markup(const QList<Row>& rows, bool detailed);
    // 2 (red) when what is on hand and on order does not pass the reorder
    // level, 1 when what is on hand does not, else 0.
    static int visual(const Row& row);
};
