#include "Prefs.h"

#include "Config.h"
#include "Globals.h"
#include "PrefsChange.h"
#include "Utility.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTranslator>

namespace {

QString languageFolder()
{
    return settings->readEntry(QStringLiteral("/Global/InstallDir")) +
           QStringLiteral("/i18n/Corvane");
}

} // namespace

// The translations in the install folder by their language's name, then "English".
void Prefs::loadLanguages()
{
    const QStringList files =
        QDir(languageFolder())
            .entryList({QStringLiteral("*.qm")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                       QDir::Name | QDir::IgnoreCase);
    for (QString code : files) {
        code.remove(QStringLiteral(".qm"));
        const QString shown = QLocale::languageToString(QLocale(code).language());
        LangComboBox->addItem(shown);
        nlsCd.insert(shown, code);
    }
    nlsCd.insert(QStringLiteral("English"), QStringLiteral("English"));
    LangComboBox->addItem(QStringLiteral("English"));
}

// Shows the stored language without applying it.
void Prefs::selectStoredLanguage()
{
    const QString stored =
        settings->readEntry(QStringLiteral("/Global/i18n"), QStringLiteral("English"));
    for (int i = 0; i < LangComboBox->count(); ++i)
        if (nlsCd.value(LangComboBox->itemText(i)) == stored) {
            LangComboBox->setCurrentIndex(i);
            return;
        }
}

// A language at once for the whole program: translator, number locale, and
// the dialog's number fields rewritten in the new format.
void Prefs::applyLang(const QString& name)
{
    struct Number
    {
        QLineEdit* field;
        int decimals;
        bool read;
        double value;
        bool money = false;
    };
    QList<Number> numbers;
    for (QLineEdit* e : {Tax1, Tax2, lineEdit56, lineEdit58, lineEdit60})
        numbers.append({e, 4, false, 0});
    numbers.append({LineEdit32, 2, false, 0});
    for (int tier = 0; tier < 3; ++tier)
        for (int band = 0; band < 10; ++band)
            numbers.append({disc[tier][band], 2, false, 0});
    // A bank note without a value stays empty.
    for (QLineEdit* e : bankNoteValue)
        numbers.append({e, 2, false, 0, true});
    for (Number& n : numbers) {
        bool ok = true;
        n.value = utils->strNum(n.field->text(), n.money, &ok);
        n.read = ok && !(n.money && n.field->text().trimmed().isEmpty());
    }

    // Loading nothing leaves the translator empty.
    if (nls)
        (void)nls->load(QString());

    QString code = name;
    const auto known = nlsCd.constFind(name);
    if (known != nlsCd.constEnd()) {
        // Another user's language is chosen here, not applied.
        if (selectedUser() != utils->getLogin())
            return;
        code = known.value();
    }
    if (!code.isEmpty()) {
        utils->setLocale(code);
        if (nls)
            (void)nls->load(code + QStringLiteral(".qm"), languageFolder());
    }

    const int mode = TaxMode->currentIndex();
    fillTaxModes();
    TaxMode->setCurrentIndex(mode);

    // A field that could not be read stays as typed.
    for (const Number& n : numbers)
        if (n.read) {
            const bool typed = n.field->isModified();
            n.field->setText(utils->numStr(n.value, n.decimals, n.money));
            n.field->setModified(typed);
        }
}

void Prefs::saveLanguage()
{
    const auto chosen = nlsCd.constFind(LangComboBox->currentText());
    if (LangComboBox->currentIndex() < 0 || chosen == nlsCd.constEnd())
        return;
    const QString code = chosen.value();
    const QString old = settings->readEntry(QStringLiteral("/Global/i18n"), QString());
    if (old == code)
        return;
    PrefsChange::log(tr("Changed Language %1").arg(selectedUser()), old, code);
    settings->writeEntry(QStringLiteral("/Global/i18n"), code);
}
