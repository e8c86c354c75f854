/*
 * Builds the whole dialog in its constructor: three speed buttons of which one is checked, a
 * notice, the do-not-remind box and the Save and Cancel buttons. The stored speed is read once, at
 * the end of the constructor, to choose the button checked at first. After that the choice lives
 * only in the buttons, and syncDelay translates it back into a number for the caller.
 */
#include "phone_page/SelectSyncDelayDialog.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "config/RodeConfig.h"
#include "widgets/RodeRadioButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Pushes its neighbours apart by taking the free width of a row. The layout it is added to owns
// it, so each use needs a new one.
QSpacerItem *spacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The row has no parent yet; addLayout hands it to the dialog's outer layout later.
QHBoxLayout *row()
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(scaledPixels(4));
    return layout;
}
} // namespace

SelectSyncDelayDialog::SelectSyncDelayDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_SelectSyncParam"), 1)
{
    auto *notice = new QLabel(tr("Tips_CloseClientAndStartSync"), m_contentWidget);
    notice->setWordWrap(true);
    auto *optionLabel = new QLabel(tr("Lb_SyncOption"), m_contentWidget);
    optionLabel->setObjectName(QStringLiteral("lb_setting_title"));
    auto *speedHint = new QLabel(m_contentWidget);
    speedHint->setObjectName(QStringLiteral("lb_setting_tip"));
    speedHint->setToolTip(tr("Tips_SyncSpeed"));
    speedHint->setFixedSize(scaledPixels(13), scaledPixels(13));

    auto radio = [this](const QString &text) {
        auto *button = new RodeRadioButton(m_contentWidget);
        button->setText(text);
        button->setFixedSize(scaledPixels(120), scaledPixels(28));
        return button;
    };
    m_fast = radio(tr("Btn_SyncFast"));
    m_average = radio(tr("Btn_SyncAverage"));
    m_slow = radio(tr("Btn_SyncSlow"));
    // Checking one speed unchecks the other two, which is why syncDelay can test the buttons one
    // after another.
    auto *speeds = new QButtonGroup(this);
    speeds->setExclusive(true);
    speeds->addButton(m_fast);
    speeds->addButton(m_average);
    speeds->addButton(m_slow);

    m_doNotRemind = new QCheckBox(tr("Chk_DonotRemind"), m_contentWidget);
    m_cancelButton = new QPushButton(tr("Btn_Cancel"), m_contentWidget);
    m_cancelButton->setObjectName(QStringLiteral("normalButton"));
    m_cancelButton->setFixedSize(scaledPixels(96), scaledPixels(30));
    m_saveButton = new QPushButton(tr("Btn_Save"), m_contentWidget);
    m_saveButton->setObjectName(QStringLiteral("greenButton"));
    m_saveButton->setFixedSize(scaledPixels(96), scaledPixels(30));

    QHBoxLayout *options = row();
    options->addWidget(optionLabel);
    options->addWidget(speedHint, 0, Qt::AlignVCenter);
    options->addItem(spacer());
    QHBoxLayout *speedRow = row();
    speedRow->addWidget(m_fast);
    speedRow->addWidget(m_average);
    speedRow->addWidget(m_slow);
    speedRow->addItem(spacer());
    QHBoxLayout *buttons = row();
    buttons->addWidget(m_doNotRemind);
    buttons->addItem(spacer());
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);

    // Top to bottom: the option title with its hint, the speeds, the notice, then the buttons.
    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(20), scaledPixels(20), scaledPixels(20), scaledPixels(20));
    layout->setSpacing(0);
    layout->addLayout(options);
    layout->addSpacing(scaledPixels(8));
    layout->addLayout(speedRow);
    layout->addSpacing(scaledPixels(16));
    layout->addWidget(notice);
    layout->addSpacing(scaledPixels(24));
    layout->addLayout(buttons);

    // Both buttons only close the dialog with a result; neither writes the chosen speed.
    connect(m_saveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The stored value is the opposite of the box, because the key says whether to show the
    // setting: ticking stores false, unticking stores true. The clicked signal does not come from
    // setChecked, so setting the box in code stores nothing.
    connect(m_doNotRemind, &QCheckBox::clicked, this, [this] {
        RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::show_sync_delay_setting,
                                                 !m_doNotRemind->isChecked());
    });

    // A value that is not a number and a stored 0 both select fast. 1 selects average, and any
    // other number, such as 2 or 7, selects slow.
    bool ok = false;
    const int stored = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::sync_delay).toInt(&ok);
    if (ok && stored != 0)
        (stored == 1 ? m_average : m_slow)->click();
    else
        m_fast->click();
}

// Fast is what remains when neither of the other two is checked, so it is also the answer if none
// is.
int SelectSyncDelayDialog::syncDelay() const
{
    if (m_average->isChecked())
        return 1;
    if (m_slow->isChecked())
        return 2;
    return 0;
}
