#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;

// A raw print queue on the test command's private CUPS scheduler. Its device
// is a local listener that keeps the bytes of every job it receives, one
// connection a job. The queue is removed again with the object.
class TestCups : public QObject
{
    Q_OBJECT

public:
    TestCups();
    ~TestCups() override;

    // Points libcups at the test scheduler and adds the queue; false with
    // the reason when there is no scheduler.
    bool start(QString* why = nullptr);
    QString queue() const { return name; }
    // The tills print invoices (and, with receipts, receipts) as slips on
    // this queue, from the data folder's templates (the settings not synced).
    void printSlips(bool receipts) const;
    // Jobs received so far, oldest first.
    const QList<QByteArray>& jobs() const { return received; }
    // Processes events until n jobs have arrived, or the time is up and the
    // scheduler has none of the queue's jobs left to send.
    bool waitForJobs(int n, int milliseconds = 10000);
    // Whether a job of the queue is still with the scheduler or on its way in.
    bool sending() const;
    // Titles of the jobs a queue has had, finished ones included.
    static QStringList jobTitles(const QString& queue);
    // The text of a PDF file (pdftotext -layout), pages separated by form feeds.
    static QString pdfText(const QString& file);
    // The text of a job: a PDF's text as above, any other bytes as Latin-1.
    static QString jobText(const QByteArray& job);
    // The text of job i: its PDF's text for a page, else its bytes. With
    // CORVANE_RENDER_DIR set it is also written there as name + ".txt".
    QString jobText(int i, bool page, const QString& name) const;

private:
    QTcpServer* listener;
    QString name;
    QList<QByteArray> received;
    int open = 0; // connections whose job has not all come
};

#define CORVANE_START_CUPS(cups)                                                                   \
    do {                                                                                           \
        QString why_;                                                                              \
        if (!(cups).start(&why_)) {                                                                \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL(qPrintable(why_));                                                           \
            QSKIP(qPrintable(why_));                                                               \
        }                                                                                          \
    } while (false)
