/*
 * Eight button palettes are built from the application's current one and then tinted according to
 * a mode number. They are plain copies, so a later change of the application palette or of the
 * setting shows only in a newly made object.
 */
#include "Palettes.h"

#include "Config.h"

#include <QApplication>

Palettes::Palettes(int mode)
{
    const QPalette app = QApplication::palette();
    QPalette* all[] = {&redPal,  &greenPal,  &bluePal,  &cyanPal,
                       &pinkPal, &yellowPal, &mauvePal, &lightGreenPal};
    // The full copy comes first, so whatever role a mode leaves alone keeps the application's
    // colour.
    for (QPalette* p : all)
        *p = app;
    // A button's colours show while it works; disabled it looks as any
    // disabled button does, so that it does not look usable.
    auto colour = [&app](QPalette& p, QPalette::ColorRole role, const QColor& c) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
        p.setColor(QPalette::Disabled, role, app.color(QPalette::Disabled, role));
    };
    // Two shorthands over colour(): one tints the label of a button, the other its surface.
    auto text = [&colour](QPalette& p, const QColor& c) { colour(p, QPalette::ButtonText, c); };
    auto face = [&colour](QPalette& p, const QColor& c) { colour(p, QPalette::Button, c); };
    // yellowPal is not touched in this mode and stays as the application's.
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
        // Red and blue faces also get a light text; the other faces keep the usual text colour.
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
    // The setting is read on each call, so settings must exist by then.
    return Palettes(settings->readNumEntry(QStringLiteral("/Global/ButtonColourMode")));
}
