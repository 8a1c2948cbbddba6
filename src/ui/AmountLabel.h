#pragma once

#include <QLabel>

// A label for an amount that shows its text whole or not at all: a text
// wider than the label is drawn at a smaller size until it fits, and not
// drawn below a readable size. The label asks the layout for the room a
// short amount takes at its font, whatever it shows, so a long amount never
// widens the window.
class AmountLabel : public QLabel
{
    Q_OBJECT

public:
    explicit AmountLabel(QWidget* parent = nullptr);

    // The font the text is drawn at now: the label's, or a smaller one.
    QFont shownFont() const;
    // The text fits the label at some readable size: it is drawn.
    bool showsWhole() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The largest font at or below the label's at which the text fits,
    // with whether it fits at all.
    QFont fitted(bool* fits) const;
};
