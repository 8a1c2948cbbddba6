#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>

// The action log report: every entry of every till, newest first, coloured
// by its status.
class ActionsReport
{
    Q_DECLARE_TR_FUNCTIONS(ActionsReport)

public:
    struct Row
    {
        QDateTime when; // as written, without a time zone
        QString who;
        QString action;
        QString info;
        int status = 0; // 0 normal, 1 logout, 2 failure, 3 start, end or completion
    };

    // Reads the whole log into rows; returns the executed statement for the
    // error display.
    static QSqlQuery read(QList<Row>* rows);
    static QString markup(const QList<Row>& rows);
    // Empties the log of every till.
    static QSqlQuery clear();
};

// The whole log is read into rows: growing the list moves them as bytes.
Q_DECLARE_TYPEINFO(ActionsReport::Row, Q_RELOCATABLE_TYPE);
