/*
 * Shows one script's name beside a button that sends its record out. The row holds its own
 * RecordData, set once in the constructor, so a click emits the replay settings as they were when
 * the row was built.
 */
#include "scripts/ScriptSrcItemWidget.h"

#include "util/DisplayScale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ScriptSrcItemWidget::ScriptSrcItemWidget(const RecordData &data, QWidget *parent)
    : QFrame(parent)
    , m_record(data)
{
    setFixedSize(scaledPixels(200), scaledPixels(30));
    m_nameLabel = new QLabel(data.name);
    m_nameLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    // A script name that looks like markup must appear as typed.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_addButton = new QPushButton;
    m_addButton->setObjectName(QStringLiteral("add_script_btn"));
    m_addButton->setFixedSize(scaledPixels(12), scaledPixels(12));
    m_addButton->setToolTip(tr("ToolTip_Add"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(scaledPixels(10), 0, scaledPixels(10), 0);
    layout->setSpacing(0);
    layout->addWidget(m_nameLabel, 1);
    layout->addStretch();
    layout->addWidget(m_addButton);
    connect(m_addButton, &QPushButton::clicked, this, [this] { emit sig_addScript(m_record); });
}
