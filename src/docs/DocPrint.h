#pragma once

#include <QDialog>
#include <QString>

// The document engine. Holds the current document, previews, prints and
// e-mails it.
class DocPrint : public QDialog
{
    Q_OBJECT

public:
    explicit DocPrint(const QString& AppName, QWidget* parent = nullptr, const char* name = nullptr);
    ~DocPrint() override;

    // Base font size of the preview, in points.
    void setZoom(int z);

private:
    QString App;
    int zoom = 8;
};
