#include "Prefs.h"

#include "Config.h"
#include "DocPictures.h"
#include "Globals.h"
#include "Limit.h"
#include "PictureChoice.h"
#include "Prompt.h"
#include "Utility.h"

#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

QString logoKey(int note)
{
    return QStringLiteral("/Global/BankNote%1Logo").arg(note + 1);
}

QString valueKey(int note)
{
    return QStringLiteral("/Global/BankNote%1Value").arg(note + 1);
}

} // namespace

void Prefs::setNoteValidators()
{
    for (QLineEdit* field : bankNoteValue)
        field->setValidator(new MoneyValidator(this));
}

void Prefs::showNote(int note, const QPixmap& picture)
{
    bankNoteButton[note]->setFixedSize(picture.size());
    bankNoteButton[note]->setIcon(picture);
    bankNoteButton[note]->setIconSize(picture.size());
}

// A note whose picture loads shows its value as money; one that does not
// keeps the form's button and an empty field.
void Prefs::loadBankNotes()
{
    for (int note = 0; note < 6; ++note) {
        const QPixmap picture =
            QPixmap::fromImage(DocPictures::read(settings->readEntry(logoKey(note))));
        noteShown[note] = !picture.isNull();
        if (!noteShown[note])
            continue;
        showNote(note, picture);
        bankNoteValue[note]->setText(
            utils->numStr(settings->readDoubleEntry(valueKey(note)), 2, true));
    }
}

// Every value read as money; a note that showed no value keeps the stored
// one unless its field was typed into.
void Prefs::saveBankNotes()
{
    for (int note = 0; note < 6; ++note) {
        QLineEdit* field = bankNoteValue[note];
        if (!noteShown[note] && !field->isModified())
            continue;
        settings->writeEntry(valueKey(note), utils->strNum(field->text(), true));
    }
}

QString Prefs::getBankNotePath()
{
    return Prompt::current()->openFileName(
        this, tr("Choose a logo"),
        settings->readEntry(QStringLiteral("/Global/InstallDir")) +
            QStringLiteral("/share/BankNotes"),
        tr("Images (*.png *.xpm *.jpg *.bmp)"));
}

// The picture is logged and stored at once. Only note 1 can be removed, by
// choosing nothing and confirming.
void Prefs::chooseNote(int note)
{
    const QString path = getBankNotePath();
    std::optional<QImage> picture = QImage();
    if (path.isEmpty()) {
        if (note != 0 || Prompt::question(this, QStringLiteral("Corvane"),
                                          tr("Do you wish to remove the Bank Note ?")) != 0)
            return;
    } else {
        picture = PictureChoice::read(this, path);
        if (!picture)
            return;
    }
    const QString infos[] = {tr("BankNote1 changed to %1"), tr("BankNote2 changed to %1"),
                             tr("BankNote3 changed to %1"), tr("BankNote4 changed to %1"),
                             tr("BankNote5 changed to %1"), tr("BankNote6 changed to %1")};
    utils->logAction(tr("Config"), infos[note].arg(path), QString(), '0');
    showNote(note, QPixmap::fromImage(*picture));
    settings->writeEntry(logoKey(note), path);
}

void Prefs::note1Browse()
{
    chooseNote(0);
}

void Prefs::note2Browse()
{
    chooseNote(1);
}

void Prefs::note3Browse()
{
    chooseNote(2);
}

void Prefs::note4Browse()
{
    chooseNote(3);
}

void Prefs::note5Browse()
{
    chooseNote(4);
}

void Prefs::note6Browse()
{
    chooseNote(5);
}
