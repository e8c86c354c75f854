#include "scripts/ScriptSrcItemWidget.h"

#include "config/DevodGlobals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ScriptSrcItemWidget::ScriptSrcItemWidget(const RecordData &data, QWidget *parent)
    : QFrame(parent)
    , m_record(data)
{
    setFixedSize(int(200 * gScale), int(30 * gScale));
    m_nameLabel = new QLabel(data.name);
    m_nameLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_addButton = new QPushButton;
    m_addButton->setObjectName(QStringLiteral("add_script_btn"));
    m_addButton->setFixedSize(int(12 * gScale), int(12 * gScale));
    m_addButton->setToolTip(tr("ToolTip_Add"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(10 * gScale), 0, int(10 * gScale), 0);
    layout->setSpacing(0);
    layout->addWidget(m_nameLabel, 1);
    layout->addStretch();
    layout->addWidget(m_addButton);
    connect(m_addButton, &QPushButton::clicked, this, [this] { emit sig_addScript(m_record); });
}
