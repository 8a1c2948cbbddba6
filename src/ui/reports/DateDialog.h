#pragma once

#include "DateGui.h"

#include <QDate>

// The date picker: a month (year buttons and month buttons) or, with the
// date field shown, a day. Callers run it through Prompt::run and take
// selectedDate() however it closed; a second run starts from the first
// answer.
class DateDialog : public DateGui
{
    Q_OBJECT

public:
    explicit DateDialog(QWidget* parent = nullptr, const char* name = nullptr);

    void showDateEdit(bool show);
    QDate selectedDate() const;

public slots:
    void incYear() override;
    void decYear() override;
    void monthSelect(int month) override;
    void dateChanged(const QDate& date) override;

private:
    // Puts a date in the field; the field's notification refreshes the rest.
    void choose(const QDate& date);
    void updateGUI();

    QDate td; // the date under choice
};
