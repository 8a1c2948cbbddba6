#pragma once

#include <QDialog>
#include <QImage>
#include <QPixmap>

class HkListView;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QToolButton;
class QTreeWidgetItem;

// The department editor: departments listed in rank order with their
// touch-button pictures, added, renamed, deleted and moved up or down.
// Every change goes to the database at once.
class DepTable : public QDialog
{
    Q_OBJECT

public:
    explicit DepTable(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~DepTable() override;

    QToolButton* toolButton2;
    QLabel* textLabel4;
    QPushButton* ClearButton;
    QPushButton* CloseButton;
    HkListView* ListView;
    QLineEdit* DepartmentEdit;
    QPushButton* NewButton;
    QPushButton* DeleteButton;
    QPushButton* UpdateButton;
    QPushButton* pushButton7; // down
    QPushButton* pushButton6; // up

    // The picture New and Update store.
    const QImage& heldPicture() const { return touchIcon; }

public slots:
    virtual void clear();
    virtual void close();
    virtual void itemSelected(QTreeWidgetItem* item);
    virtual void deleteEntry();
    virtual void updateEntry();
    virtual void newEntry();
    virtual void imageSelection();
    virtual void rankUp();
    virtual void rankDown();

protected:
    QGridLayout* DepTableLayout;
    QSpacerItem* spacer10;
    QHBoxLayout* layout3;
    QSpacerItem* spacer1;
    QGridLayout* layout3_2;
    QSpacerItem* spacer3;

protected slots:
    virtual void languageChange();

private:
    void init();
    void refresh();
    void selectName(const QString& name);
    void showPicture(const QImage& picture);
    void moveRank(bool up);

    QImage touchIcon;
    QString fileFolder; // the chooser opens where it was left
    QPixmap image0;     // down arrow
    QPixmap image1;     // up arrow
};
