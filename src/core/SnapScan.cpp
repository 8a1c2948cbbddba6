/*
 * Asks the payment service over HTTPS whether an invoice was paid, and looks up the receipt that
 * already carries a payment reference. verify() builds the address, collects the body through
 * curlData() into a Reply, and hands status and body to read(), which alone decides what the
 * answer means. The curl handle made by the constructor serves one request: verify() uses it up.
 */
#include "SnapScan.h"

#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "JSON.h"
#include "Utility.h"

#include <QFile>
#include <QSqlQuery>

#include <cmath>
#include <curl/curl.h>
#include <memory>

namespace {

struct Reply
{
    QByteArray body;
    bool tooLong = false;
};

// libcurl's write callback: the body goes into the reply up to its limit;
// past it the transfer ends (a short count makes libcurl stop).
size_t curlData(char* ptr, size_t size, size_t nmemb, void* stream)
{
    Reply* reply = static_cast<Reply*>(stream);
    const size_t bytes = size * nmemb;
    // The comparison is with the room left, so a body of exactly maxReply bytes still fits and one
    // byte more ends the transfer.
    if (bytes > size_t(SnapScan::maxReply - reply->body.size())) {
        reply->tooLong = true;
        return 0;
    }
    reply->body.append(ptr, qsizetype(bytes));
    return bytes;
}

QString setting(const char* key)
{
    return settings->readEntry(QLatin1String(key));
}

} // namespace

SnapScan::SnapScan() : curl(curl_easy_init()) {}

SnapScan::~SnapScan()
{
    if (curl)
        curl_easy_cleanup(curl);
}

// The merchant id is escaped so that its characters cannot split the query: "A&B" with invoice 42
// gives merchant=A%26B&id=42. Needs a live curl handle, which verify() checks first.
QByteArray SnapScan::address(int invoice) const
{
    const QByteArray merchant = setting("/Global/SnapScan/MerchantId").toUtf8();
    QByteArray escaped;
    if (char* e = curl_easy_escape(curl, merchant.constData(), int(merchant.size()))) {
        escaped = e;
        curl_free(e);
    }
    return "https://" + setting("/Global/SnapScan/Host").toUtf8() +
           "/snapscan/verify?merchant=" + escaped + "&id=" + QByteArray::number(invoice);
}

// Blocks until the reply is complete or timeoutSeconds have passed. A second call on the same
// object finds no handle and returns a default Answer without asking the service.
SnapScan::Answer SnapScan::verify(int invoice)
{
    Answer answer;
    if (!curl)
        return answer;
    const QByteArray url = address(invoice);
    const QByteArray caFile = QFile::encodeName(setting("/Global/SnapScan/CAFile"));
    Reply reply;

    curl_slist* headers = curl_slist_append(nullptr, "Accept: */*");
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_HEADER, 0L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Corvane");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, curlData);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    // Whoever answers "completed" has a payment booked: the server must
    // prove who it is, with no second try unverified.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    if (result == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The header list is freed only now because libcurl does not copy it and reads it during the
    // transfer. The null handle keeps the destructor from cleaning up twice.
    curl_easy_cleanup(curl);
    curl = nullptr;
    curl_slist_free_all(headers);

    // Tested before the curl result, since the short count from curlData() also makes the transfer
    // fail and would otherwise be reported as a plain curl error.
    if (reply.tooLong) {
        answer.outcome = Outcome::TooLong;
        return answer;
    }
    if (result != CURLE_OK) {
        answer.curlResult = int(result);
        return answer;
    }
    return read(status, reply.body);
}

SnapScan::Answer SnapScan::read(long httpStatus, const QByteArray& body)
{
    Answer answer;
    answer.httpStatus = httpStatus;
    if (httpStatus == 400) {
        answer.outcome = Outcome::MerchantRejected;
        return answer;
    }
    if (httpStatus == 404) {
        answer.outcome = Outcome::NotPaid;
        return answer;
    }

    // Only the service's answer itself tells of a payment: a redirect, an
    // error page or any other success may say "completed" and mean nothing.
    answer.outcome = Outcome::Unreadable;
    if (httpStatus != 200)
        return answer;
    const std::unique_ptr<JSONValue> json(JSON::Parse(body.constData()));
    if (!json || !json->IsObject())
        return answer;
    const JSONValue* status = json->Child("status");
    const JSONValue* amount = json->Child("total_amount");
    const JSONValue* auth = json->Child("auth_code");
    // All three fields are required whatever the status: a "pending" answer without an auth_code
    // stays Unreadable.
    if (!status || !status->IsString() || !amount || !amount->IsNumber() ||
        !std::isfinite(amount->AsNumber()) || !auth || !auth->IsString())
        return answer;

    if (status->AsString() == "pending") {
        answer.outcome = Outcome::Pending;
    } else if (status->AsString() != "completed") {
        answer.outcome = Outcome::Failed;
    } else {
        answer.outcome = Outcome::Completed;
        // The amount arrives in hundredths; a fraction of one is dropped, not rounded: 12345.9
        // becomes 123.45.
        answer.amount = std::trunc(amount->AsNumber()) / 100.0;
        answer.authCode = QString::fromUtf8(auth->AsString());
    }
    return answer;
}

// Returns the lowest receipt number with this reference, 0 when there is none, or -1 when the
// statement failed and the error was shown. A receipt with a 'VR' line in Journal or
// JournalArchive does not count.
int SnapScan::receiptWithReference(const QString& payRef)
{
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT MIN(r.MyNumber) FROM Receipt r WHERE r.PayRef=? "
                       "AND NOT EXISTS (SELECT 1 FROM Journal j WHERE j.MyNumber=r.MyNumber "
                       "AND j.Description='VR') "
                       "AND NOT EXISTS (SELECT 1 FROM JournalArchive a WHERE "
                       "a.MyNumber=r.MyNumber AND a.Description='VR')"),
        {Db::storedText(payRef, true)});
    if (utils->showDBError(q))
        return -1;
    // MIN without a match still yields one row, holding NULL, which toInt() turns into 0.
    return q.next() ? q.value(0).toInt() : 0;
}
