#include "Sales.h"

#include "Config.h"
#include "Env.h"
#include "Globals.h"
#include "PostedTotals.h"
#include "Prompt.h"
#include "SaleRecording.h"
#include "Utility.h"
#include "ZeruzaGui.h"
#include "ZeruzaText.h"

#include <QEventLoop>
#include <QStatusBar>
#include <QTcpSocket>
#include <QTimer>

// The Zeruza link: one request per connection, the reply complete when the
// peer closes; the picker of a guest or account; the posting of a receipt.

namespace {

// The error numbers shown: refused 0, host not found 1, any other failure
// a read error 2. The peer's close ends an exchange normally: -1.
int errorNumber(QAbstractSocket::SocketError e)
{
    switch (e) {
    case QAbstractSocket::RemoteHostClosedError:
        return -1;
    case QAbstractSocket::ConnectionRefusedError:
        return 0;
    case QAbstractSocket::HostNotFoundError:
        return 1;
    default:
        return 2;
    }
}

const QString failure = QStringLiteral("ERROR");

} // namespace

void Sales::connectZeruza()
{
    // The socket holds no more than this unread; the reply's own bound is
    // checked as it comes.
    mySocket->setReadBufferSize(64 * 1024);
    connect(mySocket, &QTcpSocket::connected, this, &Sales::socketConnected);
    connect(mySocket, &QTcpSocket::disconnected, this, &Sales::socketConnectionClosed);
    connect(mySocket, &QTcpSocket::readyRead, this, &Sales::socketReadyRead);
    connect(mySocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (errorNumber(e) >= 0)
            socketError(errorNumber(e));
    });
}

void Sales::zeruzaComms()
{
    if (zeruzaOut.isEmpty() || !mySocket)
        return;
    statBar->showMessage(tr("Zeruza comms in progress..."));
    setEnabled(false);
    // What earlier exchanges collected stays when this one fails.
    const QString before = zeruzaIn;
    mySocket->abort();

    QEventLoop idle;
    // The wait ends by either clock: a till held up (stopped, suspended)
    // drops the connection as soon as it runs again.
    ReceiptCharge::Deadline waitEnds;
    QTimer bound;
    bound.setSingleShot(true);
    bound.setTimerType(Qt::PreciseTimer);
    zeruzaTimedOut = false;
    connect(&bound, &QTimer::timeout, &idle, [this, &idle, &bound, &waitEnds] {
        if (!waitEnds.passed()) {
            bound.start(int(qMin<qint64>(waitEnds.remainingMs(), 1000)));
            return;
        }
        // What came while the till was held up may wait in the socket
        // still: a reply the peer ended meanwhile is no missing reply.
        while (mySocket->state() == QAbstractSocket::ConnectedState &&
               mySocket->waitForReadyRead(0)) {
        }
        if (mySocket->state() != QAbstractSocket::UnconnectedState) {
            zeruzaTimedOut = true;
            socketError(2);
            mySocket->abort();
        }
        idle.quit();
    });
    connect(mySocket, &QTcpSocket::stateChanged, &idle, [&idle](QAbstractSocket::SocketState s) {
        if (s == QAbstractSocket::UnconnectedState)
            idle.quit();
    });
    const int port = settings->readNumEntry(QStringLiteral("/Global/Zeruza/Port"), 1600);
    const QString host =
        settings->readEntry(QStringLiteral("/Global/Zeruza/Host"), QStringLiteral("127.0.0.1"));
    zeruzaReceived = 0;
    zeruzaLimit = Zeruza::replyLimit(zeruzaOut);
    waitEnds.start(zeruzaTimeoutMs);
    bound.start(qMin(zeruzaTimeoutMs, 1000));
    // A charge whose connection is not up by its deadline is given up.
    QTimer late;
    late.setSingleShot(true);
    if (chargeDeadline) {
        connect(&late, &QTimer::timeout, &idle, [this, &idle] {
            if (zeruzaOut.isEmpty())
                return;
            zeruzaLate = true;
            mySocket->abort();
            idle.quit();
        });
        late.start(int(chargeDeadline->remainingMs()));
    }
    mySocket->connectToHost(host, quint16(port));
    if (mySocket->state() != QAbstractSocket::UnconnectedState)
        idle.exec(QEventLoop::ExcludeUserInputEvents);
    bound.stop();
    late.stop();
    // Bytes that came with the close.
    takeZeruzaBytes();

    statBar->clearMessage();
    setEnabled(true);
    if (zeruzaIn == failure) {
        Prompt::critical(this, tr("Corvane"),
                         tr("Zeruza Interface failure, please contact support"));
        zeruzaIn = before;
    }
}

void Sales::socketConnected()
{
    // A charge goes only before its deadline, checked at the last moment:
    // a connection that came up later writes nothing.
    if (chargeDeadline && chargeDeadline->passed()) {
        zeruzaLate = true;
        mySocket->abort();
        return;
    }
    // The peer reads bytes as Latin-1 and gets them back so.
    mySocket->write(zeruzaOut.toLatin1());
    mySocket->flush();
    zeruzaOut.clear();
}

void Sales::socketReadyRead()
{
    takeZeruzaBytes();
}

void Sales::takeZeruzaBytes()
{
    if (zeruzaIn == failure || !mySocket->isOpen())
        return;
    const QByteArray bytes = mySocket->readAll();
    zeruzaReceived += bytes.size();
    if (zeruzaReceived > zeruzaLimit) {
        zeruzaIn = failure;
        statBar->showMessage(
            tr("Zeruza sent more than %1 bytes: the connection was dropped").arg(zeruzaLimit));
        mySocket->abort();
        return;
    }
    zeruzaIn += QString::fromLatin1(bytes);
}

void Sales::socketConnectionClosed()
{
    if (!zeruzaOut.isEmpty())
        statBar->showMessage(tr("Connection closed by Zeruza"));
}

void Sales::socketClosed()
{
    if (!zeruzaOut.isEmpty())
        statBar->showMessage(tr("Zeruza Connection Closed"));
}

void Sales::socketError(int number)
{
    zeruzaIn = failure;
    statBar->showMessage(tr("Zeruza Interface Error number %1 occurred\n").arg(number));
}

void Sales::closeConnection()
{
    if (!mySocket)
        return;
    mySocket->disconnectFromHost();
    if (mySocket->state() == QAbstractSocket::ClosingState)
        connect(mySocket, &QTcpSocket::disconnected, this, &Sales::socketClosed,
                Qt::SingleShotConnection);
    else
        socketClosed();
}

QString Sales::zeruzaChoice()
{
    zeruzaIn.clear();
    zeruzaOut = QStringLiteral("<GST><EOF>");
    zeruzaComms();
    zeruzaOut = QStringLiteral("<ACC><EOF>");
    zeruzaComms();
    if (zeruzaIn.isEmpty())
        return {};

    ZeruzaGui picker(this, nullptr, false, {});
    picker.populate(zeruzaIn);
    if (Prompt::run(picker) != QDialog::Accepted)
        return {};
    // "CASH SALE" by its place: its text may be translated.
    if (picker.selectedRow() <= 0)
        return {};
    return picker.getSelection();
}

Zeruza::Posted Sales::zeruzaPost(const QString& picked, int recNo, double onAccount,
                                 const QString& marker, ReceiptCharge::Guard* guard)
{
    // The selected documents as they were issued and posted. Not read: no
    // charge goes out (the error is shown).
    QList<int> numbers;
    for (const auto& doc : selectedDocuments())
        numbers << doc.first;
    PostedTotals::Sums issued;
    if (!PostedTotals::of(*utils, numbers, &issued))
        return Zeruza::Posted::NotSent;
    const Zeruza::Charge charge = Zeruza::charge(onAccount, Money::amount(issued.total),
                                                 Money::amount(issued.tax), utils->getTaxMode());

    zeruzaIn.clear();
    const QString line = Zeruza::postingLine(
        picked, Env::current()->now(), recNo, charge,
        settings->readEntry(QStringLiteral("/Global/Zeruza/Term"), QStringLiteral("0101")));

    // Sent only while nobody else may decide about it, as the database says.
    SaleRecording::killPoint("charge marked");
    ReceiptCharge::Deadline deadline;
    QString told;
    *guard = ReceiptCharge::open(recNo, marker, &deadline, &told);
    SaleRecording::killPoint("charge allowed");
    const bool allowed = *guard == ReceiptCharge::Guard::Open;
    zeruzaLate = allowed && deadline.passed();
    if (allowed && !zeruzaLate) {
        zeruzaOut = line;
        chargeDeadline = &deadline;
        zeruzaComms();
        chargeDeadline = nullptr;
    }
    if (!allowed || zeruzaLate) {
        zeruzaOut.clear();
        Prompt::warning(this, tr("Corvane - Receipt"),
                        allowed ? ReceiptCharge::lateText(recNo, marker) : told);
        return Zeruza::Posted::NotSent;
    }
    // Written once the connection was up: from then on the peer may have
    // posted it, whatever its reply.
    const Zeruza::Posted posted = Zeruza::posted(zeruzaIn, zeruzaOut.isEmpty());
    zeruzaOut.clear();
    if (posted == Zeruza::Posted::Charged) {
        SaleRecording::killPoint("charged");
        return posted;
    }
    const QString failed = tr("Zeruza Interface failure, please contact support");
    if (posted != Zeruza::Posted::NotKnown) {
        Prompt::critical(this, tr("Corvane"), failed);
        return posted;
    }
    // As its row holds it now: a manager may have settled it meanwhile.
    Prompt::critical(this, tr("Corvane"),
                     failed + QStringLiteral("\n\n") +
                         ReceiptCharge::notAnsweredText(recNo, marker));
    return posted;
}
