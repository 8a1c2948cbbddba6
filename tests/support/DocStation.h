#pragma once

#include "Config.h"
#include "DocPrint.h"
#include "Palettes.h"
#include "Globals.h"
#include "ScriptedPrompt.h"
#include "TillSettings.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QComboBox>
#include <QPushButton>
#include <QTextBrowser>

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

    DocPrint& engine() { return static_cast<DocPrint&>(*utils->getDocPrint()); }
    // Presses one of the preview's buttons by its slot ("printPage", "closePage"...).
    static void press(DocPrint& preview, const char* slot)
    {
        if (!QMetaObject::invokeMethod(&preview, slot, Qt::DirectConnection))
            QTest::qFail(slot, __FILE__, __LINE__);
    }
    // The tax rates that choose the template folder, set without a database.
    void setTaxes(double tax1, double tax2) { TillFixture::setTaxes(tax1, tax2); }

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

    TillSettings store;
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

// The shop's documents through the installed template sets, in each tax
// folder: the fixture, the document type, the two tax rates and what every
// output of the document shows. Tax lines follow each output's own layout.
inline void addShippedDocuments()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("tax1");
    QTest::addColumn<double>("tax2");
    QTest::addColumn<QStringList>("expected");

    const std::pair<double, double> taxes[] = {{0, 0}, {0.15, 0}, {0.15, 0.02}};
    for (const auto& [tax1, tax2] : taxes) {
        const QString folder = tax2   ? QStringLiteral("TAX2")
                               : tax1 ? QStringLiteral("TAX1")
                                      : QStringLiteral("base");
        const std::pair<const char*, const char*> invoices[] = {{"Invoice", "INVOICE"},
                                                                {"InvoiceTable", "INVOICE"},
                                                                {"Quote", "QUOTATION"},
                                                                {"Return", "CREDIT NOTE"}};
        for (const auto& [word, title] : invoices) {
            for (const char* mode : {"", "exc"}) {
                const QString type = QLatin1String(word) + QLatin1String(mode);
                QTest::addRow("%s %s", qPrintable(folder), qPrintable(type))
                    << QStringLiteral("invoice.xml") << type << tax1 << tax2
                    << QStringList{QLatin1String(title), QStringLiteral("SOURDOUGH LOAF"),
                                   QStringLiteral("322.30")};
            }
        }
        QTest::addRow("%s kitchen", qPrintable(folder))
            << QStringLiteral("kitchen.xml") << QStringLiteral("Kitchen") << tax1 << tax2
            << QStringList{QStringLiteral("KITCHEN ORDER"), QStringLiteral("TABLE 12"),
                           QStringLiteral("CAPPUCCINO")};
        QTest::addRow("%s receipt", qPrintable(folder))
            << QStringLiteral("receipt.xml") << QStringLiteral("receipt") << tax1 << tax2
            << QStringList{QStringLiteral("RECEIPT"), QStringLiteral("C/Card Payment - Thank you"),
                           QStringLiteral("122.30"), QStringLiteral("27.70")};
        QTest::addRow("%s refund", qPrintable(folder))
            << QStringLiteral("receipt.xml") << QStringLiteral("refund") << tax1 << tax2
            << QStringList{QStringLiteral("REFUND"), QStringLiteral("Paid out"),
                           QStringLiteral("350.00")};
    }
}

// A shipped document's markup: the fixture as the given type, previewed
// rather than printed, with a second tax when there is one.
inline QString shippedMarkup(const QString& file, const QString& type, double tax2)
{
    QString xml = fixture(file).remove(QStringLiteral("auto=\"print\""));
    xml.replace(QRegularExpression(QStringLiteral("type=\"[^\"]*\"")),
                QStringLiteral("type=\"%1\"").arg(type));
    if (tax2)
        xml.replace(QStringLiteral("tax2=\"0.00\"\n    tax2name=\"\""),
                    QStringLiteral("tax2=\"2.00\"\n    tax2name=\"LEVY\""));
    return xml;
}

// What a QR scanner reads in a picture file; empty when it reads nothing.
inline QString scanQrCode(const QString& zbarimg, const QString& picture)
{
    QProcess scan;
    scan.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), picture});
    if (!scan.waitForFinished(30000))
        return {};
    return QString::fromLatin1(scan.readAllStandardOutput()).trimmed();
}
