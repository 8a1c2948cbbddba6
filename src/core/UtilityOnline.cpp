#include "Utility.h"

#include "Config.h"
#include "Db.h"
#include "OnlinePoster.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Percent-encodes the UTF-8 bytes of a value: every byte outside printable
// ASCII and every character with a meaning in a URL or a form.
QByteArray urlEncode(const QString& value)
{
    static const QByteArray special("+<>#@\"&%$:,;?={}|^~[]'`\\ \n\t\r");
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : value.toUtf8()) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b >= 0x7f || special.contains(ch)) {
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 0x0f]);
        } else {
            out.append(ch);
        }
    }
    return out;
}

// A bare host name or address; empty disables the update, and anything
// else could break the request's Host line.
bool plainHostName(const QString& host)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return name.match(host).hasMatch();
}

} // namespace

void Utility::onlineUpdate(QString code, bool insert)
{
    const int port = settings->readNumEntry(QStringLiteral("/Global/OnlinePort"));
    if (!plainHostName(OnlineUrl) || port < 1 || port > 65535)
        return;
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Description,Department,UnitOfMeasure,Price,Tier1Price,Quantity,"
                       "Tax1,Tax2,Returnable,Deposit FROM Inventory WHERE Code=?"),
        {code.toUpper()});
    if (!q.next())
        return;

    static const char* const names[] = {
        "&description=", "&department=", "&uom=",  "&price=",      "&teir1price=",
        "&quantity=",    "&tax1=",       "&tax2=", "&returnable=", "&deposit="};
    QByteArray request = QByteArrayLiteral("/dbupdate.php?action=");
    request += insert ? "insert" : "update";
    for (int i = 0; i < 10; ++i)
        request += names[i] + urlEncode(q.value(i).toString());
    request += "&code=" + urlEncode(code);

    QByteArray host = OnlineUrl.toLatin1();
    if (port != 80)
        host += ':' + QByteArray::number(port);
    // The server is asked to close once it has answered, which ends the request.
    QByteArray message = "POST " + request + " HTTP/1.1\r\n";
    message += "Host: " + host + "\r\n";
    message += "Content-Type: application/x-www-form-urlencoded\r\n";
    message += "Content-Length: " + QByteArray::number(request.size()) + "\r\n";
    message += "Connection: close\r\n\r\n";
    message += request;
    if (!onlinePoster)
        onlinePoster = new OnlinePoster(this);
    onlinePoster->post(OnlineUrl, quint16(port), message);
}
