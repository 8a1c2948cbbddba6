#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

// One day's sales of stock: a row per item code with its quantity, cost and
// sales over invoices and refunds, lines live or archived, then the totals.
class DailySalesReport
{
    Q_DECLARE_TR_FUNCTIONS(DailySalesReport)

public:
    struct Row
    {
        QString code;
        QString department;
        QString description;
        double quantity = 0;
        double cost = 0;
        double sales = 0;
    };

    // Lines priced other than 0, by department and description. Returns the
    // executed statement for the error display.
    static QSqlQuery read(QList<Row>* rows, const QDate& day);
    static QString markup(const QList<Row>& rows, const QDate& day);
};
