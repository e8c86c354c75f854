/*
 * Shows a text balloon whose arrow tip touches a given point, and hides it again through a
 * single-shot timer. The border flag, fixed at construction, picks the size, the label's style and
 * area, and the edge the arrow sits on. The strip of 8 units that the constructor keeps clear of
 * the label is where paintEvent draws the arrow, so the two have to change together.
 */
#include "shop/CustomizeToolTipEx.h"

#include "config/DevodGlobals.h"
#include "util/UiHelpers.h"
#include "widgets/CustomizeToolTip.h"

#include <QLabel>
#include <QTimer>

namespace {
const int kBalloonShownMs = 10000;
}

CustomizeToolTipEx::CustomizeToolTipEx(int withBorder, QWidget *parent)
    : QFrame(parent)
    , m_textLabel(new QLabel(this))
    , m_hideTimer(new QTimer(this))
    , m_withBorder(withBorder)
{
    const double s = gScale;
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    m_textLabel->setWordWrap(true);
    m_textLabel->setAlignment(Qt::AlignCenter);
    if (m_withBorder) {
        setFixedSize(int(224 * s), int(56 * s));
        m_textLabel->setObjectName(QStringLiteral("payment_tip_with_border"));
        m_textLabel->setGeometry(0, int(8 * s), int(224 * s), int(48 * s));
    } else {
        setFixedSize(int(266 * s), int(60 * s));
        m_textLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_14_Orange"));
        m_textLabel->setGeometry(0, 0, int(266 * s), int(52 * s));
    }
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

// The given point is the arrow's tip. At scale 1 the point (300, 200) puts the bordered balloon at
// (188, 200), its tip on the top edge, and the other one at (167, 140), so that its bottom edge
// lies at 200.
void CustomizeToolTipEx::showTip(int x, int y, const QString &text)
{
    m_textLabel->setText(text);
    m_hideTimer->stop();
    if (!m_withBorder)
        y -= height();
    move(x - width() / 2, y);
    show();
    raise();
    m_hideTimer->start(kBalloonShownMs);
}

void CustomizeToolTipEx::paintEvent(QPaintEvent *)
{
    const double s = gScale;
    const int w = width();
    const int h = height();
    const int arrow = int(8 * s);
    const int half = int(8 * s);
    // Runs from the tip round the body. At scale 1 the bordered tip is (112, 0) with its base from
    // x 104 to 120 at y 8; the other tip is (133, 60) with its base at y 52.
    const QPolygon outline =
        m_withBorder ? QPolygon({QPoint(w / 2, 0), QPoint(w / 2 + half, arrow), QPoint(w - 1, arrow),
                                 QPoint(w - 1, h - 1), QPoint(0, h - 1), QPoint(0, arrow), QPoint(w / 2 - half, arrow)})
                     : QPolygon({QPoint(w / 2, h), QPoint(w / 2 + half, h - arrow), QPoint(w - 1, h - arrow),
                                 QPoint(w - 1, 1), QPoint(0, 1), QPoint(0, h - arrow), QPoint(w / 2 - half, h - arrow)});
    paintTipOutline(this, outline, themeColor("orange_tip_color"), themeColor("orange_tip_background_color"));
}
