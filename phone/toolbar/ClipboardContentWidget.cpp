#include "toolbar/ClipboardContentWidget.h"

#include "config/DevodGlobals.h"
#include "util/UiHelpers.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>

ClipboardContentWidget::ClipboardContentWidget(const ClipboardInfo &info, QWidget *parent)
    : QPushButton(parent)
    , m_info(info)
    , m_check(new QCheckBox(this))
    , m_delete(new QPushButton(this))
    , m_lock(new QPushButton(this))
{
    const double s = gScale;
    setFixedHeight(int(36 * s));
    setToolTip(info.content);
    m_check->setObjectName(QStringLiteral("clipboard_content_check"));
    m_check->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_check->installEventFilter(this);
    m_delete->setObjectName(QStringLiteral("clipboard_delete_button"));
    m_delete->setFixedSize(int(12 * s), int(12 * s));
    m_delete->hide();
    m_lock->setObjectName(QStringLiteral("clipboard_lock_button"));
    m_lock->setFixedSize(int(12 * s), int(12 * s));
    m_lock->setProperty("lock", info.lock);
    m_lock->setVisible(info.lock);
    m_lock->installEventFilter(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(24 * s), 0, int(12 * s), 0);
    layout->setSpacing(int(8 * s));
    layout->addWidget(m_check, 1, Qt::AlignVCenter);
    layout->addWidget(m_delete, 0, Qt::AlignVCenter);
    layout->addWidget(m_lock, 0, Qt::AlignVCenter);
    connect(this, &QPushButton::clicked, m_check, [this] { m_check->setChecked(!m_check->isChecked()); });
    connect(m_delete, &QPushButton::clicked, this, &ClipboardContentWidget::onbtnClickDeleteRecord);
    connect(m_lock, &QPushButton::clicked, this, &ClipboardContentWidget::onbtnClickLockRecord);
    elideText();
}

bool ClipboardContentWidget::isChecked() const
{
    return m_check->isChecked();
}

void ClipboardContentWidget::updateButtons()
{
    m_delete->setVisible(m_lock->isEnabled() && m_hover && !m_info.lock);
    m_lock->setVisible(m_lock->isEnabled() && (m_hover || m_info.lock));
}

void ClipboardContentWidget::onbtnClickDeleteRecord()
{
    emit sig_deleteRecord(m_info.id);
}

void ClipboardContentWidget::onbtnClickLockRecord()
{
    m_info.lock = !m_info.lock;
    m_lock->setProperty("lock", m_info.lock);
    repolish(m_lock);
    m_delete->setVisible(!m_info.lock);
    emit sig_lockRecord(m_info);
}

void ClipboardContentWidget::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    m_hover = true;
    updateButtons();
}

void ClipboardContentWidget::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hover = false;
    updateButtons();
}

bool ClipboardContentWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_check && event->type() == QEvent::Resize)
        elideText();
    else if (watched == m_lock && event->type() == QEvent::EnabledChange)
        updateButtons();
    return QPushButton::eventFilter(watched, event);
}

void ClipboardContentWidget::elideText()
{
    // Only the first line shows; a text of megabytes is cut before measuring.
    const QString first = m_info.content.section(QLatin1Char('\n'), 0, 0).left(1024);
    const int room = qMax(0, m_check->width() - int(16 * gScale));
    m_check->setText(escapeMnemonics(m_check->fontMetrics().elidedText(first, Qt::ElideRight, room)));
}
