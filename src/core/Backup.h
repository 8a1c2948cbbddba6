#pragma once

#include "Db.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;
class QWidget;

// The database backup: every table of the connection (but the session
// table and the work tables) as one file of statements that the engine's
// own client runs to put the rows back, then handed to the media command
// (/Global/BackupCmd).
class Backup
{
    Q_DECLARE_TR_FUNCTIONS(Backup)

public:
    enum Form { Plain, MySqlOptimised };
    enum Result { Written, ReadFailed, WriteFailed };

    // status shows the progress and outcome texts (the till's status bar);
    // nl is the pattern of an escaped line feed in stored text.
    Backup(QWidget* parent, std::function<void(const QString&)> status,
           const QRegularExpression& nl, const QSqlDatabase& db = Db::connection());

    // The whole backup as the menu runs it: file choice, file, media.
    void run();

    // Writes the statements of every table into an open file. ReadFailed:
    // the list of tables, or a table's rows, could not be read to the end
    // (the query is in failedQuery(), the table in failedTable(), empty for
    // the list); the file then holds no whole backup. WriteFailed: the file
    // holds the error.
    Result writeTables(QFile& file, Form form);
    const QSqlQuery& failedQuery() const { return failed; }
    const QString& failedTable() const { return failedIn; }

    // The chosen name with ".cbk" added unless it holds that already.
    static QString withExtension(const QString& chosen);
    // Program and arguments of the media command for a backup file: the
    // setting split into words (quotes group words); the path, always one
    // argument, stands in place of "%1" where the setting has one, else last.
    static QStringList mediaCommand(const QString& setting, const QString& path);
    // Runs the media command and waits for it, renewing the till's lease
    // meanwhile; false when it could not be started or did not end with exit
    // status 0.
    static bool writeToMedia(const QString& setting, const QString& path);

private:
    bool skipped(const QString& table) const;
    QString valueText(const QVariant& value) const;
    QSqlQuery serialColumns(const QString& table, QStringList* found) const;
    bool put(QFile& file, const QString& text);
    Result readFailed(const QSqlQuery& q, const QString& table);
    QString readFailure() const;

    QWidget* parent;
    std::function<void(const QString&)> status;
    QRegularExpression NL;
    QSqlDatabase db;
    QSqlQuery failed;
    QString failedIn;
};
