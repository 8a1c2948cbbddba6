/*
 * Gives its buttons ids through an inner QButtonGroup, a child freed with the frame, and passes
 * each click on as clicked() with the button's id.
 */
#include "HkButtonGroup.h"

#include <QButtonGroup>

HkButtonGroup::HkButtonGroup(QWidget* parent) : QFrame(parent), group(new QButtonGroup(this))
{
    setFrameShape(QFrame::NoFrame);
    // Plain push and tool buttons: a click never unchecks another one.
    group->setExclusive(false);
    connect(group, &QButtonGroup::idClicked, this, &HkButtonGroup::clicked);
}

void HkButtonGroup::insert(QAbstractButton* button, int id)
{
    group->addButton(button, id);
}

QAbstractButton* HkButtonGroup::find(int id) const
{
    // Null when no button has the id.
    return group->button(id);
}

int HkButtonGroup::id(QAbstractButton* button) const
{
    return group->id(button);
}
