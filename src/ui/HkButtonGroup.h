#pragma once

#include <QFrame>

class QAbstractButton;
class QButtonGroup;

// A frame whose buttons report a click by their identifier, as one signal.
class HkButtonGroup : public QFrame
{
    Q_OBJECT

public:
    explicit HkButtonGroup(QWidget* parent = nullptr);

    void insert(QAbstractButton* button, int id);
    QAbstractButton* find(int id) const;
    int id(QAbstractButton* button) const;

signals:
    void clicked(int id);

private:
    QButtonGroup* group;
};
