#include "Smtp.h"

#include "Busy.h"
#include "Config.h"
#include "Prompt.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

int Smtp::waitLimit = 30000;

namespace {

const QLatin1String boundary("------------090904000900050707080002");

// What one reply may hold: lines of at most 512 bytes (taken with some
// slack) and a few of them. A server that sends more is cut off.
constexpr qint64 maxLine = 1000;
constexpr int maxLines = 100;
// What the socket keeps unread at most.
constexpr qint64 readBuffer = 64 * 1024;

// A reply as a message shows it: its first lines, cut to a readable length.
QString readable(const QString& reply)
{
    constexpr qsizetype shownLines = 10;
    constexpr qsizetype shownChars = 600;
    QString text = reply.split(QLatin1Char('\n')).mid(0, shownLines).join(QLatin1Char('\n'));
    if (text.size() > shownChars)
        text = text.left(shownChars);
    if (text.size() < reply.size())
        text += QStringLiteral(" ...");
    return text;
}

} // namespace

Smtp::Smtp(const QString& from, const QString& to, const QString& subject, const QString& body)
    : from(from), rcpt(to)
{
    socket = new QTcpSocket(this);
    socket->setReadBufferSize(readBuffer);
    connect(socket, &QTcpSocket::readyRead, this, &Smtp::readyRead);
    watchdog = new QTimer(this);
    watchdog->setSingleShot(true);
    watchdog->setInterval(waitLimit);
    connect(watchdog, &QTimer::timeout, this, [this] {
        dropConnection(
            tr("no answer from %1 within %2 s").arg(server, QString::number(waitLimit / 1000.0)));
    });

    // An address or subject must not add lines or commands of its own.
    if (!headerSafe(from) || !headerSafe(to) || !headerSafe(subject)) {
        Prompt::warning(nullptr, tr("Email Error"),
                        tr("The e-mail address or subject holds a line break or angle brackets; "
                           "nothing was sent."));
        rval = 2;
        state = Close;
        return;
    }
    message = compose(from, to, subject, body);
    state = Init;
    connectToServer();
}

Smtp::~Smtp()
{
    // Closing the connection here is no failure of the dialogue.
    socket->disconnect(this);
    delete socket;
}

bool Smtp::headerSafe(const QString& text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('<') ||
            c == QLatin1Char('>'))
            return false;
    }
    return true;
}

QString Smtp::compose(const QString& from, const QString& to, const QString& subject,
                      const QString& body)
{
    QString m =
        QStringLiteral("From: ") + from + QLatin1Char('\n') + QStringLiteral("To: ") + to +
        QLatin1Char('\n') + QStringLiteral("Subject: ") + subject + QLatin1Char('\n') +
        QStringLiteral("MIME-Version: 1.0\n") +
        QStringLiteral("Content-Type: multipart/related;\n") + QStringLiteral(" boundary=\"") +
        boundary + QStringLiteral("\"\n") + QStringLiteral("Content-Transfer-Encoding: 7bit\n") +
        QStringLiteral("X-Mailer: Helmark\n") + QLatin1Char('\n') + body + QLatin1Char('\n');
    // Every line ends with CR LF, whatever ends the caller's lines.
    m.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // A line that begins with a period gets a second one, so that no line of
    // the message can end the data early.
    if (m.startsWith(QLatin1Char('.')))
        m.prepend(QLatin1Char('.'));
    m.replace(QLatin1String("\r\n."), QLatin1String("\r\n.."));
    return m;
}

void Smtp::connectToServer()
{
    const int port = settings->readNumEntry(QStringLiteral("/Global/SmtpPort"));
    server = settings->readEntry(QStringLiteral("/Global/SmtpServer"));

    Busy::Scope busy;
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    connect(socket, &QTcpSocket::stateChanged, &wait, [&wait](QAbstractSocket::SocketState s) {
        if (s == QAbstractSocket::ConnectedState || s == QAbstractSocket::UnconnectedState)
            wait.quit();
    });
    socket->connectToHost(server, quint16(port));
    if (socket->state() != QAbstractSocket::ConnectedState &&
        socket->state() != QAbstractSocket::UnconnectedState) {
        limit.start(waitLimit);
        wait.exec();
    }
    disconnect(socket, &QTcpSocket::stateChanged, &wait, nullptr);
    busy.release();

    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        state = Close;
        rval = 2;
        Prompt::critical(nullptr, tr("Email Error"),
                         tr("Could not contact SMTP server %1 or Port %2").arg(server).arg(port));
        return;
    }
    connect(socket, &QTcpSocket::disconnected, this, &Smtp::lostConnection);
    watchdog->start();
    // A greeting that came while connecting has not been read yet.
    if (socket->canReadLine())
        QTimer::singleShot(0, this, &Smtp::readyRead);
}

void Smtp::readyRead()
{
    while (state != Close && socket->canReadLine()) {
        QString last;
        bool complete = false;
        while (socket->canReadLine()) {
            const QByteArray line = socket->readLine(maxLine);
            if (!line.endsWith('\n') || ++replyLines > maxLines) {
                dropConnection(tr("the reply from %1 is longer than a reply can be").arg(server));
                return;
            }
            last = QString::fromLocal8Bit(line);
            response += last;
            // "250-..." continues a reply; any other line ends it.
            if (last.size() < 4 || last.at(3) != QLatin1Char('-')) {
                complete = true;
                break;
            }
        }
        // The rest of a reply of several lines is still on its way.
        if (!complete)
            return;
        step(last);
    }
    // A line that runs on past any reply's length without its end.
    if (state != Close && socket->bytesAvailable() >= maxLine)
        dropConnection(tr("the reply from %1 is longer than a reply can be").arg(server));
}

void Smtp::step(const QString& lastLine)
{
    const QChar digit = lastLine.isEmpty() ? QChar() : lastLine.at(0);
    const bool positive = digit == QLatin1Char('2');
    if (state == Init && positive) {
        send(QStringLiteral("HELO there\r\n"));
        state = Mail;
    } else if (state == Mail && positive) {
        send(QStringLiteral("MAIL FROM: <") + from + QStringLiteral(">\r\n"));
        state = Rcpt;
    } else if (state == Rcpt && positive) {
        send(QStringLiteral("RCPT TO: <") + rcpt + QStringLiteral(">\r\n"));
        state = Data;
    } else if (state == Data && positive) {
        send(QStringLiteral("DATA\r\n"));
        state = Body;
    } else if (state == Body && digit == QLatin1Char('3')) {
        send(message + QStringLiteral(".\r\n"));
        state = Quit;
    } else if (state == Quit && positive) {
        send(QStringLiteral("QUIT\r\n"));
        state = Close;
        watchdog->stop();
        rval = 1;
        return;
    } else {
        failDialogue();
        return;
    }
    response.clear();
    replyLines = 0;
    watchdog->start();
}

void Smtp::send(const QString& text)
{
    socket->write(text.toLocal8Bit());
    socket->flush();
}

void Smtp::failDialogue(const QString& reason)
{
    if (rval != 0)
        return;
    watchdog->stop();
    state = Close;
    rval = 2;
    QString text = tr("Error SMTP server:") + QStringLiteral("\n\n") + reason;
    if (!reason.isEmpty() && !response.isEmpty())
        text += QStringLiteral("\n\n");
    Prompt::warning(nullptr, tr("Email Error"), text + readable(response));
}

void Smtp::dropConnection(const QString& reason)
{
    if (rval != 0)
        return;
    // Nothing more is read while the failure is shown.
    socket->disconnect(this);
    socket->abort();
    failDialogue(reason);
}

void Smtp::lostConnection()
{
    // Whatever arrived before the connection closed is answered first.
    readyRead();
    failDialogue(response.isEmpty() ? tr("%1 closed the connection").arg(server) : QString());
}
