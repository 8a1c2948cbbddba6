#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSqlQuery>
#include <QString>

// The invoice postings no receipt has settled, of the accounts that owe
// more than 1.00 (refunds left out of what they owe).
class OutstandingInvoicesReport
{
    Q_DECLARE_TR_FUNCTIONS(OutstandingInvoicesReport)

public:
    struct Row
    {
        int account = 0;
        QString name;
        QString phone;
        QString cell;
        int invoice = 0;
        double amount = 0; // less its rounding
    };

    // Reads the postings by account and invoice number; returns the
    // executed statement for the error display.
    static QSqlQuery read(QList<Row>* rows);
    static QString markup(const QList<Row>& rows);
};
