/*
 * Builds a viewfinder dialog, gets a picture from it and emits that picture mirrored and turned as
 * the user chose. Both send paths meet in onBtnClickSendCapture(): the send button calls it
 * directly, while the mirror and turn buttons change their state and then click the send button in
 * code. capture() supplies the raw picture, from the view's own image or, with m_useFake, from the
 * screen area under the view. For that second source the view's rectangle is cut out of the
 * window's mask on each show and resize.
 */
#include "media/CaptureViewWidget.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/RodeResourceConfig.h"
#include "media/CameraFrame.h"
#include "media/CameraImageWidget.h"
#include "media/CameraNotify.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTransform>
#include <QVBoxLayout>

namespace {
constexpr int kBorder = 4;
} // namespace

CaptureViewWidget::CaptureViewWidget(bool bUseFake, QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_Viewfinder"), kBorder)
    , m_useFake(bUseFake)
{
    const double s = gScale;
    setWindowResizeEnabled(true);
    m_contentWidget->setMinimumSize(100, 100);
    m_view = new CameraImageWidget(m_useFake, m_contentWidget);
    m_view->setObjectName(QStringLiteral("captureview_frame"));
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_hint = new QLabel(tr("Lb_MakeSureOpenCameraApp"), m_contentWidget);
    m_hint->setObjectName(QStringLiteral("RodeLabelText_Regular_12_Orange"));
    // Beside the buttons of a 500-px viewfinder the sentence needs two lines.
    m_hint->setWordWrap(true);
    // The scaled size is cut to whole pixels: at a scale of 1.25 a button is int(37.5) = 37 pixels
    // square.
    auto smallButton = [this, s](const char *name, const QString &tip) {
        auto *button = new QPushButton(m_contentWidget);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(tip);
        button->setFixedSize(int(30 * s), int(30 * s));
        return button;
    };
    m_mirror = smallButton("captureview_hmirror", tr("Tips_HorizontalMirror"));
    m_clockwise = smallButton("captureview_clockwise", tr("Tips_Clockwise"));
    m_anticlockwise = smallButton("captureview_anticlockwise", tr("Tips_Anticlockwise"));
    m_send = new QPushButton(tr("Btn_SendCapture"), m_contentWidget);
    m_send->setObjectName(QStringLiteral("normalButton"));
    m_send->setFixedSize(int(90 * s), int(30 * s));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(int(10 * s), 0, int(10 * s), 0);
    buttons->setSpacing(int(5 * s));
    buttons->addWidget(m_hint);
    buttons->addStretch(1);
    buttons->addWidget(m_mirror);
    buttons->addWidget(m_clockwise);
    buttons->addWidget(m_anticlockwise);
    buttons->addWidget(m_send);
    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(0, 0, 0, int(10 * s));
    layout->setSpacing(int(10 * s));
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    connect(m_mirror, &QPushButton::clicked, this, [this] {
        // The state must change before the click, because click() runs onBtnClickSendCapture() at
        // once and that slot reads m_mirrorOn.
        m_mirrorOn = !m_mirrorOn;
        m_view->setMirrored(m_mirrorOn);
        m_send->click();
    });
    // A viewfinder that shows the camera's pictures needs the hint no more.
    connect(m_view, &CameraImageWidget::pictureArrived, m_hint, &QWidget::hide);
    connect(m_clockwise, &QPushButton::clicked, this, [this] {
        // Steps down and wraps from 0 to 3, which keeps m_turn in its range without the remainder
        // of a negative number.
        m_turn = m_turn == 0 ? 3 : m_turn - 1;
        m_send->click();
    });
    connect(m_anticlockwise, &QPushButton::clicked, this, [this] {
        m_turn = m_turn == 3 ? 0 : m_turn + 1;
        m_send->click();
    });
    connect(m_send, &QPushButton::clicked, this, &CaptureViewWidget::onBtnClickSendCapture);
    connect(getTitleButton(DIALOG_BUTTON_CLOSE), &QToolButton::clicked, CameraNotify::instance(),
            &CameraNotify::closeCamera);

    RodeConfig *config = RodeConfig::getInstance();
    m_mirrorOn = config->getRodeConfig(ConfigKeys::Preference::camera_mirror).toBool();
    // A stored value outside the range is clamped, so 7 becomes 3 and -1 becomes 0; text that is
    // no number reads as 0. Restoring clicks nothing, so opening the dialog sends no picture.
    m_turn = qBound(0, config->getRodeConfig(ConfigKeys::Preference::camera_rotation).toInt(), 3);
    m_view->setMirrored(m_mirrorOn);
}

// Returns the picture before mirror and turn, or a null pixmap when the view has no picture yet or
// no screen exists.
QPixmap CaptureViewWidget::capture() const
{
    if (!m_useFake) {
        const QImage picture = m_view->currentPicture();
        if (picture.isNull())
            return QPixmap();
        return QPixmap::fromImage(picture.scaled(CameraFrame::Side, CameraFrame::Side, Qt::IgnoreAspectRatio,
                                                 Qt::FastTransformation));
    }
    const QRect view(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
    // QRect::right() is left + width - 1, hence the + 1: a view at 100 that is 300 wide gives (100
    // + 399 + 1) / 2 = 250. The centre decides which screen is grabbed when the dialog straddles
    // two.
    const QPoint centre((view.left() + view.right() + 1) / 2, (view.top() + view.bottom() + 1) / 2);
    QScreen *screen = nullptr;
    for (QScreen *candidate : QGuiApplication::screens()) {
        if (candidate->geometry().contains(centre)) {
            screen = candidate;
            break;
        }
    }
    // A centre that lies off every screen falls back to the first one; value(0) yields null on an
    // empty list instead of failing.
    if (!screen)
        screen = QGuiApplication::screens().value(0);
    if (!screen)
        return QPixmap();
    // Qt already works in the screen's logical pixels: only a scale it has
    // not applied itself stretches the area.
    const double recorded = getScreenScaleByGetDeviceCaps(MonitorHandle(screen));
    // With a recorded scale of 1.5 and a pixel ratio of 1.5 the result is 1 and nothing is
    // stretched; with a ratio of 1 it is 1.5.
    const double scale = recorded / qMax(1.0, screen->devicePixelRatio());
    const QRect area = CameraFrame::grabArea(view, screen->geometry().topLeft(), scale);
    const QPoint origin = screen->geometry().topLeft();
    // Window 0 is the whole desktop, and the offsets count from this screen's corner: on a screen
    // that starts at x = 1920, an area at 2000 is grabbed from 80.
    return screen->grabWindow(0, area.x() - origin.x(), area.y() - origin.y(), area.width(), area.height());
}

// Emits even when capture() gave a null pixmap, so a receiver must be ready for one.
void CaptureViewWidget::onBtnClickSendCapture()
{
    QPixmap picture = capture();
    // Mirror comes before turn, and the order matters: with one or three quarter turns, swapping
    // them would leave the picture upside down.
    if (m_mirrorOn)
        picture = QPixmap::fromImage(picture.toImage().mirrored(true, false));
    if (m_turn != 0)
        picture = picture.transformed(QTransform().rotate(m_turn * 90), Qt::FastTransformation);
    emit sig_viewfinderCapture(picture);
    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig(ConfigKeys::Preference::camera_mirror, m_mirrorOn);
    config->setRodeConfig(ConfigKeys::Preference::camera_rotation, m_turn);
}

void CaptureViewWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(getColor(RodeResourceConfig::getInstance()
                                ->getConfig(QStringLiteral("QssColor"), QStringLiteral("controls_theme_color"))
                                .toString()));
    const int border = isMaximized() ? 0 : kBorder;
    // A one-pixel outline reaches one pixel beyond its QRect, hence the 2: at a width of 500 the
    // outermost right edge falls on column 499, the last one.
    for (int i = 0; i < border; ++i)
        painter.drawRect(QRect(QPoint(i, i), QPoint(width() - 2 - i, height() - 2 - i)));
    painter.end();
    QWidget::paintEvent(event);
}

void CaptureViewWidget::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    cutViewHole();
}

void CaptureViewWidget::showEvent(QShowEvent *event)
{
    RodeBaseDialog::showEvent(event);
    cutViewHole();
}

void CaptureViewWidget::cutViewHole()
{
    if (!m_useFake)
        return;
    // The view is not a direct child of the dialog, so its corner goes through global coordinates
    // to reach the dialog's own, which setMask() expects.
    const QRect view(mapFromGlobal(m_view->mapToGlobal(QPoint(0, 0))), m_view->size());
    setMask(QRegion(rect()).subtracted(QRegion(view)));
}
