#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The program's log while it lives: every message kept, and passed on to
// the handler before it.
class LogCapture
{
public:
    LogCapture() : previous(qInstallMessageHandler(&LogCapture::take)) { current() = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QString text() const { return lines.join(QLatin1Char('\n')); }
    bool holds(const QString& part) const { return text().contains(part); }

    // The first sign of a statement or of a driver's or server's text in a
    // message meant for a cashier; empty when there is none.
    static QString databaseDetailIn(const QString& message)
    {
        for (const char* sign : {"INSERT", "UPDATE", "SELECT", "DELETE", "Unable to", "QSQLITE",
                                 "QMYSQL", "QPSQL", "constraint", "ERROR:", "SQLSTATE",
                                 "Out of range", "out of range", "overflow", "RAISE"}) {
            if (message.contains(QLatin1String(sign)))
                return QString::fromLatin1(sign);
        }
        return {};
    }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        LogCapture* capture = current();
        if (!capture)
            return;
        capture->lines << message;
        if (capture->previous)
            capture->previous(type, context, message);
    }

    QtMessageHandler previous;
    QStringList lines;
};
