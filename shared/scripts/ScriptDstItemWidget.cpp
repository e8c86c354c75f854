/*
 * Builds one row of the step list: the script's name, a settings button and a remove button. The
 * row acts on neither click but passes both on as signals, and the record it holds changes only
 * through setRecordData().
 */
#include "scripts/ScriptDstItemWidget.h"

#include "util/DisplayScale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ScriptDstItemWidget::ScriptDstItemWidget(const RecordData &data, QWidget *parent)
    : QFrame(parent)
    , m_record(data)
{
    setFixedSize(scaledPixels(290), scaledPixels(30));
    m_nameLabel = new QLabel(data.name);
    m_nameLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    // Shows a name such as "<b>a</b>.mir" as written; the automatic format of QLabel would take it
    // for rich text.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_settingButton = new QPushButton;
    m_settingButton->setObjectName(QStringLiteral("recordItemSettingBtn_NoBK"));
    m_settingButton->setFixedSize(scaledPixels(12), scaledPixels(12));
    m_settingButton->setToolTip(tr("ToolTip_Setting"));
    m_removeButton = new QPushButton;
    m_removeButton->setObjectName(QStringLiteral("recordItemRemoveBtn_NoBK"));
    m_removeButton->setFixedSize(scaledPixels(12), scaledPixels(12));
    m_removeButton->setToolTip(tr("ToolTip_Delete"));
    // Given this, the layout is installed on the row, which then becomes parent and owner of the
    // label and buttons created without one.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(scaledPixels(10), 0, scaledPixels(10), 0);
    layout->setSpacing(scaledPixels(10));
    layout->addWidget(m_nameLabel, 1);
    layout->addStretch();
    layout->addWidget(m_settingButton);
    layout->addWidget(m_removeButton);
    connect(m_settingButton, &QPushButton::clicked, this, &ScriptDstItemWidget::sig_openSettingDlg);
    connect(m_removeButton, &QPushButton::clicked, this, &ScriptDstItemWidget::sig_delScript);
}
