#pragma once

#include <QFont>
#include <QLineEdit>

// The largest font at or below the given one (down to a readable size) at
// which text takes at most room pixels; fits tells whether it does there.
QFont wholeTextFont(const QFont& given, const QString& text, int room, bool* fits);

// A line edit for an amount that shows its text whole or not at all: when
// the text is wider than the field, the font gets smaller until it fits,
// and back to the font it was given once it fits again. The field keeps the
// size that font gives it, so a long amount never moves the form around it.
class AmountField : public QLineEdit
{
    Q_OBJECT

public:
    explicit AmountField(QWidget* parent = nullptr);

    // The font set on the field, at which it is laid out.
    QFont wholeFont() const { return given; }
    // The width the text has in the field, its margins and frame aside.
    int textRoom() const;
    // The text fits the field, at the given font or a smaller one.
    bool showsWhole() const { return whole; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fit();

    QFont given;
    bool fitting = false;
    bool shrunk = false;
    bool whole = true; // the text fits at some size: it is shown
    QSize givenHint;
    QSize givenMinimum;
};
