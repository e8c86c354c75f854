/*
 * Builds a frameless dialog from a title bar above a content widget, with a mask and a tip label
 * floating outside the layout. A left press records the pointer and the geometry and decides
 * between resizing and dragging; later moves place the window from those press-time values, and
 * the release clears the state. Showing and hiding emit showMask, which setSheetMode() connects to
 * the nearest RodeBaseDialog ancestor, so that dialog is masked while the sheet is visible. The
 * tip runs through an animation and then a timer, with m_tipRunning set until the timer fires.
 */
#include "widgets/RodeBaseDialog.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "config/RodeResourceConfig.h"
#include "util/UiHelpers.h"
#include "widgets/BorderHitTest.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowPlaceKeeper.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton *makeTitleButton(QWidget *parent, const char *name, int width, int height)
{
    auto *button = new QToolButton(parent);
    button->setMouseTracking(true);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(width, height);
    return button;
}

// A window hidden or minimized under the pointer is sent no leave: the title
// button that hid it kept its hover look until the pointer passed over it.
void forgetPointer(QWidget *area)
{
    const QList<QWidget *> widgets = area->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Qt still counts these widgets as under the pointer; the others have no hover look to
        // lose.
        if (widget->testAttribute(Qt::WA_UnderMouse))
            setButtonNoHover(widget);
    }
}

// A corner code belongs to two sides: HIT_TOPLEFT satisfies both movesLeft() and movesTop(), so
// dragging that corner changes width and height together.
bool movesLeft(int code)
{
    return code == HIT_LEFT || code == HIT_TOPLEFT || code == HIT_BOTTOMLEFT;
}
bool movesRight(int code)
{
    return code == HIT_RIGHT || code == HIT_TOPRIGHT || code == HIT_BOTTOMRIGHT;
}
bool movesTop(int code)
{
    return code == HIT_TOP || code == HIT_TOPLEFT || code == HIT_TOPRIGHT;
}
bool movesBottom(int code)
{
    return code == HIT_BOTTOM || code == HIT_BOTTOMLEFT || code == HIT_BOTTOMRIGHT;
}
} // namespace

RodeBaseDialog::RodeBaseDialog(QWidget *parent, const QString &title, int margin)
    : QDialog(parent)
    , BossKeyProcessor(this)
    , m_margin(margin)
    , m_enableDirections{HIT_LEFT, HIT_RIGHT, HIT_TOP, HIT_BOTTOM, HIT_TOPLEFT, HIT_TOPRIGHT, HIT_BOTTOMLEFT,
                         HIT_BOTTOMRIGHT}
    , m_drawDirections{HIT_LEFT, HIT_RIGHT, HIT_TOP, HIT_BOTTOM}
{
    // A dynamic property, so a style sheet can tell sheets from ordinary dialogs; setSheetMode()
    // turns it to true.
    setProperty("isSheet", false);
    m_titleButtonHeight = qRound(31 * gScale);
    m_titleButtonWidth = qRound(31 * gScale);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // Moves must arrive without a button held, or mouseMoveEvent() could not change the cursor
    // over the border.
    setMouseTracking(true);
    installEventFilter(WindowPlaceKeeper::instance());

    m_titleWidget = new RodeTitleWidget(this);
    m_titleWidget->setObjectName(QStringLiteral("frame-title-widget"));

    m_frameIconLabel = new QLabel(m_titleWidget);
    m_frameIconLabel->setFixedHeight(scaledPixels(20));
    m_titleLabel = new RodeLabel(title, m_titleWidget);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // An explicit minimum overrides the label's size hint, so a long title does not keep the
    // dialog from being made narrower.
    m_titleLabel->setMinimumWidth(1);
    // Without it the system's window lists show the program's name.
    if (!title.isEmpty())
        setWindowTitle(title);

    // The items have a layout of their own, so layoutTitleItems() can empty and refill it without
    // touching the icon and the title.
    m_titleItemLayout = new QHBoxLayout();
    m_titleItemLayout->setContentsMargins(0, 0, 0, 0);
    m_titleItemLayout->setSpacing(0);

    auto *titleLayout = new QHBoxLayout(m_titleWidget);
    titleLayout->setObjectName(QStringLiteral("title-layout"));
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addSpacing(scaledPixels(5));
    titleLayout->addWidget(m_frameIconLabel, 0, Qt::AlignCenter);
    titleLayout->addSpacing(scaledPixels(3));
    titleLayout->addWidget(m_titleLabel);
    titleLayout->addStretch(1);
    titleLayout->addLayout(m_titleItemLayout);

    m_minimizeButton = makeTitleButton(m_titleWidget, "minimize-button", m_titleButtonWidth, m_titleButtonHeight);
    m_maximizeButton = makeTitleButton(m_titleWidget, "maximize-button", m_titleButtonWidth, m_titleButtonHeight);
    m_restoreButton = makeTitleButton(m_titleWidget, "restore-button", m_titleButtonWidth, m_titleButtonHeight);
    m_closeButton = makeTitleButton(m_titleWidget, "close-button", m_titleButtonWidth, m_titleButtonHeight);
    m_titleItems << m_minimizeButton << m_maximizeButton << m_restoreButton << m_closeButton;
    connect(m_minimizeButton, &QToolButton::clicked, this, &RodeBaseDialog::slotShowSmall);
    connect(m_maximizeButton, &QToolButton::clicked, this, &RodeBaseDialog::slotShowMaxRestore);
    connect(m_restoreButton, &QToolButton::clicked, this, &RodeBaseDialog::slotShowMaxRestore);
    // The call goes through the virtual reject(), so a subclass that overrides it also handles the
    // close button.
    connect(m_closeButton, &QToolButton::clicked, this, [this] { reject(); });
    // These three stay in the item list while hidden and take no room in the bar; at first only
    // the close button is seen.
    m_minimizeButton->hide();
    m_maximizeButton->hide();
    m_restoreButton->hide();
    layoutTitleItems();

    m_titleWidget->setFixedHeight(m_titleButtonHeight);

    m_contentWidget = new QWidget(this);
    m_contentWidget->setObjectName(QStringLiteral("frame-content-widget"));
    m_contentWidget->setFocusPolicy(Qt::ClickFocus);
    m_contentWidget->setMouseTracking(true);
    m_contentWidget->installEventFilter(this);

    // Created after the title and content widgets, the mask stacks above them and takes the mouse
    // in their place while visible. It is in no layout, so resizeEvent() has to keep it at the
    // dialog's size.
    m_maskWidget = new QWidget(this);
    m_maskWidget->setObjectName(QStringLiteral("frame-mask-widget"));
    m_maskWidget->setMouseTracking(true);
    m_maskWidget->installEventFilter(this);
    m_maskWidget->hide();

    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setSpacing(0);
    // The margin keeps the children off the band in which paintEvent() draws the border.
    frameLayout->setContentsMargins(m_margin, m_margin, m_margin, m_margin);
    frameLayout->addWidget(m_titleWidget);
    frameLayout->addWidget(m_contentWidget);

    m_tipLabel = new QLabel(this);
    m_tipLabel->setObjectName(QStringLiteral("loginwindow_logintip"));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->setFixedHeight(scaledPixels(37));
    m_tipLabel->hide();
    m_tipTimer = new QTimer(this);
    m_tipTimer->setSingleShot(true);
    m_tipAnimation = new QPropertyAnimation(m_tipLabel, "geometry", this);
    m_tipAnimation->setDuration(200);
    // Last step of a tip: it slides for 200 ms, rests for 1500 ms and is then hidden together with
    // the mask, about 1.7 seconds after it started.
    connect(m_tipTimer, &QTimer::timeout, this, [this] {
        m_tipLabel->hide();
        m_maskWidget->hide();
        m_tipRunning = false;
    });
    connect(m_tipAnimation, &QPropertyAnimation::finished, this, [this] { m_tipTimer->start(1500); });

    // The title widget reports its own drags. The geometry is stored when a drag begins and each
    // update is computed from it; only the top edge is handled here, and other codes are ignored.
    connect(m_titleWidget, &RodeTitleWidget::sigDragBegin, this, [this] { m_pressGeometry = geometry(); });
    connect(m_titleWidget, &RodeTitleWidget::sigUpdateDragGeometory, this,
            [this](int code, int widthChange, int heightChange) {
                if (code == HIT_TOP)
                    setGeometry(caculateWindowRect(widthChange, heightChange, HIT_TOP, m_pressGeometry));
            });
}

RodeBaseDialog::~RodeBaseDialog() = default;

void RodeBaseDialog::setTitle(const QString &title)
{
    // Polishing applies the style sheet's font now, so a label not yet shown is not measured with
    // another font when the text is elided.
    QApplication::style()->polish(m_titleLabel);
    // Elided to the room the title bar gives it, whatever the window's width.
    m_titleLabel->setElidedText(title);
    // The label may show a shortened text, so the tooltip carries the full one.
    m_titleLabel->setToolTip(title);
    setWindowTitle(title);
}

void RodeBaseDialog::setFrameTitle(const QString &title)
{
    setTitle(title);
}

void RodeBaseDialog::setFrameIcon(const QPixmap &icon, int spacing)
{
    // A real icon also fixes the label's height, replacing the one set in the constructor; a null
    // icon affects only the width below.
    if (!icon.isNull()) {
        m_frameIconLabel->setFixedSize(icon.size());
        m_frameIconLabel->setPixmap(icon);
    }
    // The spacing is added to the label's width: a 16 pixel icon with spacing 4 gives 20, and no
    // icon with spacing 4 gives 4 + 6 = 10.
    const bool empty = icon.isNull() || icon.width() == 0;
    m_frameIconLabel->setFixedWidth(spacing + (empty ? 6 : icon.width()));
}

void RodeBaseDialog::setFrameIcon(const QString &path, int spacing)
{
    // A path that cannot be loaded gives a null pixmap and so takes the no-icon width.
    setFrameIcon(QPixmap(path), spacing);
}

QToolButton *RodeBaseDialog::getTitleButton(DIALOG_BUTTON_TYPE type) const
{
    switch (type) {
    case DIALOG_BUTTON_CLOSE:
        return m_closeButton;
    case DIALOG_BUTTON_RESTORE:
        return m_restoreButton;
    case DIALOG_BUTTON_MAXIMIZE:
        return m_maximizeButton;
    case DIALOG_BUTTON_MINIMIZE:
        return m_minimizeButton;
    }
    return nullptr;
}

void RodeBaseDialog::insertItemAfterItem(QWidget *item, QWidget *after)
{
    if (!item)
        return;
    // setParent() hides a widget it moves to a new parent, so the item has to be shown again. The
    // layout then moves it on into the title widget.
    item->setParent(this);
    item->setVisible(true);
    // Without a predecessor the item becomes the leftmost one.
    if (!after) {
        m_titleItems.prepend(item);
    } else {
        // Going down from the end keeps the lower indexes valid when an insertion shifts the items
        // above. In the initial list the maximize button has index 1, so an item placed after it
        // gets index 2, before the restore button.
        for (int i = m_titleItems.size() - 1; i >= 0; --i) {
            if (m_titleItems.at(i) == after)
                m_titleItems.insert(i + 1, item);
        }
    }
    layoutTitleItems();
}

// Takes the item out of the list and the layout only. It is neither hidden nor deleted and keeps
// its parent, so what becomes of it is up to the caller.
void RodeBaseDialog::removeTitleItem(QWidget *item)
{
    if (!item)
        return;
    m_titleItems.removeOne(item);
    layoutTitleItems();
}

void RodeBaseDialog::layoutTitleItems()
{
    // takeAt() hands over the layout item, which must be deleted here; the widget it wraps is not
    // deleted with it and can be added again below.
    for (int i = m_titleItemLayout->count() - 1; i >= 0; --i)
        delete m_titleItemLayout->takeAt(i);
    for (QWidget *item : qAsConst(m_titleItems))
        m_titleItemLayout->addWidget(item);
}

// Covers both resize paths, the dialog's own border and the title widget's drag.
// slotShowMaxRestore() also does nothing while this is off.
void RodeBaseDialog::setWindowResizeEnabled(bool enabled)
{
    m_resizeEnabled = enabled;
    m_titleWidget->setDraggable(enabled);
}

void RodeBaseDialog::setEnableDrag(bool enabled)
{
    m_dragEnabled = enabled;
}

void RodeBaseDialog::setEnableDragBody(bool enabled)
{
    // Moving by the body still passes the m_dragEnabled test in mouseMoveEvent(), so enabling it
    // enables dragging as a whole; disabling it leaves title dragging as it was.
    m_dragBodyEnabled = enabled;
    if (enabled)
        m_dragEnabled = true;
}

void RodeBaseDialog::setEnableDirection(QList<int> directions)
{
    // Corners are codes of their own: a list with HIT_LEFT and HIT_TOP does not contain
    // HIT_TOPLEFT.
    m_enableDirections = directions;
}

void RodeBaseDialog::setDrawDirection(QList<int> directions)
{
    // paintEvent() looks only for the four side codes, so corner codes have no effect here.
    m_drawDirections = directions;
}

void RodeBaseDialog::setSheetMode()
{
    m_titleWidget->hide();
    m_dragEnabled = false;
    m_dragBodyEnabled = false;
    setWindowModality(Qt::WindowModal);
    setProperty("isSheet", true);
    // The ancestors are searched once, at this call, so the parent must be set before. Only the
    // nearest RodeBaseDialog is connected; dialogs further up are not masked by this sheet.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *dialog = qobject_cast<RodeBaseDialog *>(ancestor)) {
            connect(this, &RodeBaseDialog::showMask, dialog, &RodeBaseDialog::slotShowMask);
            break;
        }
    }
}

void RodeBaseDialog::setStaysOnTop(bool onTop)
{
    if (onTop)
        showWndTopMost(this);
    else
        cancelTopMost(this);
}

bool RodeBaseDialog::isStaysOnTop()
{
    return isWndTopMost(this);
}

bool RodeBaseDialog::isFullSrc() const
{
    return m_fullScreen;
}

void RodeBaseDialog::center(QWidget *ref)
{
    centerDialog(this, ref);
}

int RodeBaseDialog::winHitTest(QMouseEvent *event)
{
    // With HIT_NONE a press is no resize and can at most become a drag.
    if (!m_resizeEnabled || m_fullScreen)
        return HIT_NONE;
    return borderHitTest(event->localPos().toPoint(), size(), gScale, m_enableDirections);
}

// Applies a pointer movement to a starting rectangle, keeping the side opposite the dragged one in
// place. With from at x 100 and width 400, the right edge and dx 20 give width 421 at x 100. The
// left edge and dx -20 also give 421, and x becomes 499 - 421 + 1 = 79, so the right edge stays at
// 499.
QRect RodeBaseDialog::caculateWindowRect(int dx, int dy, int hitCode, const QRect &from) const
{
    // With a margin of 1 this is exactly the minimum width; with a margin of 5 it is 8 less.
    const int minWidth = minimumWidth() - 2 * m_margin + 2;
    const int minHeight = minimumHeight() - 2 * m_margin + 2;
    int w = from.width();
    int h = from.height();
    if (movesLeft(hitCode))
        w = from.width() - dx + 1;
    else if (movesRight(hitCode))
        w = from.width() + dx + 1;
    if (movesTop(hitCode))
        h = from.height() - dy + 1;
    else if (movesBottom(hitCode))
        h = from.height() + dy + 1;
    // The size is limited before the position is derived from it, so a left or top edge dragged
    // too far stops at the minimum instead of pushing the opposite edge along.
    w = qMax(w, minWidth);
    h = qMax(h, minHeight);
    const int x = movesLeft(hitCode) ? from.right() - w + 1 : from.left();
    const int y = movesTop(hitCode) ? from.bottom() - h + 1 : from.top();
    return QRect(x, y, w, h);
}

void RodeBaseDialog::setFrameCursor(long hitCode)
{
    if (!m_resizeEnabled) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const Qt::CursorShape shape = borderCursorShape(int(hitCode));
    // A resize under way keeps its shape when the pointer runs off the band.
    if (shape != Qt::ArrowCursor || m_resizeHit == HIT_NONE)
        setCursor(shape);
}

void RodeBaseDialog::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Run from the event loop, the check sees the position left after the caller has finished.
    // With this as its context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(1, this, [this, visible] {
        if (!visible)
            return;
        QScreen *screen = currentScreen(geometry().center());
        if (!screen)
            return;
        // The test uses the whole screen, the move uses the area free of panels. On a screen
        // starting at x 1920, a dialog at x 1900 is moved to the left of the available area, while
        // one merely under a panel stays. The right and bottom edges are not checked.
        const QRect bounds = screen->geometry();
        const QRect area = screen->availableGeometry();
        if (x() < bounds.x())
            move(area.left(), y());
        if (y() < bounds.y())
            move(x(), area.top());
    });
}

void RodeBaseDialog::slotShowSmall()
{
    showMinimized();
}

void RodeBaseDialog::slotShowMaxRestore()
{
    // m_maximizeEnabled starts as false, so the buttons and the title double click have no effect
    // until it is set.
    if (!m_resizeEnabled || !m_maximizeEnabled)
        return;
    if (m_maximized) {
        showNormal();
        m_maximizeButton->setVisible(true);
        m_restoreButton->setVisible(false);
        // The clicked button vanishes under the pointer, so it is sent a Leave to drop its hover
        // look. The event queue takes ownership of the event, which is why it is allocated with
        // new.
        QCoreApplication::postEvent(m_restoreButton, new QEvent(QEvent::Leave));
    } else {
        showMaximized();
        m_maximizeButton->setVisible(false);
        m_restoreButton->setVisible(true);
        QCoreApplication::postEvent(m_maximizeButton, new QEvent(QEvent::Leave));
    }
    m_maximized = !m_maximized;
}

void RodeBaseDialog::setShowNormal()
{
    // Leaving full screen brings back the border margin and the title bar. Both state flags must
    // be cleared, as mouseMoveEvent() refuses to move or resize while either is set.
    if (m_fullScreen) {
        layout()->setContentsMargins(m_margin, m_margin, m_margin, m_margin);
        m_titleWidget->show();
        m_fullScreen = false;
        m_maximized = false;
        m_maximizeButton->show();
        m_restoreButton->hide();
    }
    showNormal();
}

void RodeBaseDialog::slotShowMask(bool bShow)
{
    m_maskWidget->setVisible(bShow);
}

void RodeBaseDialog::showTipAnimation(QString strTip)
{
    // The same text already on view is left to finish, so repeated calls do not restart the slide.
    if (m_tipLabel->isVisible() && m_tipLabel->text() == strTip)
        return;
    // Both stages are stopped, or the old tip's timer could hide the new tip early.
    if (m_tipRunning) {
        m_tipTimer->stop();
        m_tipAnimation->stop();
        m_tipRunning = false;
    }
    // The order matters: raising the label last puts it above the mask.
    m_maskWidget->raise();
    m_tipLabel->raise();
    m_tipLabel->setText(strTip);
    // The label is in no layout, so it is sized to its text here. It starts centred just above the
    // top edge: in a dialog 400 wide, a label 120 wide starts at x 140 with its top at minus its
    // height.
    m_tipLabel->resize(m_tipLabel->sizeHint());
    m_tipLabel->move((width() - m_tipLabel->width()) / 2, -m_tipLabel->height());
    m_tipLabel->show();
    m_maskWidget->setVisible(m_maskWithTip);

    const QRect from = m_tipLabel->geometry();
    QRect to = from;
    to.moveTop(scaledPixels(24));
    m_tipAnimation->setStartValue(from);
    m_tipAnimation->setEndValue(to);
    m_tipAnimation->start();
    m_tipRunning = true;
}

bool RodeBaseDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The content widget shows the dialog's cursor unless it has its own, so a pointer coming in
    // from the border must have the resize shape taken off.
    if (watched == m_contentWidget && event->type() == QEvent::MouseMove)
        setFrameCursor(HIT_NONE);
    return QDialog::eventFilter(watched, event);
}

void RodeBaseDialog::mousePressEvent(QMouseEvent *event)
{
    // Kept in dialog coordinates, as mouseMoveEvent() subtracts it from the global position to
    // keep the grabbed point under the pointer.
    m_pressPos = event->localPos().toPoint();
    // QWidget's default double-click handler calls mousePressEvent(), so the event type has to be
    // tested to tell the two apart.
    const bool plainLeftPress = event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton;
    if (m_resizeEnabled) {
        // Takes the focus away from an input field when the press lands outside it.
        m_contentWidget->setFocus();
        if (plainLeftPress) {
            m_pressGlobalPos = event->screenPos().toPoint();
            m_pressGeometry = geometry();
            const int code = winHitTest(event);
            // The border comes before dragging: returning here keeps the press from being treated
            // as a move of the window.
            if (code != HIT_NONE) {
                m_pressing = true;
                m_resizeHit = code;
                return;
            }
        } else if (isTitleDoubleClick(event)) {
            slotShowMaxRestore();
            return;
        }
    }
    // Outside the content a left press can always start a drag; inside it only with body dragging
    // on. Whether the window then moves is decided by m_dragEnabled in mouseMoveEvent().
    if (plainLeftPress && (!m_contentWidget->geometry().contains(m_pressPos) || m_dragBodyEnabled))
        m_pressing = true;
}

bool RodeBaseDialog::isTitleDoubleClick(const QMouseEvent *event) const
{
    return event->type() == QEvent::MouseButtonDblClick && event->button() == Qt::LeftButton
        && event->localPos().toPoint().y() <= m_titleButtonHeight;
}

void RodeBaseDialog::mouseMoveEvent(QMouseEvent *event)
{
    setFrameCursor(winHitTest(event));
    // Asking for the held button as well ends a drag whose release never reached the dialog.
    if (!m_pressing || m_maximized || m_fullScreen || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint globalPos = event->screenPos().toPoint();
    if (m_resizeHit == HIT_NONE) {
        // Pressed at (30, 10) in the dialog, with the pointer now at (500, 300) on the screen, the
        // window goes to (470, 290).
        if (m_dragEnabled)
            move(globalPos - m_pressPos);
    } else if (m_resizeEnabled) {
        // The whole distance since the press is applied to the geometry at the press. Adding up
        // steps instead would let the edge drift from the pointer once the minimum size had held
        // it back.
        setGeometry(caculateWindowRect(globalPos.x() - m_pressGlobalPos.x(), globalPos.y() - m_pressGlobalPos.y(),
                                       m_resizeHit, m_pressGeometry));
    }
}

void RodeBaseDialog::mouseReleaseEvent(QMouseEvent *)
{
    m_pressing = false;
    m_resizeHit = HIT_NONE;
}

void RodeBaseDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would press the default button on Return or Enter and reject on Escape. Returning
    // leaves the event accepted, so it does not go on to the parent either.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void RodeBaseDialog::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(getColor(RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"),
                                                                         QStringLiteral("dialog_border_color"))
                                .toString()));
    const int w = width();
    const int h = height();
    // Each pass draws one ring a pixel further in. With margin 2 in a 100 by 50 dialog the rings
    // run from (0, 0) to (99, 49) and from (1, 1) to (98, 48); with margin 0 nothing is drawn.
    for (int i = 0; i < m_margin; ++i) {
        if (m_drawDirections.contains(HIT_LEFT))
            painter.drawLine(i, i, i, h - 1 - i);
        if (m_drawDirections.contains(HIT_TOP))
            painter.drawLine(i, i, w - 1 - i, i);
        if (m_drawDirections.contains(HIT_RIGHT))
            painter.drawLine(w - 1 - i, i, w - 1 - i, h - 1 - i);
        if (m_drawDirections.contains(HIT_BOTTOM))
            painter.drawLine(i, h - 1 - i, w - 1 - i, h - 1 - i);
    }
    painter.end();
    QWidget::paintEvent(event);
}

void RodeBaseDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_maskWidget->setGeometry(0, 0, width(), height());
}

void RodeBaseDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window manager puts a window it maps on top; without one, a dialog made
    // before its owner's window was made anew would come up under it.
    if (isWindow() && !event->spontaneous())
        raise();
    // Sent for spontaneous shows too, such as a return from the minimized state, to match the hide
    // that went before.
    emit showMask(true);
}

void RodeBaseDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    forgetPointer(m_titleWidget);
    emit showMask(false);
}
