#pragma once

#include <QDialog>

class HkListView;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;

// The form of the report viewer: the title, the list of rows and the
// buttons Print, Chart, Export and Close. The viewer fills in the slots.
class ReporterGui : public QDialog
{
    Q_OBJECT

public:
    explicit ReporterGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags fl = {});
    ~ReporterGui() override;

    HkListView* list;
    QLabel* textLabel1;
    QPushButton* pushButton1; // Print
    QPushButton* pushButton2; // Chart
    QPushButton* pushButton4; // Export
    QPushButton* pushButton3; // Close

public slots:
    virtual void chartPage();
    virtual void printPage();
    virtual void closePage();
    virtual void exportPage();

protected:
    QGridLayout* ReporterGuiLayout;
    QHBoxLayout* layout2;
    QSpacerItem* spacer3;
    QSpacerItem* spacer1;
    QSpacerItem* spacer5;
    QSpacerItem* spacer2;
    QSpacerItem* spacer4;

protected slots:
    virtual void languageChange();
};
