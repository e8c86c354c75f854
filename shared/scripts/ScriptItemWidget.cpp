/*
 * Ties a check box to a script name kept only as the label's text, which both name() and the
 * change signal read.
 */
#include "scripts/ScriptItemWidget.h"

#include "util/DisplayScale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

ScriptItemWidget::ScriptItemWidget(const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_checkBox(new QCheckBox)
    , m_label(new QLabel(name))
{
    m_label->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    // Otherwise QLabel could take a name that looks like markup for rich text.
    m_label->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    const int side = scaledPixels(20);
    layout->setContentsMargins(side, 0, side, 0);
    layout->setSpacing(side);
    layout->addWidget(m_checkBox);
    layout->addWidget(m_label, 1, Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_checkBox, &QCheckBox::stateChanged, this,
            [this](int state) { emit sig_stateChanged(m_label->text(), state); });
}

QString ScriptItemWidget::name() const
{
    return m_label->text();
}

void ScriptItemWidget::onSelectAllNotify(bool bSelected)
{
    // The box signals only a real change, so rows already in that state emit nothing.
    m_checkBox->setChecked(bSelected);
}
