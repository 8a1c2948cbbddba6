#pragma once

#include "PrefsGui.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QCheckBox;
class QColor;
class QPixmap;
class QSpinBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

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
    // Printers and page colours (PrefsPrinters.cpp)
    void receiptPrinterSetup() override;
    void mailPrinterSetup() override;

protected slots:
    // Language (PrefsLanguage.cpp)
    void applyLang(const QString& name) override;
    void unlockLogin() override;
    void invoicePrinterSetup() override;
    void TextColorSelect() override;
    void RedBgSelect() override;
    void BlueBgSelect() override;
    void DarkBlueBgSelect() override;

private slots:
    void deleteUser() override;
    void userSelected(const QString& user) override;
    void labelPrinterSetup() override;
    void logoBrowse() override;
    // Bank notes (PrefsBankNotes.cpp)
    void note1Browse() override;
    void note2Browse() override;
    void note3Browse() override;
    void note4Browse() override;
    void note5Browse() override;
    void note6Browse() override;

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
    void compareSlipCodes();
    void writeSlipCodes();
    void writeWorkstation();
    void saveBankNotes();
    void logStoreChanges(const QVariantList& row);
    void saveSizes();
    // Switches, sizes, devices and payment services (PrefsMisc.cpp)
    void compareBackupCommand();
    void writeSwitches();
    void writeBackupCommand();
    void writeButtonColourMode();
    QList<QCheckBox*> switchBoxes() const;
    QList<QSpinBox*> sizeBoxes() const;
    // Bank notes
    QString getBankNotePath();
    void chooseNote(int note);
    void showNote(int note, const QPixmap& picture);
    void saveDevices();
    void saveLanguage();
    void savePaymentServices();

    // Printer roles by their order Invoice, Receipt, Mailing, Kitchen.
    QList<QRadioButton*> modeButtons(int role) const;
    QList<QToolButton*> colourButtons() const;
    void printerSetup(int role);
    void chooseColour(QToolButton* button, QWidget* parent);
    static void showColour(QToolButton* button, const QColor& colour);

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
    int storedSizes[8] = {};
    bool noteShown[6] = {}; // the note's picture loaded when the dialog opened
};
