/*
 * Draws the overlay's items and, over a game scene, lines of key hints. paintItems chooses by the
 * overlay's mode: 1 paints items for editing together with a swipe being drawn, 2 paints them as
 * hints with the overlay's transparency. In mode 2 with naviMode 2, paintSceneHints adds the
 * scene's lines, turning their tokens into current key names through sceneHintTexts and mouse keys
 * into pictures through keyCapPixmap.
 */
#include "keymap_editor/OverlayPainter.h"

#include "common/StyleHelpers.h"
#include "config/DevodGlobals.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/OverlayMouseEditor.h"
#include "keymap_editor/items/KmBaseMgr.h"
#include "util/DisplayScale.h"
#include "util/PixmapStretch.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"

#include <QPainter>

OverlayPainter::OverlayPainter(const KeyMappingWidget &overlay, const OverlayMouseEditor &editor)
    : m_overlay(overlay)
    , m_editor(editor)
{
}

void OverlayPainter::paintItems(QPainter *painter)
{
    QFont font = m_overlay.font();
    font.setWeight(75);
    if (m_overlay.mode() == 1) {
        font.setPixelSize(16);
        painter->setFont(font);
        for (KmBaseMgr *item : qAsConst(m_overlay.items()))
            item->paintEdit(painter);
        // The path appears only once it counts as a swipe, so an ordinary click leaves no mark.
        if (m_editor.trackPath().elementCount() > 0 && m_editor.trackIsSwipe()) {
            QPen pen(themeColor("keymapping_settingmode_simutrack_color"), 2);
            pen.setCapStyle(Qt::RoundCap);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(m_editor.trackPath());
        }
    } else if (m_overlay.mode() == 2) {
        font.setPixelSize(13);
        painter->setFont(font);
        for (KmBaseMgr *item : qAsConst(m_overlay.items()))
            item->paintHint(painter, m_overlay.transparency());
        if (m_overlay.naviMode() == 2 && !m_sceneKeyDescriptions.isEmpty())
            paintSceneHints(painter);
    }
}

QStringList OverlayPainter::sceneHintTexts(const QStringList &tokens) const
{
    // A missing item gives an empty list rather than an empty text, so its token adds nothing to
    // the line.
    const auto keyOf = [this](int id) {
        KmBaseMgr *item = m_overlay.itemById(id);
        return item ? QStringList { item->keyText(0) } : QStringList();
    };
    QStringList texts;
    for (const QString &token : tokens) {
        QStringList replaced;
        // The pad's texts 1 to 4 run up, down, left, right, hence the reading order 1, 3, 2, 4.
        if (token == QLatin1String("SP_CROSS")) {
            // Up, left, down, right: the order the keys lie on the keyboard.
            if (KmBaseMgr *pad = m_overlay.itemById(59))
                replaced = QStringList { pad->keyText(1), pad->keyText(3), pad->keyText(2), pad->keyText(4) };
        } else if (token == QLatin1String("SP_OBSERVE")) {
            replaced = keyOf(74);
        } else if (token == QLatin1String("SP_SHOOT")) {
            replaced = keyOf(61);
        } else if (token == QLatin1String("SP_AIM")) {
            replaced = keyOf(62);
        } else if (token == QLatin1String("SP_SHIFT")) {
            replaced = QStringList { QStringLiteral("Shift") };
        } else {
            replaced = QStringList { token };
        }
        // A token whose item this scheme lacks is left out, never shown raw.
        texts += replaced;
    }
    return texts;
}

QPixmap OverlayPainter::keyCapPixmap(const QString &keyText)
{
    QPixmap cap(adjusteResourcePath(QStringLiteral(":/keymapping/circle_min.png")));
    const QString small = mouseSmallIconPath(keyText);
    // The icon is laid over the cap only if the cap loaded, as a painter cannot open on a null
    // pixmap. The inner block ends the painter before the cap is returned.
    if (!cap.isNull() && !small.isEmpty()) {
        QPainter over(&cap);
        over.drawPixmap(0, 0, QPixmap(adjusteResourcePath(small)));
    }
    return cap;
}

void OverlayPainter::paintSceneHints(QPainter *painter)
{
    painter->save();
    QFont font = painter->font();
    font.setPixelSize(13);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const double opacity = transparencyToOpacity(m_overlay.transparency());
    QColor outline = KmBaseMgr::outlineColor();
    // The opacity multiplies the colour's own alpha, so a colour that is already translucent stays
    // so in proportion.
    outline.setAlphaF(outline.alphaF() * opacity);
    QColor fill = KmBaseMgr::textColor();
    fill.setAlphaF(fill.alphaF() * opacity);
    const QPixmap circle
        = pixmapWithOpacity(QPixmap(adjusteResourcePath(QStringLiteral(":/keymapping/circle_min.png"))),
                            m_overlay.transparency());
    const int x0 = int(20 * gScale);
    const int lineStep = int(32 * gScale);
    // The lines grow upwards from three quarters of the picture's height.
    int baseline = (m_overlay.height() - 2 * m_overlay.renderRect().y()) * 3 / 4;
    // Lines are drawn from the last to the first, so they still read from top to bottom. With
    // three lines, a baseline of 600 and a step of 32, the last stands at 600, the middle at 568
    // and the first at 536.
    for (int line = m_sceneKeyDescriptions.size() - 1; line >= 0; --line) {
        int x = x0;
        for (const QString &text : sceneHintTexts(m_sceneKeyDescriptions.at(line).itemNames)) {
            if (text.isEmpty())
                continue;
            // Mouse keys are drawn as a picture at its own size; other keys get a cap as wide as
            // their text.
            if (isMouseKeyText(text)) {
                const QPixmap cap = pixmapWithOpacity(keyCapPixmap(text), m_overlay.transparency());
                painter->drawPixmap(x, baseline - cap.height(), cap);
                x += cap.width() + 4;
                continue;
            }
            const int w = metrics.horizontalAdvance(text) + 12;
            // Without the circle image the text alone is drawn, and its height comes from the
            // font.
            const int h = circle.isNull() ? metrics.height() + 6 : circle.height();
            const QRect target(x, baseline - h, w, h);
            // Only the middle of the circle is stretched, so its round ends keep their shape: a 24
            // pixel circle has 11 pixel borders and 2 pixels between them to widen.
            if (!circle.isNull())
                painter->drawPixmap(target,
                                    stretchPixmap(circle.width() / 2 - 1, h / 2 - 1, circle.width() / 2 - 1,
                                                  h / 2 - 1, circle, target.size()));
            drawOutlinedText(painter, target.left(), target.top(), target.right(), target.bottom(), text,
                             font, outline, fill);
            x += w + 4;
        }
        // A line whose tokens all came out empty still takes up its step.
        baseline -= lineStep;
    }
    painter->restore();
}
