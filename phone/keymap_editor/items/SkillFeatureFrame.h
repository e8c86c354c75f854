#pragma once

#include <QFrame>
#include <QList>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QVBoxLayout;
class RodeCheckBox;
class RodePushButton;

// The cast-mode popup of a skill item: three exclusive mode buttons (normal,
// immediate = bit 1, manual = bit 4) and the option boxes of the other bits.
class SkillFeatureFrame : public QFrame
{
    Q_OBJECT
public:
    SkillFeatureFrame(QWidget *parent, int features, int naviMode);

    int features() const;
    void setFeatures(int features);
    void updateOptions();
    QString modeTip() const;

    RodeCheckBox *featureBox(int bit) const { return bit >= 0 && bit < 6 ? m_boxes[bit] : nullptr; }
    RodePushButton *normalButton() const { return m_normal; }
    RodePushButton *immediateButton() const { return m_immediate; }
    RodePushButton *manualButton() const { return m_manual; }
    QLabel *hintLabel() const { return m_hint; }
    // The option boxes now in the column, top to bottom.
    QList<RodeCheckBox *> shownOptions() const;

protected:
    // Clicks end here and never reach the overlay below.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void adjustWidth();
    void adjustHeight();
    void watchHover(QWidget *control, QObject *signalSource, const QString &hint);
    void chooseMode(bool immediate, bool manual);

    RodeCheckBox *m_boxes[6] = {};
    QLabel *m_title = nullptr;
    QLabel *m_hint = nullptr;
    RodePushButton *m_normal = nullptr;
    RodePushButton *m_immediate = nullptr;
    RodePushButton *m_manual = nullptr;
    QButtonGroup *m_group = nullptr;
    QVBoxLayout *m_optionLayout = nullptr;
    QList<RodeCheckBox *> m_normalOptions;
    QList<RodeCheckBox *> m_immediateOptions;
    QList<RodeCheckBox *> m_manualOptions;
};
