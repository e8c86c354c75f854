// The script bars in the title: the record bar (blinking red dot, elapsed
// time, resume, pause and stop) while a script is recorded, the play bar
// (blinking green dot, caption, stop) while one plays; the window's script
// dialog and the operation recorder's toolbar button.
#include "mainwindow/MainWindow.h"

#include "common/UsageReport.h"
#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "scripts/InputRecord.h"
#include "scripts/InputRecordDialog.h"
#include "scripts/InputRecordItemWidget.h"
#include "scripts/ScriptFilesManager.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "widgets/RodeMsgBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>

namespace {
// Step of both script clocks. Two steps make one second, the smallest unit the format below shows,
// so the text changes on every second tick.
constexpr int kScriptClockStepMs = 500;
const char kScriptClockFormat[] = "hh:mm:ss";

// Page 0 the dot, page 1 nothing: flipping the page blinks the dot.
QStackedWidget *blinkingDot(const QString &picture)
{
    auto *stack = new QStackedWidget;
    const QPixmap pixmap(adjusteResourcePath(picture));
    auto *dot = new QLabel;
    dot->setPixmap(pixmap);
    stack->addWidget(dot);
    stack->addWidget(new QLabel);
    // Both pages take the dot's width, so the bar does not change its size when the empty page
    // shows.
    stack->setFixedWidth(pixmap.width());
    stack->setCurrentIndex(0);
    return stack;
}

QPushButton *scriptBarButton(const QString &toolTip, const char *objectName, int side)
{
    auto *button = new QPushButton;
    button->setToolTip(toolTip);
    button->setObjectName(QLatin1String(objectName));
    button->setFixedSize(side, side);
    // Without a focus policy, a click on the button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The bar itself and the styled inner widget that holds its items.
QWidget *scriptBarFrame(const QString &styleSheet, int s10, QWidget **inner)
{
    auto *bar = new QWidget;
    bar->setFocusPolicy(Qt::NoFocus);
    // The title fitting hides other items to make room: the bar keeps its width.
    bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Starts hidden, because a bar that is not hidden means a running script to isScriptRecording
    // and isScriptPlaying.
    bar->hide();
    auto *outer = new QHBoxLayout(bar);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, s10, 0);
    *inner = new QWidget;
    (*inner)->setStyleSheet(styleSheet);
    outer->addWidget(*inner);
    return bar;
}

void flipBlinkPage(QStackedWidget *stack)
{
    stack->setCurrentIndex(stack->currentIndex() == 0 ? 1 : 0);
}
} // namespace

// Builds both bars with one style sheet and leaves them hidden. The record bar goes in first,
// since the play bar is inserted after it.
void MainWindow::createScriptBars()
{
    const QString color =
        RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"), QStringLiteral("btnB_theme_hover_color")).toString();
    // The ".QWidget" selector matches plain QWidget instances only, so the labels and buttons
    // inside the bar do not take the background.
    const QString styleSheet = QStringLiteral(".QWidget{background: %1;}").arg(getRGBAString(color));
    createRecordBar(styleSheet);
    insertItemAfterItem(m_recordBar, nullptr);
    m_recordBar->hide();
    createPlayBar(styleSheet);
    insertItemAfterItem(m_playBar, m_recordBar);
    m_playBar->hide();
    ScriptFilesManager::getInstance()->loadFilesInfo(true);
}

// Builds the record bar's items, the three script shortcuts and their connections. Start and pause
// share one role and are shown in turn; a visible pause button means that the clock runs.
void MainWindow::createRecordBar(const QString &styleSheet)
{
    // The casts cut off fractions: at a gScale of 1.25, 10 becomes 12 and 18 becomes 22.
    const int s10 = int(10 * gScale);
    const int s18 = int(18 * gScale);
    QWidget *inner = nullptr;
    m_recordBar = scriptBarFrame(styleSheet, s10, &inner);
    m_recordBar->setObjectName(QStringLiteral("scriptRecordBar"));
    auto *layout = new QHBoxLayout(inner);
    layout->setSpacing(s10);
    layout->setContentsMargins(s10, 0, s10, 0);
    m_recordIndicator = blinkingDot(QStringLiteral(":/rec_red.png"));
    layout->addWidget(m_recordIndicator);
    m_recordClockLabel = new QLabel;
    m_recordClockLabel->setObjectName(QStringLiteral("RodeLabelText_Blue_12"));
    layout->addWidget(m_recordClockLabel);
    m_recordStartButton = scriptBarButton(tr("ToolTip_StartRecordOperationScript"), "titlebarStartButton", s18);
    // A recording begins in the running state, so start, which resumes a paused one, is hidden
    // until pause is pressed.
    m_recordStartButton->hide();
    layout->addWidget(m_recordStartButton);
    m_recordPauseButton = scriptBarButton(tr("ToolTip_PauseRecordOperationScript"), "titlebarPauseButton", s18);
    layout->addWidget(m_recordPauseButton);
    m_recordStopButton = scriptBarButton(tr("ToolTip_StopRecordOperationScript"), "titlebarStopButton", s18);
    layout->addWidget(m_recordStopButton);

    // Application-wide: they work while the script dialog has the focus.
    for (QShortcut **shortcut : {&m_scriptStartShortcut, &m_scriptPauseShortcut, &m_scriptStopShortcut}) {
        *shortcut = new QShortcut(this);
        (*shortcut)->setContext(Qt::ApplicationShortcut);
        (*shortcut)->setAutoRepeat(false);
    }
    // Runs after the loop, when all three shortcuts exist. The same method runs again when the
    // dialog reports changed shortcuts and when the record bar is shown.
    applyScriptShortcutKeys();

    connect(m_recordStartButton, &QPushButton::clicked, this, &MainWindow::onRecordStartClicked);
    connect(m_recordPauseButton, &QPushButton::clicked, this, &MainWindow::onRecordPauseClicked);
    connect(m_recordStopButton, &QPushButton::clicked, this, &MainWindow::onRecordStopClicked);
    connect(m_scriptStartShortcut, &QShortcut::activated, this, &MainWindow::onScriptStartShortcut);
    connect(m_scriptPauseShortcut, &QShortcut::activated, this, &MainWindow::onScriptPauseShortcut);
    connect(m_scriptStopShortcut, &QShortcut::activated, this, &MainWindow::onScriptStopShortcut);
}

void MainWindow::createPlayBar(const QString &styleSheet)
{
    const int s10 = int(10 * gScale);
    const int s5 = int(5 * gScale);
    const int s18 = int(18 * gScale);
    QWidget *inner = nullptr;
    m_playBar = scriptBarFrame(styleSheet, s10, &inner);
    m_playBar->setObjectName(QStringLiteral("scriptPlayBar"));
    auto *layout = new QHBoxLayout(inner);
    // The layout's own spacing is zero because the gaps differ: the wider one follows the dot, the
    // narrower one precedes the stop button.
    layout->setSpacing(0);
    layout->setContentsMargins(s10, 0, s10, 0);
    m_playIndicator = blinkingDot(QStringLiteral(":/rec_green.png"));
    layout->addWidget(m_playIndicator);
    layout->addSpacing(s10);
    m_playLabel = new QLabel(tr("Lb_Run_Script"));
    m_playLabel->setObjectName(QStringLiteral("RodeLabelText_Blue_12"));
    layout->addWidget(m_playLabel);
    layout->addSpacing(s5);
    m_playStopButton = scriptBarButton(tr("ToolTip_StopPlayScript"), "titlebarStopBarButton", s18);
    layout->addWidget(m_playStopButton);
    connect(m_playStopButton, &QPushButton::clicked, this, &MainWindow::onPlayStopClicked);
}

// Makes sure that m_inputRecordDialog exists. A closed dialog clears the pointer, so the next call
// builds and connects a new one.
void MainWindow::ensureInputRecordDialog()
{
    if (m_inputRecordDialog)
        return;
    m_inputRecordDialog = new InputRecordDialog(this);
    // The suffix is added to m_titleText without changing it, so the title can be restored from
    // the same member.
    connect(m_inputRecordDialog, &InputRecordDialog::appendWindowText, this,
            [this](const QString &appendText) { setFrameTitle(m_titleText + appendText); });
    connect(m_inputRecordDialog, &InputRecordDialog::restoreWindowText, this, [this] { setFrameTitle(m_titleText); });
    connect(m_inputRecordDialog, &InputRecordDialog::showTitleBarButtons, this, &MainWindow::showRecordBar);
    connect(m_inputRecordDialog, &InputRecordDialog::sigUpdateShortcut, this, &MainWindow::applyScriptShortcutKeys);
    connect(m_inputRecordDialog, &InputRecordDialog::inputRecordClosed, this, [this] {
        // deleteLater, because the dialog is still emitting this signal; deleting it at once would
        // destroy the sender during its own call. The pointer is cleared right away, so nobody
        // uses the dialog in the meantime.
        m_inputRecordDialog->deleteLater();
        m_inputRecordDialog = nullptr;
    });
    ScriptFilesManager::getInstance()->startQueryTimer();
}

void MainWindow::startKeyRecording()
{
    ensureInputRecordDialog();
    // May already open the bar through showTitleBarButtons. The check that follows avoids a second
    // showRecordBar, which would set the clock back again.
    m_inputRecordDialog->onStartButtonClicked();
    // Out of mini mode the recorder's window stays closed: the bar offers the stop.
    if (InputRecord::getInstance()->isRecording() && !isScriptRecording())
        showRecordBar();
}

void MainWindow::onReplayInputScript()
{
    ensureInputRecordDialog();
}

bool MainWindow::isScriptRecording() const
{
    // The bar's own hidden flag is the recording state, and a paused recording counts too.
    // isHidden() is used because isVisible() would also turn false when the main window itself is
    // hidden. Before the bar exists the answer is false.
    return m_recordBar && !m_recordBar->isHidden();
}

bool MainWindow::isScriptPlaying() const
{
    return m_playBar && !m_playBar->isHidden();
}

// Recording is tested first, so its text is the one given if both bars were open; the result is
// empty when neither is.
QString MainWindow::scriptBusyTip() const
{
    if (isScriptRecording())
        return tr("Tips_ScripBeingRecordedPlsFinishFirst");
    if (isScriptPlaying())
        return tr("Tips_ScripPlayingPlsFinishFirst");
    return QString();
}

void MainWindow::clickInputRecord()
{
    reportClickEvent(QStringLiteral("cloud-input_rec"));
    // While a bar is open, the user gets only the message and the dialog stays as it is. The stop
    // handlers therefore hide their bar before they call this method.
    if (isScriptRecording() || isScriptPlaying()) {
        RodeMsgBox box(scriptBusyTip(), 0, this);
        box.addButton(tr("Btn_OK"), false);
        box.exec();
        return;
    }
    ensureInputRecordDialog();
    m_inputRecordDialog->reloadAndShow();
}

// ---- Record bar

void MainWindow::showRecordBar()
{
    // Puts the bar into its running state from zero: pause shown, dot lit, clock at 00:00:00. An
    // existing timer is reused, and start() begins its interval anew.
    m_recordBar->show();
    m_recordStartButton->hide();
    m_recordPauseButton->show();
    m_recordStopButton->show();
    m_recordIndicator->setCurrentIndex(0);
    m_recordClock = QTime(0, 0, 0);
    m_recordClockLabel->setText(m_recordClock.toString(QLatin1String(kScriptClockFormat)));
    // Measured with its clock and buttons in place.
    fitTitleItems(width());
    if (!m_recordTimer) {
        m_recordTimer = new QTimer(this);
        connect(m_recordTimer, &QTimer::timeout, this, &MainWindow::recordClockTick);
    }
    m_recordTimer->start(kScriptClockStepMs);
    applyScriptShortcutKeys();
}

void MainWindow::recordClockTick()
{
    // Paused: the clock stands and the dot stays off.
    if (!m_recordPauseButton || m_recordPauseButton->isHidden())
        return;
    // QTime wraps at midnight, so the display returns to 00:00:00 after 24 hours of recording.
    m_recordClock = m_recordClock.addMSecs(kScriptClockStepMs);
    const QString text = m_recordClock.toString(QLatin1String(kScriptClockFormat));
    // The first tick at 0.5 s still reads 00:00:00 and ends here; the second at 1.0 s reads
    // 00:00:01, updates the label and flips the dot. The dot thus changes once a second, in step
    // with the clock.
    if (text == m_recordClockLabel->text())
        return;
    m_recordClockLabel->setText(text);
    flipBlinkPage(m_recordIndicator);
}

// Resumes from the bar. The clock is not reset: recordClockTick goes on from the held value as
// soon as the pause button is shown.
void MainWindow::onRecordStartClicked()
{
    m_recordStartButton->hide();
    m_recordPauseButton->show();
    m_recordStopButton->setEnabled(true);
    m_recordIndicator->setCurrentIndex(0);
    if (m_inputRecordDialog)
        m_inputRecordDialog->onStartButtonClicked();
}

void MainWindow::onRecordPauseClicked()
{
    m_recordPauseButton->hide();
    m_recordStartButton->show();
    m_recordStopButton->setEnabled(true);
    // Page 1 is the empty one. With the pause button hidden the ticks return early, so the dot
    // stays off although the timer keeps running.
    m_recordIndicator->setCurrentIndex(1);
    if (m_inputRecordDialog)
        m_inputRecordDialog->onPauseButtonClicked();
}

void MainWindow::onRecordStopClicked()
{
    // Hidden first: clickInputRecord at the end would otherwise see a recording and show the busy
    // message in place of the dialog.
    m_recordBar->hide();
    fitTitleItems(width());
    if (m_recordTimer) {
        m_recordTimer->stop();
        // The timer is given up completely; showRecordBar makes and connects a new one for the
        // next recording.
        m_recordTimer->deleteLater();
        m_recordTimer = nullptr;
    }
    if (!m_inputRecordDialog)
        return;
    // The recording is stopped before the dialog is reloaded and shown.
    m_inputRecordDialog->onStopButtonClicked();
    clickInputRecord();
}

void MainWindow::onScriptStartShortcut()
{
    ensureInputRecordDialog();
    // With no bar, or while the recording runs, the key goes straight to the dialog. In a paused
    // recording it presses the bar's start button, so that the bar and the dialog change together.
    if (m_recordBar->isHidden() || m_recordStartButton->isHidden()) {
        m_inputRecordDialog->onbtnClickStart();
        return;
    }
    if (m_recordStartButton->isEnabled())
        m_recordStartButton->click();
    else
        m_inputRecordDialog->onbtnClickStart();
}

void MainWindow::onScriptPauseShortcut()
{
    // Pressing the bar's own button keeps the buttons and the dot right. Otherwise the key goes to
    // the dialog, but only if one exists; unlike the start key, this one does not create it.
    if (isScriptRecording() && !m_recordPauseButton->isHidden() && m_recordPauseButton->isEnabled())
        m_recordPauseButton->click();
    else if (m_inputRecordDialog)
        m_inputRecordDialog->onbtnClickPause();
}

void MainWindow::onScriptStopShortcut()
{
    // Same choice as for pause: the bar's button while it can be pressed, which also closes the
    // bar and ends the timer, else an existing dialog.
    if (isScriptRecording() && !m_recordStopButton->isHidden() && m_recordStopButton->isEnabled())
        m_recordStopButton->click();
    else if (m_inputRecordDialog)
        m_inputRecordDialog->onbtnClickStop();
}

// ---- Play bar

void MainWindow::showScriptPlayBar(InputRecordItemWidget *item)
{
    // Kept until hideScriptPlayBar clears it; onPlayStopClicked uses it to tell whether there is a
    // playback to stop.
    m_playingItem = item;
    m_playBar->show();
    m_playStopButton->show();
    fitTitleItems(width());
    m_playClock = QTime(0, 0, 0);
    if (!m_playTimer) {
        m_playTimer = new QTimer(this);
        connect(m_playTimer, &QTimer::timeout, this, &MainWindow::playClockTick);
    }
    m_playTimer->start(kScriptClockStepMs);
}

// The play bar shows no time. Its clock only sets the rhythm: the dot flips when the formatted
// second changes, which is on every second tick.
void MainWindow::playClockTick()
{
    const QString before = m_playClock.toString(QLatin1String(kScriptClockFormat));
    m_playClock = m_playClock.addMSecs(kScriptClockStepMs);
    if (m_playClock.toString(QLatin1String(kScriptClockFormat)) != before)
        flipBlinkPage(m_playIndicator);
}

// Closes the bar without opening the dialog. The timer is only stopped here and serves the next
// playback again.
void MainWindow::hideScriptPlayBar()
{
    m_playingItem = nullptr;
    m_playBar->hide();
    fitTitleItems(width());
    if (m_playTimer)
        m_playTimer->stop();
}

void MainWindow::onPlayStopClicked()
{
    // As with the record bar, it has to be hidden before clickInputRecord, or isScriptPlaying
    // would lead to the busy message.
    m_playBar->hide();
    fitTitleItems(width());
    if (m_playTimer) {
        m_playTimer->stop();
        m_playTimer->deleteLater();
        m_playTimer = nullptr;
    }
    clickInputRecord();
    // The item may be null if hideScriptPlayBar has run; then stopPlay is not called.
    if (m_playingItem)
        InputRecord::getInstance()->stopPlay();
}
