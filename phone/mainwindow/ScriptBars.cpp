// The script bars in the title: the record bar (blinking red dot, elapsed
// time, resume, pause and stop) while a script is recorded, the play bar
// (blinking green dot, caption, stop) while one plays; the window's script
// dialog and the operation recorder's toolbar button.
#include "mainwindow/ScriptBars.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowShortcuts.h"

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

ScriptBars::ScriptBars(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

void ScriptBars::create(QShortcut *start, QShortcut *pause, QShortcut *stop)
{
    const QString color =
        RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"), QStringLiteral("btnB_theme_hover_color")).toString();
    const QString styleSheet = QStringLiteral(".QWidget{background: %1;}").arg(getRGBAString(color));
    createRecordBar(styleSheet);
    m_window->insertItemAfterItem(m_recordBar, nullptr);
    m_recordBar->hide();
    createPlayBar(styleSheet);
    m_window->insertItemAfterItem(m_playBar, m_recordBar);
    m_playBar->hide();
    connect(start, &QShortcut::activated, this, &ScriptBars::onScriptStartShortcut);
    connect(pause, &QShortcut::activated, this, &ScriptBars::onScriptPauseShortcut);
    connect(stop, &QShortcut::activated, this, &ScriptBars::onScriptStopShortcut);
    ScriptFilesManager::getInstance()->loadFilesInfo(true);
}

void ScriptBars::createRecordBar(const QString &styleSheet)
{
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
    m_recordStartButton = scriptBarButton(MainWindow::tr("ToolTip_StartRecordOperationScript"), "titlebarStartButton", s18);
    m_recordStartButton->hide();
    layout->addWidget(m_recordStartButton);
    m_recordPauseButton = scriptBarButton(MainWindow::tr("ToolTip_PauseRecordOperationScript"), "titlebarPauseButton", s18);
    layout->addWidget(m_recordPauseButton);
    m_recordStopButton = scriptBarButton(MainWindow::tr("ToolTip_StopRecordOperationScript"), "titlebarStopButton", s18);
    layout->addWidget(m_recordStopButton);

    m_window->shortcuts()->applyScriptShortcutKeys();

    connect(m_recordStartButton, &QPushButton::clicked, this, &ScriptBars::onRecordStartClicked);
    connect(m_recordPauseButton, &QPushButton::clicked, this, &ScriptBars::onRecordPauseClicked);
    connect(m_recordStopButton, &QPushButton::clicked, this, &ScriptBars::onRecordStopClicked);
}

void ScriptBars::createPlayBar(const QString &styleSheet)
{
    const int s10 = int(10 * gScale);
    const int s5 = int(5 * gScale);
    const int s18 = int(18 * gScale);
    QWidget *inner = nullptr;
    m_playBar = scriptBarFrame(styleSheet, s10, &inner);
    m_playBar->setObjectName(QStringLiteral("scriptPlayBar"));
    auto *layout = new QHBoxLayout(inner);
    layout->setSpacing(0);
    layout->setContentsMargins(s10, 0, s10, 0);
    m_playIndicator = blinkingDot(QStringLiteral(":/rec_green.png"));
    layout->addWidget(m_playIndicator);
    layout->addSpacing(s10);
    m_playLabel = new QLabel(MainWindow::tr("Lb_Run_Script"));
    m_playLabel->setObjectName(QStringLiteral("RodeLabelText_Blue_12"));
    layout->addWidget(m_playLabel);
    layout->addSpacing(s5);
    m_playStopButton = scriptBarButton(MainWindow::tr("ToolTip_StopPlayScript"), "titlebarStopBarButton", s18);
    layout->addWidget(m_playStopButton);
    connect(m_playStopButton, &QPushButton::clicked, this, &ScriptBars::onPlayStopClicked);
}

void ScriptBars::ensureInputRecordDialog()
{
    if (m_inputRecordDialog)
        return;
    m_inputRecordDialog = new InputRecordDialog(m_window);
    connect(m_inputRecordDialog, &InputRecordDialog::appendWindowText, this,
            [this](const QString &appendText) { m_window->setFrameTitle(m_window->titleText() + appendText); });
    connect(m_inputRecordDialog, &InputRecordDialog::restoreWindowText, this, [this] { m_window->setFrameTitle(m_window->titleText()); });
    connect(m_inputRecordDialog, &InputRecordDialog::showTitleBarButtons, this, &ScriptBars::showRecordBar);
    connect(m_inputRecordDialog, &InputRecordDialog::sigUpdateShortcut, m_window->shortcuts(), &WindowShortcuts::applyScriptShortcutKeys);
    connect(m_inputRecordDialog, &InputRecordDialog::inputRecordClosed, this, [this] {
        m_inputRecordDialog->deleteLater();
        m_inputRecordDialog = nullptr;
    });
    ScriptFilesManager::getInstance()->startQueryTimer();
}

void ScriptBars::startKeyRecording()
{
    ensureInputRecordDialog();
    m_inputRecordDialog->onStartButtonClicked();
    // Out of mini mode the recorder's window stays closed: the bar offers the stop.
    if (InputRecord::getInstance()->isRecording() && !isScriptRecording())
        showRecordBar();
}

bool ScriptBars::isScriptRecording() const
{
    return m_recordBar && !m_recordBar->isHidden();
}

int ScriptBars::recordBarWidth() const
{
    return isScriptRecording() ? m_recordBar->sizeHint().width() : 0;
}

void ScriptBars::hideForSwitch(bool keepPlayBar)
{
    if (m_recordBar)
        m_recordBar->hide();
    if (m_playBar && !m_playBar->isHidden())
        m_playBar->setVisible(keepPlayBar);
}

bool ScriptBars::isScriptPlaying() const
{
    return m_playBar && !m_playBar->isHidden();
}

QString ScriptBars::scriptBusyTip() const
{
    if (isScriptRecording())
        return MainWindow::tr("Tips_ScripBeingRecordedPlsFinishFirst");
    if (isScriptPlaying())
        return MainWindow::tr("Tips_ScripPlayingPlsFinishFirst");
    return QString();
}

void ScriptBars::clickInputRecord()
{
    reportClickEvent(QStringLiteral("cloud-input_rec"));
    if (isScriptRecording() || isScriptPlaying()) {
        RodeMsgBox box(scriptBusyTip(), 0, m_window);
        box.addButton(MainWindow::tr("Btn_OK"), false);
        box.exec();
        return;
    }
    ensureInputRecordDialog();
    m_inputRecordDialog->reloadAndShow();
}

// ---- Record bar

void ScriptBars::showRecordBar()
{
    m_recordBar->show();
    m_recordStartButton->hide();
    m_recordPauseButton->show();
    m_recordStopButton->show();
    m_recordIndicator->setCurrentIndex(0);
    m_recordClock = QTime(0, 0, 0);
    m_recordClockLabel->setText(m_recordClock.toString(QLatin1String(kScriptClockFormat)));
    // The clock keeps room for its widest time in the font it is drawn in,
    // and the bar is measured now, not at a later layout pass: else the
    // title is fitted to a bar narrower than drawn and the clock is cut.
    m_recordClockLabel->ensurePolished();
    const QMargins around = m_recordClockLabel->contentsMargins();
    m_recordClockLabel->setMinimumWidth(m_recordClockLabel->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00"))
                                        + around.left() + around.right() + 2 * m_recordClockLabel->margin());
    for (QLayout *layout : {m_recordClockLabel->parentWidget()->layout(), m_recordBar->layout()}) {
        layout->invalidate();
        layout->activate();
    }
    m_recordBar->updateGeometry();
    // Measured with its clock and buttons in place.
    m_window->fitTitleItems(m_window->width());
    if (!m_recordTimer) {
        m_recordTimer = new QTimer(this);
        connect(m_recordTimer, &QTimer::timeout, this, &ScriptBars::recordClockTick);
    }
    m_recordTimer->start(kScriptClockStepMs);
    m_window->shortcuts()->applyScriptShortcutKeys();
}

void ScriptBars::recordClockTick()
{
    // Paused: the clock stands and the dot stays off.
    if (!m_recordPauseButton || m_recordPauseButton->isHidden())
        return;
    m_recordClock = m_recordClock.addMSecs(kScriptClockStepMs);
    const QString text = m_recordClock.toString(QLatin1String(kScriptClockFormat));
    if (text == m_recordClockLabel->text())
        return;
    m_recordClockLabel->setText(text);
    flipBlinkPage(m_recordIndicator);
}

void ScriptBars::onRecordStartClicked()
{
    m_recordStartButton->hide();
    m_recordPauseButton->show();
    m_recordStopButton->setEnabled(true);
    m_recordIndicator->setCurrentIndex(0);
    if (m_inputRecordDialog)
        m_inputRecordDialog->onStartButtonClicked();
}

void ScriptBars::onRecordPauseClicked()
{
    m_recordPauseButton->hide();
    m_recordStartButton->show();
    m_recordStopButton->setEnabled(true);
    m_recordIndicator->setCurrentIndex(1);
    if (m_inputRecordDialog)
        m_inputRecordDialog->onPauseButtonClicked();
}

void ScriptBars::onRecordStopClicked()
{
    m_recordBar->hide();
    m_window->fitTitleItems(m_window->width());
    if (m_recordTimer) {
        m_recordTimer->stop();
        m_recordTimer->deleteLater();
        m_recordTimer = nullptr;
    }
    if (!m_inputRecordDialog)
        return;
    m_inputRecordDialog->onStopButtonClicked();
    clickInputRecord();
}

void ScriptBars::onScriptStartShortcut()
{
    ensureInputRecordDialog();
    if (m_recordBar->isHidden() || m_recordStartButton->isHidden()) {
        m_inputRecordDialog->onbtnClickStart();
        return;
    }
    if (m_recordStartButton->isEnabled())
        m_recordStartButton->click();
    else
        m_inputRecordDialog->onbtnClickStart();
}

void ScriptBars::onScriptPauseShortcut()
{
    if (isScriptRecording() && !m_recordPauseButton->isHidden() && m_recordPauseButton->isEnabled())
        m_recordPauseButton->click();
    else if (m_inputRecordDialog)
        m_inputRecordDialog->onbtnClickPause();
}

void ScriptBars::onScriptStopShortcut()
{
    if (isScriptRecording() && !m_recordStopButton->isHidden() && m_recordStopButton->isEnabled())
        m_recordStopButton->click();
    else if (m_inputRecordDialog)
        m_inputRecordDialog->onbtnClickStop();
}

// ---- Play bar

void ScriptBars::showScriptPlayBar(InputRecordItemWidget *item)
{
    m_playingItem = item;
    m_playBar->show();
    m_playStopButton->show();
    m_window->fitTitleItems(m_window->width());
    m_playClock = QTime(0, 0, 0);
    if (!m_playTimer) {
        m_playTimer = new QTimer(this);
        connect(m_playTimer, &QTimer::timeout, this, &ScriptBars::playClockTick);
    }
    m_playTimer->start(kScriptClockStepMs);
}

void ScriptBars::playClockTick()
{
    const QString before = m_playClock.toString(QLatin1String(kScriptClockFormat));
    m_playClock = m_playClock.addMSecs(kScriptClockStepMs);
    if (m_playClock.toString(QLatin1String(kScriptClockFormat)) != before)
        flipBlinkPage(m_playIndicator);
}

void ScriptBars::hideScriptPlayBar()
{
    m_playingItem = nullptr;
    m_playBar->hide();
    m_window->fitTitleItems(m_window->width());
    if (m_playTimer)
        m_playTimer->stop();
}

void ScriptBars::onPlayStopClicked()
{
    m_playBar->hide();
    m_window->fitTitleItems(m_window->width());
    if (m_playTimer) {
        m_playTimer->stop();
        m_playTimer->deleteLater();
        m_playTimer = nullptr;
    }
    clickInputRecord();
    if (m_playingItem)
        InputRecord::getInstance()->stopPlay();
}
