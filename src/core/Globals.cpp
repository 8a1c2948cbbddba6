/*
 * Holds the shared pointers, null until set, and builds the export folder's path.
 */
#include "Globals.h"

Utility* utils = nullptr;
QTranslator* nls = nullptr;
QString defStyle;
const char* RELEASE = "3.1";

QString getDocPath()
{
    return qEnvironmentVariable("HOMEDRIVE") + qEnvironmentVariable("HOMEPATH") +
           QStringLiteral("\\My Documents");
}
