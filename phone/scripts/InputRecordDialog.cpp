/*
 * Turns clicks in the recorder window into calls on the shared InputRecord, then sets the buttons,
 * title and list by what those calls return. The recorder's status is the one record of what is
 * going on; the window reads it anew at each decision and keeps no copy. News of plays comes back
 * by two routes: the recorder's own signals, and the library's reports of which script the phone
 * is running, which end in onRunningScriptQueried. In mini mode the window hides itself while
 * recording or playing, so much of the code has to work while it is not on screen. The constructor
 * builds both sets of widgets before connecting anything, since the connections need the finished
 * pointers.
 */
#include "scripts/InputRecordDialog.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "input/InputHost.h"
#include "scripts/InputRecord.h"
#include "scripts/InputRecordItemWidget.h"
#include "scripts/InputRecordListView.h"
#include "scripts/ScriptCombineDialog.h"
#include "scripts/ScriptExportDialog.h"
#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptNames.h"
#include "scripts/ScriptWindowParts.h"
#include "shortcuts/ShortCutEdit.h"
#include "shortcuts/ShortCutsManager.h"
#include "util/DisplayScale.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/FileDialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The constructor registers under this name and the destructor unregisters by it, so both must use
// the same constant.
const char kRunScriptService[] = "RUN_CUSTOMSCRIPT";
// A running-script answer containing this text is dropped whole, so it can neither start nor end a
// play on screen.
const char kNotComplete[] = "Not receive complete result";

// The default for m_filesChooser; its parameters must match FilesChooser. The empty third argument
// names no starting folder.
QStringList chooseFiles(QWidget *parent, const QString &caption, const QString &filter)
{
    return FileDialogs::openFileNames(parent, caption, QString(), filter);
}

// Gives null when the dialog has no parent or the parent is not an InputHost, so each caller tests
// the result before using it.
InputHost *phoneWindow(const QWidget *dialog)
{
    return dynamic_cast<InputHost *>(dialog->parentWidget());
}

} // namespace

bool isRecorderMiniMode()
{
    return RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::inputrecord_minimode).toBool();
}

InputRecordDialog::InputRecordDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_OperationRecorder"), 1)
    , m_filesChooser(chooseFiles)
{
    setObjectName(QStringLiteral("InputRecordDialog"));
    setRecorderTitle(tr("Title_OperationRecorder"));
    // Has to come before the connections below, which take the button pointers as senders; until
    // then those fields are null.
    buildWindow();
    buildHotKeySheet();

    InputRecord *recorder = InputRecord::getInstance();
    connect(m_startButton, &QPushButton::clicked, this, &InputRecordDialog::onStartButtonClicked);
    connect(m_pauseButton, &QPushButton::clicked, this, &InputRecordDialog::onPauseButtonClicked);
    connect(m_stopButton, &QPushButton::clicked, this, &InputRecordDialog::onStopButtonClicked);
    connect(recorder, &InputRecord::sigUpdateTitle, this, &InputRecordDialog::slotUpdateTitle);
    connect(recorder, &InputRecord::sigPlayEnd, this, &InputRecordDialog::slotPlayEnd);
    connect(m_combineButton, &QPushButton::clicked, this, &InputRecordDialog::onCombineClicked);
    connect(m_settingButton, &QToolButton::clicked, this, [this] {
        m_hotKeySheet->open();
        m_hotKeySheet->center(this);
    });
    connect(m_exportButton, &QPushButton::clicked, this, &InputRecordDialog::onExportButtonClicked);
    connect(m_importButton, &QPushButton::clicked, this, &InputRecordDialog::onImportButtonClicked);
    // Listens to clicked, not toggled: showEvent sets the box with setChecked, which does not emit
    // clicked, so refreshing the box never writes the setting back.
    connect(m_miniModeBox, &QCheckBox::clicked, this, [](bool checked) {
        RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::inputrecord_minimode, checked);
    });
    connect(m_okButton, &QPushButton::clicked, this, &InputRecordDialog::onSheetOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &InputRecordDialog::onSheetCancel);
    ScriptFilesManager *library = ScriptFilesManager::getInstance();
    // The rows are refilled first, because onRunningScriptQueried looks the running script up
    // among them; the other way round, a newly listed script would not be found.
    connect(library, &ScriptFilesManager::sig_loadScriptFileFinished, this,
            [this](bool updateRunningStatus, const QString &running) {
                onUpdateScriptList();
                if (updateRunningStatus)
                    onRunningScriptQueried(running);
            });
    // A plain query brings no new list, so only the play state and the phone window's text are
    // brought up to date.
    connect(library, &ScriptFilesManager::sig_queryRunningScriptFinished, this, [this](const QString &running) {
        onRunningScriptQueried(running);
        updateWindowText();
    });
    // The slot is named by a string, which the compiler does not check: renaming runScriptByName
    // means changing it here too.
    MessageCenter::defaultCenter()->registerModuleServiceMessage(kRunScriptService, "runScriptByName", this);
}

InputRecordDialog::~InputRecordDialog()
{
    // The registration was made with this object, so it must not outlive it.
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage(kRunScriptService);
}

void InputRecordDialog::buildWindow()
{
    setFixedSize(scaledPixels(590), scaledPixels(460));
    setMouseTracking(true);

    m_settingButton = new QToolButton;
    m_settingButton->setObjectName(QStringLiteral("setting-button"));
    m_settingButton->setFixedSize(scaledPixels(31), scaledPixels(31));
    insertItemAfterItem(m_settingButton, nullptr);

    m_startButton = ScriptWindowParts::button(tr("Btn_StartRecord"), "normalButton");
    m_startButton->setToolTip(tr("ToolTip_StartRecordOperationScript"));
    m_pauseButton = ScriptWindowParts::button(tr("Btn_PauseRecord"), "normalButton");
    m_pauseButton->setToolTip(tr("ToolTip_PauseRecordOperationScript"));
    // Pause and stop start out hidden, which matches the Idle case of setRecordButtons.
    m_pauseButton->setEnabled(false);
    m_pauseButton->hide();
    m_stopButton = ScriptWindowParts::button(tr("Btn_StopRecord"), "normalButton");
    m_stopButton->setToolTip(tr("ToolTip_StopRecordOperationScript"));
    m_stopButton->hide();
    m_tipLabel = new QLabel;
    m_tipLabel->setObjectName(QStringLiteral("recordTip"));
    m_tipLabel->setFixedHeight(scaledPixels(29));
    m_combineButton = ScriptWindowParts::button(tr("Tips_CombineScript"), "normalButton");
    m_combineButton->setToolTip(tr("Tips_CombineScript"));

    // One width for the three record buttons: the widest text, polished.
    m_startButton->ensurePolished();
    // The start button's font stands for all three, so they need to share one style for the common
    // width to fit.
    const QFontMetrics metrics(m_startButton->font());
    int widest = 0;
    for (QPushButton *button : {m_startButton, m_pauseButton, m_stopButton}) {
        widest = qMax(widest, metrics.boundingRect(button->text()).width());
        button->setMouseTracking(true);
        // The filter is what fills and clears the tip label as the mouse enters and leaves; see
        // eventFilter.
        button->installEventFilter(this);
    }
    // A second pass, as the widest text is known only after the first. Texts 40, 52 and 48 wide
    // give every button 52 plus the scaled 50. With equal widths, the tip label stays put when
    // start gives way to pause.
    for (QPushButton *button : {m_startButton, m_pauseButton, m_stopButton})
        button->setFixedSize(widest + scaledPixels(50), scaledPixels(29));
    m_combineButton->setFixedSize(QFontMetrics(m_combineButton->font()).boundingRect(m_combineButton->text()).width()
                                      + scaledPixels(50),
                                  scaledPixels(29));
    ScriptWindowParts::pictures(m_startButton, ":/btn_start.png", ":/btn_start_disabled.png");
    ScriptWindowParts::pictures(m_pauseButton, ":/btn_pause.png", ":/btn_pause_disabled.png");
    ScriptWindowParts::pictures(m_stopButton, ":/btn_shut.png", ":/btn_shut_disabled.png");
    ScriptWindowParts::pictures(m_combineButton, ":/combine_script.png", ":/combine_script_disabled.png");

    auto *topRow = new QWidget;
    topRow->setFixedHeight(scaledPixels(60));
    topRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A box layout gives hidden widgets no room, so start, pause and stop can trade places without
    // any relayout code.
    auto *top = new QHBoxLayout(topRow);
    top->setAlignment(Qt::AlignVCenter);
    top->setContentsMargins(scaledPixels(30), 0, scaledPixels(30), 0);
    top->setSpacing(scaledPixels(10));
    top->addWidget(m_startButton);
    top->addWidget(m_pauseButton);
    top->addWidget(m_stopButton);
    top->addWidget(m_tipLabel);
    top->addStretch(1);
    top->addWidget(m_combineButton);

    m_scriptList = new InputRecordListView(this);
    m_scriptList->setMinimumHeight(scaledPixels(235));

    m_miniModeBox = new QCheckBox(tr("Action_RuntimeMinimal"));
    m_importButton = ScriptWindowParts::button(tr("Btn_Import"), "normalButton");
    m_importButton->setFixedSize(scaledPixels(85), scaledPixels(30));
    m_exportButton = ScriptWindowParts::button(tr("Btn_Export"), "greenButton");
    m_exportButton->setFixedSize(scaledPixels(85), scaledPixels(30));
    m_bottomRow = new QWidget;
    m_bottomRow->setFixedHeight(scaledPixels(65));
    auto *bottom = new QHBoxLayout(m_bottomRow);
    bottom->setContentsMargins(scaledPixels(30), scaledPixels(17), scaledPixels(30), scaledPixels(18));
    bottom->setSpacing(scaledPixels(2));
    bottom->addWidget(m_miniModeBox);
    bottom->addStretch(10);
    bottom->addWidget(m_importButton);
    bottom->addWidget(m_exportButton);

    // Top and bottom rows have fixed heights of 60 and 65 before scaling, so the list between them
    // takes whatever height is left over.
    auto *content = new QVBoxLayout(m_contentWidget);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(topRow);
    content->addWidget(m_scriptList);
    content->addWidget(m_bottomRow);
}

void InputRecordDialog::buildHotKeySheet()
{
    m_hotKeySheet = new RodeBaseDialog(this, QString(), 1);
    m_hotKeySheet->setObjectName(QStringLiteral("nodrag_dialog"));
    m_hotKeySheet->setSheetMode();
    m_hotKeySheet->setFixedSize(scaledPixels(350), scaledPixels(230));

    // Created without a parent; adding it to the sheet's layout at the end gives the grid and the
    // widgets in it their owner.
    auto *grid = new QGridLayout;
    grid->setAlignment(Qt::AlignLeft);
    grid->setContentsMargins(scaledPixels(20), scaledPixels(30), scaledPixels(20), 0);
    grid->setHorizontalSpacing(scaledPixels(10));
    grid->setVerticalSpacing(scaledPixels(15));
    // Each row holds the address of a member pointer, so the loop can create the edit and store it
    // in the right field. The index set on the edit is what loadShortcutTexts and onSheetOk later
    // use to find its table entry.
    const struct
    {
        QString label;
        ShortCutEdit **edit;
        ShortCutsManager::ShortCutIndex index;
    } rows[] = {
        {tr("Lb_StartResume"), &m_startEdit, ShortCutsManager::ScriptStartResume},
        {tr("Lb_Pause"), &m_pauseEdit, ShortCutsManager::ScriptPause},
        {tr("Lb_Stop"), &m_stopEdit, ShortCutsManager::ScriptStop},
    };
    int r = 0;
    for (const auto &row : rows) {
        auto *label = new QLabel(row.label);
        label->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedSize(scaledPixels(100), scaledPixels(28));
        *row.edit = new ShortCutEdit(nullptr, QString());
        (*row.edit)->setFixedSize(scaledPixels(125), scaledPixels(28));
        (*row.edit)->setIndex(row.index);
        grid->addWidget(label, r, 0);
        grid->addWidget(*row.edit, r, 1);
        ++r;
    }
    m_okButton = ScriptWindowParts::button(tr("Btn_OK"), "greenButton");
    m_okButton->setFixedSize(scaledPixels(96), scaledPixels(30));
    m_cancelButton = ScriptWindowParts::button(tr("Btn_Cancel"), "normalButton");
    m_cancelButton->setFixedSize(scaledPixels(96), scaledPixels(30));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(scaledPixels(4));
    buttons->setAlignment(Qt::AlignCenter);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    // The content area is found by object name, so this string has to agree with the name the base
    // dialog gives it; without a match findChild returns null and the layout would belong to no
    // widget.
    auto *sheet = new QVBoxLayout(m_hotKeySheet->findChild<QWidget *>(QStringLiteral("frame-content-widget")));
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);
    sheet->addLayout(grid);
    sheet->addLayout(buttons);
}

QString InputRecordDialog::frameTitle() const
{
    return m_title;
}

// Titles should be changed through here, so that m_title, which frameTitle returns, stays equal to
// what the frame shows.
void InputRecordDialog::setRecorderTitle(const QString &title)
{
    m_title = title;
    setFrameTitle(title);
}

// Blocks in exec until the user answers, so callers carry on with their own clean-up only after
// the box is closed. An empty title picks the constructor that takes none.
void InputRecordDialog::showBox(const QString &title, const QString &text, int type)
{
    std::unique_ptr<RodeMsgBox> box(title.isEmpty() ? new RodeMsgBox(text, type, this)
                                                    : new RodeMsgBox(title, text, type, this));
    box->addButton(tr("Btn_OK"));
    box->exec();
}

// Only asks for the list; the rows change when sig_loadScriptFileFinished is handled. showNormal
// also brings back a minimized window.
void InputRecordDialog::reloadAndShow()
{
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    showNormal();
}

// Shows the buttons for a recorder status. Idle offers start alone, Recording offers pause and
// stop, and Paused offers start, now meaning resume, and stop.
void InputRecordDialog::setRecordButtons(int state)
{
    switch (state) {
    case InputRecord::Idle:
        m_startButton->show();
        m_startButton->setEnabled(true);
        m_pauseButton->hide();
        m_pauseButton->setEnabled(false);
        m_stopButton->hide();
        break;
    case InputRecord::Recording:
        m_startButton->hide();
        m_pauseButton->show();
        m_pauseButton->setEnabled(true);
        m_stopButton->show();
        m_stopButton->setEnabled(true);
        break;
    case InputRecord::Paused:
        m_startButton->show();
        m_startButton->setEnabled(true);
        m_pauseButton->hide();
        m_stopButton->show();
        m_stopButton->setEnabled(true);
        break;
    // The playing states, 4 and 5, land here and change nothing. So opening the window during a
    // play leaves the start button as disabled as the play made it.
    default:
        break;
    }
}

// Goes through the button, so a call behaves as a user's click does, and a disabled button ignores
// it. isHidden asks about the button itself, not the window around it, so this still works while
// mini mode keeps the dialog hidden.
void InputRecordDialog::onbtnClickStart()
{
    if (!m_startButton->isHidden())
        m_startButton->click();
}

// Stop is hidden while idle, so a call with no recording under way does nothing instead of
// reporting that nothing was recorded.
void InputRecordDialog::onbtnClickStop()
{
    if (!m_stopButton->isHidden())
        m_stopButton->click();
}

// Pause is shown only while recording, so a second call during a pause has no effect.
void InputRecordDialog::onbtnClickPause()
{
    if (!m_pauseButton->isHidden())
        m_pauseButton->click();
}

// One button for two actions: it starts when the recorder is idle and resumes when it is paused.
// In any other status the click is ignored.
void InputRecordDialog::onStartButtonClicked()
{
    InputRecord *recorder = InputRecord::getInstance();
    const int status = recorder->getStatus();
    if (status == InputRecord::Idle) {
        if (isRecorderMiniMode()) {
            // Asked before startRecord, so a busy phone window leaves the recorder untouched.
            // Without an InputHost parent there is no one to ask and recording goes ahead.
            InputHost *window = phoneWindow(this);
            const QString tip = window ? window->scriptBusyTip() : QString();
            if (!tip.isEmpty()) {
                showBox(QString(), tip, RodeMsgBox::Information);
                return;
            }
        }
        if (!recorder->startRecord())
            return;
        // Locks the rows for the whole recording, pauses included; onStopButtonClicked unlocks
        // them.
        m_scriptList->setEnabled(false);
        setRecorderTitle(tr("Title_OperationRecorder_ScriptBeingRecorded"));
        setRecordButtons(InputRecord::Recording);
        // The recorder is already running when the window hides, and hiding does not stop it.
        if (isRecorderMiniMode()) {
            hide();
            emit showTitleBarButtons();
        }
    } else if (status == InputRecord::Paused) {
        if (recorder->resumeRecord()) {
            setRecorderTitle(tr("Title_OperationRecorder_ScriptBeingRecorded"));
            setRecordButtons(InputRecord::Recording);
        }
    }
}

// When the recorder refuses to pause, buttons and title stay as they were and so still match its
// status.
void InputRecordDialog::onPauseButtonClicked()
{
    if (!InputRecord::getInstance()->pauseRecord())
        return;
    m_startButton->setEnabled(true);
    setRecordButtons(InputRecord::Paused);
    setRecorderTitle(tr("Title_OperationRecorder_ScriptRecordingBeenPaused"));
}

void InputRecordDialog::onStopButtonClicked()
{
    RecordData record;
    // The empty path means the recording just made rather than some other file. The settings are
    // saved only on true, since only then does record hold a script.
    if (InputRecord::getInstance()->stopRecord(record, QString()))
        ScriptFilesManager::getInstance()->saveScriptSettings(record);
    else
        showBox(QString(), tr("Tips_NoActionHasBeenRecorded"), RodeMsgBox::Information);
    // Runs whether or not anything was recorded; otherwise an empty recording would leave the list
    // locked and the stop button showing.
    m_scriptList->setEnabled(true);
    m_startButton->setEnabled(true);
    setRecordButtons(InputRecord::Idle);
    setRecorderTitle(tr("Title_OperationRecorder"));
}

// Modes other than the two playing ones leave the title alone; slotPlayEnd puts the normal title
// back.
void InputRecordDialog::slotUpdateTitle(int playMode)
{
    if (playMode == InputRecord::PlayingOnce)
        setRecorderTitle(tr("Title_OperationRecorder_PlayingScriptBySingle"));
    else if (playMode == InputRecord::PlayingLoop)
        setRecorderTitle(tr("Title_OperationRecorder_PlayingScriptByLoop"));
}

// Emits on each call, not only on a change, and every running-script report leads here. Receivers
// can get the same text many times during one play.
void InputRecordDialog::updateWindowText()
{
    const int status = InputRecord::getInstance()->getStatus();
    if (status == InputRecord::PlayingOnce || status == InputRecord::PlayingLoop)
        emit appendWindowText(QStringLiteral("  ") + tr("Tips_PlayingScript"));
    else
        emit restoreWindowText();
}

// The row's question whether its play may go on; false means the user has already been told why
// not. Outside mini mode the answer is always true and nothing is hidden.
bool InputRecordDialog::beginScriptPlay(InputRecordItemWidget *row)
{
    if (!isRecorderMiniMode())
        return true;
    InputHost *window = phoneWindow(this);
    const QString tip = window ? window->scriptBusyTip() : QString();
    if (!tip.isEmpty()) {
        RodeMsgBox box(tip, RodeMsgBox::Information, row);
        box.addButton(tr("Btn_OK"));
        box.exec();
        return false;
    }
    hide();
    if (window) {
        // The status before this click's own effect decides: with a loop already playing the bar
        // is taken away, otherwise it is put up for this row.
        if (InputRecord::getInstance()->getStatus() == InputRecord::PlayingLoop)
            window->hideScriptPlayBar();
        else
            window->showScriptPlayBar(row);
    }
    return true;
}

// Any status but Idle refuses, so a recording or a paused one blocks deleting just as a play does.
QString InputRecordDialog::scriptDeleteRefusal() const
{
    return InputRecord::getInstance()->getStatus() != InputRecord::Idle ? tr("Tips_ScriptIsRunningPlsStopFirst")
                                                                        : QString();
}

// Acts as a toggle for looped play. Idle starts the script, a click on the script already looping
// stops it, and anything else, such as another script playing, a single play or a recording, only
// gets a warning.
void InputRecordDialog::onPlayRepeatClicked(RecordData &data)
{
    InputRecord *recorder = InputRecord::getInstance();
    const int status = recorder->getStatus();
    if (status == InputRecord::Idle) {
        // startPlay would refuse such a name as well, but without a message; checking first lets
        // the user learn the reason.
        if (!ScriptNames::isCommandName(data.name)) {
            showBox(tr("Title_Warning"), tr("Tips_ScriptNameNotPlayable"), RodeMsgBox::Warning);
            return;
        }
        if (!recorder->startPlay(data, InputRecord::PlayingLoop))
            return;
        // sender() is the row only when the row's own signal led here. For other callers the cast
        // gives null and the row is looked up by name.
        auto *row = qobject_cast<InputRecordItemWidget *>(sender());
        if (!row)
            row = m_scriptList->findItemWidget(data.name);
        if (row)
            row->setPlayState(InputRecord::PlayingLoop);
        // Keeps a recording from being started over a play. slotPlayEnd or an empty running-script
        // report enables the button again.
        m_startButton->setEnabled(false);
    } else if (status == InputRecord::PlayingLoop && recorder->getRecordData().name == data.name) {
        recorder->stopPlay();
        updateWindowText();
        return;
    } else {
        showBox(tr("Title_Warning"), tr("Tips_ScriptIsRunningPlsStopFirst"), RodeMsgBox::Warning);
    }
    updateWindowText();
}

// Undoes what a play did to the window: row, start button, title and window text. setVisible also
// brings back a dialog that mini mode had hidden, and showEvent then refreshes the buttons from
// the current status.
void InputRecordDialog::slotPlayEnd(RecordData data)
{
    m_scriptList->stopItem(data);
    m_startButton->setEnabled(true);
    setRecorderTitle(tr("Title_OperationRecorder"));
    setVisible(true);
    emit restoreWindowText();
    ScriptFilesManager::getInstance()->restartQueryTimer();
}

// Brings the window in line with what the phone says it is running. A known name is taken over as
// a looped play, an unknown one is stopped, and an empty one means that nothing plays. An ongoing
// recording keeps its status and name in all three cases.
void InputRecordDialog::onRunningScriptQueried(const QString &name)
{
    if (name.contains(QLatin1String(kNotComplete)))
        return;
    InputRecord *recorder = InputRecord::getInstance();
    if (!name.isEmpty()) {
        InputRecordItemWidget *row = m_scriptList->findItemWidget(name);
        // A name without a row counts as unknown only once the library has loaded; before that,
        // the list is simply not there yet.
        if (row) {
            row->setPlayState(InputRecord::PlayingLoop);
            m_startButton->setEnabled(false);
            const int status = recorder->getStatus();
            // A recording goes on: its state and its name are its own.
            if (status == InputRecord::Idle || status == InputRecord::PlayingOnce) {
                // Status and name are set together because onPlayRepeatClicked compares both: only
                // then does a click on this row stop the script instead of warning. A single play,
                // 4, also becomes 5 here.
                recorder->setStatus(InputRecord::PlayingLoop);
                recorder->setRecordName(name);
            }
            if (isRecorderMiniMode()) {
                hide();
                if (InputHost *window = phoneWindow(this))
                    window->showScriptPlayBar(row);
            }
        } else if (ScriptFilesManager::getInstance()->isLoaded() && recorder->getStatus() != InputRecord::Recording
                   && recorder->getStatus() != InputRecord::Paused) {
            // Stopping resets the recorder: a recording waits for the next report.
            recorder->stopPlay();
            updateWindowText();
        }
        return;
    }
    // Nothing is running, so every row goes back to 0, the value of Idle, whichever one was marked
    // as playing.
    for (InputRecordItemWidget *row : m_scriptList->getAllItemWidgets())
        row->setPlayState(0);
    m_startButton->setEnabled(true);
    emit restoreWindowText();
    const int status = recorder->getStatus();
    if (status != InputRecord::Recording && status != InputRecord::Paused) {
        setRecorderTitle(tr("Title_OperationRecorder"));
        // setStatus announces a change, so it is called only when the status really differs from
        // Idle.
        if (status != InputRecord::Idle)
            recorder->setStatus(InputRecord::Idle);
    }
    InputHost *window = phoneWindow(this);
    // The dialog comes back only if the play bar was standing in for it; a window the user closed
    // stays closed.
    if (window && window->isScriptPlaying()) {
        show();
        window->hideScriptPlayBar();
    }
}

// Runs after a finished load, after an import and when the combine dialog reports a change.
void InputRecordDialog::onUpdateScriptList()
{
    ScriptWindowParts::refill(m_scriptList, &m_recordList);
}

void InputRecordDialog::onRemoveItem(RecordData data)
{
    ScriptWindowParts::remove(m_scriptList, &m_recordList, data);
}

// Clicks the row's own play button, so a request by name passes the same checks as a user's click.
// The result is an invalid QVariant in every case, so the caller cannot tell from it whether the
// script was found.
QVariant InputRecordDialog::runScriptByName(QVariant *arg)
{
    if (!arg)
        return QVariant();
    if (InputRecordItemWidget *row = m_scriptList->findItemWidget(arg->toString()))
        row->playButton()->click();
    return QVariant();
}

void InputRecordDialog::onImportButtonClicked()
{
    // A chooser set to null counts as a cancelled dialog.
    const QStringList files = m_filesChooser
        ? m_filesChooser(this, tr("Title_ImportScript"), tr("Tips_ScriptType") + QStringLiteral(" (*.mir)"))
        : QStringList();
    if (files.isEmpty())
        return;
    // True means that every file was accepted into the queue. How each transfer ends is known only
    // later, in the callback in importScripts.
    if (importScripts(files))
        showBox(QString(), tr("Tips_ImportScriptSuccessfully"), RodeMsgBox::Information);
    else
        showBox(tr("Title_Error"), tr("Tips_FailedToImportScript"), RodeMsgBox::Error);
    onUpdateScriptList();
}

bool InputRecordDialog::importScripts(const QStringList &files)
{
    bool all = true;
    ScriptFilesManager *library = ScriptFilesManager::getInstance();
    for (const QString &path : files) {
        // The callback holds its own copy of path and no pointer to the dialog, so it does not
        // depend on this window still existing when the transfer ends.
        const bool queued = library->uploadScript(path, [path](TransferStatus status, const QByteArray &answer) {
            qDebug().noquote() << QStringLiteral("importScripts result: %1 %2 %3")
                                      .arg(path)
                                      .arg(int(status))
                                      .arg(QString::fromUtf8(answer));
            // Reloads after each transfer, whatever its status, so three files can cause three
            // loads.
            ScriptFilesManager::getInstance()->loadFilesInfo(false);
        });
        // The upload is called before the results are combined, so one refusal does not stop the
        // rest: accepted, refused, accepted gives false with two files queued.
        all = all && queued;
    }
    return all;
}

void InputRecordDialog::onExportButtonClicked()
{
    // Created at the first use and kept for later ones; as a child of this dialog it is deleted
    // with it.
    if (!m_exportDialog)
        m_exportDialog = new ScriptExportDialog(this);
    m_exportDialog->openExport();
}

void InputRecordDialog::onCombineClicked()
{
    if (!m_combineDialog) {
        m_combineDialog = new ScriptCombineDialog(this);
        // Connected only when the dialog is created. Connecting at every opening would refill the
        // list once more for each time it had been opened.
        connect(m_combineDialog, &ScriptCombineDialog::sig_updateScriptList, this,
                &InputRecordDialog::onUpdateScriptList);
    }
    m_combineDialog->open();
    m_combineDialog->center(this);
}

// Fills the edits from the stored shortcuts, dropping any unsaved typing. It runs whenever the
// window is shown and when the sheet is cancelled.
void InputRecordDialog::loadShortcutTexts()
{
    const ShortCutsManager *table = ShortCutsManager::instance();
    for (ShortCutEdit *edit : {m_startEdit, m_pauseEdit, m_stopEdit}) {
        edit->setText(ShortCutEdit::complementText(
            table->getShortCutSequcenWithDefault(ShortCutsManager::ShortCutIndex(edit->getIndex()))));
    }
}

void InputRecordDialog::onSheetOk()
{
    ShortCutsManager *table = ShortCutsManager::instance();
    for (ShortCutEdit *edit : {m_startEdit, m_pauseEdit, m_stopEdit}) {
        const auto index = ShortCutsManager::ShortCutIndex(edit->getIndex());
        // Spaces belong to the display only and are taken out before storing: "Ctrl + F9" is
        // stored as "Ctrl+F9".
        table->updateConfig(index, edit->text().remove(QLatin1Char(' ')));
        table->saveConfig(index);
    }
    m_hotKeySheet->accept();
    // Emitted after all three keys are stored, so a listener that reads the table finds the
    // complete new set.
    emit sigUpdateShortcut();
}

void InputRecordDialog::onSheetCancel()
{
    // Opening the sheet does not reload the edits, so cancelled typing would still be there next
    // time, and would show up in the button tips, which read the same edits.
    loadShortcutTexts();
    m_hotKeySheet->reject();
}

bool InputRecordDialog::eventFilter(QObject *watched, QEvent *event)
{
    const bool record = watched == m_startButton || watched == m_pauseButton || watched == m_stopButton;
    // The buttons already send events through here while buildWindow runs, before the hot key
    // edits exist. Testing for Enter first keeps those early events away from the null pointers.
    if (record && event->type() == QEvent::Enter) {
        if (watched == m_startButton)
            m_tipLabel->setText(tr("Tips_StartRecord") + m_startEdit->text());
        else if (watched == m_pauseButton)
            m_tipLabel->setText(tr("Tips_PauseRecord") + m_pauseEdit->text());
        else
            m_tipLabel->setText(tr("Tips_StopRecord") + m_stopEdit->text());
        update();
        // Enter ends here and does not reach the button, whereas Leave below goes on to the base
        // class.
        return true;
    }
    if (record && event->type() == QEvent::Leave) {
        m_tipLabel->clear();
        update();
    }
    return RodeBaseDialog::eventFilter(watched, event);
}

// The base reject is not called, so Escape just hides the window, and a recording or play goes on.
// The window text is then updated, as it is the sign of a play left on screen.
void InputRecordDialog::reject()
{
    hide();
    updateWindowText();
}

void InputRecordDialog::closeEvent(QCloseEvent *event)
{
    // Refusing the event keeps the dialog from really closing; its rows and connections are still
    // needed while it is hidden.
    event->ignore();
    hide();
    updateWindowText();
}

// Catches up with whatever changed while the window was hidden: buttons, hot key texts and the
// mini mode box. The play note is taken off the phone window's text here, and reject and
// closeEvent put it back if a play is still running.
void InputRecordDialog::showEvent(QShowEvent *event)
{
    RodeBaseDialog::showEvent(event);
    ScriptFilesManager::getInstance()->startQueryTimer();
    emit restoreWindowText();
    setRecordButtons(InputRecord::getInstance()->getStatus());
    loadShortcutTexts();
    m_miniModeBox->setChecked(isRecorderMiniMode());
}

void InputRecordDialog::hideEvent(QHideEvent *event)
{
    RodeBaseDialog::hideEvent(event);
}
