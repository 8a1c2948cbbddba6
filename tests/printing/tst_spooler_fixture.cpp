/*
 * Sends the same raw bytes twice through the CUPS C API to the queue of a TestCups server and
 * compares both captured jobs with what was sent.
 */
#include "TestCups.h"

#include <QTest>

#include <cups/cups.h>

// The private print queue itself: what a raw job writes is what the test sees.
class TstSpoolerFixture : public QObject
{
    Q_OBJECT

private slots:
    void rawJobsArriveByteForByte();
};

void TstSpoolerFixture::rawJobsArriveByteForByte()
{
    TestCups cups;
    CORVANE_START_CUPS(cups);
    const QByteArray bytes("\x1b\x70\x30\x37\x79 raw\r\n", 10);
    // Two identical jobs show that the second one becomes an entry of its own, neither joined to
    // the first nor written over it.
    for (int copy = 0; copy < 2; ++copy) {
        const int job =
            cupsCreateJob(CUPS_HTTP_DEFAULT, qPrintable(cups.queue()), "Helmark", 0, nullptr);
        QVERIFY2(job > 0, cupsLastErrorString());
        QCOMPARE(cupsStartDocument(CUPS_HTTP_DEFAULT, qPrintable(cups.queue()), job, "Helmark",
                                   CUPS_FORMAT_RAW, 1),
                 HTTP_STATUS_CONTINUE);
        QCOMPARE(cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())),
                 HTTP_STATUS_CONTINUE);
        QCOMPARE(cupsFinishDocument(CUPS_HTTP_DEFAULT, qPrintable(cups.queue())), IPP_STATUS_OK);
    }
    // Finishing a document does not mean it is printed, so wait before jobs() is read.
    QVERIFY(cups.waitForJobs(2));
    QCOMPARE(cups.jobs().at(0), bytes);
    QCOMPARE(cups.jobs().at(1), bytes);
}

QTEST_GUILESS_MAIN(TstSpoolerFixture)
#include "tst_spooler_fixture.moc"
