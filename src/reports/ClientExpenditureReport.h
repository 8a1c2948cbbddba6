#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

// What each client spent over a range of days: what its invoices printed as
// due less its credit notes, postings live or archived summed together;
// accounts that come to nothing are left out.
class ClientExpenditureReport
{
    Q_DECLARE_TR_FUNCTIONS(ClientExpenditureReport)

public:
    struct Row
    {
        QString client;
        int account = 0;
        double amount = 0;
    };

    // The days from `from` to `until`, both whole; rows by account number.
    // Returns the executed statement for the error display.
    static QSqlQuery read(QList<Row>* rows, const QDate& from, const QDate& until);
    static QString markup(const QList<Row>& rows);
};
