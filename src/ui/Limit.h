#pragma once

#include <QValidator>

class QWidget;

// Money fields: non-negative amounts with at most two decimals in the
// workstation's separators, the whole text checked however it arrives (typed,
// pasted, from a keypad); a refused change beeps.
class MoneyValidator : public QValidator
{
    Q_OBJECT

public:
    MoneyValidator(QWidget* parent, const char* name = nullptr);
    ~MoneyValidator() override;

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

// Upper-case text of at most `limit` characters that does not start with a blank.
class LimitValidator : public QValidator
{
    Q_OBJECT

public:
    LimitValidator(QWidget* parent, const char* name, int limit);
    ~LimitValidator() override;

    State validate(QString& input, int& pos) const override;

private:
    int limit;
};
