#pragma once

#include "DocOutput.h"
#include "Sales.h"
#include "ScriptedPrompt.h"
#include "TestDb.h"
#include "TillSettings.h"

#include <memory>

// The till as the bench drives it: its settings in a folder of their own,
// every prompt scripted, the cashier logged in on the bench's cash account,
// documents issued through the scripted preview (no device). The
// once-a-second check runs only when a case calls it.
class BenchContext
{
public:
    // The preview engine with its reading and rendering of documents timed,
    // so that a case can report them apart from the rest of its run.
    class TimedDocEngine : public DocOutput
    {
    public:
        explicit TimedDocEngine(DocOutput* engine) : engine(engine) {}

        void parseXml(const QString& xml) override;
        int exec(bool limit) override;
        // Asked before a document is marked issued, as of the engine it wraps.
        QString unreadableTemplate(const QString& xml) override
        {
            return engine->unreadableTemplate(xml);
        }
        QString getEmail() const override { return engine->getEmail(); }
        void openDrawer() override { engine->openDrawer(); }
        void setPreview(int width, int height, int zoom) override
        {
            engine->setPreview(width, height, zoom);
        }

        // Milliseconds spent rendering since the last call.
        static double takeMs();

    private:
        std::unique_ptr<DocOutput> engine;
        static qint64 nanos;
    };

    struct Till : Sales
    {
        Till();
    };

    explicit BenchContext(TestDb& db) : db(db) {}
    ~BenchContext();
    bool open();

    // Logs in on the keypad with a code.
    bool login(const QString& code);
    // Calls a slot of the till by name.
    bool call(const char* slot);
    // Types a text in the item field and presses Return; adds the line.
    bool scan(const QString& text);
    // A floor's line of the action log, written as the till writes it: only
    // while the log is on. False when the insert failed.
    static bool logLine(const QString& action, const QString& info = QString(),
                        const QString& who = QStringLiteral("BENCH"));
    // Fresh statistics for tables a case's set-up filled or changed, as a
    // shop's server keeps them ("A, B").
    static bool analyze(const QString& tables);

    TestDb& db;
    bool logActions = true; // /Global/LogActions, set before open()
    TillSettings store;
    ScriptedPrompt prompt;
    std::unique_ptr<Till> till;

private:
    static bool logging; // logActions of the open context
};
