#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

// The invoices and receipts voided over a range of days, with who voided
// them and why.
class VoidsReport
{
    Q_DECLARE_TR_FUNCTIONS(VoidsReport)

public:
    struct Row
    {
        QDate day;
        QString who;
        bool invoice = false; // else a receipt
        int number = 0;
        QString reason;
    };

    // The days from `from` to `until`, both included, in date order.
    // Returns the executed statement for the error display.
    static QSqlQuery read(QList<Row>* rows, const QDate& from, const QDate& until);
    static QString markup(const QList<Row>& rows);
};
