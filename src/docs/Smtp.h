#pragma once

#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

// Delivers one message to one recipient through the SMTP server of the
// workstation's settings (/Global/SmtpServer, /Global/SmtpPort), plain and
// without authentication. The constructor connects; the dialogue then runs
// as replies arrive while the caller processes events and polls status():
// 0 running, 1 sent (QUIT written), 2 failed (the failure has been shown
// under "Email Error"). No wait lasts longer than 30 seconds, and a reply
// longer than SMTP allows ends the dialogue.
class Smtp : public QObject
{
    Q_OBJECT

public:
    enum State { Init = 0, Mail = 1, Rcpt = 2, Data = 3, Body = 4, Quit = 5, Close = 6 };

    Smtp(const QString& from, const QString& to, const QString& subject, const QString& body);
    ~Smtp() override;

    int status() const { return rval; }

    // Longest wait for the connection or for a reply, in milliseconds.
    static int waitLimitMs() { return waitLimit; }
    static void setWaitLimitMs(int ms) { waitLimit = ms; }

private slots:
    void readyRead();

private:
    static QString compose(const QString& from, const QString& to, const QString& subject,
                           const QString& body);
    static bool headerSafe(const QString& text);
    void connectToServer();
    void step(const QString& lastLine);
    void send(const QString& text);
    // Ends the dialogue as failed and shows why: the reason given, then the
    // server's last reply cut to a readable length.
    void failDialogue(const QString& reason = QString());
    // The same after cutting the connection: a silent server, or one that
    // sends more than a reply can hold.
    void dropConnection(const QString& reason);
    void lostConnection();

    // Longest wait for the connection or for a reply, in milliseconds.
    static int waitLimit;

    int rval = 0;
    QString message;
    QString from;
    QString rcpt;
    QString server;
    QTcpSocket* socket = nullptr;
    QTimer* watchdog = nullptr;
    int state = Init;
    QString response;
    // Lines of the reply being read.
    int replyLines = 0;
};
