/*
 * Compares the texts ServerPassword makes with fixed expected values, and needs no server for it.
 * The verifiers are checked with a given salt, which makes the result repeatable, and then without
 * one, where two calls must differ. For the prepared form, Qt Test runs prepared() once for each
 * row of prepared_data(), with what is typed beside what is sent.
 */
#include "ServerPassword.h"

#include <QTest>

// What the servers store for a login's password, as their own clients make
// it, and the password as a SCRAM client prepares it before hashing.
class ServerPasswordTest : public QObject
{
    Q_OBJECT

private slots:
    void verifiers();
    void prepared_data();
    void prepared();
};

void ServerPasswordTest::verifiers()
{
    QCOMPARE(ServerPassword::mysqlNative(QStringLiteral("pencil")),
             QStringLiteral("*7614BE58636C810A9D8970A50B3B2A78450413E4"));
    // Sixteen bytes, given as base64; the same base64 text has to return inside the verifier,
    // between the iteration count and the keys.
    const QByteArray salt = QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ==");
    QCOMPARE(ServerPassword::scramSha256(QStringLiteral("pencil"), salt),
             QStringLiteral("SCRAM-SHA-256$4096:W22ZaJ0SNY7soEsUEjb6gQ==$"
                            "WG5d8oPm3OtcPnkdi4Uo7BkeZkBFzpcXkuLmtbsT4qY=:"
                            "wfPLwcE6nTWhTAmQ7tl2KeoiWGPlZqQxSrmfPwDl2dU="));
    // A salt of its own each time.
    QVERIFY(ServerPassword::scramSha256(QStringLiteral("pencil")) !=
            ServerPassword::scramSha256(QStringLiteral("pencil")));
}

void ServerPasswordTest::prepared_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("sent");

    QTest::newRow("ASCII as typed, controls too")
        << QStringLiteral("pa\\ss 'w\"rd\t$") << QStringLiteral("pa\\ss 'w\"rd\t$");
    QTest::newRow("a soft hyphen is nothing") << QStringLiteral("I\u00ADX") << QStringLiteral("IX");
    QTest::newRow("compatibility forms folded")
        << QStringLiteral("\u2168 \uFF50\uFF41\uFF53\uFF53") << QStringLiteral("IX pass");
    QTest::newRow("another space is a space")
        << QStringLiteral("caf\u00E9\u00A0noir") << QStringLiteral("caf\u00E9 noir");
    QTest::newRow("composed") << QStringLiteral("cafe\u0301") << QStringLiteral("caf\u00E9");
    // Refused by preparing: sent as typed.
    QTest::newRow("nothing left") << QStringLiteral("\u00AD") << QStringLiteral("\u00AD");
    // U+00AA would fold to a plain "a", so its return shows that a refused password is not left
    // half folded.
    QTest::newRow("private use") << QStringLiteral("\uE000\u00AA")
                                 << QStringLiteral("\uE000\u00AA");
    // The soft hyphen is still expected here, though "right-to-left alone" loses it: a refusal
    // undoes the removal too.
    QTest::newRow("right-to-left ending in a digit")
        << QStringLiteral("\u0627\u00AD1") << QStringLiteral("\u0627\u00AD1");
    QTest::newRow("right-to-left mixed with left-to-right")
        << QStringLiteral("\u0627\u00ADa\u0628") << QStringLiteral("\u0627\u00ADa\u0628");
    QTest::newRow("right-to-left alone")
        << QStringLiteral("\u0627\u00AD\u0628") << QStringLiteral("\u0627\u0628");
    // Preparing knows Unicode 3.2, and checks the characters before folding them.
    QTest::newRow("a character after Unicode 3.2, as typed")
        << QStringLiteral("\U0001F600\uFB01") << QStringLiteral("\U0001F600\uFB01");
    // U+FB1D folds to a letter and a mark. A right-to-left text may not end in a mark, so checking
    // after the folding would refuse it.
    QTest::newRow("right-to-left folded into a mark")
        << QStringLiteral("\uFB1D") << QStringLiteral("\u05D9\u05B4");
    QTest::newRow("neutral in Unicode 3.2, left-to-right since")
        << QStringLiteral("\u0627\u2800\uFEF5") << QStringLiteral("\u0627\u2800\u0644\u0622");
}

void ServerPasswordTest::prepared()
{
    QFETCH(QString, password);
    QFETCH(QString, sent);
    QCOMPARE(QString::fromUtf8(ServerPassword::prepared(password)), sent);
}

QTEST_GUILESS_MAIN(ServerPasswordTest)
#include "tst_serverpassword.moc"
