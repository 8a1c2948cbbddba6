#pragma once

#include <QString>

class QLCDNumber;

// Whether an LCD shows a text: its picture against that of a twin showing it.
bool lcdShows(QLCDNumber& lcd, const QString& text);
