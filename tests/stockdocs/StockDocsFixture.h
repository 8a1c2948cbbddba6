#pragma once

#include "Db.h"
#include "DocPrint.h"
#include "Globals.h"
#include "TestCups.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QFile>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextBrowser>

// A shop with the action log on and Admin logged in, on a fixed day, whose
// back-office documents are answered through the scripted preview.
class StockDocsFixture : public TillFixture
{
public:
    static QDate day() { return QDate(2026, 3, 14); }

    // After CORVANE_CREATE_DB(db); the store's cash rounding unit as given.
    void setUp(int rounding = 0)
    {
        openShop(true);
        env->clock = QDateTime(day(), QTime(17, 5, 9));
        sql(QStringLiteral("UPDATE SysInfo SET Rounding=?, ALINE1='Shop & Co', "
                           "ALINE2='1 Main Road', ALINE3='Harbour Town', ALINE4='', ALINE5='', "
                           "ALINE6='', ALINE7='Tel 555 0100'"),
            {rounding});
        newUtility();
        setLogin(QStringLiteral("Admin"));
    }

    // Queues the next preview: its text goes to shown, then it is issued
    // (1) or closed (0).
    void answerPreview(int result, QStringList* shown)
    {
        prompt->answerDialog([result, shown](QDialog& d) {
            const auto* engine = qobject_cast<DocPrint*>(&d);
            if (!engine)
                return -1;
            QString text = engine->view->toPlainText();
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            *shown << text;
            return result;
        });
    }

    // Queues the next preview to be printed on its role's printer.
    void answerPrint()
    {
        prompt->answerDialog([](QDialog& d) {
            QMetaObject::invokeMethod(&d, "printPage");
            return d.result();
        });
    }

    // Points the mail printer role at the test queue in a mode.
    static void mailPrinter(const TestCups& cups, const QString& mode)
    {
        settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), mode);
        settings->writeEntry(QStringLiteral("/MailPrinter/PrinterName"), cups.queue());
    }

    // The action-log rows of an action: info and status.
    static QStringList logged(const QString& action)
    {
        return rows(QStringLiteral("SELECT Info, Status FROM Actions WHERE Action=? ORDER BY id"),
                    {action});
    }

    static void check(const QSqlQuery& q)
    {
        QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    }

    // Compares a document with a golden file of this folder;
    // CORVANE_UPDATE_GOLDEN writes the file first.
    static void compareGolden(const QString& name, const QString& doc)
    {
        const QString path = qEnvironmentVariable("CORVANE_SOURCE_DIR") +
                             QStringLiteral("/tests/stockdocs/golden/") + name;
        if (qEnvironmentVariableIsSet("CORVANE_UPDATE_GOLDEN")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(doc.toUtf8());
        }
        QFile in(path);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
        QCOMPARE(doc, QString::fromUtf8(in.readAll()));
    }
};
