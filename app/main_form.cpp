#include "app/main_form.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QButtonGroup>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QSettings>
#include <QStyle>
#include <QUrl>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTime>
#include <QToolButton>

#include <filesystem>
#include <span>
#include <system_error>

#include "app/choice_combo_box.h"
#include "app/dialogs.h"
#include "app/icons.h"
#include "app/local_paths.h"
#include "app/preview_view.h"
#include "app/spin_button.h"
#include "app/status_line.h"
#include "app/track_editor_window.h"
#include "app/track_view_window.h"
#include "platform/file_io.h"
#include "plan/plan_picture.h"
#include "plan/track_render.h"
#include "platform/path_names.h"
#include "preview/png_file.h"
#include "preview/preview_image.h"
#include "preview/picture_formats.h"
#include "preview/preview_import.h"
#include "rules/list_names.h"
#include "rules/ride_names.h"
#include "rules/ride_type_table.h"
#include "session/design_record.h"
#include "session/status_words.h"
#include "track/track_walk.h"

namespace rw {

namespace {

const QString BaseTitle = QStringLiteral("Ridewright");
const QString LastOpenFolderKey = QStringLiteral("folders/open");
const QString RecentFilesKey = QStringLiteral("recentFiles");
constexpr int RecentFileCount = 5;
const QString ImportFillKey = QStringLiteral("import/fill");
const QString ImportDitherKey = QStringLiteral("import/dither");
const QString NewRideTypeKey = QStringLiteral("new/rideType");
const QString NewStationLengthKey = QStringLiteral("new/stationLength");
const QString PngFilter = QStringLiteral("PNG Pictures (*.png)");
const QString NoPreviewText = QStringLiteral("No preview picture beside this design");

// "All Files" is "*": on Linux many files have no dot in their names.
// Qt matches patterns by letter case on Linux; the game's files come from
// Windows, where "loop.td4" and "LOOP.TD4" are both track designs.
const QString FileFilter = QStringLiteral("RCT Track Files (*.TD4 *.td4 *.Td4 *.tD4);;All Files (*)");
// Opening also takes a preview picture, which stands for the design beside it.
const QString OpenFilter = QStringLiteral("RCT Track Files (*.TD4 *.td4 *.Td4 *.tD4 *.TP4 *.tp4 *.Tp4 *.tP4);;"
                                          "All Files (*)");

QString shownName(const std::string& path) { return QString::fromStdString(fileNamePart(path)); }

// The kinds of picture every front imports, in both letter cases: Qt
// matches patterns by case on Linux. Qt's decoders read more kinds, which
// the document refuses, so the list is the core's and not Qt's.
QString pictureFilter()
{
    QStringList patterns;
    for (const std::string_view extension : pictureExtensions()) {
        const QString lower = QStringLiteral("*") + QString::fromLatin1(extension.data(), qsizetype(extension.size()));
        patterns << lower << lower.toUpper();
    }
    return QStringLiteral("Pictures (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(");;All Files (*)");
}

// A hint is "tooltip|status text"; a hint without "|" serves as both.
void setHint(QWidget* widget, const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

QFont namedFont(const QStringList& families, QFont::StyleHint hint, int pixels)
{
    // Only the families this machine has: each one it lacks sends the font
    // look-up through fontconfig's substitutions and fallback lists, a good
    // part of showing the window. The font chosen is the same.
    static const QStringList installed = QFontDatabase::families();
    QStringList present;
    for (const QString& family : families)
        if (installed.contains(family, Qt::CaseInsensitive))
            present << family;
    QFont font(present.isEmpty() ? families : present);
    font.setStyleHint(hint);
    font.setPixelSize(pixels);
    if (hint == QFont::TypeWriter)
        font.setFixedPitch(true);
    return font;
}

// The locale's long time without the time zone, which the platform's long
// time format never included.
QString longTimeOfDay()
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(QTime::currentTime(), format.trimmed());
}

// Shows a list's names as the document gives them and selects the one the
// design holds; nothing is selected when the list does not offer it.
void fillBox(QComboBox* box, const ShownChoices& choices)
{
    box->clear();
    for (const std::string& name : choices.names)
        box->addItem(QString::fromStdString(name));
    box->setCurrentIndex(choices.selected);
    // The box keeps its place and width; its list opens as wide as the
    // longest name needs.
    QAbstractItemView* list = box->view();
    const int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth()
                     + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    list->setMinimumWidth(std::max(box->width(), needed));
}

using QWidgets = std::initializer_list<QWidget*>;

template <typename Widget>
Widget* place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Labels keep their right edge so they stay next to their lists, and grow to
// the left when a substituted font needs more room.
QLabel* rightAlignedLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                          int height)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int right = left + width;
    const int needed = std::max(width, label->sizeHint().width());
    return place(label, name, right - needed, top, needed, height);
}

} // namespace

template <typename F>
auto MainForm::withDialog(F&& show)
{
    // Remembered before the dialog: while it is open the focus is the dialog's.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && focused->window() != this && focused->window() != trackEditor_)
        focused = nullptr;
    // Between two dialogs the window manager may not have handed the focus
    // back yet: the window the command came from keeps the keys.
    if (!focused)
        focused = dialogParent()->window()->focusWidget();
    if (!focused)
        focused = focusWidget();
    updateActions();
    auto result = show();
    updateActions();
    regainFocus(focused);
    return result;
}

void MainForm::play(const Reply& reply)
{
    // The view asked for is shown by the next refresh, or by one of its own.
    unsigned viewChange = NothingChanged;
    for (const ReplyStep& step : reply.steps) {
        switch (step.kind) {
        case ReplyStep::Kind::Status:
            setStatusText(QString::fromStdString(step.text));
            break;
        case ReplyStep::Kind::ShowPreview:
            showPreviewView();
            viewChange = ViewChanged;
            break;
        case ReplyStep::Kind::Refresh:
            refresh(step.changes | viewChange);
            viewChange = NothingChanged;
            break;
        case ReplyStep::Kind::Box:
            showBox(step.box, QString::fromStdString(step.text));
            break;
        }
    }
    if (viewChange != NothingChanged)
        refresh(viewChange);
    if (reply.question) {
        const QString question = QString::fromStdString(*reply.question);
        const bool yes = withDialog([&] { return dialogs_.askYesNo(dialogParent(), question); });
        play(doc_.answer(yes));
    }
    updateActions();
}

void MainForm::showBox(BoxKind kind, const QString& text)
{
    withDialog([&] {
        switch (kind) {
        case BoxKind::Message: dialogs_.message(dialogParent(), text); break;
        case BoxKind::Information: dialogs_.information(dialogParent(), text); break;
        case BoxKind::Error: dialogs_.error(dialogParent(), text); break;
        }
        return true;
    });
}

MainForm::MainForm(Dialogs& dialogs, QDialog* aboutBox, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , dialogs_(dialogs)
    , aboutBox_(aboutBox)
{
    setObjectName(QStringLiteral("MainForm"));
    setAcceptDrops(true);
    setWindowTitle(BaseTitle);
    setWindowIcon(icons::window());
    setFont(namedFont({QStringLiteral("System"), QStringLiteral("DejaVu Sans")}, QFont::SansSerif, 13));

    createMenus();
    createControls();
    statusBar()->clearMessage();
    gamePalette_ = createGamePalette();
    updateActions();
}

void MainForm::createMenus()
{
    auto action = [this](QMenu* menu, const char* name, const QString& caption, const QString& hint,
                         void (MainForm::*slot)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    fileMenu->setToolTipsVisible(true); // the recent files' full paths
    newDesignItem_ = action(fileMenu, "NewDesignItem", QStringLiteral("&New Design..."),
                            QStringLiteral("Start a design from nothing: a ride type and a station"),
                            &MainForm::newDesignItemClick);
    newDesignItem_->setShortcuts(QKeySequence::New);
    openItem_ = action(fileMenu, "OpenItem", QStringLiteral("&Open..."), QStringLiteral("Open a file"),
                       &MainForm::openItemClick);
    saveItem_ = action(fileMenu, "SaveItem", QStringLiteral("&Save..."), QStringLiteral("Save current file"),
                       &MainForm::saveItemClick);
    importPreviewItem_ = action(fileMenu, "ImportPreviewItem", QStringLiteral("&Import Preview Picture..."),
                                QStringLiteral("Make a picture the design's preview"), &MainForm::importPreview);
    makePreviewItem_ = action(fileMenu, "MakePreviewItem", QStringLiteral("&Make Preview Picture"),
                              QStringLiteral("Make the track, as the Track View shows it, the design's preview"),
                              &MainForm::makePreviewPicture);
    exportPreviewItem_ = action(fileMenu, "ExportPreviewItem", QStringLiteral("&Export Preview Picture..."),
                                QStringLiteral("Save the preview as a PNG picture"), &MainForm::exportPreview);
    recentSeparator_ = fileMenu->addSeparator();
    for (int i = 0; i < RecentFileCount; ++i) {
        QAction* a = fileMenu->addAction(QString());
        a->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        connect(a, &QAction::triggered, this, [this, a] { openRecent(a->data().toString()); });
        recentItems_.append(a);
    }
    fileMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    exitItem_ = action(fileMenu, "ExitItem", QStringLiteral("E&xit"), QStringLiteral("Exit application"),
                       &MainForm::exitItemClick);
    // The platform's usual keys work beside the menu's own.
    openItem_->setShortcuts(QKeySequence::Open);
    saveItem_->setShortcuts(QKeySequence::Save);
    QList<QKeySequence> exitKeys{QKeySequence(Qt::ALT | Qt::Key_X)};
    exitKeys += QKeySequence::keyBindings(QKeySequence::Quit);
    exitItem_->setShortcuts(exitKeys);
    exitItem_->setShortcutContext(Qt::WindowShortcut);
    addAction(exitItem_); // Alt+X works while the menu is closed too

    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    editMenu->setObjectName(QStringLiteral("EditMenu"));
    undoItem_ = action(editMenu, "UndoItem", QStringLiteral("&Undo"), QStringLiteral("Undo the last change"),
                       &MainForm::undo);
    undoItem_->setShortcuts(QKeySequence::Undo);
    redoItem_ = action(editMenu, "RedoItem", QStringLiteral("&Redo"), QStringLiteral("Redo what was undone"),
                       &MainForm::redo);
    // Qt's redo keys depend on the desktop's key scheme; Ctrl+Y and
    // Ctrl+Shift+Z both redo here, whatever the desktop.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    redoItem_->setShortcuts(redoKeys);

    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    viewMenu->setObjectName(QStringLiteral("View1"));
    viewStatisticsItem_ = action(viewMenu, "ViewStatisticsItem", QStringLiteral("&Statistics"), QString(),
                                 &MainForm::statisticsBtnClick);
    viewEditingItem_ = action(viewMenu, "ViewEditingItem", QStringLiteral("&Editing"), QString(),
                              &MainForm::editBtnClick);
    viewTP4imageItem_ = action(viewMenu, "ViewTP4imageItem", QStringLiteral("TP4 &image"), QString(),
                               &MainForm::tp4BtnClick);
    viewTrackPlanItem_ = action(viewMenu, "ViewTrackPlanItem", QStringLiteral("Track &Plan"),
                                QStringLiteral("The track seen from above, and whether it is a complete circuit"),
                                &MainForm::trackPlanClick);
    viewTrackItem_ = action(viewMenu, "ViewTrackItem", QStringLiteral("T&rack View"),
                            QStringLiteral("The track as the game shows it"), &MainForm::trackViewClick);
    viewTrackWindowItem_ = action(viewMenu, "ViewTrackWindowItem", QStringLiteral("Track View &Window..."),
                                  QStringLiteral("The track as the game shows it, in a window to size, zoom and turn"),
                                  &MainForm::trackViewWindowClick);
    turnLeftItem_ = action(viewMenu, "TurnLeftItem", QStringLiteral("Turn &Left"),
                           QStringLiteral("Turn the track a quarter turn anticlockwise"), &MainForm::turnTrackLeft);
    turnRightItem_ = action(viewMenu, "TurnRightItem", QStringLiteral("Turn R&ight"),
                            QStringLiteral("Turn the track a quarter turn clockwise"), &MainForm::turnTrackRight);
    viewStatisticsItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    viewEditingItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    viewTP4imageItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
    viewTrackPlanItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    viewTrackItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_4));
    viewTrackWindowItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_4));
    // The game turns its view with these keys too.
    turnLeftItem_->setShortcut(QKeySequence(Qt::Key_BracketLeft));
    turnRightItem_->setShortcut(QKeySequence(Qt::Key_BracketRight));

    QMenu* toolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    toolsMenu->setObjectName(QStringLiteral("Tools1"));
    convertToOriginalRCTItem_ = action(toolsMenu, "ConvertToOriginalRCTItem",
                                       QStringLiteral("&Convert to Original RCT format"), QString(),
                                       &MainForm::oldFormatItemClick);
    makeMirrorImageItem_ = action(toolsMenu, "MakeMirrorImageItem", QStringLiteral("Make &Mirror Image of Track"),
                                  QString(), &MainForm::mirrorButtonClick);
    makeHighSpeedItem_ = action(toolsMenu, "MakeHighSpeedItem", QStringLiteral("Make &High Speed"),
                                QStringLiteral("Powered launch at the top speed"), &MainForm::speedUpBtnClick);
    makeHighSpeedItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    toolsMenu->addSeparator();
    trackEditorItem_ = action(toolsMenu, "TrackEditorItem", QStringLiteral("&Track Editor..."),
                              QStringLiteral("Build and change the track piece by piece"),
                              &MainForm::trackEditorItemClick);
    trackEditorItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));

    QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("Help1"));
    aboutItem_ = action(helpMenu, "About1", QStringLiteral("&About..."), QString(), &MainForm::about);
    aboutItem_->setShortcuts(QKeySequence::HelpContents);

    for (QAction* a : {viewStatisticsItem_, viewEditingItem_, viewTP4imageItem_, viewTrackPlanItem_, viewTrackItem_,
                       viewTrackWindowItem_, turnLeftItem_, turnRightItem_, makePreviewItem_, convertToOriginalRCTItem_, makeMirrorImageItem_, makeHighSpeedItem_})
        a->setEnabled(false);

    showRecentFiles();

    // The status line shows a menu item's hint while it is highlighted and
    // goes blank when the menu closes.
    for (QMenu* menu : {fileMenu, editMenu, viewMenu, toolsMenu, helpMenu})
        connect(menu, &QMenu::aboutToHide, this, [this] { showHint(QString()); });
}

void MainForm::createControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    client->setFixedSize(347, 239); // the status bar takes the last 19 of the 258 pixels
    setCentralWidget(client);

    speedPanel_ = place(new QFrame(client), "SpeedPanel", 0, 0, 347, 30);
    speedPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    speedPanel_->setAutoFillBackground(true);

    auto button = [this](const char* name, int left, const QIcon& icon, int iconSize, const QString& hint,
                         void (MainForm::*slot)()) {
        auto* b = place(new QToolButton(speedPanel_), name, left, 2, 25, 25);
        b->setIcon(icon);
        b->setIconSize(QSize(iconSize, iconSize));
        b->setAutoRaise(true);
        // The tool bar's buttons are clicked, never tabbed to: the panel
        // holds the focus for the whole bar.
        b->setFocusPolicy(Qt::NoFocus);
        setHint(b, hint);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    openBtn_ = button("OpenBtn", 10, icons::open(), 20, QStringLiteral("Open|"), &MainForm::openItemClick);
    saveBtn_ = button("SaveBtn", 35, icons::save(), 20, QStringLiteral("Save|"), &MainForm::saveItemClick);
    statisticsBtn_ = button("StatisticsBtn", 75, icons::statistics(), 16, QStringLiteral("View Statistics|"),
                            &MainForm::statisticsBtnClick);
    editBtn_ = button("EditBtn", 100, icons::editing(), 16, QStringLiteral("View Editing|"), &MainForm::editBtnClick);
    tp4Btn_ = button("TP4Btn", 125, icons::previewImage(), 16, QStringLiteral("View TP4 image"),
                     &MainForm::tp4BtnClick);
    mirrorBtn_ = button("MirrorBtn", 160, icons::mirror(), 16, QString(), &MainForm::mirrorButtonClick);
    speedUpBtn_ = button("SpeedUpBtn", 185, icons::highSpeed(), 16, QStringLiteral("Make High Speed|"),
                         &MainForm::speedUpBtnClick);
    oldFormatBtn_ = button("OldFormatBtn", 210, icons::originalFormat(), 16,
                           QStringLiteral("Convert to Original RCT Format|"), &MainForm::oldFormatItemClick);
    exitBtn_ = button("ExitBtn", 250, icons::exit(), 20, QStringLiteral("Exit|"), &MainForm::exitItemClick);

    viewGroup_ = new QButtonGroup(this);
    viewGroup_->setExclusive(true);
    for (QToolButton* b : {statisticsBtn_, editBtn_, tp4Btn_}) {
        b->setCheckable(true);
        viewGroup_->addButton(b);
    }
    editBtn_->setChecked(true);
    mirrorBtn_->setCheckable(true);
    for (QToolButton* b : {statisticsBtn_, editBtn_, tp4Btn_, mirrorBtn_, speedUpBtn_, oldFormatBtn_})
        b->setEnabled(false);

    rideTypeLabel_ = rightAlignedLabel(client, "RideTypeLabel", QStringLiteral("Ride Type"), 8, 43, 66, 16);
    rideTypeComboBox_ = place(new ChoiceComboBox(client), "RideTypeComboBox", 80, 40, 257, 24);
    labelVehicle_ = rightAlignedLabel(client, "LabelVehicle", QStringLiteral("Vehicle"), 26, 75, 47, 16);
    vehicleTypeComboBox_ = place(new ChoiceComboBox(client), "VehicleTypeComboBox", 80, 72, 257, 24);
    opModeLabel_ = rightAlignedLabel(client, "OpModeLabel", QStringLiteral("Op Mode"), 16, 106, 58, 16);
    opModeComboBox_ = place(new ChoiceComboBox(client), "OpModeComboBox", 80, 104, 257, 24);
    rideTypeComboBox_->setEnabled(false);
    vehicleTypeComboBox_->setEnabled(false);
    // activated fires on the user's picks only, never on the fills' own selections.
    connect(rideTypeComboBox_, &QComboBox::activated, this, &MainForm::rideTypeComboBoxChange);
    connect(vehicleTypeComboBox_, &QComboBox::activated, this, &MainForm::vehicleTypeComboBoxChange);
    connect(opModeComboBox_, &QComboBox::activated, this, &MainForm::opModeComboBoxChange);

    speedLabel_ = place(new QLabel(QStringLiteral("Speed"), client), "SpeedLabel", 176, 144, 57, 16);
    speedEdit_ = place(new QLineEdit(client), "SpeedEdit", 176, 160, 41, 24);
    speedEdit_->setReadOnly(true);
    speedEdit_->installEventFilter(this);
    speedSpinButton_ = place(new SpinButton(client), "SpeedSpinButton", 216, 161, 16, 22);
    speedSpinButton_->setFocusPolicy(Qt::TabFocus);
    speedSpinButton_->installEventFilter(this);
    connect(speedSpinButton_, &SpinButton::upClick, this, &MainForm::speedSpinButtonUpClick);
    connect(speedSpinButton_, &SpinButton::downClick, this, &MainForm::speedSpinButtonDownClick);

    // The room under the lists and the speed: the line is no box, and stays
    // for as long as the design does.
    unlistedLabel_ = place(new QLabel(client), "UnlistedLabel", 16, 188, 321, 48);
    unlistedLabel_->setWordWrap(true);
    // The status line's face: a note, not a control, in room for three lines.
    unlistedLabel_->setFont(namedFont({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                       QStringLiteral("DejaVu Sans")},
                                      QFont::SansSerif, 11));
    unlistedLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    statsMemo_ = place(new QPlainTextEdit(client), "StatsMemo", 16, 40, 321, 193);
    statsMemo_->setReadOnly(true);
    statsMemo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    statsMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    statsMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette black = statsMemo_->palette();
    black.setColor(QPalette::Text, Qt::black);
    statsMemo_->setPalette(black);
    statsMemo_->hide();

    tp4Image_ = place(new QLabel(client), "TP4Image", 50, 36, 254, 200);
    tp4Image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tp4Image_->hide();

    statusLine_ = new StatusLine(this);
    setStatusBar(statusLine_);
    statusLine_->setObjectName(QStringLiteral("StatusBar"));
    statusLine_->setSizeGripEnabled(false);
    statusLine_->setFixedHeight(19);
    circuitLabel_ = statusLine_->field();
    circuitLabel_->setObjectName(QStringLiteral("CircuitLabel"));
    statusLine_->setFieldHint(QStringLiteral("Heights in land steps, up (+) and down (-) from the start"));

    speedPanel_->setFocusPolicy(Qt::TabFocus);
    setTabOrder(speedPanel_, rideTypeComboBox_);
    setTabOrder(rideTypeComboBox_, vehicleTypeComboBox_);
    setTabOrder(vehicleTypeComboBox_, opModeComboBox_);
    setTabOrder(opModeComboBox_, statsMemo_);
    setTabOrder(statsMemo_, speedSpinButton_);
    setTabOrder(speedSpinButton_, speedEdit_);
    speedPanel_->setFocus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MainForm::updateActions()
{
    const DesignSession& session = doc_.session();
    const bool loaded = session.isLoaded();
    const bool editing = view_ == View::Editing;
    const bool speed = editing && !session.isMaze() && session.showsSpeed();

    // What each view shows of the client area.
    rideTypeLabel_->setVisible(editing);
    rideTypeComboBox_->setVisible(editing);
    labelVehicle_->setVisible(editing && !session.isMaze());
    vehicleTypeComboBox_->setVisible(editing && !session.isMaze());
    opModeLabel_->setVisible(editing);
    opModeComboBox_->setVisible(editing);
    speedLabel_->setVisible(speed);
    speedEdit_->setVisible(speed);
    speedSpinButton_->setVisible(speed);
    unlistedLabel_->setVisible(editing && !unlistedLabel_->text().isEmpty());
    statsMemo_->setVisible(view_ == View::Statistics);
    tp4Image_->setVisible(view_ == View::Preview || view_ == View::Plan || view_ == View::Track);
    circuitLabel_->setVisible(loaded && (view_ == View::Plan || view_ == View::Track));

    saveItem_->setEnabled(loaded);
    saveBtn_->setEnabled(loaded);
    viewStatisticsItem_->setEnabled(loaded);
    statisticsBtn_->setEnabled(loaded);
    viewEditingItem_->setEnabled(loaded);
    editBtn_->setEnabled(loaded);
    viewTP4imageItem_->setEnabled(loaded);
    tp4Btn_->setEnabled(loaded);
    viewTrackPlanItem_->setEnabled(loaded);
    viewTrackItem_->setEnabled(loaded);
    viewTrackWindowItem_->setEnabled(loaded);
    // Turning means something only where the turned track is seen.
    turnLeftItem_->setEnabled(loaded && view_ == View::Track);
    turnRightItem_->setEnabled(loaded && view_ == View::Track);
    rideTypeComboBox_->setEnabled(loaded);
    vehicleTypeComboBox_->setEnabled(loaded);
    opModeComboBox_->setEnabled(loaded);
    speedEdit_->setEnabled(loaded && session.showsSpeed());
    makeMirrorImageItem_->setEnabled(loaded);
    mirrorBtn_->setEnabled(loaded);
    convertToOriginalRCTItem_->setEnabled(session.canConvertToOriginal());
    oldFormatBtn_->setEnabled(session.canConvertToOriginal());
    makeHighSpeedItem_->setEnabled(session.offersHighSpeed());
    speedUpBtn_->setEnabled(session.offersHighSpeed());
    importPreviewItem_->setEnabled(loaded);
    exportPreviewItem_->setEnabled(loaded && session.hasPreview());
    makePreviewItem_->setEnabled(loaded);
    trackEditorItem_->setEnabled(loaded && !session.isMaze());
    undoItem_->setEnabled(doc_.canUndo());
    redoItem_->setEnabled(doc_.canRedo());
    setWindowModified(session.isModified());
    setHint(mirrorBtn_, session.isMirrored() ? QStringLiteral("Undo Mirroring|") : QStringLiteral("Make Mirror Image|"));
}

void MainForm::refresh(unsigned changes)
{
    const DesignSession& session = doc_.session();
    if (changes & RideTypeListChanged)
        fillRideTypeBox();
    if (changes & VehicleListChanged)
        fillVehicleBox();
    if (changes & ModeListChanged)
        fillOpModeBox();
    if (changes & DesignChanged) {
        // A command may change a value without changing its list (a launch
        // mode put in by Make High Speed): the boxes show the design's.
        rideTypeComboBox_->setCurrentIndex(doc_.rideTypeChoices().selected);
        vehicleTypeComboBox_->setCurrentIndex(doc_.vehicleChoices().selected);
        opModeComboBox_->setCurrentIndex(doc_.modeChoices().selected);
        showSpeed();
        // The button toggles itself when clicked; it must show the design.
        mirrorBtn_->setChecked(session.isMirrored());
    }
    if (changes & NameChanged)
        setCaption();
    if (view_ == View::Statistics && (changes & (DesignChanged | ViewChanged)))
        rebuildStatistics();
    const bool trackShown = view_ == View::Plan || view_ == View::Track;
    if ((trackShown && (changes & (DesignChanged | ViewChanged)))
        || (view_ == View::Preview && (changes & (PreviewChanged | ViewChanged))))
        showPicture();
    updateActions();
    if (changes & EverythingChanged)
        emit documentChanged(changes & EverythingChanged);
}

void MainForm::showPicture()
{
    if (view_ == View::Preview) {
        tp4Image_->setPixmap(QPixmap::fromImage(shownPreview()));
        return;
    }
    // One walk of the track for the picture and the circuit beside it.
    const TrackWalk walk = walkTrack(doc_.session().design());
    tp4Image_->setPixmap(QPixmap::fromImage(view_ == View::Plan ? shownPlan(walk) : shownTrack()));
    if (doc_.session().isLoaded()) {
        // The circuit field, in the status line, takes the line's face.
        statusLine()->setFieldText(QString::fromStdString(circuitStatus(walk, doc_.session().design())));
    }
}

QImage MainForm::shownPlan(const TrackWalk& walk) const
{
    const RgbPicture plan = drawPlan(walk, PreviewWidth, PreviewHeight);
    // Copied: the picture's buffer does not outlive this call.
    return QImage(plan.rgb.data(), plan.width, plan.height, plan.width * 3, QImage::Format_RGB888).copy();
}

void MainForm::releaseViewButtons()
{
    viewGroup_->setExclusive(false);
    for (QAbstractButton* b : viewGroup_->buttons())
        b->setChecked(false);
    viewGroup_->setExclusive(true);
}

void MainForm::trackPlanClick()
{
    command([this] {
        releaseViewButtons();
        view_ = View::Plan;
        refresh(ViewChanged);
    });
}

void MainForm::trackViewClick()
{
    command([this] {
        releaseViewButtons();
        view_ = View::Track;
        refresh(ViewChanged);
    });
}

void MainForm::trackViewWindowClick()
{
    if (!doc_.session().isLoaded())
        return;
    if (!trackViewWindow_)
        trackViewWindow_ = new TrackViewWindow(*this);
    trackViewWindow_->show();
    trackViewWindow_->raise();
    trackViewWindow_->activateWindow();
}

void MainForm::turnTrackLeft() { turnTrack(-1); }

void MainForm::turnTrackRight() { turnTrack(1); }

void MainForm::turnTrack(int clockwiseQuarters)
{
    command([this, clockwiseQuarters] {
        if (view_ != View::Track)
            return;
        trackTurn_ = turnedTrackView(trackTurn_, clockwiseQuarters);
        setStatusText(QString::fromStdString(trackViewStatus(trackTurn_)));
        refresh(ViewChanged);
    });
}

QImage MainForm::shownTrack() const
{
    // Drawn at the size of the place it is shown in, so nothing is scaled.
    QImage image = previewImage(
        renderTrack(doc_.session().design(), tp4Image_->width(), tp4Image_->height(), trackTurn_), gamePalette_);
    // An empty backdrop would look like a drawing that failed.
    if (doc_.session().isLoaded() && doc_.session().isMaze()) {
        image = image.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setPen(QColor(0xC0, 0xC0, 0xC0));
        painter.drawText(image.rect().adjusted(16, 0, -16, 0), Qt::AlignCenter | Qt::TextWordWrap,
                         QString::fromLatin1(NoTrackToDraw));
    }
    return image;
}

void MainForm::makePreviewPicture()
{
    // The view the player turned the track to is the one kept.
    command([this] { play(doc_.drawPreviewFromTrack(trackTurn_)); });
}

QImage MainForm::shownPreview() const
{
    QImage image = previewImage(doc_.session().previewPicture(), gamePalette_);
    if (doc_.session().isLoaded() && !doc_.session().hasPreview()) {
        QPainter painter(&image);
        painter.setPen(QColor(0xC0, 0xC0, 0xC0));
        painter.drawText(image.rect().adjusted(16, 0, -16, 0), Qt::AlignCenter | Qt::TextWordWrap, NoPreviewText);
    }
    return image;
}

void MainForm::regainFocus(QWidget* focused)
{
    // Some window managers (openbox among them) hand the focus to no one when
    // a dialog closes, and the keys go nowhere until the window is clicked.
    if (!isVisible())
        return;
    QWidget* target = focused && focused->isVisible() && focused->isEnabled() ? focused : speedPanel_;
    // The editor's keys go back to the editor.
    target->window()->activateWindow();
    target->setFocus(Qt::ActiveWindowFocusReason);
}

void MainForm::repaintNow()
{
    updateActions();
    repaint();
}

void MainForm::command(const std::function<void()>& body)
{
    try {
        body();
    } catch (const FileError& e) {
        const QString text = QString::fromStdString(e.message());
        withDialog([&] {
            dialogs_.error(dialogParent(), text);
            return true;
        });
    } catch (const std::exception& e) {
        const QString text = QString::fromStdString(e.what()) + QLatin1Char('.');
        withDialog([&] {
            dialogs_.error(dialogParent(), text);
            return true;
        });
    }
    repaintNow();
}

void MainForm::setStatusText(const QString& text)
{
    statusLine()->showMessage(text);
    emit statusShown(text);
}

StatusLine* MainForm::statusLine()
{
    // The status line's own face is set when it first has something to
    // say: the line is empty when the window first shows, and loading a
    // second face for it was a twentieth of the start.
    if (!statusFontSet_) {
        statusLine_->setFont(namedFont({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                        QStringLiteral("DejaVu Sans")},
                                       QFont::SansSerif, 11));
        statusFontSet_ = true;
    }
    return statusLine_;
}

void MainForm::setCaption()
{
    // "[*]" is where Qt shows the unsaved-changes marker.
    // A design from nothing has no name until it is saved.
    QString name = shownName(doc_.session().fileName());
    if (name.isEmpty())
        name = QStringLiteral("New Design");
    setWindowTitle(BaseTitle + QStringLiteral(" - ") + name + QStringLiteral("[*]"));
}

void MainForm::showHint(const QString& hint)
{
    // Only a change of the hint replaces the status line, so a command's
    // message stays while the mouse moves between controls without one.
    if (hint == applicationHint_)
        return;
    applicationHint_ = hint;
    statusLine()->showMessage(hint);
}

bool MainForm::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        showHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void MainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!centred_) {
        centred_ = true;
        if (const QScreen* s = screen()) {
            const QRect frame = frameGeometry();
            move(s->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
        }
    }
}

bool MainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The speed field and its arrows step the speed: one step for Up and
    // Down, ten for Page Up and Page Down.
    if ((watched == speedEdit_ || watched == speedSpinButton_) && event->type() == QEvent::KeyPress
        && speedEdit_->isEnabled()) {
        static const std::pair<int, int> keys[] = {
            {Qt::Key_Up, 1}, {Qt::Key_Down, -1}, {Qt::Key_PageUp, 10}, {Qt::Key_PageDown, -10}};
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (const auto& [k, steps] : keys) {
            if (key == k) {
                stepSpeed(steps);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace {

// What a drag of files carries: the one design to open (a single local file
// named like a design, or like the preview picture that stands for one), or
// why it opens nothing, for the status line.
struct Dropped {
    std::string path{};
    QString refusal{};
};

Dropped droppedDesign(const QList<QUrl>& urls)
{
    if (urls.size() != 1)
        return {.refusal = QStringLiteral("Drop one track design at a time")};
    const QUrl& url = urls.front();
    if (!url.isLocalFile())
        return {.refusal = url.fileName() + QStringLiteral(" is not a file on this computer")};
    std::string path = localPath(url);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const QString name = shownName(path);
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return {.refusal = name + QStringLiteral(" is a folder; drop one of its track designs (.TD4 or .TP4)")};
    if (isDesignFileName(path) || isPreviewFileName(path))
        return {.path = path};
    return {.refusal = name + QStringLiteral(" is not a track design Ridewright opens (.TD4 or .TP4)")};
}

} // namespace

void MainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Any files are let through to the drop, which says why it opens nothing
    // rather than leaving the player to guess.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainForm::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    const Dropped dropped = droppedDesign(event->mimeData()->urls());
    if (dropped.path.empty()) {
        setStatusText(dropped.refusal);
        event->ignore();
        return;
    }
    const std::string path = dropped.path;
    event->acceptProposedAction();
    command([this, path] {
        if (confirmAbandon())
            openPath(path);
    });
}

void MainForm::openAtStart(const std::string& path)
{
    command([this, path] { openPath(path); });
}

void MainForm::openRecent(const QString& path)
{
    command([this, path] {
        if (!QFileInfo(path).isFile()) {
            QStringList recent = settings_.value(RecentFilesKey).toStringList();
            recent.removeAll(path);
            settings_.setValue(RecentFilesKey, recent);
            showRecentFiles();
            withDialog([&] {
                dialogs_.message(dialogParent(), path + QStringLiteral(" no longer exists; it was removed from the recent files."));
                return true;
            });
            return;
        }
        if (confirmAbandon())
            openPath(localPath(path));
    });
}

void MainForm::rememberOpened(const QString& path)
{
    const QFileInfo file(path);
    // Kept in memory at once; QSettings writes the file from the event loop,
    // after the open, not in it.
    settings_.setValue(LastOpenFolderKey, file.absolutePath());
    QStringList recent = settings_.value(RecentFilesKey).toStringList();
    recent.removeAll(file.absoluteFilePath());
    recent.prepend(file.absoluteFilePath());
    while (recent.size() > RecentFileCount)
        recent.removeLast();
    settings_.setValue(RecentFilesKey, recent);
    showRecentFiles();
}

namespace {

// A folder as a menu has room for it: the home folder as "~", and of a long
// path only its last two folders.
QString shortFolder(const QString& folder)
{
    QString shown = QDir::cleanPath(folder);
    const QString home = QDir::homePath();
    if (home != QStringLiteral("/") && (shown == home || shown.startsWith(home + QLatin1Char('/'))))
        shown = QLatin1Char('~') + shown.mid(home.size());
    constexpr int Longest = 32;
    const QStringList parts = shown.split(QLatin1Char('/'));
    if (shown.size() > Longest && parts.size() > 2)
        shown = QStringLiteral("\u2026/") + parts.mid(parts.size() - 2).join(QLatin1Char('/'));
    return shown;
}

} // namespace

void MainForm::showRecentFiles()
{
    const QStringList recent = settings_.value(RecentFilesKey).toStringList();
    QStringList names;
    for (const QString& path : recent)
        names << QFileInfo(path).fileName();
    for (int i = 0; i < recentItems_.size(); ++i) {
        QAction* a = recentItems_[i];
        const bool shown = i < recent.size();
        a->setVisible(shown);
        if (shown) {
            // Two designs of one name are told apart by their folders.
            QString text = names[i];
            if (names.count(names[i]) > 1)
                text += QStringLiteral(" (") + shortFolder(QFileInfo(recent[i]).absolutePath()) + QLatin1Char(')');
            // A "&" in a name is a letter, not a shortcut.
            text.replace(QLatin1Char('&'), QStringLiteral("&&"));
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(text));
            a->setData(recent[i]);
            a->setStatusTip(recent[i]);
            a->setToolTip(recent[i]);
        }
    }
    recentSeparator_->setVisible(!recent.isEmpty());
}

void MainForm::closeEvent(QCloseEvent* event)
{
    if (confirmAbandon()) {
        // The editor shows this window's design: it goes with it.
        if (trackEditor_)
            trackEditor_->close();
        event->accept();
    } else {
        event->ignore();
    }
}

QWidget* MainForm::dialogParent() { return dialogParent_ ? dialogParent_ : this; }

bool MainForm::playFrom(QWidget* from, const std::function<Reply(DesignDocument&)>& command)
{
    QWidget* const before = dialogParent_;
    dialogParent_ = from;
    bool done = false;
    this->command([&] {
        const Reply reply = command(doc_);
        done = reply.done;
        play(reply);
    });
    dialogParent_ = before;
    return done;
}

void MainForm::openFrom(QWidget* from)
{
    QWidget* const before = dialogParent_;
    dialogParent_ = from;
    openItemClick();
    dialogParent_ = before;
}

void MainForm::saveFrom(QWidget* from)
{
    QWidget* const before = dialogParent_;
    dialogParent_ = from;
    saveItemClick();
    dialogParent_ = before;
}

void MainForm::newDesignItemClick()
{
    command([this] {
        if (!confirmAbandon())
            return;
        const std::vector<std::uint8_t> codes = DesignSession::newDesignRideTypes();
        QStringList names;
        for (const std::string& name : rideTypeListNames(codes))
            names << QString::fromStdString(name);
        // Offered as last chosen: a player starting several designs builds
        // one kind of ride.
        NewDesignChoice preset;
        preset.rideType = settings_.value(NewRideTypeKey, 0).toInt();
        preset.stationLength = settings_.value(NewStationLengthKey, preset.stationLength).toInt();
        const std::optional<NewDesignChoice> choice =
            withDialog([&] { return dialogs_.newDesignChoice(dialogParent(), names, preset); });
        if (!choice || choice->rideType < 0 || std::size_t(choice->rideType) >= codes.size())
            return;
        settings_.setValue(NewRideTypeKey, choice->rideType);
        settings_.setValue(NewStationLengthKey, choice->stationLength);
        const Reply reply =
            doc_.newDesign(std::to_string(codes[std::size_t(choice->rideType)]), std::size_t(choice->stationLength));
        if (reply.done && view_ != View::Editing) {
            view_ = View::Editing;
            editBtn_->setChecked(true);
        }
        play(reply);
        if (reply.done) {
            trackEditorItemClick();
            trackEditor_->setPlace(doc_.session().track().size());
        }
    });
}

void MainForm::trackEditorItemClick()
{
    if (!doc_.session().isLoaded() || doc_.session().isMaze())
        return;
    if (!trackEditor_)
        trackEditor_ = new TrackEditorWindow(*this);
    trackEditor_->refresh();
    trackEditor_->show();
    trackEditor_->raise();
    trackEditor_->activateWindow();
}

bool MainForm::confirmAbandon()
{
    const std::optional<std::string> question = doc_.abandonQuestion();
    if (!question)
        return true;
    return withDialog([&] { return dialogs_.askYesNo(dialogParent(), QString::fromStdString(*question)); });
}

void MainForm::openItemClick()
{
    command([this] {
        if (!confirmAbandon())
            return;
        // Cancelling the file dialog keeps the design, unsaved changes and all.
        const QString folder = settings_.value(LastOpenFolderKey).toString();
        const QString path = withDialog([&] { return dialogs_.openFileName(dialogParent(), folder, OpenFilter); });
        if (!path.isEmpty())
            openPath(localPath(path));
    });
}

void MainForm::openPath(const std::string& path)
{
    const Reply reply = doc_.openFile(path);
    // The design's own path, also when a preview picture stood for it.
    if (reply.done)
        rememberOpened(shownPath(doc_.session().fileName()));
    play(reply);
}

void MainForm::saveItemClick()
{
    command([this] {
        setStatusText(QString());
        const QString path = withDialog([&] {
            return dialogs_.saveFileName(dialogParent(), shownPath(doc_.session().fileName()), FileFilter);
        });
        if (!path.isEmpty())
            play(doc_.save(localPath(path)));
    });
}

void MainForm::exitItemClick()
{
    close();
}

void MainForm::statisticsBtnClick()
{
    command([this] {
        statisticsBtn_->setChecked(true);
        view_ = View::Statistics;
        refresh(ViewChanged);
    });
}

void MainForm::editBtnClick()
{
    command([this] {
        view_ = View::Editing;
        editBtn_->setChecked(true);
        refresh(ViewChanged);
    });
}

void MainForm::tp4BtnClick()
{
    command([this] {
        showPreviewView();
        refresh(ViewChanged);
    });
}

void MainForm::showPreviewView()
{
    tp4Btn_->setChecked(true);
    view_ = View::Preview;
}

void MainForm::mirrorButtonClick()
{
    command([this] {
        play(doc_.mirror());
        // The button toggles itself when clicked, also when refused.
        mirrorBtn_->setChecked(doc_.session().isMirrored());
    });
}

void MainForm::oldFormatItemClick()
{
    command([this] { play(doc_.convertToOriginal()); });
}

void MainForm::speedUpBtnClick()
{
    command([this] { play(doc_.makeHighSpeed()); });
}

void MainForm::speedSpinButtonUpClick() { stepSpeed(1); }

void MainForm::speedSpinButtonDownClick() { stepSpeed(-1); }

void MainForm::stepSpeed(int steps)
{
    command([this, steps] { play(doc_.stepSpeed(steps)); });
}

void MainForm::rideTypeComboBoxChange(int index)
{
    command([this, index] { play(doc_.chooseRideTypeAt(index)); });
}

void MainForm::vehicleTypeComboBoxChange(int index)
{
    command([this, index] { play(doc_.chooseVehicleAt(index)); });
}

void MainForm::opModeComboBoxChange(int index)
{
    command([this, index] { play(doc_.chooseModeAt(index)); });
}

void MainForm::undo()
{
    command([this] { play(doc_.undo()); });
}

void MainForm::redo()
{
    command([this] { play(doc_.redo()); });
}

void MainForm::importPreview()
{
    const QString path = withDialog([&] {
        return dialogs_.openFileName(dialogParent(), settings_.value(LastOpenFolderKey).toString(), pictureFilter());
    });
    if (path.isEmpty())
        return;
    // Offered as last chosen: a player importing photos wants the same each time.
    const PreviewImportOptions preset{
        settings_.value(ImportFillKey).toBool() ? PreviewFitting::Fill : PreviewFitting::Fit,
        settings_.value(ImportDitherKey).toBool()};
    const std::optional<PreviewImportOptions> options =
        withDialog([&] { return dialogs_.previewImportOptions(dialogParent(), preset); });
    if (!options)
        return;
    settings_.setValue(ImportFillKey, options->fitting == PreviewFitting::Fill);
    settings_.setValue(ImportDitherKey, options->dither);
    command([this, path, options] { play(doc_.importPreviewFile(localPath(path), *options)); });
}

void MainForm::exportPreview()
{
    command([this] {
        const QString preset = shownPath(withoutExtension(doc_.session().fileName())) + QStringLiteral(".png");
        const QString path = withDialog([&] { return dialogs_.saveFileName(dialogParent(), preset, PngFilter); });
        if (path.isEmpty())
            return;
        const std::string file = localPath(path);
        writeFileAtomically(file, encodePalettePng(doc_.session().previewPicture()));
        setStatusText(QString::fromStdString(savedStatus(file)));
    });
}

void MainForm::makeAboutBoxWith(std::function<QDialog*()> make) { makeAboutBox_ = std::move(make); }

void MainForm::about()
{
    if (!aboutBox_ && makeAboutBox_) {
        // Made when first asked for: its lettering costs the start as much
        // as the whole window does.
        aboutBox_ = makeAboutBox_();
        aboutBox_->setParent(this, aboutBox_->windowFlags());
    }
    if (aboutBox_)
        withDialog([&] {
            dialogs_.showModal(aboutBox_);
            return true;
        });
}

void MainForm::fillRideTypeBox()
{
    fillBox(rideTypeComboBox_, doc_.rideTypeChoices());
    // Said of the ride type list, so it changes with it.
    unlistedLabel_->setText(QString::fromStdString(doc_.unlistedLine()));
}

void MainForm::fillVehicleBox() { fillBox(vehicleTypeComboBox_, doc_.vehicleChoices()); }

void MainForm::fillOpModeBox() { fillBox(opModeComboBox_, doc_.modeChoices()); }

void MainForm::rebuildStatistics()
{
    // The typewriter face is looked up when the statistics are first shown:
    // at start it cost the first paint a font of its own.
    if (!statsFontChosen_) {
        statsMemo_->setFont(namedFont({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                                       QStringLiteral("DejaVu Sans Mono")},
                                      QFont::TypeWriter, 11));
        statsFontChosen_ = true;
    }
    if (!doc_.session().isLoaded()) {
        statsMemo_->setPlainText(QStringLiteral("No File Loaded.\nThe time is  ") + longTimeOfDay());
        return;
    }
    const std::string separator = QLocale().decimalPoint().toStdString();
    QStringList lines;
    // First, where it is read before the figures it is about: the box
    // shows only the top of a long list without scrolling.
    if (doc_.statisticsPredateTrack())
        lines << QString::fromUtf8(StatisticsBeforeTrackChange.data(), qsizetype(StatisticsBeforeTrackChange.size()))
              << QString();
    for (const std::string& line : statisticsViewLines(doc_.session(), separator))
        lines.append(QString::fromStdString(line));
    statsMemo_->setPlainText(lines.join(QLatin1Char('\n')));
}

void MainForm::showSpeed()
{
    speedEdit_->setText(QString::number(doc_.session().speedMph()));
}

} // namespace rw
