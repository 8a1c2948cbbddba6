/*
 * Compares two LCDs by pixels: a second one takes over the first's digit count, look and size,
 * shows the expected text, and both grabs must be equal.
 */
#include "LcdCheck.h"

#include <QImage>
#include <QLCDNumber>

bool lcdShows(QLCDNumber& lcd, const QString& text)
{
    const QImage face = lcd.grab().toImage();
    QLCDNumber twin;
    twin.setDigitCount(lcd.digitCount());
    twin.setSegmentStyle(lcd.segmentStyle());
    twin.setFrameShape(lcd.frameShape());
    twin.setPalette(lcd.palette());
    twin.setAutoFillBackground(lcd.autoFillBackground());
    twin.resize(face.size());
    twin.display(text);
    return twin.grab().toImage() == face;
}
