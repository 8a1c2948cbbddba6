#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

// The one configuration store of a workstation. Key paths such as
// "/Global/DBDriver" are compared without regard to case. Every read that
// names no default gets the reader's default from the key table.
class Config
{
public:
    // Opens the per-user store of maker "Helmark", product "Corvane".
    Config();
    // Opens the store kept in the given folder (tests, the demo till).
    explicit Config(const QString& folder);
    ~Config();

    QString readEntry(const QString& key) const;
    QString readEntry(const QString& key, const QString& def) const;
    int readNumEntry(const QString& key) const;
    int readNumEntry(const QString& key, int def) const;
    bool readBoolEntry(const QString& key) const;
    bool readBoolEntry(const QString& key, bool def) const;
    double readDoubleEntry(const QString& key) const;
    double readDoubleEntry(const QString& key, double def) const;

    void writeEntry(const QString& key, const QString& value);
    void writeEntry(const QString& key, const char* value)
    {
        writeEntry(key, QString::fromUtf8(value));
    }
    void writeEntry(const QString& key, int value);
    void writeEntry(const QString& key, bool value);
    void writeEntry(const QString& key, double value);

    bool contains(const QString& key) const;
    // Writes the store to its file: false when it could not, or its
    // folder could not be made closed to other accounts.
    bool sync();
    QString fileName() const;

    // The default that readers use for a key; an invalid variant for keys
    // the table does not know.
    static QVariant defaultOf(const QString& key);
    // The install folder default of every reader.
    static QString defaultInstallDir();

private:
    // The spelling of key in the table of defaults, or key itself.
    static QString documentedSpelling(const QString& key);
    // Every spelling of key present in the store, the documented one first.
    QStringList present(const QString& key) const;
    QVariant raw(const QString& key) const;
    void write(const QString& key, const QVariant& value);
    void secureFile();

    std::unique_ptr<QSettings> store;
    // Whether the store's folder is there, every folder made for it closed to others.
    bool hasFolder = true;
};

// The program's store; created by main (or a test) before any key is read.
extern Config* settings;
