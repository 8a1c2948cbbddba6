#pragma once

#include <QString>

class QTranslator;
class QWidget;
class Sales;
class Utility;

// The program-wide objects, created and deleted by main.
extern Utility* utils;
extern Sales* shop;
extern QTranslator* nls;
extern QString defStyle;
extern const char* RELEASE;

// The application's main widget: the till window once main made it so;
// its owner clears it before the window goes.
QWidget* mainWidget();
void setMainWidget(QWidget* w);

// Start folder of exported files: HOMEDRIVE + HOMEPATH + "\My Documents".
QString getDocPath();
