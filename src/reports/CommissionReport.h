#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

// A month's invoiced sales of each salesperson and the commission on them
// at the person's rate: the lines a cash-up archived and the live ones in
// rows of their own.
class CommissionReport
{
    Q_DECLARE_TR_FUNCTIONS(CommissionReport)

public:
    struct Row
    {
        QString name;
        double sales = 0;
        double commission = 0;
        bool live = false; // not yet cashed up
    };

    // The archived rows, then the live ones, each by name. Returns the
    // last executed statement for the error display.
    static QSqlQuery read(QList<Row>* rows, const QDate& month);
    static QString markup(const QList<Row>& rows);
};
