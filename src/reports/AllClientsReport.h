#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSqlQuery>
#include <QString>

// Every client account with its contact details and addresses, the cash
// account and blocked or frozen accounts too.
class AllClientsReport
{
    Q_DECLARE_TR_FUNCTIONS(AllClientsReport)

public:
    struct Row
    {
        QString name;
        int account = 0;
        QString idNo;
        QString phone;
        QString fax;
        QString cell;
        QString shipping; // as stored
        QString postal;
    };

    // Reads the accounts in account order; returns the executed statement
    // for the error display.
    static QSqlQuery read(QList<Row>* rows);
    // The addresses keep their lines: each match of `escapedFeed` (a stored
    // line break) becomes one.
    static QString markup(const QList<Row>& rows);
};
