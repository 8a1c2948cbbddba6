#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSqlQuery>
#include <QString>

// Returnable items sold and not brought back, one row each, the rows of
// one invoice in one shade and the next invoice's in the other.
class ReturnablesReport
{
    Q_DECLARE_TR_FUNCTIONS(ReturnablesReport)

public:
    struct Row
    {
        QString date; // when the return was noted, "yyyy-MM-dd hh:mm:ss"
        int invoice = 0;
        int account = 0;
        bool client = false; // the account has a client row
        QString name;
        QString phone;
        QString cell;
        bool line = false; // the sold line was found, live or archived
        double quantity = 0;
        QString description;
    };

    // Reads the outstanding returns in the order they were noted; returns
    // the executed statement for the error display.
    static QSqlQuery read(QList<Row>* rows);
    // A return without a client row is left out, but still counts as its
    // invoice for the shading.
    static QString markup(const QList<Row>& rows);
};
