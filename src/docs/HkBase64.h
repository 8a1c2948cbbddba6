#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Base64 text of bytes (the MIME alphabet), in lines of 76 characters each
// ended by a line feed; the last line has none unless it is full.
class HkBase64 : public QObject
{
    Q_OBJECT

public:
    HkBase64();
    QString encode(const QByteArray& data);

private:
    QString cvt;
};
