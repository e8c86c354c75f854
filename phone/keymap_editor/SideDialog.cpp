/*
 * Hosts the side panels in one dialog next to the phone window and lets the close button step back
 * through them. addPanel() makes a panel by name; showPanel() offers its parameters to the panels
 * in turn, shows the first that takes them and puts its name on the m_openedPanels stack. Closing
 * pops that stack and shows a panel from further down, or hides the dialog when none is left.
 * m_currentPanel holds the name of the panel shown last. Both are emptied when the foreground app
 * changes.
 */
#include "keymap_editor/SideDialog.h"

#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "keymap/PanelKeyMappingFrame.h"
#include "keymap/PanelMacrosEditFrame.h"
#include "input/InputHost.h"
#include "util/SharedHelpers.h"
#include "widgets/RodeTitleWidget.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A panel's frameName has to be the same text as its name here: m_panels is keyed by these names,
// but m_currentPanel and m_openedPanels hold frameName and are looked up with it.
const char kKeyMappingPanel[] = "PanelKeyMappingFrame";
const char kMacrosPanel[] = "PanelMacrosEditFrame";

// The process's own phone window; the dialog is asked for as soon as it first
// shows, before its input engine exists.
QWidget *sideDialogOwner()
{
    InputHost *window = phoneWindowHost();
    return window ? window->windowWidget() : nullptr;
}
} // namespace

SideDialog *SideDialog::instance()
{
    // The window that parents it may go first (tests make several).
    static QPointer<SideDialog> dialog;
    // The QPointer turns null when the owner window deletes the dialog, and the next call makes a
    // new one under the window of that time.
    if (!dialog) {
        dialog = new SideDialog(sideDialogOwner());
        dialog->accept();
    }
    return dialog;
}

// Both default queries look the owner up at each call, so no pointer is kept that could outlive
// the window.
SideDialog::SideDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
    , m_foregroundApp([] {
        auto *window = dynamic_cast<InputHost *>(sideDialogOwner());
        return window ? window->foregroundApp() : QString();
    })
    , m_fullScreen([] {
        auto *window = qobject_cast<RodeBaseDialog *>(sideDialogOwner());
        return window && window->isFullSrc();
    })
{
    // A window of its own: the task switcher names it by this, not by the program.
    setWindowTitle(QObject::tr("ToolTip_KeyMapping"));
    setDrawDirection({HIT_RIGHT, HIT_TOP, HIT_BOTTOM});
    setEnableDrag(false);
    setEnableDragBody(false);

    m_closeButton->setObjectName(QStringLiteral("side_close_button"));
    m_closeButton->setFixedSize(qRound(39 * gScale), qRound(31 * gScale));
    // Drops the connections the base class made, so that a click only runs onbtnCloseClicked(),
    // which may go back to an earlier panel instead of closing.
    disconnect(m_closeButton, &QToolButton::clicked, nullptr, nullptr);
    connect(m_closeButton, &QToolButton::clicked, this, &SideDialog::onbtnCloseClicked);

    // A widget takes no second layout while it has one. Deleting the old layout leaves its widgets
    // alive, and they are added to the new one.
    delete layout();
    auto *dialogLayout = new QVBoxLayout(this);
    dialogLayout->setSpacing(0);
    dialogLayout->setContentsMargins(0, m_margin, m_margin, m_margin);
    dialogLayout->addWidget(m_titleWidget);
    dialogLayout->addWidget(m_contentWidget);
    m_contentLayout = new QVBoxLayout(m_contentWidget);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);

    MessageCenter *bus = MessageCenter::defaultCenter();
    bus->registerModuleServiceMessage("SIDE_INSERT_TITLEBAR_ITEM", "insertTitleBarItem", this);
    bus->registerModuleServiceMessage("CHECK_PANEL_IS_SHOWING", "checkPanelIsShowing", this);
}

SideDialog::~SideDialog()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    bus->unregisterModuleServiceMessage("SIDE_INSERT_TITLEBAR_ITEM");
    bus->unregisterModuleServiceMessage("CHECK_PANEL_IS_SHOWING");
}

// Either function may be empty: showPanel() then goes by an empty app name, or takes the window as
// not full screen.
void SideDialog::setWindowQueries(std::function<QString()> foregroundApp, std::function<bool()> fullScreen)
{
    m_foregroundApp = std::move(foregroundApp);
    m_fullScreen = std::move(fullScreen);
}

bool SideDialog::addPanel(const QString &name)
{
    if (m_panels.contains(name))
        return true;
    SideFrame *panel = nullptr;
    if (name == QLatin1String(kKeyMappingPanel))
        panel = new PanelKeyMappingFrame(m_contentWidget);
    else if (name == QLatin1String(kMacrosPanel))
        panel = new PanelMacrosEditFrame(m_contentWidget);
    else
        return false;
    panel->owner = this;
    connect(panel, &SideFrame::closeFrame, this, &SideDialog::onbtnCloseClicked);
    // Hidden before it joins the layout, since a child not hidden explicitly would appear together
    // with its parent.
    panel->hide();
    m_panels.insert(name, panel);
    m_contentLayout->addWidget(panel);
    return true;
}

void SideDialog::showPanel(const QStringList &params)
{
    if (m_fullScreen && m_fullScreen())
        return;
    const QString app = m_foregroundApp ? m_foregroundApp() : QString();
    // Panels opened for the former app must not come back on a later close, so the stack is
    // emptied along with the current name.
    if (app != m_rememberedApp) {
        m_rememberedApp = app;
        m_currentPanel.clear();
        m_openedPanels.clear();
        hideAllPanels();
    }
    SideFrame *chosen = nullptr;
    for (SideFrame *panel : qAsConst(m_panels)) {
        // setParams() also runs on panels that turn the parameters down, up to the first that
        // takes them. showRequested is read after it, so the call can still set it.
        if (panel->setParams(params) && panel->showRequested) {
            chosen = panel;
            break;
        }
    }
    if (!chosen) {
        // When no panel takes the parameters, one that is still current stays on screen.
        if (m_currentPanel.isEmpty()) {
            hideAllPanels();
            hide();
        }
    } else {
        if (SideFrame *shown = m_panels.value(m_currentPanel); shown && !shown->isHidden())
            shown->hide();
        if (chosen->canClose())
            showChosen(chosen);
        // Asking again for the panel on top does not stack it twice: A, A, B leaves A, B, and one
        // click leads from B to A.
        if (m_openedPanels.empty() || m_openedPanels.back() != chosen->frameName)
            m_openedPanels.push_back(chosen->frameName);
    }
    announceVisibility();
}

// The order matters: setVisible() asks for the dialog's place by its width, and
// hasVisibleDockedPanel() has to find the panel unhidden by then. Hiding the former panel is left
// to the callers.
void SideDialog::showChosen(SideFrame *panel)
{
    panel->show();
    setFixedWidth(panel->width());
    show();
    m_currentPanel = panel->frameName;
    m_closeButton->setVisible(panel->closeButtonVisible);
    disableIME(&m_imeContext, winId(), !panel->inputMethodEnabled);
}

void SideDialog::setVisible(bool visible)
{
    // The window system gets the final place and size before it maps the
    // dialog: mapped at its least size and resized after, a late report of
    // the first size could win and leave it collapsed.
    if (visible && !isVisible()) {
        InputHost *window = phoneWindowHost();
        const QRect place = window ? window->sideDialogPlace(width()) : QRect();
        if (place.isValid())
            setGeometry(place);
    }
    RodeBaseDialog::setVisible(visible);
}

// isHidden() is the panel's own state. isVisible() would also be false while just the dialog is
// hidden, and the panel would come back with it.
void SideDialog::hideAllPanels()
{
    for (SideFrame *panel : qAsConst(m_panels)) {
        if (!panel->isHidden())
            panel->hide();
    }
}

// Reports the state the dialog ended up in, so it has to come after the showing and hiding is
// done.
void SideDialog::announceVisibility()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    if (isVisible())
        bus->InvokeModuleServiceByMessage("ACTIVATE_MAIN_WINDOW", nullptr);
    else
        bus->postModuleMessage("CLOSE_PANEL", nullptr);
}

// With A and B on the stack, a click pops and hides B and shows A, which stays on the stack. The
// next click pops A, finds the stack empty and hides the dialog.
void SideDialog::onbtnCloseClicked()
{
    if (m_openedPanels.empty()) {
        MessageCenter::defaultCenter()->postModuleMessage("CLOSE_PANEL", nullptr);
        hide();
        return;
    }
    const QString last = m_openedPanels.back();
    m_openedPanels.pop_back();
    for (SideFrame *panel : qAsConst(m_panels)) {
        if (panel->frameName == last && panel->canClose()) {
            panel->hide();
            break;
        }
    }
    if (!m_openedPanels.empty()) {
        hideAllPanels();
        // Hidden first so that showChosen() shows the dialog anew; setVisible() only places it on
        // the way from hidden to visible.
        hide();
        // A panel that cannot close now is passed over but keeps its place on the stack. If none
        // qualifies, the dialog stays hidden.
        for (auto it = m_openedPanels.rbegin(); it != m_openedPanels.rend(); ++it) {
            SideFrame *panel = m_panels.value(*it);
            if (panel && panel->canClose()) {
                showChosen(panel);
                break;
            }
        }
    } else {
        hide();
        m_currentPanel.clear();
    }
    announceVisibility();
}

QVariant SideDialog::insertTitleBarItem(QVariant *value)
{
    if (!value)
        return QVariant();
    const QVariantMap map = value->toMap();
    auto *target = qobject_cast<QWidget *>(map.value(QStringLiteral("target")).value<QObject *>());
    auto *pretarget = qobject_cast<QWidget *>(map.value(QStringLiteral("pretarget")).value<QObject *>());
    if (target)
        insertItemAfterItem(target, pretarget);
    return QVariant();
}

// Goes by the name in m_currentPanel, which is cleared once the last panel closes. A null value
// answers false.
QVariant SideDialog::checkPanelIsShowing(QVariant *value)
{
    return QVariant(value && value->toString() == m_currentPanel);
}

// Goes by the stack and not by the screen: a key mapping panel lying under another one still
// counts as open.
bool SideDialog::isKeyMappingPanelClosed() const
{
    for (const QString &name : m_openedPanels) {
        if (name.contains(QLatin1String(kKeyMappingPanel)))
            return false;
    }
    return true;
}

bool SideDialog::hasVisibleDockedPanel() const
{
    // Asked also while the dialog is hidden, to place it before it shows.
    for (SideFrame *panel : qAsConst(m_panels)) {
        if (!panel->isHidden())
            return panel->docked;
    }
    return false;
}

void SideDialog::keyPressEvent(QKeyEvent *event)
{
    // A dialog's usual rejection on Escape would hide it past onbtnCloseClicked(), leaving the
    // stack and the current name as they were.
    if (event->key() == Qt::Key_Escape)
        return;
    RodeBaseDialog::keyPressEvent(event);
}
