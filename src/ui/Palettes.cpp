#include "Palettes.h"

#include "Config.h"

#include <QApplication>

Palettes::Palettes(int mode)
{
    const QPalette app = QApplication::palette();
    QPalette* all[] = {&redPal,  &greenPal,  &bluePal,  &cyanPal,
                       &pinkPal, &yellowPal, &mauvePal, &lightGreenPal};
    for (QPalette* p : all)
        *p = app;
    auto text = [](QPalette& p, const QColor& c) { p.setColor(QPalette::ButtonText, c); };
    auto face = [](QPalette& p, const QColor& c) { p.setColor(QPalette::Button, c); };
    if (mode == 1) {
        text(redPal, QColor(255, 0, 0));
        text(greenPal, QColor(0, 192, 0));
        text(bluePal, QColor(0, 0, 255));
        text(cyanPal, QColor(0, 85, 255));
        text(pinkPal, QColor(255, 0, 0));
        text(mauvePal, QColor(138, 46, 138));
        text(lightGreenPal, QColor(0, 192, 0));
    } else if (mode == 2) {
        face(redPal, QColor(255, 0, 0));
        text(redPal, QColor(255, 255, 192));
        face(greenPal, QColor(0, 192, 0));
        face(bluePal, QColor(0, 0, 255));
        text(bluePal, QColor(255, 255, 255));
        face(cyanPal, QColor(174, 231, 255));
        face(pinkPal, QColor(255, 205, 205));
        face(yellowPal, QColor(255, 255, 0));
        face(mauvePal, QColor(228, 199, 255));
        face(lightGreenPal, QColor(211, 255, 219));
    }
}

Palettes Palettes::current()
{
    return Palettes(settings->readNumEntry(QStringLiteral("/Global/ButtonColourMode")));
}
