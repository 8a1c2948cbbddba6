#pragma once

class QWidget;
class Sales;

// The till window, made and deleted by the start-up.
extern Sales* shop;

// The application's main widget: the till window once the start-up made it
// so; its owner clears it before the window goes.
QWidget* mainWidget();
void setMainWidget(QWidget* w);
