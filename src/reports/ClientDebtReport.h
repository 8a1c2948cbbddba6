#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <array>

// What each account owes as of a day, split by age: the accounts whose
// balance is over 1.00, their debits (invoices and interest) by the month
// they were posted in, the credits (receipts and refunds) set against the
// oldest debits first.
class ClientDebtReport
{
    Q_DECLARE_TR_FUNCTIONS(ClientDebtReport)

public:
    struct Row
    {
        int account = 0;
        QString name;
        QString phone;
        QString cell;
        // 120+, 90, 60 and 30, then Current; they add up to the total,
        // which is the account's balance.
        std::array<double, 5> ages = {0, 0, 0, 0, 0};
        double total = 0;

        // Some of the debt is older than this month.
        bool overdue() const;
    };

    // The first days of the months that bound the age columns, oldest
    // first: four, three and two months before today's month, and today's.
    static std::array<QDate, 4> cutOffs(const QDate& today);
    // Reads the accounts in account order; returns the executed statement
    // for the error display.
    static QSqlQuery read(QList<Row>* rows, const QDate& today);
    static QString markup(const QList<Row>& rows);
};
