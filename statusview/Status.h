#pragma once

#include <QDialog>

class QGridLayout;
class QPushButton;
class QSpacerItem;
class QTabWidget;
class QTextBrowser;
class QWidget;

// The product status dialog: one tab per product page found.
class Status : public QDialog
{
    Q_OBJECT

public:
    explicit Status(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags fl = {});
    ~Status() override;

    // The folder of the product pages.
    static QString folder;

    QPushButton* PushButton1;
    QTabWidget* tabWidget1;
    QWidget* tab;
    QTextBrowser* TextBrowser1;

public slots:
    virtual void init();
    virtual void languageChange();

protected:
    QGridLayout* StatusLayout;
    QSpacerItem* spacer1;
    QSpacerItem* spacer2;
    QGridLayout* tabLayout;

private:
    QPixmap* image0;
};
