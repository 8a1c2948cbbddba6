#pragma once

#include <QDialog>
#include <QPixmap>

class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QTextBrowser;

// The document preview form: the rich-text view, the output-mode choice and
// the Print, Process, Email and Close buttons. The engine derives from it and
// gives the slots their meaning.
class DocPrintGui : public QDialog
{
    Q_OBJECT

public:
    explicit DocPrintGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags fl = {});
    ~DocPrintGui() override;

    QTextBrowser* view;
    QComboBox* comboBox1;
    QPushButton* pushButton1;
    QPushButton* pushButton2;
    QPushButton* pushButton3;
    QPushButton* pushButton4;
    QFrame* frame3;

    // Fits the dialog around the preview's contents.
    virtual void fitDocument();

public slots:
    virtual void mode_activated(int);

protected:
    void showEvent(QShowEvent* event) override;

    QGridLayout* DocPrintGuiLayout;
    QHBoxLayout* layout2;
    QSpacerItem* spacer1;
    QSpacerItem* spacer2;
    QSpacerItem* spacer3;
    QSpacerItem* spacer4;
    QSpacerItem* spacer5;

protected slots:
    virtual void languageChange();

    virtual void printPage();
    virtual void emailPage();
    virtual void processPage();
    virtual void closePage();

private:
    QPixmap image0;
    QPixmap image1;
    QPixmap image2;
    QPixmap image3;
};
