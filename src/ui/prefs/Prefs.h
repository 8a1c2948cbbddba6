#pragma once

#include "PrefsGui.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QLineEdit;

// The preferences dialog: loads every tab when it is built, writes them back
// at OK. Users are saved by their own buttons at once. Its members are
// spread over files by concern.
class Prefs : public PrefsGui
{
    Q_OBJECT

public:
    // Frame: loading and saving in their order (Prefs.cpp)
    explicit Prefs(QWidget* parent = nullptr, const char* name = nullptr);
    ~Prefs() override;

    // Every tab was loaded; otherwise OK stays disabled, so that nothing
    // never read is written back.
    bool loaded() const { return complete; }

public slots:
    void saveSettings() override;
    // Users (PrefsUsers.cpp)
    void updateUser() override;
    void newUser() override;
    void applyStyle(const QString& style) override;
    void reloadData();

protected slots:
    // Language (PrefsLanguage.cpp)
    void applyLang(const QString& name) override;
    void unlockLogin() override;

private slots:
    void deleteUser() override;
    void userSelected(const QString& user) override;

private:
    // Loading steps (Prefs.cpp; the store PrefsStore.cpp, users
    // PrefsUsers.cpp, language PrefsLanguage.cpp)
    void colourUserButtons();
    void fillTaxModes();
    void fillDeviceLists();
    bool loadStoreRow();
    bool loadCashAccounts();
    void loadPrinters();
    void loadSwitches();
    void loadSlipCodes();
    void loadPageColours();
    void loadButtonColourMode();
    void loadDevices();
    void loadStyles();
    void loadLanguages();
    void setNoteValidators();
    void loadBankNotes();
    void loadSizes();
    void loadPaymentServices();
    void selectStoredLanguage();

    // Saving steps
    bool readStoreFields(QVariantList* row);
    void compareWorkstation();
    void writeWorkstation();
    void saveBankNotes();
    void logStoreChanges(const QVariantList& row);
    void saveSizes();
    void saveDevices();
    void saveLanguage();
    void savePaymentServices();

    // The field of a store column; nullptr for the tax mode.
    QLineEdit* storeField(int column) const;
    QString selectedUser() const;
    // Refuses a number field that holds no number, naming it.
    void refuseNumber(QLineEdit* field, const QString& label);

    QHash<QString, QString> nlsCd; // language name shown -> translation code
    QString pixPath;
    int Rounding = 0;
    int MaxStatementDays = 0;
    double ArrearsInterest = 0;

    bool complete = false;
    QList<QLineEdit*> storeFields;
    QString shownInitials; // the selected user's S/P as loaded
};
