/*
 * Shows and edits a skill's six feature bits as a popup. Six check boxes hold the bits, even those
 * never shown, and features() reads the result back from them. Two of the bits encode the cast
 * mode and are driven by three exclusive buttons; a click sets both mode boxes, rebuilds the
 * column of visible options and refreshes the hint line. Hovering a control replaces the hint for
 * a while, and leaving it brings back the text of the chosen mode.
 */
#include "keymap_editor/items/SkillFeatureFrame.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "widgets/RodeCheckBox.h"
#include "widgets/RodePushButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Bit positions, not masks: bit 1 is the value 2 and bit 4 the value 16.
constexpr int kImmediateBit = 1;
constexpr int kManualBit = 4;
constexpr int kHintDelayMs = 300;

// Converts a design size to pixels and cuts off the fraction: 15 at a scale of 1.5 gives 22.
int scaled(double v)
{
    return int(v * gScale);
}
} // namespace

SkillFeatureFrame::SkillFeatureFrame(QWidget *parent, int features, int naviMode)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("SkillFeatureSetting"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(scaled(20), scaled(15), scaled(20), scaled(15));
    outer->setSpacing(0);
    m_optionLayout = new QVBoxLayout;
    m_optionLayout->setContentsMargins(0, 0, 0, 0);
    m_optionLayout->setSpacing(scaled(10));

    m_title = new QLabel(tr("Lb_SkillSetting"), this);
    m_title->setObjectName(QStringLiteral("SkillLabel"));
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("RodeTip"));
    m_hint->setFixedHeight(scaled(30));
    m_hint->setWordWrap(true);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    m_group = new QButtonGroup(this);
    // Checking one button unchecks the others, also when done from code, so modeTip() finds at
    // most one of them checked.
    m_group->setExclusive(true);
    const QString modeHints[] = {tr("Tips_SkillMode1"), tr("Tips_SkillMode2"), tr("Tips_SkillMode3")};
    // Points at the member pointers so that the loop can fill them; the order must match texts and
    // modeHints.
    RodePushButton **buttons[] = {&m_normal, &m_immediate, &m_manual};
    const QString texts[] = {tr("Btn_NormalCast"), tr("Btn_ImmediateCast"), tr("Btn_ManualCast")};
    for (int i = 0; i < 3; ++i) {
        auto *button = new RodePushButton(texts[i], this);
        button->setObjectName(QStringLiteral("SkillPushBtn"));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        button->setCheckable(true);
        button->setFixedHeight(scaled(20));
        watchHover(button, button, modeHints[i]);
        buttonRow->addWidget(button, 1);
        m_group->addButton(button);
        *buttons[i] = button;
    }

    const QString labels[] = {tr("Action_SkillFeature1"), tr("Action_SkillFeature2"), tr("Action_SkillFeature3"),
                              tr("Action_SkillFeature4"), tr("Action_SkillFeature5"), tr("Action_SkillFeature6")};
    // Indexed by bit. The empty entries belong to the two mode bits, whose boxes are never put in
    // the column.
    const QString hints[] = {tr("Tips_SkillFeature1"), QString(), tr("Tips_SkillFeature3"),
                             tr("Tips_SkillFeature4"), QString(), tr("Tips_SkillFeature6")};
    for (int bit = 0; bit < 6; ++bit) {
        auto *box = new RodeCheckBox(this);
        box->setObjectName(QStringLiteral("SkillChkbox"));
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        box->setText(labels[bit]);
        watchHover(box, box, hints[bit]);
        // Hidden until updateOptions() puts the box in the column; a hidden box still keeps its
        // checked state.
        box->hide();
        m_boxes[bit] = box;
    }

    // Must precede updateOptions(), which reads the mode from the boxes.
    setFeatures(features);
    for (int bit : {0, 2, 3, 5}) {
        // Box 6 is not offered in mouse navigation; its bit is kept all the same.
        if (bit == 5 && naviMode == 1)
            continue;
        // The three modes currently offer the same boxes, but each has its own list to choose
        // from.
        m_normalOptions.append(m_boxes[bit]);
        m_immediateOptions.append(m_boxes[bit]);
        m_manualOptions.append(m_boxes[bit]);
    }
    // Both sizes are computed from the option lists, so these must be filled by now.
    adjustWidth();
    adjustHeight();
    hide();

    // Immediate is tested first and wins if both mode bits are set; updateOptions() uses the same
    // order. With neither bit set the mode is normal.
    if (features & (1 << kImmediateBit))
        m_immediate->setChecked(true);
    else if (features & (1 << kManualBit))
        m_manual->setChecked(true);
    else
        m_normal->setChecked(true);
    updateOptions();

    outer->addWidget(m_title);
    outer->addSpacing(scaled(10));
    outer->addLayout(buttonRow);
    outer->addSpacing(scaled(18));
    outer->addLayout(m_optionLayout);
    outer->addStretch(1);
    outer->addWidget(m_hint);
    m_hint->setText(modeTip());

    // clicked is emitted for user clicks and not for setChecked(), so setting the initial button
    // above does not go through chooseMode().
    connect(m_normal, &QAbstractButton::clicked, this, [this] { chooseMode(false, false); });
    connect(m_immediate, &QAbstractButton::clicked, this, [this] { chooseMode(true, false); });
    connect(m_manual, &QAbstractButton::clicked, this, [this] { chooseMode(false, true); });
}

// Rebuilds the bits from the boxes: boxes 0 and 4 checked give 1 + 16 = 17.
int SkillFeatureFrame::features() const
{
    int out = 0;
    for (int bit = 0; bit < 6; ++bit) {
        if (m_boxes[bit]->isChecked())
            out |= 1 << bit;
    }
    return out;
}

void SkillFeatureFrame::setFeatures(int features)
{
    // Bits above 5 have no box and are dropped.
    for (int bit = 0; bit < 6; ++bit)
        m_boxes[bit]->setChecked(features & (1 << bit));
}

void SkillFeatureFrame::chooseMode(bool immediate, bool manual)
{
    // The boxes are set before updateOptions() picks a list by them. The clicked button is already
    // checked at this point, so modeTip() gives the new mode's text.
    m_boxes[kManualBit]->setChecked(manual);
    m_boxes[kImmediateBit]->setChecked(immediate);
    updateOptions();
    m_hint->setText(modeTip());
}

void SkillFeatureFrame::updateOptions()
{
    // Runs backwards because takeAt() shifts the later indexes down. Only the layout item is
    // deleted; the box itself is a child of the frame and is used again.
    for (int i = m_optionLayout->count() - 1; i >= 0; --i) {
        if (QWidget *w = m_optionLayout->itemAt(i)->widget())
            w->hide();
        delete m_optionLayout->takeAt(i);
    }
    const QList<RodeCheckBox *> &options = m_boxes[kImmediateBit]->isChecked() ? m_immediateOptions
        : m_boxes[kManualBit]->isChecked()                                      ? m_manualOptions
                                                                                : m_normalOptions;
    for (RodeCheckBox *box : options) {
        box->show();
        m_optionLayout->addWidget(box, 0);
    }
}

QList<RodeCheckBox *> SkillFeatureFrame::shownOptions() const
{
    QList<RodeCheckBox *> out;
    for (int i = 0; i < m_optionLayout->count(); ++i) {
        if (auto *box = qobject_cast<RodeCheckBox *>(m_optionLayout->itemAt(i)->widget()))
            out.append(box);
    }
    return out;
}

QString SkillFeatureFrame::modeTip() const
{
    if (m_immediate->isChecked())
        return tr("Tips_SkillMode2");
    if (m_manual->isChecked())
        return tr("Tips_SkillMode3");
    return tr("Tips_SkillMode1");
}

void SkillFeatureFrame::adjustWidth()
{
    // Polishing applies the style to the box now, so that the font measured is the one it will be
    // shown with.
    QApplication::style()->polish(m_boxes[0]);
    const QFontMetrics metrics(m_boxes[0]->font());
    int widest = 0;
    for (RodeCheckBox *box : qAsConst(m_normalOptions))
        widest = qMax(widest, metrics.horizontalAdvance(box->text()));
    // The 40 leaves room beside the text, and 280 is the least width: a widest label of 240 gives
    // 280 and one of 300 gives 340, before scaling.
    setFixedWidth(widest <= 240 ? scaled(280) : scaled(widest + 40));
}

void SkillFeatureFrame::adjustHeight()
{
    // Sized for the longest list, so the popup keeps its height when the mode changes. With gScale
    // at 1, four options give 56 + 30 + 160 = 246.
    const int n = qMax(m_normalOptions.size(), qMax(m_immediateOptions.size(), m_manualOptions.size()));
    if (n > 0)
        setFixedHeight(scaled(14 * n + (n - 1) * m_optionLayout->spacing() + 160));
}

void SkillFeatureFrame::watchHover(QWidget *control, QObject *signalSource, const QString &hint)
{
    // Leaving restores the mode text at once, while entering waits for the delay, so a pointer
    // just passing over does not make the hint flicker.
    auto react = [this, control, hint](bool entered) {
        if (!entered) {
            m_hint->setText(modeTip());
            return;
        }
        // Bound to the control: a popup or control deleted meanwhile stops the timer.
        QTimer::singleShot(kHintDelayMs, control, [this, control, hint] {
            // The timer is not cancelled on leaving; instead the pointer's position is checked
            // again when it fires.
            if (!control->rect().contains(control->mapFromGlobal(QCursor::pos())))
                return;
            m_hint->setText(hint);
            m_hint->setStyleSheet(QStringLiteral("color: %1;font-size: %2")
                                      .arg(themeColor("instruction_color").name())
                                      .arg(getFontFactor() + 12));
        });
    };
    // The two widget classes each declare their own hover signal, so the source is cast to find
    // which one to connect. An object of another type is left unconnected.
    if (auto *button = qobject_cast<RodePushButton *>(signalSource))
        connect(button, &RodePushButton::sigMouseHoverEnterChanged, this, react);
    else if (auto *box = qobject_cast<RodeCheckBox *>(signalSource))
        connect(box, &RodeCheckBox::sigMouseHoverEnterChanged, this, react);
}

// QWidget's own handler would ignore a press and let it travel to the parent; an empty override
// leaves the event accepted.
void SkillFeatureFrame::mousePressEvent(QMouseEvent *) {}
void SkillFeatureFrame::mouseMoveEvent(QMouseEvent *) {}
void SkillFeatureFrame::mouseReleaseEvent(QMouseEvent *) {}
