#pragma once

#include <QByteArray>
#include <QString>

// The check of a SnapScan payment: one blocking HTTPS request to the verify
// endpoint of "/Global/SnapScan/Host" and the reading of its JSON answer.
// The server's certificate is always verified, against the CA file named in
// "/Global/SnapScan/CAFile" or else the system's store.
class SnapScan
{
public:
    enum class Outcome {
        Completed,        // paid: amount and authCode hold the payment
        Pending,          // status "pending"
        Failed,           // any other status
        MerchantRejected, // HTTP 400
        NotPaid,          // HTTP 404
        Unreadable,       // no HTTP 200, or no JSON object with the three members
        TooLong,          // more than maxReply bytes: the transfer was ended
        TransferFailed    // libcurl's result in curlResult
    };

    struct Answer
    {
        Outcome outcome = Outcome::TransferFailed;
        int curlResult = 0;
        long httpStatus = 0; // 0 when there was none
        double amount = 0;   // whole cents paid, as money
        QString authCode;
    };

    // Creates the transfer handle; see ready().
    SnapScan();
    ~SnapScan();
    SnapScan(const SnapScan&) = delete;
    SnapScan& operator=(const SnapScan&) = delete;

    // The handle could be created.
    bool ready() const { return curl != nullptr; }

    // The verify address of an invoice, the merchant id escaped.
    QByteArray address(int invoice) const;
    // Asks whether the invoice has been paid: blocks for 30 s at most.
    Answer verify(int invoice);

    // An answer as the server gave it.
    static Answer read(long httpStatus, const QByteArray& body);

    // The number of a receipt, not voided, that carries the reference as
    // stored; 0 when none does, -1 after a database error (shown).
    static int receiptWithReference(const QString& payRef);

    // The longest the request may take, in seconds.
    static constexpr long timeoutSeconds = 30;
    // The most a reply's body may hold: a real one is a JSON object of a
    // few hundred bytes.
    static constexpr qsizetype maxReply = 64 * 1024;

private:
    void* curl = nullptr;
};
