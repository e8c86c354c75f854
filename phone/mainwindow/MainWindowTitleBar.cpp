// The phone window's title bar: the phone's name, the quality and delay
// indicator, the window's own buttons and the toolbar toggle at its right end.
#include "mainwindow/MainWindow.h"

#include "mainwindow/WindowMenu.h"

#include "common/SynchronizerManager.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "channels/GuestCommands.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/RodeToolButton.h"

#include "util/UiHelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {

RodeToolButton *titleButton(const char *name, int width, int height, QWidget *parent, const QString &tip = QString())
{
    auto *button = new RodeToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setFixedSize(width, height);
    button->setMouseTracking(true);
    return button;
}

} // namespace

int delayLevel(int delayMs)
{
    if (delayMs < 100)
        return 0;
    return delayMs < 300 ? 1 : 2;
}

QString MainWindow::resolutionLabelText() const
{
    bool ok = false;
    const int res = RodeConfig::getInstance()->getRodeConfig(QStringLiteral("preference"), QStringLiteral("select_res"), 2)
                        .toString().toInt(&ok);
    switch (ok ? res : 0) {
    case 1: return tr("Btn_FHD");
    case 2: return tr("Btn_HD");
    case 3: return tr("Btn_SD");
    case 4: return tr("Btn_Fluent");
    default: return tr("Btn_Auto");
    }
}

void MainWindow::showDelay(int delayMs)
{
    if (!m_delayLabel || delayMs <= 0)
        return;
    m_delayLabel->setText(QStringLiteral("%1ms").arg(delayMs));
    m_delayLabel->setProperty("level", delayLevel(delayMs));
    repolish(m_delayLabel);
}

void MainWindow::createTitleBar()
{
    const double s = gScale;
    const int h = m_titleButtonHeight;
    const int b = m_titleButtonWidth;
    m_maximizeEnabled = true;

    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setMinimumWidth(int(86 * s));
    connect(m_titleLabel, &RodeLabel::sigClick, this, &MainWindow::slotTitleClick);
    m_titleWidget->setObjectName(QStringLiteral("main-frame-title-widget"));
    buildTitleText();
    setFrameTitle(m_titleText);
    setWindowTitle(m_titleText);

    auto *prev = titleButton("prevdevice-button", int(18 * s), h, nullptr);
    auto *next = titleButton("nextdevice-button", int(18 * s), h, nullptr);
    prev->hide();
    next->hide();
    connect(prev, &QToolButton::clicked, this, &MainWindow::clickPrevDevice);
    connect(next, &QToolButton::clicked, this, &MainWindow::clickNextDevice);
    // Only a window that is not the synchronisation source offers the phone list.
    if (SynchronizerManager::getInstance()->name() != getVmUuid())
        m_titleLabel->setProperty("hoverEffect", QStringLiteral("1"));

    delete m_titleWidget->layout();
    m_titleItemLayout = new QHBoxLayout;
    m_titleItemLayout->setContentsMargins(0, 0, 0, 0);
    m_titleItemLayout->setSpacing(0);
    auto *titleLayout = new QHBoxLayout(m_titleWidget);
    titleLayout->setObjectName(QStringLiteral("title-layout"));
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addSpacing(int(5 * s));
    titleLayout->addWidget(m_frameIconLabel, 0, Qt::AlignCenter);
    titleLayout->addSpacing(int(4 * s));
    titleLayout->addWidget(m_titleLabel);
    titleLayout->addSpacing(int(4 * s));
    titleLayout->addWidget(prev);
    titleLayout->addWidget(next);
    titleLayout->addSpacing(int(10 * s));
    titleLayout->addStretch(1);
    titleLayout->addLayout(m_titleItemLayout);

    m_windowMenu->createWindowMenuActions();

    auto *delay = new RodeLabel(m_titleWidget);
    delay->setObjectName(QStringLiteral("delaytime-button"));
    delay->setFixedSize(int(80 * s), h);
    delay->setMouseTracking(true);
    connect(delay, &RodeLabel::sigClick, this, &MainWindow::clickSelectOperatorAndResolution);
    auto *delayLayout = new QHBoxLayout(delay);
    delayLayout->setContentsMargins(0, 0, 0, 0);
    delayLayout->setSpacing(0);
    delayLayout->setAlignment(Qt::AlignCenter);
    m_resLabel = new QLabel(resolutionLabelText(), delay);
    m_resLabel->setObjectName(QStringLiteral("res-label"));
    m_resLabel->setFixedHeight(h);
    delayLayout->addWidget(m_resLabel, 0, Qt::AlignVCenter);
    delayLayout->addSpacing(int(4 * s));
    m_delayLabel = new QLabel(delay);
    m_delayLabel->setObjectName(QStringLiteral("delay-label"));
    delayLayout->addWidget(m_delayLabel, 0, Qt::AlignVCenter);
    showDelay(gLastDelayMs.load());
    insertItemAfterItem(delay, nullptr);

    auto *gamepad = titleButton("gamepad-button", b, h, m_titleWidget, tr("ToolTip_Gamepad"));
    connect(gamepad, &QToolButton::clicked, this, &MainWindow::clickGamepadBtn);
    insertItemAfterItem(gamepad, delay);
    gamepad->hide();
    auto *top = titleButton("toplevel-button", b, h, m_titleWidget, tr("ToolTip_StayOnTop"));
    top->setProperty("toplevel", QStringLiteral("false"));
    connect(top, &QToolButton::clicked, this, [this] { setStayOnTop(); });
    insertItemAfterItem(top, gamepad);
    auto *align = titleButton("align-button", b, h, m_titleWidget, tr("ToolTip_ArrangeWindows"));
    connect(align, &QToolButton::clicked, this, [this] { alignWindow(); });
    insertItemAfterItem(align, top);
    align->setVisible(RodeConfig::getInstance()
                          ->getRodeConfig(QStringLiteral("preference"), QStringLiteral("show_sortwindow_button"), false)
                          .toBool());
    auto *menu = titleButton("menu-button", b, h, m_titleWidget, tr("ToolTip_Menu"));
    connect(menu, &QToolButton::clicked, this, [this] { setMenu(); });
    insertItemAfterItem(menu, align);

    auto *minimize = titleButton("minimize-button", b, h, nullptr, tr("ToolTip_Minimize"));
    connect(minimize, &QToolButton::clicked, this, &RodeBaseDialog::slotShowSmall);
    insertItemAfterItem(minimize, m_minimizeButton);
    auto *maximize = titleButton("maximize-button", b, h, nullptr);
    maximize->setProperty("status", QStringLiteral("maximize"));
    repolish(maximize);
    connect(maximize, &QToolButton::clicked, this, [this] { slotShowMaxRestore(); });
    insertItemAfterItem(maximize, m_restoreButton);
    m_closeButton->hide();
    auto *closeButton = titleButton("close-button", b, h, nullptr, tr("ToolTip_Close"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    insertItemAfterItem(closeButton, m_closeButton);

    createToolbarTitleArea();
    titleLayout->addWidget(m_toolbarTitleArea);

    connect(m_titleWidget, &RodeTitleWidget::sigSetFocus, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void MainWindow::createToolbarTitleArea()
{
    const VMInfo *info = VMInfo::get();
    const int w = info ? info->toolbarSize : int(42 * gScale);
    const int h = m_titleButtonHeight;
    m_toolbarTitleArea = new QWidget;
    m_toolbarTitleArea->setObjectName(QStringLiteral("toolbar-title-area"));
    m_toolbarTitleArea->setMouseTracking(true);
    m_toolbarTitleArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_toolbarTitleArea->setFixedSize(w, h);
    m_toolbarTitleArea->setContentsMargins(0, 0, 0, 0);
    m_toolbarOpenButton = new QToolButton;
    m_toolbarOpenButton->setObjectName(QStringLiteral("toolbar-open"));
    m_toolbarOpenButton->setFocusPolicy(Qt::NoFocus);
    m_toolbarOpenButton->setFixedSize(w, h);
    m_toolbarOpenButton->setMouseTracking(true);
    modifyToolbarTitleStatus(false);
    connect(m_toolbarOpenButton, &QToolButton::clicked, this, &MainWindow::onToolbarButtonClicked);
    auto *layout = new QHBoxLayout(m_toolbarTitleArea);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolbarOpenButton, 0, Qt::AlignCenter);
}

void MainWindow::modifyToolbarTitleStatus(bool bSetShow)
{
    if (!m_toolbarOpenButton)
        return;
    m_toolbarOpenButton->setToolTip(bSetShow ? tr("ToolTip_ShowToolbar") : tr("ToolTip_HideToolbar"));
    m_toolbarOpenButton->setProperty("status", bSetShow ? QStringLiteral("show") : QStringLiteral("hide"));
    repolish(m_toolbarOpenButton);
}
