#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>

// The pending invoices that have lines: one row each with its date, its
// client and the sum of its line amounts.
class OpenInvoicesReport
{
    Q_DECLARE_TR_FUNCTIONS(OpenInvoicesReport)

public:
    struct Row
    {
        QDateTime when;
        QString client;
        double amount = 0;
    };

    // Reads the rows in invoice number order; returns the executed
    // statement for the error display.
    static QSqlQuery read(QList<Row>* rows);
    static QString markup(const QList<Row>& rows);
};
