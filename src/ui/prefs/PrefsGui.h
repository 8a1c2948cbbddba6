/*
 * Declares the preferences form as one class whose widgets are public pointers, so that other code
 * can read and fill them directly. The class gives the pointers no initial values, so each is
 * usable only after the constructor has run the build method of its page. The widgets belong to
 * their Qt parents, which delete them. The text methods and makeConnections work on the finished
 * widgets, and user actions arrive at the virtual slots.
 */
#pragma once

#include <QDialog>
#include <QPixmap>

// The members are pointers, so these declarations are enough; each source file includes the Qt
// headers of the widgets it uses. QPixmap is included because image0 is held by value.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

// The form of the preferences dialog: four tabs, OK and no Cancel. The slots
// do nothing here; the dialog's logic (Prefs) overrides them. Its members are
// spread over files by tab.
class PrefsGui : public QDialog
{
    Q_OBJECT

public:
    explicit PrefsGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~PrefsGui() override;

    // Frame (PrefsGui.cpp)
    QGridLayout* PrefsGuiLayout;
    // Differs from tabWidget3 only in the case of its first letter: this one holds the four pages
    // of the dialog, the other the two slip-code pages.
    QTabWidget* TabWidget3;
    QHBoxLayout* layout6;
    QPushButton* PushButton12;
    QSpacerItem* Spacer14;
    // Each page sits inside a scroll area, so TabWidget3->indexOf(tab) gives -1; pageIndex finds
    // the tab.
    QWidget* tab;
    QWidget* tab_2;
    QWidget* tab_3;
    QWidget* TabPage;
    // The tab holding a page or a field; -1 for none.
    int pageIndex(const QWidget* w) const;

    // "&SysInfo" and the store fields of "&Misc" (PrefsGuiStore.cpp)
    QGroupBox* groupBox20;
    QLineEdit* ALINE1;
    QGroupBox* GroupBox5;
    QLineEdit *ALINE2, *ALINE3, *ALINE4, *ALINE5, *ALINE6, *ALINE7;
    QGroupBox* GroupBox7;
    QLineEdit* RecFooter;
    QGroupBox* GroupBox8;
    QLineEdit *InvFooter1, *InvFooter2;
    QGroupBox* GroupBox9;
    QLineEdit *StatementFooter1, *StatementFooter2, *StatementFooter3;
    QGroupBox* groupBox14;
    QLineEdit* HandOverFooter;
    QGroupBox* groupBox26;
    QLabel* discTierLabel[3];
    QLabel* discBandLabel[3][10];
    QLineEdit* disc[3][10]; // discA .. discJ, discA_2 .., discA_3 ..
    QGroupBox* groupBox18_3;
    QComboBox* LangComboBox;
    QGroupBox* GroupBox6;
    QLabel *taxModeLabel, *tax1Label, *tax1NameLabel, *tax2Label, *tax2NameLabel;
    QComboBox* TaxMode;
    QLineEdit *Tax1, *Tax1Name, *Tax2, *Tax2Name;
    QGroupBox* groupBox21;
    QGroupBox *groupBox22, *groupBox22_2, *groupBox22_3;
    QLabel* tierNameLabel[3];
    QLabel* tierMarkupLabel[3];
    QLineEdit *lineEdit55, *lineEdit56, *lineEdit57, *lineEdit58, *lineEdit59, *lineEdit60;
    QLabel *roundingLabel, *arrearsLabel, *statementDaysLabel;
    QLineEdit *RoundingEdit, *ArrearsEdit, *MaxStatementDaysEdit;
    QLabel* textLabel1_19;
    QLineEdit* lineEdit95;

    // "&Personnel" (PrefsGuiUsers.cpp)
    QGridLayout* tabLayout_2;
    QGroupBox* GroupBox10;
    QListWidget* ListBox1;
    QLabel *TextLabel3, *TextLabel4;
    QLineEdit *LineEdit30, *LineEdit31;
    QPushButton *PushButton14, *PushButton15, *PushButton16;
    QGroupBox* GroupBox11;
    QLineEdit* LineEdit32;
    QLabel* TextLabel5;
    QRadioButton *RadioButton1, *RadioButton2;
    QGroupBox* groupBox16;
    QComboBox* CashAccComboBox;
    QGroupBox* groupBox17;
    QComboBox* StyleComboBox;
    QPushButton* pushButton17;
    QGroupBox* GroupB12;
    QButtonGroup* rightsGroup;    // reports a click on a right by its position
    QList<QCheckBox*> rightBoxes; // in the order of the rights table

    // "Printers && &Email" (PrefsGuiDevices.cpp)
    QGridLayout* tabLayout_3;
    // GroupBox15 is the kitchen printer and groupBox15 the e-mail group; GroupBox13 is the receipt
    // printer, while groupBox13 holds the page colours.
    QGroupBox *InvoiceGroupBox, *GroupBox13, *GroupBox14, *GroupBox15, *groupBox15;
    QPushButton *PushButton20_2, *PushButton20, *PushButton21_2, *PushButton22;
    QLabel *TextLabel1_3_2, *textLabel1_7, *TextLabel1_3, *textLabel1_7_2;
    QLabel *TextLabel3_2, *textLabel1_12, *TextLabel5_2, *textLabel1_12_2;
    QLineEdit *InvoicePr, *ReceiptPr, *MailPr, *LabelPr;
    // One line for each role: invoice, receipt, mailing, kitchen. Within a line the buttons stand
    // in the order of their ids, 0 to 3. No member keeps their button group, so code that needs
    // the mode has to ask the buttons.
    QRadioButton *radioButton3, *radioButton4, *radioButton5, *radioButton27;
    QRadioButton *radioButton6, *radioButton7, *radioButton8, *radioButton28;
    QRadioButton *radioButton6_2, *radioButton7_2, *radioButton8_2, *radioButton29;
    QRadioButton *radioButton21, *radioButton7_2_2, *radioButton8_2_2, *radioButton29_2;
    QCheckBox *checkBox27, *checkBox28, *checkBox28_2;
    QLabel *textLabel1_2, *textLabel2_2, *textLabel3;
    QLineEdit *SmtpServer, *EmailAddress;
    QSpinBox* SmtpPort;
    QGroupBox* GroupBox16;
    // Holds its own copy of the pixmap, so a change of image0 shows only after another setPixmap.
    QLabel* PixmapLabel1;
    QPushButton* PushButton23;
    QTabWidget* tabWidget3;
    QWidget* tab_4;
    QWidget* tab_5;
    QGroupBox* groupBox13;
    QToolButton *TextColor, *RedBg, *BlueBg, *DarkBlueBg;
    QLabel *textLabel1_8_2, *textLabel2_3_2, *textLabel3_3_2, *textLabel4_2;
    // The slip-code pages: [0] the 40-column tab_4, [1] the 80-column tab_5
    // (PrefsGuiSlip.cpp); fields in the order of slipCodeKeys, labels with
    // the Bit Image label last.
    static const char* const slipCodeKeys[12];
    QLineEdit* slipEdit[2][12];
    QLabel* slipLabel[2][13];
    QComboBox* bitImageBox[2];

    // "&Misc" (PrefsGuiMisc.cpp)
    QGridLayout* TabPageLayout;
    QCheckBox *checkBox34, *checkBox37_2, *checkBox40, *checkBox45, *checkBox42, *checkBox41,
        *checkBox43, *checkBox44, *checkBox46;
    QLabel* textLabel1_3;
    QLineEdit* BackupEdit;
    QGroupBox* groupBox25;
    QLineEdit* lineEdit61;
    QGroupBox *groupBox17_2_2, *groupBox17_2;
    QLabel *textLabel1_8_3, *textLabel1_13, *textLabel2_5_3, *textLabel3_3_3, *textLabel1_14;
    QSpinBox *spinBox3_2, *spinBox9, *spinBox4_2, *spinBox5_2, *spinBox10;
    QLabel *textLabel1_8, *textLabel2_5, *textLabel3_3;
    QSpinBox *spinBox3, *spinBox4, *spinBox5;
    QGroupBox* buttonModeGroup;
    // checkedId gives 0, 1 or 2, or -1 while no button is checked.
    QButtonGroup* buttonModeIds; // the radio buttons by their stored value
    QRadioButton *butColRadio0, *butColRadio1, *butColRadio2;
    QGroupBox *periphGroupBox, *groupBox19;
    QLabel *textLabel1_9, *textLabel1_10, *textLabel2_6, *textLabel2_7;
    // comboBox4 and comboBox6 are the port and speed of the display pole, comboBox5 and comboBox7
    // those of the cash drawer. The build step creates them without entries.
    QComboBox *comboBox4, *comboBox6, *comboBox5, *comboBox7;
    QCheckBox *checkBox30, *checkBox31;
    QGroupBox* groupBoxSnapScan;
    QLabel *textLabel1_17_2, *textLabel3_4_2;
    QLineEdit *snapScanServer, *snapScanMerchantId;
    QGroupBox* groupBox27;
    QLabel *textLabel1_17, *textLabel2_10, *textLabel3_4;
    QLineEdit *zeruzaServer, *zeruzaTerm;
    QSpinBox* zeruzaPort;
    QGroupBox* groupBox18_2;
    // Index 0 belongs to note1Browse, and so on up to index 5 and note6Browse.
    QPushButton* bankNoteButton[6]; // bankNoteButton1 .. bankNoteButton6
    QLabel* bankNoteLabel[6];
    QLineEdit* bankNoteValue[6]; // Value1Edit .. Value6Edit

public slots:
    virtual void receiptPrinterSetup();
    virtual void saveSettings();
    virtual void updateUser();
    virtual void newUser();
    virtual void mailPrinterSetup();
    virtual void applyStyle(const QString& style);

protected slots:
    // Sets the form's texts again. An override isn't reached from the constructor, and it has to
    // call this version to renew the form's own texts.
    virtual void languageChange();
    virtual void invoicePrinterSetup();
    virtual void applyLang(const QString& name);
    virtual void note1Browse();
    virtual void note2Browse();
    virtual void note3Browse();
    virtual void note4Browse();
    virtual void note5Browse();
    virtual void note6Browse();
    virtual void unlockLogin();
    virtual void TextColorSelect();
    virtual void RedBgSelect();
    virtual void BlueBgSelect();
    virtual void DarkBlueBgSelect();

private slots:
    // A derived class can override private virtuals but can't call these versions, and only this
    // class can name them in a connect.
    virtual void deleteUser();
    virtual void labelPrinterSetup();
    virtual void logoBrowse();
    virtual void userSelected(const QString& user);

protected:
    // Fits the screen it opens on.
    void showEvent(QShowEvent* event) override;
    QPixmap image0;

private:
    void buildStoreTab();
    // Called by buildMiscTab, which hands over its grid and the half-filled backup row for the
    // store fields.
    void buildStoreMisc(QGridLayout* grid, QHBoxLayout* backupRow);
    void buildUsersTab();
    void buildPrintersTab();
    void buildMiscTab();
    void buildBankNotes(QGridLayout* tabGrid);
    // width is an index into the slip arrays, not a number of columns: 0 for tab_4, 1 for tab_5.
    void buildSlipPage(int width);
    void slipTexts();
    void storeTexts();
    void usersTexts();
    void printersTexts();
    void miscTexts();
    void makeConnections();
};
