#include "app/main_form.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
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
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTime>
#include <QToolButton>

#include <span>

#include "app/dialogs.h"
#include "app/file_access.h"
#include "app/icons.h"
#include "app/preview_view.h"
#include "app/spin_button.h"
#include "design/track_codec.h"
#include "design/track_design.h"
#include "design/track_fingerprint.h"
#include "preview/preview_image.h"
#include "preview/preview_mirror.h"
#include "report/statistics_report.h"
#include "rules/ride_names.h"
#include "rules/ride_type_choices.h"
#include "rules/vehicle_mode_choices.h"
#include "transforms/original_format.h"
#include "transforms/speed_setting.h"
#include "transforms/track_mirror.h"

namespace rw {

namespace {

constexpr std::uint8_t HedgeMaze = 20;
constexpr std::uint8_t PoweredLaunchMode = 3;

// Qt matches patterns by letter case on Linux; the game's files come from
// Windows, where "loop.td4" and "LOOP.TD4" are both track designs.
const QString FileFilter = QStringLiteral("RCT Track Files (*.TD4 *.td4 *.Td4 *.tD4);;All Files (*)");

bool showsSpeed(std::uint8_t mode)
{
    return mode == 3 || mode == 6 || mode == 8 || mode == 31;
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
    QFont font(families);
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

// Shows the names of a packed choice list and selects the code the design
// holds; nothing is selected when the list does not offer it.
void fillBox(QComboBox* box, std::span<const std::uint8_t> choices, std::uint8_t current,
             std::string (*name)(unsigned))
{
    box->clear();
    int selected = -1;
    for (std::size_t i = 0; i < choices.size() && choices[i] != NoChoice; ++i) {
        box->addItem(QString::fromStdString(name(choices[i])));
        if (choices[i] == current)
            selected = int(i);
    }
    box->setCurrentIndex(selected);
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
    formPaint();
    auto result = show();
    formPaint();
    return result;
}

MainForm::MainForm(Dialogs& dialogs, QDialog* aboutBox, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , dialogs_(dialogs)
    , aboutBox_(aboutBox)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(doc_.baseTitle);
    setWindowIcon(icons::window());
    setFont(namedFont({QStringLiteral("System"), QStringLiteral("DejaVu Sans")}, QFont::SansSerif, 13));

    createMenus();
    createControls();
    formCreate();
    formPaint();
}

void MainForm::formCreate()
{
    // The document starts as Document's constructor leaves it; what remains
    // is the window's share of it.
    doc_ = Document();
    statusBar()->clearMessage();
    rideTypeComboBox_->clear();
    vehicleTypeComboBox_->clear();
    opModeComboBox_->clear();
    gamePalette_ = createGamePalette();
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
    openItem_ = action(fileMenu, "OpenItem", QStringLiteral("&Open..."), QStringLiteral("Open a file"),
                       &MainForm::openItemClick);
    saveItem_ = action(fileMenu, "SaveItem", QStringLiteral("&Save..."), QStringLiteral("Save current file"),
                       &MainForm::saveItemClick);
    fileMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    exitItem_ = action(fileMenu, "ExitItem", QStringLiteral("E&xit"), QStringLiteral("Exit application"),
                       &MainForm::exitItemClick);
    exitItem_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    exitItem_->setShortcutContext(Qt::WindowShortcut);
    addAction(exitItem_); // Alt+X works while the menu is closed too

    QMenu* view1 = menuBar()->addMenu(QStringLiteral("View"));
    view1->setObjectName(QStringLiteral("View1"));
    viewStatisticsItem_ = action(view1, "ViewStatisticsItem", QStringLiteral("Statistics"), QString(),
                                 &MainForm::statisticsBtnClick);
    viewEditingItem_ = action(view1, "ViewEditingItem", QStringLiteral("Editing"), QString(),
                              &MainForm::editBtnClick);
    viewTP4imageItem_ = action(view1, "ViewTP4imageItem", QStringLiteral("TP4 image"), QString(),
                               &MainForm::tp4BtnClick);

    QMenu* tools1 = menuBar()->addMenu(QStringLiteral("Tools"));
    tools1->setObjectName(QStringLiteral("Tools1"));
    convertToOriginalRCTItem_ = action(tools1, "ConvertToOriginalRCTItem",
                                       QStringLiteral("Convert to Original RCT format"), QString(),
                                       &MainForm::oldFormatItemClick);
    makeMirrorImageItem_ = action(tools1, "MakeMirrorImageItem", QStringLiteral("Make Mirror Image of Track"),
                                  QString(), &MainForm::mirrorButtonClick);

    QMenu* help1 = menuBar()->addMenu(QStringLiteral("&Help"));
    help1->setObjectName(QStringLiteral("Help1"));
    about1_ = action(help1, "About1", QStringLiteral("&About..."), QString(), &MainForm::about1Click);

    for (QAction* a : {viewStatisticsItem_, viewEditingItem_, viewTP4imageItem_, convertToOriginalRCTItem_,
                       makeMirrorImageItem_})
        a->setEnabled(false);

    // The status line shows a menu item's hint while it is highlighted and
    // goes blank when the menu closes.
    for (QMenu* menu : {fileMenu, view1, tools1, help1})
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
    rideTypeComboBox_ = place(new QComboBox(client), "RideTypeComboBox", 80, 40, 257, 24);
    labelVehicle_ = rightAlignedLabel(client, "LabelVehicle", QStringLiteral("Vehicle"), 26, 75, 47, 16);
    vehicleTypeComboBox_ = place(new QComboBox(client), "VehicleTypeComboBox", 80, 72, 257, 24);
    opModeLabel_ = rightAlignedLabel(client, "OpModeLabel", QStringLiteral("Op Mode"), 16, 106, 58, 16);
    opModeComboBox_ = place(new QComboBox(client), "OpModeComboBox", 80, 104, 257, 24);
    for (QComboBox* box : {rideTypeComboBox_, vehicleTypeComboBox_, opModeComboBox_})
        box->setMaxVisibleItems(16);
    rideTypeComboBox_->setEnabled(false);
    vehicleTypeComboBox_->setEnabled(false);
    // activated fires on the user's picks only, never on the fills' own selections.
    connect(rideTypeComboBox_, &QComboBox::activated, this, &MainForm::rideTypeComboBoxChange);
    connect(vehicleTypeComboBox_, &QComboBox::activated, this, &MainForm::vehicleTypeComboBoxChange);
    connect(opModeComboBox_, &QComboBox::activated, this, &MainForm::opModeComboBoxChange);

    speedLabel_ = place(new QLabel(QStringLiteral("Speed"), client), "SpeedLabel", 176, 144, 57, 16);
    speedEdit_ = place(new QLineEdit(client), "SpeedEdit", 176, 160, 41, 24);
    speedEdit_->setReadOnly(true);
    speedSpinButton_ = place(new SpinButton(client), "SpeedSpinButton", 216, 161, 16, 22);
    connect(speedSpinButton_, &SpinButton::upClick, this, &MainForm::speedSpinButtonUpClick);
    connect(speedSpinButton_, &SpinButton::downClick, this, &MainForm::speedSpinButtonDownClick);

    statsMemo_ = place(new QPlainTextEdit(client), "StatsMemo", 16, 40, 321, 193);
    statsMemo_->setReadOnly(true);
    statsMemo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    statsMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    statsMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    statsMemo_->setFont(namedFont({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                                   QStringLiteral("DejaVu Sans Mono")},
                                  QFont::TypeWriter, 11));
    QPalette black = statsMemo_->palette();
    black.setColor(QPalette::Text, Qt::black);
    statsMemo_->setPalette(black);
    statsMemo_->hide();

    tp4Image_ = place(new QLabel(client), "TP4Image", 50, 36, 254, 200);
    tp4Image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tp4Image_->hide();

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setFixedHeight(19);
    statusBar()->setFont(namedFont({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                    QStringLiteral("DejaVu Sans")},
                                   QFont::SansSerif, 11));

    setTabOrder(rideTypeComboBox_, vehicleTypeComboBox_);
    setTabOrder(vehicleTypeComboBox_, opModeComboBox_);
    setTabOrder(opModeComboBox_, statsMemo_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MainForm::formPaint()
{
    MemoryStream& design = doc_.designStream;
    const std::uint8_t rideType = getRideType(design);
    const std::uint8_t mode = getOperatingMode(design);

    QWidget* const editingControls[] = {rideTypeLabel_, rideTypeComboBox_, labelVehicle_, vehicleTypeComboBox_,
                                        opModeLabel_,   opModeComboBox_,   speedLabel_,   speedEdit_,
                                        speedSpinButton_};
    switch (doc_.viewMode) {
    case Document::Editing:
        statsMemo_->hide();
        tp4Image_->hide();
        for (QWidget* w : QWidgets{rideTypeLabel_, rideTypeComboBox_, opModeLabel_, opModeComboBox_})
            w->show();
        if (rideType == HedgeMaze) {
            for (QWidget* w : QWidgets{vehicleTypeComboBox_, labelVehicle_, speedLabel_, speedEdit_, speedSpinButton_})
                w->hide();
        } else {
            vehicleTypeComboBox_->show();
            labelVehicle_->show();
            const bool speed = showsSpeed(mode);
            speedLabel_->setVisible(speed);
            speedEdit_->setEnabled(speed);
            speedEdit_->setVisible(speed);
            speedSpinButton_->setVisible(speed);
        }
        break;
    case Document::Statistics:
        statsMemo_->show();
        for (QWidget* w : editingControls)
            w->hide();
        tp4Image_->hide();
        break;
    case Document::Preview:
        for (QWidget* w : editingControls)
            w->hide();
        statsMemo_->hide();
        tp4Image_->show();
        tp4Image_->setPixmap(QPixmap::fromImage(
            previewImage(doc_.previewLoaded ? doc_.previewBitmap : IndexedPicture(), gamePalette_)));
        break;
    }

    if (doc_.fileLoaded) {
        for (QAction* a : {saveItem_, makeMirrorImageItem_, viewTP4imageItem_, viewEditingItem_, viewStatisticsItem_})
            a->setEnabled(true);
        for (QWidget* w : QWidgets{saveBtn_, statisticsBtn_, editBtn_, tp4Btn_, mirrorBtn_, rideTypeComboBox_,
                                   vehicleTypeComboBox_, opModeComboBox_})
            w->setEnabled(true);
        const bool expansion = readDesignByte(design, offset::DesignFlags) & ExpansionFormatBit;
        convertToOriginalRCTItem_->setEnabled(expansion);
        oldFormatBtn_->setEnabled(expansion);
        speedUpBtn_->setEnabled(std::find(doc_.opModeChoices.begin(), doc_.opModeChoices.end(), PoweredLaunchMode)
                                != doc_.opModeChoices.end());
    } else {
        for (QAction* a : {saveItem_, convertToOriginalRCTItem_, makeMirrorImageItem_})
            a->setEnabled(false);
        for (QWidget* w : QWidgets{speedEdit_, saveBtn_, statisticsBtn_, editBtn_, tp4Btn_, mirrorBtn_,
                                   rideTypeComboBox_, vehicleTypeComboBox_, opModeComboBox_})
            w->setEnabled(false);
    }

    setHint(mirrorBtn_, doc_.mirrored ? QStringLiteral("Undo Mirroring|") : QStringLiteral("Make Mirror Image|"));
}

void MainForm::repaintNow()
{
    formPaint();
    repaint();
}

void MainForm::command(const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        // FileError's text already names the file: "Cannot open file PATH".
        const QString text = QString::fromStdString(e.what()) + QLatin1Char('.');
        withDialog([&] {
            dialogs_.error(this, text);
            return true;
        });
    }
    repaintNow();
}

void MainForm::setStatusText(const QString& text)
{
    statusBar()->showMessage(text);
}

void MainForm::setCaption()
{
    setWindowTitle(doc_.baseTitle + QStringLiteral(" - ") + fileNamePart(doc_.fileName));
}

void MainForm::showHint(const QString& hint)
{
    // Only a change of the hint replaces the status line, so a command's
    // message stays while the mouse moves between controls without one.
    if (hint == applicationHint_)
        return;
    applicationHint_ = hint;
    statusBar()->showMessage(hint);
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

void MainForm::closeEvent(QCloseEvent* event)
{
    if (formCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool MainForm::formCloseQuery()
{
    const std::uint32_t f = trackFingerprint(doc_.designStream);
    if (!doc_.fileLoaded || f == doc_.savedFingerprint)
        return true;
    return withDialog([&] {
        return dialogs_.askYesNo(this, QStringLiteral("Abandon changes to ") + fileNamePart(doc_.fileName)
                                           + QStringLiteral(" ?"));
    });
}

void MainForm::openItemClick()
{
    command([this] {
        const std::uint32_t f = trackFingerprint(doc_.designStream);
        if (doc_.fileLoaded && f != doc_.savedFingerprint) {
            const bool abandon = withDialog([&] {
                return dialogs_.askYesNo(this, QStringLiteral("Abandon changes to ") + fileNamePart(doc_.fileName)
                                                   + QStringLiteral(" ?"));
            });
            if (!abandon)
                return;
        }

        const QString path = withDialog([&] { return dialogs_.openFileName(this, FileFilter); });
        if (!path.isEmpty()) {
            doc_.previewLoaded = false;
            setStatusText(QString());
            doc_.fileName = path;
            setCaption();

            doc_.designStream.clear();
            doc_.workStream.clear();
            loadFile(path, doc_.workStream);
            decodeTrackFile(doc_.workStream, doc_.designStream);

            fillRideTypeBox();
            fillVehicleBox();
            fillOpModeBox();
            showSpeed();

            doc_.fileLoaded = true;
            setStatusText(fileNamePart(doc_.fileName) + QStringLiteral(" loaded"));
            doc_.mirrored = false;
            mirrorBtn_->setChecked(false);

            const QString companion = findCompanionPreview(doc_.fileName);
            doc_.previewFileName = companion.isEmpty() ? companionPreviewName(doc_.fileName) : companion;
            doc_.previewLoaded = false;
            if (!companion.isEmpty()) {
                loadFile(companion, doc_.previewStream);
                doc_.previewLoaded = true;
            }
            if (doc_.previewLoaded)
                loadPreviewImage(doc_.previewStream, doc_.previewBitmap);
            if (doc_.viewMode == Document::Statistics)
                statisticsBtnClick();
        }
        // Also when the dialog was cancelled: changes the user agreed to
        // abandon no longer count as unsaved.
        doc_.savedFingerprint = trackFingerprint(doc_.designStream);
    });
}

void MainForm::saveItemClick()
{
    command([this] {
        setStatusText(QString());
        const QString path = withDialog([&] { return dialogs_.saveFileName(this, doc_.fileName, FileFilter); });
        if (path.isEmpty())
            return;

        doc_.fileName = path;
        setCaption();
        doc_.workStream.copyFrom(doc_.designStream);
        encodeTrackFile(doc_.workStream);
        appendTrackChecksum(doc_.workStream);
        saveFile(doc_.fileName, doc_.workStream.bytes());
        setStatusText(fileNamePart(doc_.fileName) + QStringLiteral(" saved"));

        if (doc_.previewLoaded && doc_.mirrored) {
            const QString preview = companionPreviewName(doc_.fileName);
            const bool write = !QFileInfo::exists(preview) || withDialog([&] {
                return dialogs_.askYesNo(this, QStringLiteral("Overwrite ") + fileNamePart(preview)
                                                   + QStringLiteral(" ?"));
            });
            if (write)
                saveFile(preview, savePreviewImage(doc_.previewStream));
        }
        doc_.mirrored = false;
        mirrorBtn_->setChecked(false);
        doc_.savedFingerprint = trackFingerprint(doc_.designStream);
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
        statsMemo_->hide();
        statsMemo_->clear();
        if (doc_.fileLoaded)
            rebuildStatistics();
        else
            statsMemo_->setPlainText(QStringLiteral("No File Loaded.\nThe time is  ") + longTimeOfDay());
        doc_.viewMode = Document::Statistics;
    });
}

void MainForm::editBtnClick()
{
    command([this] {
        doc_.viewMode = Document::Editing;
        editBtn_->setChecked(true);
    });
}

void MainForm::tp4BtnClick()
{
    command([this] {
        tp4Btn_->setChecked(true);
        doc_.viewMode = Document::Preview;
    });
}

void MainForm::mirrorButtonClick()
{
    command([this] {
        setStatusText(QString());
        if (getRideType(doc_.designStream) == HedgeMaze) {
            withDialog([&] {
                dialogs_.message(this, QStringLiteral("Sorry... unable to change Mazes"));
                return true;
            });
        } else {
            mirrorTrackData(doc_.designStream);
            const MirroredName renamed = mirrorFileName(doc_.fileName.toStdString());
            doc_.fileName = QString::fromStdString(renamed.name);
            setStatusText(renamed.undone ? QStringLiteral("Mirror version undone")
                                         : QStringLiteral("Mirror version done"));
            setCaption();
            doc_.mirrored = !doc_.mirrored;
            mirrorPreview(doc_.previewBitmap, doc_.previewStream);
        }
        // The button toggles itself when clicked; it must show the document.
        mirrorBtn_->setChecked(doc_.mirrored);
    });
}

void MainForm::oldFormatItemClick()
{
    command([this] {
        convertToOriginalFormat(doc_.designStream);
        statsMemo_->hide();
        rebuildStatistics();
    });
}

void MainForm::speedUpBtnClick()
{
    command([this] {
        makeHighSpeed(doc_.designStream);
        for (int i = 0; i < int(doc_.opModeChoices.size()); ++i)
            if (doc_.opModeChoices[std::size_t(i)] == PoweredLaunchMode)
                opModeComboBox_->setCurrentIndex(i);
        showSpeed();
        fillVehicleBox();
        statsMemo_->hide();
        rebuildStatistics();
    });
}

void MainForm::speedSpinButtonUpClick()
{
    increaseSpeed(doc_.designStream);
    showSpeed();
}

void MainForm::speedSpinButtonDownClick()
{
    decreaseSpeed(doc_.designStream);
    showSpeed();
}

void MainForm::rideTypeComboBoxChange(int index)
{
    if (index < 0 || index >= int(doc_.rideTypeChoices.size()))
        return;
    command([this, index] {
        setRideType(doc_.designStream, doc_.rideTypeChoices[std::size_t(index)]);
        fillVehicleBox();
        fillOpModeBox();
    });
}

void MainForm::vehicleTypeComboBoxChange(int index)
{
    if (index < 0 || index >= int(doc_.vehicleChoices.size()))
        return;
    command([this, index] {
        setVehicleType(doc_.designStream, doc_.vehicleChoices[std::size_t(index)]);
        fillOpModeBox();
    });
}

void MainForm::opModeComboBoxChange(int index)
{
    if (index < 0 || index >= int(doc_.opModeChoices.size()))
        return;
    command([this, index] { setOperatingMode(doc_.designStream, doc_.opModeChoices[std::size_t(index)]); });
}

void MainForm::about1Click()
{
    if (aboutBox_)
        withDialog([&] {
            dialogs_.showModal(aboutBox_);
            return true;
        });
}

void MainForm::fillRideTypeBox()
{
    buildRideTypeChoices(doc_.designStream, doc_.rideTypeChoices);
    const std::uint8_t current = getRideType(doc_.designStream);
    fillBox(rideTypeComboBox_, doc_.rideTypeChoices, current, rideTypeName);

    if (doc_.rideTypeChoices[0] == NoChoice) {
        withDialog([&] {
            dialogs_.information(this, QStringLiteral("This ride can not be built on flat ground."));
            return true;
        });
        // The user can still change vehicle and mode of what the ride is.
        doc_.rideTypeChoices[0] = current;
        fillBox(rideTypeComboBox_, doc_.rideTypeChoices, current, rideTypeName);
    }
}

void MainForm::fillVehicleBox()
{
    buildVehicleChoices(doc_.designStream, doc_.vehicleChoices);
    fillBox(vehicleTypeComboBox_, doc_.vehicleChoices, getVehicleType(doc_.designStream), vehicleName);
}

void MainForm::fillOpModeBox()
{
    doc_.opModeChoices.fill(NoChoice);
    buildOpModeChoices(doc_.designStream, doc_.opModeChoices);
    fillBox(opModeComboBox_, doc_.opModeChoices, getOperatingMode(doc_.designStream), opModeName);
}

void MainForm::rebuildStatistics()
{
    const std::string separator = QLocale().decimalPoint().toStdString();
    QStringList lines;
    for (const std::string& line : buildStatisticsReport(doc_.designStream, separator))
        lines.append(QString::fromStdString(line));
    statsMemo_->setPlainText(lines.join(QLatin1Char('\n')));
}

void MainForm::showSpeed()
{
    speedEdit_->setText(QString::number(byteToMph(getSpeedSetting(doc_.designStream))));
}

} // namespace rw
