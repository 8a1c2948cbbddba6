#pragma once

#include "Config.h"
#include "DocPrint.h"
#include "Globals.h"
#include "ScriptedPrompt.h"
#include "TestSettings.h"
#include "Utility.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QComboBox>
#include <QPushButton>
#include <QTextBrowser>

// The tax rates that choose the template folder, set without a database.
class UtilityTest
{
public:
    static void setTaxes(Utility* u, double tax1, double tax2)
    {
        u->TAX1 = tax1;
        u->TAX2 = tax2;
    }
};

// A workstation for the document engine: a fresh settings store, a scripted
// prompt and the application object with its engine. The install folder is
// an empty temporary one unless another is given.
struct DocStation
{
    explicit DocStation(const QString& installDir = QString())
    {
        settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                             installDir.isEmpty() ? install.path() : installDir);
        utils = new Utility;
    }
    ~DocStation()
    {
        delete utils;
        utils = nullptr;
    }

    DocPrint& engine() { return *utils->getDocPrint(); }
    void setTaxes(double tax1, double tax2) { UtilityTest::setTaxes(utils, tax1, tax2); }

    // Writes a template file below the language folder, such as "TAX1/XHead.html".
    void writeTemplate(const QString& path, const QString& text)
    {
        const QString full = install.path() + QStringLiteral("/share/Corvane/English/") + path;
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    // A head, item and tail template for a base name.
    void writeSet(const QString& base, const QString& head, const QString& item = {},
                  const QString& tail = {})
    {
        writeTemplate(base + QStringLiteral("Head.html"), head);
        writeTemplate(base + QStringLiteral("Item.html"), item);
        writeTemplate(base + QStringLiteral("Tail.html"), tail);
    }

    TestSettings store;
    ScriptedPrompt prompt;
    QTemporaryDir install;
};

// The text of a markup file in the fixtures folder.
inline QString fixture(const QString& name)
{
    QFile file(qEnvironmentVariable("CORVANE_SOURCE_DIR") +
               QStringLiteral("/tests/docs/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// The preview's text with its line breaks as line feeds, without the blanks
// that stand at the ends of its lines.
inline QString previewText(const DocPrint& engine)
{
    QString text = engine.view->toPlainText();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    return lines.join(QLatin1Char('\n')).trimmed();
}
