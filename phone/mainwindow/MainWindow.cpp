#include "mainwindow/MainWindow.h"

#include "channels/PhoneEventSink.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "mainwindow/DownloadScreenshotProcessWidget.h"
#include "mainwindow/ToolbarButtons.h"
#include "mainwindow/ToolbarStyle.h"
#include "scripts/ScriptFilesManager.h"
#include "toolbar/TipToolButton.h"
#include "util/DisplayScale.h"
#include "video/RenderWidget.h"
#include "video/RtcSession.h"
#include "widgets/RodeToolBar.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

bool phoneImeOurs = true;

namespace {
const QRect kNothingSaved(QPoint(-1, -1), QPoint(-3, -3));
constexpr int kFirstFrameFallbackMs = 10000;
constexpr int kSwitchReenableMs = 3000;
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    m_firstFrameTimer = new QTimer;
    m_switchTimer = new QTimer;
    m_counterTimer = new QTimer;
    m_savedWindowRect = kNothingSaved;

    m_contentWidget->installEventFilter(this);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    phoneImeOurs = true;
    m_savedWindowRect = kNothingSaved;

    if (VMInfo *info = VMInfo::get()) {
        info->toolbarSize = int(42 * gScale);
        info->buttonSize = int(52 * gScale);
    }

    const int iconSize = int(20 * gScale);
    const QPixmap logo = QPixmap(adjusteResourcePath(QStringLiteral(":/logo.png")))
                             .scaled(iconSize, iconSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    setFrameIcon(logo, 0);
    setWindowIcon(QIcon(adjusteResourcePath(QStringLiteral(":/win_logo.png"))));

    createTitleBar();
    setupUi();

    m_firstFrameTimer->setInterval(kFirstFrameFallbackMs);
    m_firstFrameTimer->setSingleShot(true);
    // A stream that never shows its first frame must not leave the window waiting.
    connect(m_firstFrameTimer, &QTimer::timeout, this, &MainWindow::onFirstFrame);

    m_switchTimer->setInterval(kSwitchReenableMs);
    m_switchTimer->setSingleShot(true);
    connect(m_switchTimer, &QTimer::timeout, this, [this] { setSwitchEnabled(true); });

    connect(this, &MainWindow::sigCloseApp, this, &MainWindow::closeApp);
    connect(ScriptFilesManager::getInstance(), &ScriptFilesManager::sig_loadScriptFileFinished, this,
            [](bool, const QString &) { ScriptFilesManager::getInstance()->updateShortcuts(); });
}

MainWindow::~MainWindow()
{
    delete m_counterTimer;
    delete m_switchTimer;
    delete m_firstFrameTimer;
}

void MainWindow::setupUi()
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(979, 1501);
    setContextMenuPolicy(Qt::NoContextMenu);
    setStyleSheet(QString());

    m_renderContainer = new QWidget(m_contentWidget);
    m_renderContainer->setObjectName(QStringLiteral("RenderWindowContainer"));
    m_renderContainer->installEventFilter(this);
    m_renderWidget = new RenderWidget(m_renderContainer);
    m_renderWidget->setObjectName(QStringLiteral("RenderWindow"));
    QCoreApplication::instance()->installNativeEventFilter(m_renderWidget);
    m_renderWidget->setEnabled(true);

    m_reconnectPanel = new QWidget(m_renderContainer);
    m_reconnectPanel->setObjectName(QStringLiteral("ReconnectWindow"));
    m_reconnectLabel = new QLabel(tr("Lb_ReconnectTip"), m_reconnectPanel);
    m_reconnectLabel->setObjectName(QStringLiteral("ReconnectLabel"));
    m_reconnectLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_reconnectLabel->setWordWrap(true);
    m_reconnectButton = new QPushButton(tr("Btn_Reconnect"), m_reconnectPanel);
    m_reconnectButton->setObjectName(QStringLiteral("ReconnectButton"));
    m_reconnectButton->setFixedSize(int(96 * gScale), int(30 * gScale));
    m_reconnectPanel->raise();
    m_reconnectPanel->hide();

    m_waitingPanel = new QWidget(m_renderContainer);
    m_waitingPanel->setObjectName(QStringLiteral("ReconnectWindow"));
    m_waitingLabel = new QLabel(tr("Lb_WaitingTip"), m_waitingPanel);
    m_waitingLabel->setObjectName(QStringLiteral("ReconnectLabel"));
    m_waitingPanel->raise();
    m_waitingLabel->setAlignment(Qt::AlignCenter);
    auto *containerLayout = new QHBoxLayout(m_renderContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->setSpacing(0);
    containerLayout->addWidget(m_waitingPanel);
    auto *waitingLayout = new QHBoxLayout(m_waitingPanel);
    waitingLayout->setContentsMargins(int(30 * gScale), 0, int(30 * gScale), 0);
    waitingLayout->setSpacing(0);
    waitingLayout->addWidget(m_waitingLabel, 0, Qt::AlignCenter);

    const VMInfo *info = VMInfo::get();
    const int toolbarWidth = info ? info->toolbarSize : int(42 * gScale);
    m_shapeToolBar = new RodeToolBar(this);
    m_shapeToolBar->setObjectName(QStringLiteral("shapeToolBar"));
    m_shapeToolBar->installEventFilter(this);
    m_shapeToolBar->setFixedWidth(toolbarWidth);
    m_shapeToolBar->setWindowTitle(QStringLiteral("Shape actions"));
    m_shapeToolBar->setMovable(false);
    m_shapeToolBar->setOrientation(Qt::Vertical);
    // A widget does not own the style it is given.
    auto *toolbarStyle = new ToolbarStyle;
    toolbarStyle->setParent(m_shapeToolBar);
    m_shapeToolBar->setStyle(toolbarStyle);
    connect(m_shapeToolBar, &RodeToolBar::resumeToolBar, this, &MainWindow::onResumeToolBar);

    m_emptyToolBar = new QToolBar(this);
    m_emptyToolBar->setObjectName(QStringLiteral("emptyToolBar"));
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    policy.setHeightForWidth(m_emptyToolBar->sizePolicy().hasHeightForWidth());
    m_emptyToolBar->setSizePolicy(policy);
    m_emptyToolBar->setWindowTitle(QStringLiteral("toolBar"));
    m_emptyToolBar->setStyleSheet(QString());
    m_emptyToolBar->setMovable(false);
    m_emptyToolBar->setAllowedAreas(Qt::RightToolBarArea);
    m_emptyToolBar->setFloatable(false);

    m_contentLayout = new QHBoxLayout(m_contentWidget);
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->addWidget(m_renderContainer);
    m_contentLayout->addWidget(m_shapeToolBar);
    m_contentLayout->addWidget(m_emptyToolBar);

    addToolbarButtons();

    auto *more = qobject_cast<TipToolButton *>(m_shapeToolBar->widgetForAction(m_actions.value(QStringLiteral("actionExpandRode"))));
    m_expandNewFeature = new QLabel(more);
    m_expandNewFeature->setObjectName(QStringLiteral("expandNewFeature"));
    const int dot = int(6 * gScale);
    m_expandNewFeature->setGeometry(int(more->width() - 6 * gScale - dot), dot, dot, dot);
    m_expandNewFeature->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_expandNewFeature->hide();

    QWidget *screenshot = m_shapeToolBar->widgetForAction(m_actions.value(QStringLiteral("actionScreenshot")));
    m_screenshotProgress = new DownloadScreenshotProcessWidget(screenshot);
    auto *screenshotLayout = new QHBoxLayout(screenshot);
    screenshotLayout->setContentsMargins(0, 0, 0, 0);
    screenshotLayout->addWidget(m_screenshotProgress);

    loadToolbarItems(false);
    m_emptyToolBar->setToolTip(tr("ToolTip_ShowToolbar"));
}

void MainWindow::addToolbarButtons()
{
    const VMInfo *info = VMInfo::get();
    const int width = info ? info->toolbarSize : int(42 * gScale);
    const int height = info ? info->buttonSize : int(52 * gScale);
    const int systemKeyHeight = info ? info->buttonSizeDefault : int(37 * gScale);
    const ToolbarButtonSpec *specs = toolbarButtonSpecs();
    for (int i = 0; i < toolbarButtonCount(); ++i) {
        const ToolbarButtonSpec &spec = specs[i];
        const QString name = QLatin1String(spec.objectName);
        auto *button = new TipToolButton(this);
        button->setObjectName(name);
        if (spec.status)
            button->setProperty("status", QString::fromLatin1(spec.status));
        const bool iconOnly = !spec.buttonText;
        button->setFixedSize(width, iconOnly ? systemKeyHeight : height);
        const QString tipTitle = spec.tipTitleInWindow ? tr(spec.tipTitle) : QObject::tr(spec.tipTitle);
        const QString tipContent = spec.tipContent ? tr(spec.tipContent) : QString();
        QString text;
        if (!iconOnly)
            text = spec.buttonTextInWindow ? tr(spec.buttonText) : QObject::tr(spec.buttonText);
        button->setTipText(tipTitle, tipContent);
        if (iconOnly)
            button->setIconOnly();
        else
            button->setButtonText(text);
        QAction *action = m_shapeToolBar->addWidget(button);
        action->setObjectName(name);
        action->setProperty("tips", QStringList{tipTitle, tipContent, text});
        if (spec.copyStatus)
            action->setProperty("status", button->property("status"));
        m_actions.insert(name, action);
    }
}

void MainWindow::initialize()
{
    connect(this, &MainWindow::sigRtcTimeout, this, &MainWindow::onRtcTimeout);
    if (VMInfo *info = VMInfo::get())
        info->windowReady = true;
}

void MainWindow::adjustWindowGeometry(int mode)
{
    Q_UNUSED(mode)
}

void MainWindow::showNormalWindow()
{
    showNormal();
}

void MainWindow::loadToolbarItems(bool skipCheck)
{
    Q_UNUSED(skipCheck)
}

void MainWindow::createTitleBar()
{
}

void MainWindow::setSwitchEnabled(bool enabled)
{
    m_switchEnabled = enabled;
    for (const char *name : {"actionPrevDevice", "actionNextDevice"}) {
        if (QAction *action = m_actions.value(QLatin1String(name)))
            action->setEnabled(enabled);
    }
}

void MainWindow::onFirstFrame()
{
    m_waitingPanel->hide();
    setSwitchEnabled(true);
    ::firstFrameShown = true;
}

bool MainWindow::firstFrameShown() const
{
    return ::firstFrameShown;
}

void MainWindow::onRtcTimeout()
{
    checkRtcPeer(m_restartCount);
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == PhoneEventSink::eventType(PhoneEventSink::VideoRestart)) {
        restartVideoConnection(m_restartCount, m_renderWidget);
        return true;
    }
    return RodeBaseDialog::event(event);
}

void MainWindow::closeApp()
{
    // The full close path (saving the window, the boss key, asking the user)
    // comes with the window's close handling; this ends the event loop.
    if (m_closing)
        return;
    m_closing = true;
    close();
    QCoreApplication::quit();
}

void MainWindow::setToolbarOpenClose(bool open)
{
    m_shapeToolBar->setVisible(open);
}

void MainWindow::clickFullscreen()
{
}

void MainWindow::onResumeToolBar()
{
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}
