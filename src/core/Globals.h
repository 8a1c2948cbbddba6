#pragma once

#include <QString>

class QTranslator;
class Utility;

// The program-wide objects, created and deleted by main.
extern Utility* utils;
extern QTranslator* nls;
extern QString defStyle;
extern const char* RELEASE;

// Start folder of exported files: HOMEDRIVE + HOMEPATH + "\My Documents".
QString getDocPath();
