/*
 * Builds a small fixed-size dialog from hand-placed pixel geometry: a sunken panel with a picture
 * and four labels, a scrolling text and an OK button. The constructor creates the content once;
 * the text comes from the static aboutText(), which needs no dialog. When the dialog is shown,
 * showEvent() moves it to the middle of its screen. The child widgets are owned by their Qt
 * parents, so nothing here deletes them.
 */
#include "app/about_box.h"

#include <QScreen>
#include <QShowEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/icons.h"

namespace rw {

namespace {

// The new label belongs to parent, which deletes it. Text wider than the given rectangle widens it
// to the right: a width of 64 with a size hint of 80 becomes 80, while a hint of 50 leaves 64. The
// panel still clips what passes its own edge.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // Keep the left edge and let the text take the room it needs, so no
    // substituted font clips it.
    geometry.setWidth(std::max(geometry.width(), l->sizeHint().width()));
    l->setGeometry(geometry);
    return l;
}

} // namespace

QString AboutBox::aboutText()
{
    const QStringList sentences = {
        QStringLiteral("This program is a utility for the commercial game Rollercoaster Tycoon, whose rights "
                       "belong to the game's author and which is distributed by its publisher."),
        QStringLiteral("This utility is in no way affiliated with or recognized by the game's author or its "
                       "publisher."),
        QStringLiteral("This program allows the user to change the vehicle type on any ride, including vehicles "
                       "which may be nonsensical for the ride type."),
        QStringLiteral("The ride type can also be changed depending on the track elements which are present."),
        QStringLiteral("Some track elements are exclusive to one or a few ride types."),
        QStringLiteral("This program can be used with rides made from the original Rollercoaster Tycoon as  well "
                       "as those from the expansion pack."),
        QStringLiteral("Note: the image above is a coaster drawn for this program in the game's own colours."),
        QStringLiteral("The game's graphic images are covered by the rights of the game's author."),
    };
    // Two spaces after each sentence, one after the fourth and the seventh.
    QString text;
    for (int i = 0; i < sentences.size(); ++i) {
        text += sentences[i];
        if (i + 1 < sentences.size())
            text += (i == 3 || i == 6) ? QStringLiteral(" ") : QStringLiteral("  ");
    }
    return text;
}

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral(" About Ridewright"));
    // CustomizeWindowHint drops the default title bar hints, so the title and close button have to
    // be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(322, 240);

    // The families are tried in order. The font is set before the labels are made because label()
    // measures its text at once, and its size is in pixels to match the pixel geometry.
    QFont font({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);

    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel1->setGeometry(8, 8, 305, 105);

    auto* programIcon = new QLabel(panel1);
    programIcon->setObjectName(QStringLiteral("ProgramIcon"));
    programIcon->setGeometry(8, 8, 201, 89);
    programIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    programIcon->setPixmap(QPixmap::fromImage(icons::coasterPicture()));

    label(panel1, "ProductName", QStringLiteral("Ridewright"), QRect(220, 24, 64, 13));
    label(panel1, "Version", QStringLiteral("Version " RIDEWRIGHT_VERSION), QRect(222, 40, 59, 13));
    label(panel1, "Copyright", QStringLiteral("Copyright \u00A9 %1").arg(RIDEWRIGHT_RELEASE_YEAR), QRect(216, 64, 71, 13));
    label(panel1, "Comments", QStringLiteral("Ridewright team"), QRect(216, 80, 81, 13))
        ->setWordWrap(false);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(120, 210, 65, 23);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setGeometry(8, 120, 305, 81);
    // The scroll bar's width is reserved from the start, and lines wrap at the widget's edge
    // because there is no sideways scrolling.
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo1_->setPlainText(aboutText());

    setTabOrder(ok, memo1_);
    ok->setFocus();
}

void AboutBox::showEvent(QShowEvent* event)
{
    // QDialog's own handler may place the dialog relative to its parent, so the move comes after
    // it.
    QDialog::showEvent(event);
    // Centred on the screen, wherever the window stands.
    if (const QScreen* s = screen()) {
        // The frame includes the title bar and borders. On a 1920 x 1040 area the centre is (959,
        // 519), so a 328 x 270 frame goes to (795, 384).
        const QRect frame = frameGeometry();
        move(s->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
}

} // namespace rw
