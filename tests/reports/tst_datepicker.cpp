/*
 * Drives DateDialog by clicks and set dates and compares what it shows with known dates. The clock
 * is pinned before a dialog is built, because the dialog already holds the clock's day as its date
 * right after construction. For a modal run the test first queues an answer on the prompt;
 * Prompt::run then hands the dialog to that answer, which clicks its buttons and returns its
 * result. checkShown afterwards holds the selected date against the widgets.
 */
#include "Config.h"
#include "DateDialog.h"
#include "Globals.h"
#include "Prompt.h"
#include "TillFixture.h"
#include "Palettes.h"
#include "Utility.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The date picker as its callers run it: through the prompt, answered by
// clicks on its buttons or a date typed into its field.
class DatePickerTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnToday();
    void steps_data();
    void steps();
    void closedWithoutOkKeepsShownDateAndSecondRunStartsThere();

private:
    // The invariant after every step: field, title and the one blue month.
    static void checkShown(const DateDialog& d, const QDate& expected);
};

void DatePickerTest::init()
{
    openShop();
    // Fixes today on a day other than the 1st, so that keeping the day and falling back to the 1st
    // give different dates.
    env->clock = QDateTime(QDate(2016, 5, 15), QTime(9, 0));
    newUtilityWithoutShop(false);
}

void DatePickerTest::cleanup()
{
    closeShop(false);
}

// A failed check returns from this helper only: the test is marked as failed, but its caller goes
// on with the next statement.
void DatePickerTest::checkShown(const DateDialog& d, const QDate& expected)
{
    QCOMPARE(d.selectedDate(), expected);
    QCOMPARE(d.dateEdit1->date(), expected);
    QCOMPARE(d.buttonGroup1->title(), expected.toString(QStringLiteral("yyyy-MM")));
    for (int m = 1; m <= 12; ++m) {
        const bool blue = d.monthButton(m)->palette() == Palettes::current().bluePal;
        // Both directions count: for 2016-05-15 button 5 must be blue and the other eleven must
        // not, so a month left blue by an earlier step fails too.
        QVERIFY2(blue == (m == expected.month()), qPrintable(QString::number(m)));
    }
}

void DatePickerTest::opensOnToday()
{
    DateDialog d;
    QVERIFY(d.isModal());
    QCOMPARE(d.windowTitle(), QStringLiteral("Date Selection"));
    // isHidden reads the field's own hidden state, so it can be asked while the dialog is off
    // screen, where isVisible would be false either way.
    QVERIFY(d.dateEdit1->isHidden());
    checkShown(d, QDate(2016, 5, 15));
    prompt->answerDialog([](QDialog& dialog) {
        QTest::mouseClick(static_cast<DateDialog&>(dialog).pushButton15, Qt::LeftButton);
        return dialog.result();
    });
    QCOMPARE(Prompt::run(d), int(QDialog::Accepted));
    // "OK" at once: today, not the 1st of the month.
    QCOMPARE(d.selectedDate(), QDate(2016, 5, 15));
    d.showDateEdit(true);
    QVERIFY(!d.dateEdit1->isHidden());
}

// Steps: "+" and "-" the year buttons, "m<N>" the month button N, "t<date>"
// a date typed into the field.
void DatePickerTest::steps_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QDate>("expected");

    const QDate may15(2016, 5, 15);
    QTest::newRow("plus keeps the day") << may15 << QStringList{"+"} << QDate(2017, 5, 15);
    QTest::newRow("minus keeps the day") << may15 << QStringList{"-", "-"} << QDate(2014, 5, 15);
    QTest::newRow("month button gives the 1st") << may15 << QStringList{"m3"} << QDate(2016, 3, 1);
    QTest::newRow("same month again gives the 1st")
        << may15 << QStringList{"m5"} << QDate(2016, 5, 1);
    QTest::newRow("plus after a month") << may15 << QStringList{"m11", "+"} << QDate(2017, 11, 1);
    // 2025 has no 29 February, so the year step has to land on the 28th and not run over into
    // March.
    QTest::newRow("leap day plus") << QDate(2024, 2, 29) << QStringList{"+"} << QDate(2025, 2, 28);
    QTest::newRow("leap day minus") << QDate(2024, 2, 29) << QStringList{"-"} << QDate(2023, 2, 28);
    QTest::newRow("typed date moves title and month")
        << may15 << QStringList{"t2019-11-20"} << QDate(2019, 11, 20);
    // The month button takes its year from the typed date: 2019-11-20 and then January gives
    // 2019-01-01, not 2016-01-01.
    QTest::newRow("month after a typed date")
        << may15 << QStringList{"t2019-11-20", "m1"} << QDate(2019, 1, 1);
}

void DatePickerTest::steps()
{
    QFETCH(QDate, today);
    QFETCH(QStringList, steps);
    QFETCH(QDate, expected);
    // Replaces the clock set in init; it has to happen before the dialog is built, or the leap day
    // rows would start from 15 May 2016.
    env->clock = QDateTime(today, QTime(12, 0));

    DateDialog d;
    d.showDateEdit(true);
    // Steps build on each other, as in "m11", "+": 2016-11-01, then 2017-11-01. Text without a
    // known prefix ends in the date branch, so a new kind of step needs its own case before it.
    for (const QString& step : steps) {
        if (step == QLatin1String("+"))
            QTest::mouseClick(d.toolButton1, Qt::LeftButton);
        else if (step == QLatin1String("-"))
            QTest::mouseClick(d.toolButton2, Qt::LeftButton);
        else if (step.startsWith(QLatin1Char('m')))
            QTest::mouseClick(d.monthButton(step.mid(1).toInt()), Qt::LeftButton);
        else
            d.dateEdit1->setDate(QDate::fromString(step.mid(1), Qt::ISODate));
    }
    checkShown(d, expected);
}

// A range caller: the first run closed with Escape after "+", the second
// accepted after a month button.
void DatePickerTest::closedWithoutOkKeepsShownDateAndSecondRunStartsThere()
{
    DateDialog d;
    d.setWindowTitle(QStringLiteral("Voids from .."));
    prompt->answerDialog([](QDialog& dialog) {
        auto& picker = static_cast<DateDialog&>(dialog);
        QTest::mouseClick(picker.toolButton1, Qt::LeftButton);
        dialog.reject();
        return dialog.result();
    });
    QCOMPARE(Prompt::run(d), int(QDialog::Rejected));
    QCOMPARE(d.selectedDate(), QDate(2017, 5, 15));

    d.setWindowTitle(QStringLiteral("Voids until .."));
    // Carried out of the answer and compared after the run: QCOMPARE leaves its function with a
    // bare return, which a lambda returning the result cannot hold.
    QDate startedAt;
    prompt->answerDialog([&startedAt](QDialog& dialog) {
        auto& picker = static_cast<DateDialog&>(dialog);
        startedAt = picker.selectedDate();
        QTest::mouseClick(picker.monthButton(8), Qt::LeftButton);
        QTest::mouseClick(picker.pushButton15, Qt::LeftButton);
        return dialog.result();
    });
    QCOMPARE(Prompt::run(d), int(QDialog::Accepted));
    QCOMPARE(startedAt, QDate(2017, 5, 15));
    // The second run starts from 2017-05-15, so button 8 gives 1 August of 2017 and not of the
    // clock's year.
    checkShown(d, QDate(2017, 8, 1));
    QCOMPARE(prompt->shown().size(), 2);
    QCOMPARE(prompt->shown().at(1).dialogClass, QStringLiteral("DateDialog"));
}

QTEST_MAIN(DatePickerTest)
#include "tst_datepicker.moc"
