/*
 * Lays out the four settings of one step and moves their values between the stored record and the
 * fields. updateUI carries the record and the pause to the fields; getRecordData and
 * getPeriodDelay carry them back, so an edit reaches the stored values only through those two. The
 * speed has no text field: it is a position in m_accelRates, which the two buttons move and
 * updateAccelLabel shows. That position stays -1 until the first updateUI picks a step.
 */
#include "scripts/ScriptItemSettingWidget.h"

#include "util/DisplayScale.h"
#include "scripts/ScriptSpeedSteps.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *panelLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    return label;
}

// The validator limits typing but lets unfinished texts such as an empty one stand, and setText
// passes it by, so the reading methods check the value again. The C locale matches QString::toInt,
// which reads the digits back.
QLineEdit *panelNumberField(const QString &text, int low, int high)
{
    auto *edit = new QLineEdit(text);
    auto *validator = new QIntValidator(low, high, edit);
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
    edit->setFixedWidth(scaledPixels(64));
    return edit;
}

QHBoxLayout *settingPanelRow(const QString &label, const QList<QWidget *> &controls, const QString &after)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(scaledPixels(10));
    row->addWidget(panelLabel(label), 1);
    for (QWidget *control : controls)
        row->addWidget(control);
    if (!after.isEmpty())
        row->addWidget(panelLabel(after));
    row->addStretch();
    return row;
}

} // namespace

ScriptItemSettingWidget::ScriptItemSettingWidget(QWidget *parent)
    : QFrame(parent)
{
    m_cyclesEdit = panelNumberField(QStringLiteral("1"), 1, 16777215);
    m_intervalEdit = panelNumberField(QStringLiteral("0"), 0, 999999);
    m_minusButton = new QPushButton;
    m_minusButton->setObjectName(QStringLiteral("accel_minus"));
    m_minusButton->setFixedSize(scaledPixels(30), scaledPixels(24));
    m_speedLabel = new QLabel;
    m_speedLabel->setFixedWidth(scaledPixels(30));
    m_speedLabel->setAlignment(Qt::AlignCenter);
    m_plusButton = new QPushButton;
    m_plusButton->setObjectName(QStringLiteral("accel_add"));
    m_plusButton->setFixedSize(scaledPixels(30), scaledPixels(24));
    m_delayEdit = panelNumberField(QStringLiteral("0"), 0, 999999);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaledPixels(15), 0, scaledPixels(15), scaledPixels(5));
    layout->setSpacing(scaledPixels(10));
    layout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto *separator = new QLabel;
    separator->setObjectName(QStringLiteral("script_combine_separate"));
    separator->setFixedSize(scaledPixels(260), 1);
    layout->addWidget(separator);
    layout->addSpacing(scaledPixels(5));
    layout->addLayout(settingPanelRow(tr("Tips_ScriptCombineExecuteCycle"), {m_cyclesEdit}, tr("Tips_ScriptCombineExecuteTime")));
    layout->addLayout(settingPanelRow(tr("Tips_ScriptCombinePeriodDelay"), {m_intervalEdit}, tr("Tips_ScriptCombinePeriodTime")));
    // One container keeps the buttons and the label tight together; handed over singly they would
    // get the row's spacing between them.
    auto *speed = new QWidget;
    auto *speedLayout = new QHBoxLayout(speed);
    speedLayout->setContentsMargins(0, 0, 0, 0);
    speedLayout->setSpacing(0);
    speedLayout->addWidget(m_minusButton);
    speedLayout->addWidget(m_speedLabel);
    speedLayout->addWidget(m_plusButton);
    layout->addLayout(settingPanelRow(tr("Tips_AccelerateRate"), {speed}, QString()));
    layout->addLayout(settingPanelRow(tr("Tips_ScriptCombineDelayTitle"), {m_delayEdit}, tr("Tips_ScriptCombineDelaySecond")));

    initAccelRates();
    connect(m_minusButton, &QPushButton::clicked, this, [this] {
        if (m_accelIndex > 0)
            --m_accelIndex;
        updateAccelLabel();
    });
    connect(m_plusButton, &QPushButton::clicked, this, [this] {
        if (m_accelIndex >= 0 && m_accelIndex < m_accelRates.size() - 1)
            ++m_accelIndex;
        updateAccelLabel();
    });
}

int ScriptItemSettingWidget::initAccelRates()
{
    return ScriptSpeedSteps::fill(m_accelRates);
}

void ScriptItemSettingWidget::updateUI()
{
    // A speed of 0.5 finds position 4. One without a step, such as 1.5, keeps the position chosen
    // before; if there is none yet, the middle of the 19 steps is taken: 19 / 2 = 9, which is
    // speed 1.
    const int index = ScriptSpeedSteps::indexOfSpeed(m_accelRates, m_record.replayAccelRates);
    if (index >= 0)
        m_accelIndex = index;
    else if (m_accelIndex < 0)
        m_accelIndex = m_accelRates.size() / 2;
    updateAccelLabel();
    // A stored count of 0 shows as 1, the lowest the field accepts.
    m_cyclesEdit->setText(QString::number(m_record.replayCycles != 0 ? m_record.replayCycles : 1));
    m_intervalEdit->setText(QString::number(m_record.replayInterval));
    m_delayEdit->setText(QString::number(m_periodDelay));
}

void ScriptItemSettingWidget::updateAccelLabel()
{
    if (m_accelIndex >= 0 && m_accelIndex < m_accelRates.size())
        m_speedLabel->setText(ScriptSpeedSteps::label(m_accelRates.at(m_accelIndex)));
    m_minusButton->setEnabled(m_accelIndex > 0);
    m_plusButton->setEnabled(m_accelIndex >= 0 && m_accelIndex < m_accelRates.size() - 1);
}

// Unusable texts act differently by field: an empty or zero cycle count leaves the record's own
// count, while an empty interval becomes 0, because toInt gives 0 for it. The record's other
// members pass through untouched.
RecordData ScriptItemSettingWidget::getRecordData()
{
    bool ok = false;
    const int cycles = m_cyclesEdit->text().toInt(&ok);
    if (ok && cycles > 0)
        m_record.replayCycles = cycles;
    if (m_accelIndex >= 0 && m_accelIndex < m_accelRates.size())
        m_record.replayAccelRates = m_accelRates.at(m_accelIndex);
    m_record.replayInterval = qMax(0, m_intervalEdit->text().toInt());
    return m_record;
}

// The pause is kept beside the record, not in it, so an owner needs this call as well as
// getRecordData.
int ScriptItemSettingWidget::getPeriodDelay()
{
    m_periodDelay = qMax(0, m_delayEdit->text().toInt());
    return m_periodDelay;
}
