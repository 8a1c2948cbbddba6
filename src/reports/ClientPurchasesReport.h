#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

// What each client bought over a range of days: one row per client and
// stock description with the quantity of its invoices less its refunds,
// lines live or archived.
class ClientPurchasesReport
{
    Q_DECLARE_TR_FUNCTIONS(ClientPurchasesReport)

public:
    struct Row
    {
        QString client;
        int account = 0;
        QString description;
        double quantity = 0;
    };

    // The days from `from` to `until`, both whole; rows by description,
    // then quantity. Returns the executed statement for the error display.
    static QSqlQuery read(QList<Row>* rows, const QDate& from, const QDate& until);
    static QString markup(const QList<Row>& rows);
};
