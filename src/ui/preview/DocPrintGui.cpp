/*
 * Builds the preview dialog in three rows: the rich-text view, a dividing line, and a bar with the
 * mode choice and four buttons. The constructor decodes the button pictures, creates the widgets,
 * has languageChange() fill in their texts, sizes the window and connects the signals last. Clicks
 * and mode choices go to virtual slots that do nothing here, so a derived class decides what they
 * mean. Whatever size a caller or fitDocument() picks, the dialog is fitted to the screen again
 * when it is shown.
 */
#include "DocPrintGui.h"

#include "FormHelpers.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// The button pictures (Print, Process, Email, Close) as PNG data.
// clang-format off
const char* const icons[] = {
    "iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAYAAADgdz34AAAAB3RJTUUH6gwMEhUqB4GYIQAAAT5JREFUSMftlUFKw0AYhT/HwICGYjfqyo0oboTiCXKB4AkCXQ7NpthzKG5a3AS8gYu5QI6gOzeCK0E3So2CpLQuSoIdkklSpCD4VpP/8b+X+fMyA/+owFoZ4XnerKFWO47jN7Po2Dq01rWUfd8v5ZyqZtd1rXySJFZeNBxDY/x9g/wbdFVfAhdAD+Dx/raR0N7h8Wv3qAMwBAbXV5dfCwbAeSaewZYOC0Lm8Q9Ng9B4o9qKU2fKw+kdAPu6g5iIXpHBAoRYr23wufvOx854vt4e4z5t5Vzlf1AHGy8tNp9b+fonfsVATAQHNyeFXKnBEikqHOtKz6IRRkwBoiiyigdBUFQeFhmcATOMuCqlrAZpmpqlETDIHqz3gda6dAdKKaSUJEmSjaj5fWDbgZSyqrXaYMmjorZBu4lQ0XhWgm9oTVFmlHFKfgAAAABJRU5ErkJggg==",
    "iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAYAAADgdz34AAAAB3RJTUUH6gwMEhUqB4GYIQAAAipJREFUSMfVlV9IU2EYxn87hqJty6jpFksvpoQQKyTobtCGEVEEbRh0UyCNuiikPAX9YQ0iqBMIQUhdaF5UJCcSpWzIRozKiyDqiFg0qS5q9OemhIrA6sLtcPZ55s4yg96773ue93m+9z3f+V7438NWiuBXAg4gBESAIOABskAKUIGkJqenyzbwK4FqQAbiFg4aAxRNTn+zZOBXAj4g8wcdadLk9NS8BgsQNzUpMMi15esCxPNRk2+XJAByOSou+wq6d5wxg3QdvYLcbfliVbyyopK7+27QNXyap2/HzShOTU5PGysIlXP6+JajuOwr0d5N0LjcS/LAbZESElsUsSq+uzXM1pY24onz7PRvY6jjGp2Dx0VaRDQIigxHlR11Ty9uR52+t7GhlWPBQwCE123nVNsRTo6cZTw7KaYHRQOPEXU763lw8A7NLh8j0ZvYq5birV3FlfZunbPW3cL1J7cYnkiYFeoBWGLYyBpNEtEBHZBsEr27LtLs8hUoPP/wkgv3LxXrZFasIGVE2/s7Cthr6pqQbIX/ZXTgMDM/Z4oZpEQD1Yi++Jhhv9pVLJnw1b18/j7vrVZFg6TIGHv9mNi9c3MyOwdPkPn0ihKRBKjIr96PvvlRv7nxF7BJ7LNkk9iwej0APY/6UJ8NlRKPaXJ6FAo/MoCCyfPc87CPhlovy6qdXB7rLyWe1wH+9Wv6F0zmzAPJjJUj1TA7qaxEjNknekoEFn0mL3r8BmLnozVTdyW2AAAAAElFTkSuQmCC",
    "iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAYAAADgdz34AAAAB3RJTUUH6gwMEhUqB4GYIQAAAaZJREFUSMftkU8ow2Ecxj+bjcOMaYdNSRpq7YDttpVQfhcu7OSyEiWH7ahfshy4kC1quGg1HFwUTg52WJKVRSgkrpw0dtywObA1jG1suXhu7/fP53mf94V//bUkAC09PhlgB06ARAGYzcD88Wb/k+ytaAdmixBgLmlwkqyUlZYw4TBRVVmWF+k+EmXcc0Q09kw6M2mQAOjvbcS3cYXoDrE63Y6hQZUT/Pz6gSH3HumMJFOaPmgxaliabAXAJgbwB2+zwv3BW2xiAIClyVYsRs27vvTjgsmgZmtBAEB0HeBdv8z46wnAu36J6DoAYGtBwGRQf5qTZtilRqsgsNKNXqdice2CUXeI2GM81Y89xhl1h1hcu0CvUxFY6aZGq8iYMKMBgFIhZ3mqDatQx87+DVaHn3AkSjgSxerwv9aEOpan2lAq5F8+oYxvJCuRMDbcQn1tBTPeU4SB7VRvZLCJvi5d1j+SZp0A+rp0eJzm1NnjNOcEz5ogXRajho35TgBqq8tzXcvdIF9wXk/0G31KcHh2VzyDofG9oiXYBToKzN4t+G3/9SO9AOvidCcZILFjAAAAAElFTkSuQmCC",
    "iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAYAAADgdz34AAAAB3RJTUUH6gwMEhUqB4GYIQAAAYJJREFUSMfVlTFvwjAQhV+RkFKktlI2Bk9l6BbJSzKDsmfgV2Rnjjp351cwZEcwhyGW2BjKlIEtUovUIrF0ia3L4dC0iEq9zfa778Xniw3897j5TpBJeQdgBGAMYAigD2AHYAlgBmARKLX/sUEm5S2ACYDnFh+aAHgJlPpsZZBJ+Qjg9RcVGQRKbc8aXAC3mtQMqrJ8XADX0dPl6rCFCVd2XRd+nsMRojbvCAE/z9F1XZuB4ZgdVN3yzuFyPjfjdRThUBRwhICXpmZehSGOZclN7gOl9nQHI66gcADw0hQPvl+D23SURw3GXLGOopOsp+kUbXSaRw2GXHEoiqbkk7JZYsgN+jbVoSiwiWMrfBPHTXDDowY7m8oRwloWXS7eXZxHDZY2OD9QHl6aNpksucHMlmwrSxud5lGDBVeoMKyN11GEt9Xq5OC5jvKMQXXlJlRxLEuTTLuFdlfDT5boK/xv76JqcnAhfEDfhau/Bx2bqhL1wM7kTCRVWbZ84epv8tXjC20yoR7D8L3KAAAAAElFTkSuQmCC",
};
// clang-format on

QPixmap icon(int index)
{
    QPixmap picture;
    // The result of loading is not checked: data that cannot be decoded leaves a null pixmap, and
    // the button then shows its text alone. The index is not checked either and must be 0 to 3.
    picture.loadFromData(QByteArray::fromBase64(QByteArray(icons[index])), "PNG");
    return picture;
}

} // namespace

DocPrintGui::DocPrintGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    // The pictures must be loaded before the buttons are made, because the button helper below
    // copies them into icons at once.
    image0 = icon(0);
    image1 = icon(1);
    image2 = icon(2);
    image3 = icon(3);

    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("DocPrintGui"));
    setSizeGripEnabled(true);
    setModal(modal);

    DocPrintGuiLayout = new QGridLayout(this);
    DocPrintGuiLayout->setObjectName(QStringLiteral("DocPrintGuiLayout"));
    DocPrintGuiLayout->setContentsMargins(4, 4, 4, 4);
    DocPrintGuiLayout->setSpacing(6);

    view = new QTextBrowser(this);
    view->setObjectName(QStringLiteral("view"));
    DocPrintGuiLayout->addWidget(view, 0, 0);

    frame3 = new QFrame(this);
    frame3->setObjectName(QStringLiteral("frame3"));
    frame3->setFrameShape(QFrame::HLine);
    frame3->setFrameShadow(QFrame::Raised);
    DocPrintGuiLayout->addWidget(frame3, 1, 0);

    // Created without a parent: the outer layout adopts it in addLayout() further down. The
    // widgets put into it already belong to the dialog.
    layout2 = new QHBoxLayout;
    layout2->setObjectName(QStringLiteral("layout2"));
    layout2->setContentsMargins(0, 0, 0, 0);
    layout2->setSpacing(6);

    // Left empty here; languageChange() adds the entries.
    comboBox1 = new QComboBox(this);
    comboBox1->setObjectName(QStringLiteral("comboBox1"));
    layout2->addWidget(comboBox1);
    // Expands between the mode choice and the buttons, sharing the spare width with the expanding
    // gap after the last button.
    spacer1 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout2->addItem(spacer1);

    // Each button is followed by a gap: 50 pixels between buttons, then an
    // expanding one after the last.
    auto button = [this](const char* objectName, const QPixmap& picture, QSpacerItem** gap,
                         int width, QSizePolicy::Policy policy) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(objectName));
        // font() gives a read-only reference, so a copy is made bold and handed back.
        QFont bold = b->font();
        bold.setBold(true);
        b->setFont(bold);
        b->setIcon(QIcon(picture));
        layout2->addWidget(b);
        *gap = new QSpacerItem(width, 20, policy, QSizePolicy::Minimum);
        // The layout takes ownership of the gap; the member pointer filled through the parameter
        // only refers to it.
        layout2->addItem(*gap);
        return b;
    };
    pushButton1 = button("pushButton1", image0, &spacer2, 50, QSizePolicy::Fixed);
    pushButton2 = button("pushButton2", image1, &spacer3, 50, QSizePolicy::Fixed);
    pushButton3 = button("pushButton3", image2, &spacer4, 50, QSizePolicy::Fixed);
    pushButton4 = button("pushButton4", image3, &spacer5, 40, QSizePolicy::Expanding);
    // Enter presses Print. Buttons in a dialog are auto-default unless told otherwise, so Process
    // and Email would take over Enter on getting the focus; switching that off leaves Enter with
    // Print. Close keeps the setting and does take Enter while it has the focus.
    pushButton1->setDefault(true);
    pushButton2->setAutoDefault(false);
    pushButton3->setAutoDefault(false);

    DocPrintGuiLayout->addLayout(layout2, 2, 0);

    // The texts must be in place before the resize, since the minimum size hint depends on them.
    // Called from a constructor, this runs the version of this class even if a derived class
    // overrides it.
    languageChange();
    // Each dimension takes the larger value: a hint of 700 by 400 would give 700 by 718.
    resize(QSize(683, 718).expandedTo(minimumSizeHint()));

    // The slots are virtual, so connecting the base members still calls the overrides of the
    // derived class.
    connect(pushButton1, &QPushButton::clicked, this, &DocPrintGui::printPage);
    connect(pushButton2, &QPushButton::clicked, this, &DocPrintGui::processPage);
    connect(pushButton3, &QPushButton::clicked, this, &DocPrintGui::emailPage);
    connect(pushButton4, &QPushButton::clicked, this, &DocPrintGui::closePage);
    // The activated signal comes only from a choice by the user; setting the index in code does
    // not call mode_activated().
    connect(comboBox1, &QComboBox::activated, this, &DocPrintGui::mode_activated);

    setTabOrder(pushButton1, pushButton2);
    setTabOrder(pushButton2, pushButton3);
    setTabOrder(pushButton3, pushButton4);
    setTabOrder(pushButton4, view);
}

// Child widgets are deleted with the dialog and the gaps with their layout, so nothing is left to
// delete by hand.
DocPrintGui::~DocPrintGui() = default;

void DocPrintGui::languageChange()
{
    setWindowTitle(tr("Preview"));
    // Clearing first keeps a repeated call from doubling the entries, but it also drops the
    // current choice: the first entry added becomes the current one.
    comboBox1->clear();
    // The order matters: DocPrint::printDocument() takes index 0 as printing without the print
    // dialog, so this entry must stay first.
    comboBox1->addItem(tr("Default"));
    comboBox1->addItem(tr("Slip80"));
    comboBox1->addItem(tr("slip40"));
    comboBox1->addItem(tr("Page"));
    pushButton1->setText(tr("F8 Print"));
    // The shortcut has to follow the text, because setText() replaces a button's shortcut with the
    // mnemonic of the new text, or with none.
    pushButton1->setShortcut(QKeySequence(tr("F8")));
    pushButton2->setText(tr("F5 Process"));
    pushButton2->setShortcut(QKeySequence(tr("F5")));
    pushButton3->setText(tr("Email"));
    pushButton4->setText(tr("Close"));
}

void DocPrintGui::fitDocument()
{
    const QSizeF contents = view->document()->size();
    // Fractions are cut off before the fixed 60 pixels are added: contents of 600.7 by 400 ask for
    // 660 by 460.
    resize(int(contents.width()) + 60, int(contents.height()) + 60);
    form::fitOnScreen(this);
}

// Whatever size was asked for, the buttons stay on the screen.
void DocPrintGui::showEvent(QShowEvent* event)
{
    form::fitOnScreen(this);
    QDialog::showEvent(event);
}

void DocPrintGui::mode_activated(int) {}

void DocPrintGui::printPage() {}

void DocPrintGui::emailPage() {}

void DocPrintGui::processPage() {}

void DocPrintGui::closePage() {}
