/*
 * Builds a small dialog for editing a note as plain text. The constructor lays out the editor
 * above a row of buttons, sets the texts through languageChange(), then connects OK to accept(),
 * Cancel to reject() and Help to showHelp(). Text goes in with setText() and out with getText();
 * cancelling does not restore the old text, so the result of exec() decides whether it counts.
 */
#include "NoteEd.h"

#include "Prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>

NoteEd::NoteEd(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("NoteEd"));
    setModal(modal);
    setSizeGripEnabled(true);

    NoteEdLayout = new QGridLayout(this);
    NoteEdLayout->setContentsMargins(11, 11, 11, 11);
    NoteEdLayout->setSpacing(6);

    Layout1 = new QHBoxLayout;
    Layout1->setSpacing(6);
    buttonHelp = new QPushButton(this);
    buttonHelp->setObjectName(QStringLiteral("buttonHelp"));
    buttonHelp->setAutoDefault(true);
    Layout1->addWidget(buttonHelp);
    Horizontal_Spacing2 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    // The stretch pushes Help to the left and OK and Cancel to the right; the layout owns the
    // spacer.
    Layout1->addItem(Horizontal_Spacing2);
    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setAutoDefault(true);
    buttonOk->setDefault(true);
    Layout1->addWidget(buttonOk);
    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(true);
    Layout1->addWidget(buttonCancel);
    NoteEdLayout->addLayout(Layout1, 1, 0);

    textEdit1 = new QTextEdit(this);
    textEdit1->setObjectName(QStringLiteral("textEdit1"));
    textEdit1->setAcceptRichText(false);
    // The wrap is on screen only: getText() keeps a long line as one line.
    textEdit1->setLineWrapMode(QTextEdit::FixedColumnWidth);
    textEdit1->setLineWrapColumnOrWidth(40);
    NoteEdLayout->addWidget(textEdit1, 0, 0);

    languageChange();
    // Comes after languageChange(), since the minimum size depends on the button texts.
    resize(QSize(307, 282).expandedTo(minimumSizeHint()));

    connect(buttonOk, &QPushButton::clicked, this, &NoteEd::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &NoteEd::reject);
    connect(buttonHelp, &QPushButton::clicked, this, &NoteEd::showHelp);
}

NoteEd::~NoteEd() = default;

void NoteEd::languageChange()
{
    setWindowTitle(tr("Extra Invoice Information"));
    buttonHelp->setText(tr("&Help"));
    // Must follow setText(), which turns the & into an Alt shortcut: here F1 replaces it, and the
    // empty sequences below remove it.
    buttonHelp->setShortcut(QKeySequence(tr("F1")));
    buttonOk->setText(tr("&OK"));
    buttonOk->setShortcut(QKeySequence());
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence());
}

void NoteEd::setText(QString s)
{
    // Replaces the whole content and its undo history; markup in s stays literal text.
    textEdit1->setPlainText(s);
}

QString NoteEd::getText()
{
    return textEdit1->toPlainText();
}

void NoteEd::showHelp()
{
    // The tabs belong to the key by which tr() finds a translation, so changing the spacing loses
    // the translated text.
    Prompt::information(
        this, tr("Help"),
        Prompt::Rich{tr("<h3>Invoice Info</h3>\t\t You may add information here that is to "
                        "appear on an Invoice.\t\t For example a customer name on cash sales, "
                        "or perhaps delivery \t\t instructions.\t\t")});
}
