/*
 * Edits the replay settings of one script in a copy of its RecordData. The constructor lays out
 * the widgets, fills the speed steps and connects the signals, then updateUI() sets the controls
 * from m_record. What the user enters stays in the widgets until onOkButtonClicked() gathers it
 * into m_record, updates the shortcut table and emits changed(). m_accelIndex is a position in
 * m_accelRates, and a negative one marks a speed that is not among the steps.
 */
#include "scripts/InputRecordItemSetting.h"

#include "util/DisplayScale.h"
#include "scripts/ScriptSpeedSteps.h"
#include "shortcuts/ShortCutEdit.h"
#include "shortcuts/ShortCutsManager.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeTitleWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

QLineEdit *settingNumberField(QWidget *parent, const QString &text, int low, int high)
{
    auto *edit = new QLineEdit(text, parent);
    auto *validator = new QIntValidator(low, high, edit);
    // Matches QString::toInt(), which reads the text back by the rules of the C locale.
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
    return edit;
}

QLabel *settingRowLabel(QWidget *parent, const QString &text, bool right)
{
    auto *label = new QLabel(text, parent);
    // Has to be set before settingTextWidth() measures the label, since the style sheet can pick
    // the font by this name.
    label->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    if (right)
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Rows 1 to 5 below the title bar.
int settingRowY(int row)
{
    // The rows start at 10, 44, 84, 124 and 164 before scaling. The index is not checked, so row
    // must be 1 to 5.
    static const int kRows[] = {10, 10 + 28 + 6, 10 + 28 + 6 + 40, 10 + 28 + 6 + 80, 10 + 28 + 6 + 120};
    return kRows[row - 1];
}

// Before scaling. The buttons start 50 above this end, at 210, clear of row 5, which ends at 192.
constexpr int kBodyHeight = 260;
// The least room left of a row name.
constexpr int kSettingEdge = 16;

void placeSettingWidget(QWidget *widget, int x, int row, int width, int yOffset, int height)
{
    // Takes unscaled pixels. The speed buttons, with offset 2 and height 24 in row 4, span 126 to
    // 150 and so sit in the middle of the row's 124 to 152.
    widget->setGeometry(scaledPixels(x), scaledPixels(settingRowY(row) + yOffset), scaledPixels(width), scaledPixels(height));
}

// In the font the style sheet gives the label.
int settingTextWidth(QLabel *label)
{
    // A style sheet takes effect when a widget is polished, normally at its first show; measured
    // earlier, the label would still have its default font.
    label->ensurePolished();
    return label->fontMetrics().horizontalAdvance(label->text());
}

} // namespace

// m_timeMode reads the parameter and not m_record, because it is declared before m_record and so
// is initialised first.
InputRecordItemSetting::InputRecordItemSetting(const RecordData &record, QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
    , m_timeMode(record.replayTime != 0)
    , m_record(record)
{
    setObjectName(QStringLiteral("nodrag_dialog"));
    // A dialog of its own, with the title bar and close button of the others,
    // but the recorder waits while it is open.
    setWindowModality(Qt::WindowModal);
    // The close button ends the dialog the way Cancel does, so the row hears of it.
    disconnect(m_closeButton, nullptr, this, nullptr);
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
    QWidget *body = m_contentWidget;

    // The row names and units take the room their words need: the design's
    // 120 and 30 pixels cut longer texts. A long row name keeps a margin from
    // the dialog's left edge, as the short ones have.
    QLabel *modeLabel = settingRowLabel(body, tr("Lb_PlayMode"), true);
    QLabel *intervalLabel = settingRowLabel(body, tr("Lb_Interval"), true);
    QLabel *speedLabel = settingRowLabel(body, tr("Lb_SpeedUpPlay"), true);
    QLabel *shortcutLabel = settingRowLabel(body, tr("Lb_Shortcut"), true);
    int column = scaledPixels(120);
    // The widest name decides. At scale 1 a name of 130 pixels needs 16 + 130 + 6 = 152, so
    // m_shift is 32 and the dialog 482 wide; names up to 98 leave m_shift at 0.
    for (QLabel *label : {modeLabel, intervalLabel, speedLabel, shortcutLabel})
        column = qMax(column, scaledPixels(kSettingEdge) + settingTextWidth(label) + scaledPixels(6));
    m_shift = column - scaledPixels(120);
    const int width = scaledPixels(450) + m_shift;
    setFixedSize(width, scaledPixels(kBodyHeight) + m_titleWidget->height() + 2 * m_margin);
    // Only the row names have x 0: they keep their left end and grow by m_shift, while everything
    // else moves right by it. With a shift of 32 the count field goes from 130 to 162.
    const auto place = [this](QWidget *widget, int x, int row, int w, int yOffset = 0, int height = 28) {
        placeSettingWidget(widget, x, row, w, yOffset, height);
        if (x > 0)
            widget->move(widget->x() + m_shift, widget->y());
        else
            widget->resize(widget->width() + m_shift, widget->height());
    };
    // The 30 is a minimum: at scale 1 a text of 40 pixels gets 42, one of 20 keeps 30. The label
    // only grows to the right.
    const auto placeUnit = [&place](QLabel *label, int x, int row) {
        place(label, x, row, 30);
        label->resize(qMax(label->width(), settingTextWidth(label) + scaledPixels(2)), label->height());
    };

    place(modeLabel, 0, 1, 120);
    m_countButton = new QRadioButton(tr("Btn_CountMode"), body);
    place(m_countButton, 130, 1, 100);
    m_timeButton = new QRadioButton(tr("Btn_TimeMode"), body);
    place(m_timeButton, 230, 1, 100);
    m_endlessButton = new QRadioButton(tr("Btn_InfiniteMode"), body);
    place(m_endlessButton, 330, 1, 100);
    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->addButton(m_countButton);
    m_modeGroup->addButton(m_timeButton);
    m_modeGroup->addButton(m_endlessButton);

    m_countEdit = settingNumberField(body, QStringLiteral("1"), 1, 16777215);
    place(m_countEdit, 130, 2, 68);
    m_countUnitLabel = settingRowLabel(body, tr("Lb_NumOfTimes"), false);
    placeUnit(m_countUnitLabel, 205, 2);
    // Shares its place in row 2 with the count field and the hour field; applyModeVisibility()
    // shows the set that belongs to the chosen mode.
    m_loopLabel = settingRowLabel(body, tr("Tips_LoopNonstop"), false);
    place(m_loopLabel, 130, 2, 290);
    m_hourEdit = settingNumberField(body, QStringLiteral("0"), 0, 9999);
    place(m_hourEdit, 130, 2, 68);
    QLabel *hours = settingRowLabel(body, tr("Lb_Time_Hour"), false);
    placeUnit(hours, 205, 2);
    m_minuteEdit = settingNumberField(body, QStringLiteral("0"), 0, 59);
    place(m_minuteEdit, 230, 2, 68);
    QLabel *minutes = settingRowLabel(body, tr("Lb_Time_Minute"), false);
    placeUnit(minutes, 305, 2);
    m_secondEdit = settingNumberField(body, QStringLiteral("0"), 0, 59);
    place(m_secondEdit, 330, 2, 68);
    QLabel *seconds = settingRowLabel(body, tr("Lb_Time_Second"), false);
    placeUnit(seconds, 405, 2);
    m_timeWidgets = {m_hourEdit, hours, m_minuteEdit, minutes, m_secondEdit, seconds};

    place(intervalLabel, 0, 3, 120);
    m_intervalEdit = settingNumberField(body, QStringLiteral("0"), 0, 999999);
    m_intervalEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(m_intervalEdit, 130, 3, 68);
    placeUnit(settingRowLabel(body, tr("Lb_Time_Second"), false), 205, 3);

    place(speedLabel, 0, 4, 120);
    m_minusButton = new QPushButton(body);
    m_minusButton->setObjectName(QStringLiteral("accel_minus"));
    place(m_minusButton, 130, 4, 30, 2, 24);
    m_speedLabel = new QLabel(body);
    m_speedLabel->setAlignment(Qt::AlignCenter);
    place(m_speedLabel, 160, 4, 30);
    m_plusButton = new QPushButton(body);
    m_plusButton->setObjectName(QStringLiteral("accel_add"));
    place(m_plusButton, 190, 4, 30, 2, 24);
    m_customSpeedBox = new QCheckBox(tr("Action_Customize"), body);
    place(m_customSpeedBox, 240, 4, 160);
    m_customSpeedEdit = new QLineEdit(body);
    // A validator lets through text that could still become a valid number, so the field can be
    // empty or hold "0" when Save is pressed. chosenSpeed() handles both.
    auto *speedValidator = new QDoubleValidator(0.1, 99.0, 1, m_customSpeedEdit);
    speedValidator->setNotation(QDoubleValidator::StandardNotation);
    speedValidator->setLocale(QLocale::c());
    m_customSpeedEdit->setValidator(speedValidator);
    // Lies over the minus button, speed label and plus button, which span 130 to 220, so only one
    // of the two sets may be visible. It starts hidden because the box starts unticked.
    place(m_customSpeedEdit, 130, 4, 96);
    m_customSpeedEdit->hide();

    place(shortcutLabel, 0, 5, 120);
    // Comes from the shortcut table under the script's name, not from the record, and updateUI()
    // does not refresh it.
    m_shortcutEdit = new ShortCutEdit(body, ShortCutEdit::complementText(ShortCutsManager::instance()->getShortCutSequence(record.name)));
    m_shortcutEdit->setKey(record.name);
    place(m_shortcutEdit, 130, 5, 130);

    const int buttonsY = scaledPixels(kBodyHeight - 50);
    m_resetButton = new QPushButton(tr("Btn_ResetDefault"), body);
    m_resetButton->setObjectName(QStringLiteral("normalButton"));
    m_resetButton->setGeometry(scaledPixels(40), buttonsY, scaledPixels(96), scaledPixels(30));
    m_saveButton = new QPushButton(tr("Btn_Save"), body);
    m_saveButton->setObjectName(QStringLiteral("greenButton"));
    m_saveButton->setDefault(true);
    // Save and Cancel are placed from the right edge and so follow m_shift. At a width of 450 they
    // span 214 to 310 and 314 to 410, leaving the same 40 at the right that Reset has at the left.
    m_saveButton->setGeometry(width - scaledPixels(236), buttonsY, scaledPixels(96), scaledPixels(30));
    m_cancelButton = new QPushButton(tr("Btn_Cancel"), body);
    m_cancelButton->setObjectName(QStringLiteral("normalButton"));
    m_cancelButton->setGeometry(width - scaledPixels(136), buttonsY, scaledPixels(96), scaledPixels(30));

    // Must come before updateUI(), which looks the record's speed up in this list.
    initAccelRates();

    // clicked is also emitted by click() but not by setChecked(), so code that changes the mode
    // has to call click() for the fields to follow.
    for (QRadioButton *mode : {m_countButton, m_timeButton, m_endlessButton})
        connect(mode, &QRadioButton::clicked, this, &InputRecordItemSetting::applyModeVisibility);
    connect(m_customSpeedBox, &QCheckBox::clicked, this, &InputRecordItemSetting::applyCustomSpeedVisibility);
    for (QLineEdit *field : {m_countEdit, m_hourEdit, m_minuteEdit, m_secondEdit})
        connect(field, &QLineEdit::editingFinished, this, &InputRecordItemSetting::onReplayEditFinished);
    connect(m_minusButton, &QPushButton::clicked, this, [this] {
        if (m_accelIndex > 0)
            --m_accelIndex;
        updateAccelUIValue();
    });
    connect(m_plusButton, &QPushButton::clicked, this, [this] {
        if (m_accelIndex >= 0 && m_accelIndex < m_accelRates.size() - 1)
            ++m_accelIndex;
        updateAccelUIValue();
    });
    connect(m_saveButton, &QPushButton::clicked, this, &InputRecordItemSetting::onOkButtonClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_resetButton, &QPushButton::clicked, this, &InputRecordItemSetting::onReset);

    hide();
    setFocus();
    m_countButton->click();
    updateUI();
}

int InputRecordItemSetting::initAccelRates()
{
    return ScriptSpeedSteps::fill(m_accelRates);
}

void InputRecordItemSetting::applyModeVisibility()
{
    const bool count = m_countButton->isChecked();
    m_countEdit->setVisible(count);
    m_countUnitLabel->setVisible(count);
    for (QWidget *widget : qAsConst(m_timeWidgets))
        widget->setVisible(m_timeButton->isChecked());
    m_loopLabel->setVisible(m_endlessButton->isChecked());
}

// Swaps the two views without converting values. The custom field already shows the current step,
// as updateAccelUIValue() writes it there; a number typed into it is not carried back to the steps
// when the box is unticked.
void InputRecordItemSetting::applyCustomSpeedVisibility()
{
    const bool custom = m_customSpeedBox->isChecked();
    m_customSpeedEdit->setVisible(custom);
    m_minusButton->setVisible(!custom);
    m_plusButton->setVisible(!custom);
    m_speedLabel->setVisible(!custom);
}

void InputRecordItemSetting::updateUI()
{
    // Endless is tested first, because Save stores a count with it as well. m_timeMode is not
    // derived from the record here, so a caller of setRecordData() sets it too before calling
    // this.
    if (m_record.cycleInfinite)
        m_endlessButton->click();
    else if (m_timeMode)
        m_timeButton->click();
    else
        m_countButton->click();
    // 3725 seconds show as 1 hour, 2 minutes and 5 seconds.
    m_hourEdit->setText(QString::number(m_record.replayTime / 3600));
    m_minuteEdit->setText(QString::number((m_record.replayTime % 3600) / 60));
    m_secondEdit->setText(QString::number(m_record.replayTime % 60));
    m_countEdit->setText(QString::number(m_record.replayCycles));
    m_intervalEdit->setText(QString::number(m_record.replayInterval));
    m_accelIndex = ScriptSpeedSteps::indexOfSpeed(m_accelRates, m_record.replayAccelRates);
    updateAccelUIValue();
}

void InputRecordItemSetting::updateAccelUIValue()
{
    if (m_accelIndex < 0) {
        // click() runs applyCustomSpeedVisibility() through the signal; the test keeps it from
        // unticking a box that is already ticked.
        if (!m_customSpeedBox->isChecked())
            m_customSpeedBox->click();
        m_customSpeedEdit->setText(ScriptSpeedSteps::text(m_record.replayAccelRates));
        // The fraction is cut off before the search, so 3.7 is looked up as 3. This gives the step
        // buttons a place to go on from once the box is unticked, while the custom field keeps the
        // exact speed.
        m_accelIndex = ScriptSpeedSteps::indexNear(m_accelRates, double(int(m_record.replayAccelRates)));
    } else {
        const float value = m_accelRates.at(m_accelIndex);
        m_speedLabel->setText(ScriptSpeedSteps::label(value));
        // The box is left as it is, so the custom field has to follow the step: when it is ticked,
        // chosenSpeed() reads this text.
        m_customSpeedEdit->setText(ScriptSpeedSteps::text(value));
    }
    m_minusButton->setEnabled(m_accelIndex > 0);
    m_plusButton->setEnabled(m_accelIndex >= 0 && m_accelIndex < m_accelRates.size() - 1);
}

// An empty field fails its validator and therefore emits no editingFinished itself. It is filled
// when another field emits the signal, on a mouse press in the dialog, or on Save. The count gets
// 1, the lowest its validator allows.
void InputRecordItemSetting::onReplayEditFinished()
{
    for (QLineEdit *field : {m_hourEdit, m_minuteEdit, m_secondEdit, m_intervalEdit}) {
        if (field->text().isEmpty())
            field->setText(QStringLiteral("0"));
    }
    if (m_countEdit->text().isEmpty())
        m_countEdit->setText(QStringLiteral("1"));
}

// The ticked box decides first, then the step, and the label's text only when the index is out of
// range. An empty custom field fails the conversion and "0" fails the test for more than 0, so
// both end at the record's playSpeed().
float InputRecordItemSetting::chosenSpeed() const
{
    bool ok = false;
    float speed = 0.0f;
    if (m_customSpeedBox->isChecked())
        speed = m_customSpeedEdit->text().toFloat(&ok);
    else if (m_accelIndex >= 0 && m_accelIndex < m_accelRates.size())
        return m_accelRates.at(m_accelIndex);
    else
        speed = m_speedLabel->text().mid(1).toFloat(&ok);
    // No speed at all is no speed to play at: the one stored stays.
    if (ok && speed > 0.0f)
        return speed;
    return m_record.playSpeed();
}

void InputRecordItemSetting::onOkButtonClicked()
{
    // Cleared first because the branches below write only the chosen mode's value. A replayTime
    // left over from before would make the constructor open the dialog in time mode again.
    m_record.replayTime = 0;
    m_record.replayCycles = 0;
    m_record.replayInterval = 0;
    m_timeMode = m_timeButton->isChecked();
    onReplayEditFinished();
    // Endless mode takes this branch too and keeps its count; cycleInfinite below tells it apart
    // from count mode.
    if (!m_timeMode) {
        bool ok = false;
        const int count = m_countEdit->text().toInt(&ok);
        if (ok && count != 0)
            m_record.replayCycles = count;
    } else {
        // 1 hour, 2 minutes and 5 seconds give 3600 + 120 + 5 = 3725. The highest entry,
        // 9999:59:59, is 35999999 and fits an int.
        m_record.replayTime
            = m_hourEdit->text().toInt() * 3600 + m_minuteEdit->text().toInt() * 60 + m_secondEdit->text().toInt();
    }
    bool ok = false;
    const int interval = m_intervalEdit->text().toInt(&ok);
    if (ok && interval != 0)
        m_record.replayInterval = interval;
    // chosenSpeed() may fall back on the speed still in m_record, so that must not be cleared
    // above with the time, count and interval.
    m_record.replayAccelRates = chosenSpeed();
    m_record.cycleInfinite = m_endlessButton->isChecked();
    // Stored without spaces: "Ctrl + A" becomes "Ctrl+A".
    m_record.shortcutKey = m_shortcutEdit->text().remove(QLatin1Char(' '));
    ShortCutsManager *table = ShortCutsManager::instance();
    table->updateConfig(m_record.name, m_record.shortcutKey);
    // m_record must be complete by now, as listeners fetch it through recordData().
    emit changed();
    updateUI();
    table->saveConfig(m_record.name);
    close();
}

// Puts back RecordData's defaults except for the name and the shortcut. No changed() goes out, so
// the defaults reach the listeners only through Save, and Cancel drops them. The shortcut field
// keeps what it shows.
void InputRecordItemSetting::onReset()
{
    const QString name = m_record.name;
    const QString shortcutKey = m_record.shortcutKey;
    m_record = RecordData();
    m_record.name = name;
    m_record.shortcutKey = shortcutKey;
    updateUI();
}

void InputRecordItemSetting::mousePressEvent(QMouseEvent *event)
{
    // Catches a number field left empty when the user clicks beside it.
    onReplayEditFinished();
    RodeBaseDialog::mousePressEvent(event);
}

void InputRecordItemSetting::closeEvent(QCloseEvent *event)
{
    // Save, Cancel and the close button all end in close() and so arrive here. On Save changed()
    // has already gone out, so the new record is available before the end is announced.
    emit closed();
    RodeBaseDialog::closeEvent(event);
}

QLabel *InputRecordItemSetting::titleLabel() const
{
    return m_titleLabel;
}
