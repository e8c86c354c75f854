// The phone window's title bar: the phone's name, the quality and delay
// indicator, the window's own buttons and the toolbar toggle at its right end.
#include "mainwindow/WindowTitleBar.h"

#include "mainwindow/MainWindow.h"

#include "common/SynchronizerManager.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "mainwindow/MainWindowGeometry.h"
#include "mainwindow/ScriptBars.h"
#include "mainwindow/WindowMenu.h"
#include "mainwindow/WindowToolbar.h"
#include "startup/SingleApplication.h"
#include "channels/GuestCommands.h"
#include "util/UiHelpers.h"
#include "video/RtcSession.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/RodeToolButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QSpacerItem>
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

// The title label's least width: a longer name is cut there when even the
// items cannot make room for it.
constexpr int kTitleLabelLeastWidth = 86;
// Items hide to keep a name whole up to this width.
constexpr int kTitleNameKeptWidth = 160;
// The gap before the items while the bar has room for it.
constexpr int kItemsGap = 10;

// Hidden or shown items post their layout request for later: the nested
// layouts' cached sizes are dropped now so the bar is measured as it is.
void invalidateWithNested(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *nested = layout->itemAt(i)->layout())
            invalidateWithNested(nested);
    }
    layout->invalidate();
}

} // namespace

int delayLevel(int delayMs)
{
    if (delayMs < 100)
        return 0;
    return delayMs < 300 ? 1 : 2;
}

WindowTitleBar::WindowTitleBar(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

QString WindowTitleBar::resolutionLabelText() const
{
    bool ok = false;
    const int res = RodeConfig::getInstance()->getRodeConfig(QStringLiteral("preference"), QStringLiteral("select_res"), 2)
                        .toString().toInt(&ok);
    switch (ok ? res : 0) {
    case 1: return MainWindow::tr("Btn_FHD");
    case 2: return MainWindow::tr("Btn_HD");
    case 3: return MainWindow::tr("Btn_SD");
    case 4: return MainWindow::tr("Btn_Fluent");
    default: return MainWindow::tr("Btn_Auto");
    }
}

void WindowTitleBar::showResolution()
{
    if (m_resLabel)
        m_resLabel->setText(resolutionLabelText());
}

void WindowTitleBar::showDelay(int delayMs)
{
    if (!m_delayLabel || delayMs <= 0)
        return;
    setDelayText(delayMs);
}

void WindowTitleBar::setDelayText(int delayMs)
{
    m_delayLabel->setText(QStringLiteral("%1ms").arg(delayMs));
    m_delayLabel->setProperty("level", delayLevel(delayMs));
    repolish(m_delayLabel);
}

void WindowTitleBar::showConnectSpeed(int delayMs, bool visible)
{
    m_delayWanted = visible;
    if (!m_delayLabel)
        return;
    setDelayText(delayMs);
    m_delayLabel->setVisible(visible && m_pictureShown);
}

void WindowTitleBar::setPictureShown(bool shown)
{
    m_pictureShown = shown;
    if (m_resLabel)
        m_resLabel->setVisible(shown);
    if (m_delayLabel)
        m_delayLabel->setVisible(shown && m_delayWanted);
}

void WindowTitleBar::createTitleBar()
{
    MainWindow *w = m_window;
    const double s = gScale;
    const int h = w->m_titleButtonHeight;
    const int b = w->m_titleButtonWidth;
    w->m_maximizeEnabled = true;

    w->m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    w->m_titleLabel->setMinimumWidth(int(kTitleLabelLeastWidth * s));
    connect(w->m_titleLabel, &RodeLabel::sigClick, w, &MainWindow::slotTitleClick);
    w->m_titleWidget->setObjectName(QStringLiteral("main-frame-title-widget"));
    buildTitleText();
    w->setFrameTitle(m_titleText);
    w->setWindowTitle(m_titleText);

    auto *prev = titleButton("prevdevice-button", int(18 * s), h, nullptr);
    auto *next = titleButton("nextdevice-button", int(18 * s), h, nullptr);
    prev->hide();
    next->hide();
    connect(prev, &QToolButton::clicked, w, &MainWindow::clickPrevDevice);
    connect(next, &QToolButton::clicked, w, &MainWindow::clickNextDevice);
    // Only a window that is not the synchronisation source offers the phone list.
    if (SynchronizerManager::getInstance()->name() != getVmUuid())
        w->m_titleLabel->setProperty("hoverEffect", QStringLiteral("1"));

    delete w->m_titleWidget->layout();
    w->m_titleItemLayout = new QHBoxLayout;
    w->m_titleItemLayout->setContentsMargins(0, 0, 0, 0);
    w->m_titleItemLayout->setSpacing(0);
    auto *titleLayout = new QHBoxLayout(w->m_titleWidget);
    titleLayout->setObjectName(QStringLiteral("title-layout"));
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addSpacing(int(5 * s));
    titleLayout->addWidget(w->m_frameIconLabel, 0, Qt::AlignCenter);
    titleLayout->addSpacing(int(4 * s));
    titleLayout->addWidget(w->m_titleLabel);
    titleLayout->addSpacing(int(4 * s));
    titleLayout->addWidget(prev);
    titleLayout->addWidget(next);
    // A narrow bar gives the gap up before it hides an item (fitTitleItems).
    m_itemsGap = new QSpacerItem(int(kItemsGap * s), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    titleLayout->addSpacerItem(m_itemsGap);
    titleLayout->addStretch(1);
    titleLayout->addLayout(w->m_titleItemLayout);

    w->windowMenu()->createWindowMenuActions();

    auto *delay = new RodeLabel(w->m_titleWidget);
    delay->setObjectName(QStringLiteral("delaytime-button"));
    delay->setFixedSize(int(80 * s), h);
    delay->setMouseTracking(true);
    connect(delay, &RodeLabel::sigClick, w, &MainWindow::clickSelectOperatorAndResolution);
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
    setPictureShown(::firstFrameShown);
    w->insertItemAfterItem(delay, nullptr);

    auto *gamepad = titleButton("gamepad-button", b, h, w->m_titleWidget, MainWindow::tr("ToolTip_Gamepad"));
    connect(gamepad, &QToolButton::clicked, w, &MainWindow::clickGamepadBtn);
    w->insertItemAfterItem(gamepad, delay);
    gamepad->hide();
    auto *top = titleButton("toplevel-button", b, h, w->m_titleWidget, MainWindow::tr("ToolTip_StayOnTop"));
    top->setProperty("toplevel", QStringLiteral("false"));
    connect(top, &QToolButton::clicked, w, [w] { w->setStayOnTop(); });
    w->insertItemAfterItem(top, gamepad);
    auto *align = titleButton("align-button", b, h, w->m_titleWidget, MainWindow::tr("ToolTip_ArrangeWindows"));
    connect(align, &QToolButton::clicked, w, [w] { w->alignWindow(); });
    w->insertItemAfterItem(align, top);
    align->setVisible(RodeConfig::getInstance()
                          ->getRodeConfig(QStringLiteral("preference"), QStringLiteral("show_sortwindow_button"), false)
                          .toBool());
    auto *menu = titleButton("menu-button", b, h, w->m_titleWidget, MainWindow::tr("ToolTip_Menu"));
    connect(menu, &QToolButton::clicked, w, [w] { w->setMenu(); });
    w->insertItemAfterItem(menu, align);

    auto *minimize = titleButton("minimize-button", b, h, nullptr, MainWindow::tr("ToolTip_Minimize"));
    connect(minimize, &QToolButton::clicked, w, &RodeBaseDialog::slotShowSmall);
    w->insertItemAfterItem(minimize, w->m_minimizeButton);
    auto *maximize = titleButton("maximize-button", b, h, nullptr);
    m_maximizeButton = maximize;
    showMaximized(false);
    connect(maximize, &QToolButton::clicked, w, [w] { w->slotShowMaxRestore(); });
    w->insertItemAfterItem(maximize, w->m_restoreButton);
    w->m_closeButton->hide();
    auto *closeButton = titleButton("close-button", b, h, nullptr, MainWindow::tr("ToolTip_Close"));
    connect(closeButton, &QToolButton::clicked, w, &QWidget::close);
    w->insertItemAfterItem(closeButton, w->m_closeButton);

    titleLayout->addWidget(w->toolbar()->createToolbarTitleArea(h));

    connect(w->m_titleWidget, &RodeTitleWidget::sigSetFocus, w, [w] { w->setFocus(Qt::OtherFocusReason); });
}

void WindowTitleBar::showMaximized(bool maximized)
{
    if (!m_maximizeButton)
        return;
    m_maximizeButton->setProperty("status", maximized ? QStringLiteral("restore") : QStringLiteral("maximize"));
    repolish(m_maximizeButton);
}

void WindowTitleBar::fitTitleItems(int windowWidth)
{
    const VMInfo *info = VMInfo::get();
    const int toolbar = (info && info->toolbarOpen) ? info->toolbarSize : 0;
    const int recordBarWidth = m_window->scriptBars()->recordBarWidth();
    const int margin = m_window->frameMargin();
    int count = titleItemsToHide(gScale, recordBarWidth, windowWidth, toolbar, margin);
    // The fixed need above leaves out the title's own room and the delay
    // text: what the bar's layout really needs decides too, or the items
    // are drawn over each other.
    QLayout *bar = m_window->titleBar()->layout();
    if (!bar) {
        setTitleItemsAutoHide(count);
        return;
    }
    // A name shorter than the label's least width draws only itself: the bar
    // is measured as it is drawn, and laid out so too. A longer name counts
    // whole, up to a limit, so the items hide before it is cut. The label
    // shortens a name that lacks a fraction of a pixel.
    RodeLabel *title = m_window->m_titleLabel;
    const int nameWidth = title->wholeTextWidth();
    int least = qMin(int(kTitleLabelLeastWidth * gScale), nameWidth);
    // A state after the name ("- (Synchronising)") is what the user looks
    // for: it stays whole, and the name before it gives way before any item.
    const bool stateShown = !title->keptTail().isEmpty() && title->fullText().endsWith(title->keptTail());
    if (stateShown)
        least = qMin(nameWidth, qMax(least, title->minimumSizeHint().width()));
    title->setMinimumWidth(least);
    const int nameBeyondLeast =
        stateShown ? 0 : qMax(0, qMin(nameWidth, int(kTitleNameKeptWidth * gScale)) - title->minimumWidth());
    // The gap is sized once the items are: the layout would take a shortfall
    // from the name and the gap alike.
    if (m_itemsGap)
        m_itemsGap->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    invalidateWithNested(bar);
    const int room = windowWidth - 2 * margin;
    int fixedNeed = bar->minimumSize().width() + nameBeyondLeast;
    QList<int> widths;
    for (QWidget *item : titleItemsInHidingOrder()) {
        const bool wanted = !item->isHidden() || item->property("autoHide").toBool();
        const int width = wanted ? qMax(item->minimumWidth(), item->minimumSizeHint().width()) : 0;
        if (!item->isHidden())
            fixedNeed -= width;
        widths << width;
    }
    count = qMax(count, titleItemsToFit(fixedNeed, widths, room));
    setTitleItemsAutoHide(count);
    if (m_itemsGap) {
        invalidateWithNested(bar);
        // A name cut beyond the kept width takes the gap's room too.
        const int left = room - bar->minimumSize().width() - (nameWidth - title->minimumWidth());
        m_itemsGap->changeSize(qBound(0, left, int(kItemsGap * gScale)), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        invalidateWithNested(bar);
    }
}

QList<QWidget *> WindowTitleBar::titleItemsInHidingOrder() const
{
    static const char *const kOrder[] = {"delaytime-button", "gamepad-button",  "toplevel-button", "align-button",
                                         "menu-button",      "maximize-button", "minimize-button"};
    const MainWindow *w = m_window;
    QList<QWidget *> items;
    for (const char *name : kOrder) {
        // The frame's own buttons share these names and stay hidden.
        for (QWidget *candidate : qAsConst(w->m_titleItems)) {
            if (candidate->objectName() == QLatin1String(name) && candidate != w->m_minimizeButton
                && candidate != w->m_maximizeButton && candidate != w->m_restoreButton && candidate != w->m_closeButton) {
                items << candidate;
                break;
            }
        }
    }
    return items;
}

void WindowTitleBar::setTitleItemsAutoHide(int count)
{
    int hidden = 0;
    for (QWidget *item : titleItemsInHidingOrder()) {
        const bool hide = hidden++ < count;
        const bool wasAutoHidden = item->property("autoHide").toBool();
        if (hide) {
            // Only an item this pass hid comes back later: the gamepad and
            // arrangement buttons keep their own visibility.
            if (!item->isHidden())
                item->setProperty("autoHide", true);
            item->hide();
        } else if (wasAutoHidden) {
            item->setProperty("autoHide", false);
            item->show();
        }
    }
}

void WindowTitleBar::buildTitleText()
{
    SingleApplication *app = SingleApplication::instance();
    m_titleText = app ? app->nametag : QString();
    const QString own = getVmUuid();
    QString state;
    if (!own.isEmpty() && SynchronizerManager::getInstance()->name() == own)
        state = QStringLiteral(" - (%1)").arg(QCoreApplication::translate("MainWindow", "Lb_IsSyncing"));
    m_titleText += state;
    m_window->m_titleLabel->setKeptTail(state);
}
