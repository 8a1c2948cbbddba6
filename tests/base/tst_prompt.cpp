#include "Prompt.h"
#include "ScriptedPrompt.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

class TstPrompt : public QObject
{
    Q_OBJECT

private slots:
    void answersAreReplayed();
    void dialogIsHandled();
    void unexpectedPromptFailsAtOnce();
};

void TstPrompt::answersAreReplayed()
{
    ScriptedPrompt prompt;
    prompt.answerMessage(0);
    prompt.answerMessage(1);
    QCOMPARE(Prompt::question(nullptr, QStringLiteral("Corvane"), QStringLiteral("First ?")), 0);
    QCOMPARE(Prompt::question(nullptr, QStringLiteral("Corvane"), QStringLiteral("Second ?")), 1);
    QCOMPARE(prompt.shown().size(), 2);
    QCOMPARE(prompt.shown().at(0).buttons,
             QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
    QCOMPARE(prompt.lastText(), QStringLiteral("Second ?"));
    QCOMPARE(prompt.pending(), 0);
}

void TstPrompt::dialogIsHandled()
{
    ScriptedPrompt prompt;
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    prompt.answerDialog([edit](QDialog&) {
        edit->setText(QStringLiteral("42"));
        return int(QDialog::Accepted);
    });
    QCOMPARE(Prompt::run(dialog), int(QDialog::Accepted));
    QCOMPARE(edit->text(), QStringLiteral("42"));
    QCOMPARE(prompt.shown().first().dialogClass, QStringLiteral("QDialog"));
}

void TstPrompt::unexpectedPromptFailsAtOnce()
{
    ScriptedPrompt prompt;
    QEXPECT_FAIL("", "a message box nobody expected fails the test", Continue);
    const int pressed =
        Prompt::question(nullptr, QStringLiteral("Corvane"), QStringLiteral("Quit ?"));
    QCOMPARE(pressed, 1); // answered with the escape button, without blocking
    QCOMPARE(prompt.unexpected(), 1);

    QDialog dialog;
    QEXPECT_FAIL("", "a dialog nobody expected fails the test", Continue);
    QCOMPARE(Prompt::run(dialog), int(QDialog::Rejected));
    QCOMPARE(prompt.unexpected(), 2);
}

QTEST_MAIN(TstPrompt)
#include "tst_prompt.moc"
