/*
 * Joins four part editors and three dot labels into one address field. The parts are chained so
 * that each can pass the focus to the next, and a change in one part emits the whole address.
 * Setting a text fills all the parts or clears them all.
 */
#include "widgets/RodeIpAddrEdit.h"

#include "widgets/RodeIpPartLineEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

RodeIpAddrEdit::RodeIpAddrEdit(QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    // Parts take the even grid columns 0 to 6 and dots the odd ones between; only the parts
    // stretch.
    for (int i = 0; i < 4; ++i) {
        m_parts[i] = new RodeIpPartLineEdit(this);
        layout->addWidget(m_parts[i], 0, 2 * i);
        layout->setColumnStretch(2 * i, 1);
        connect(m_parts[i], &QLineEdit::textChanged, this, &RodeIpAddrEdit::textChangedSlot);
        connect(m_parts[i], &QLineEdit::textEdited, this, &RodeIpAddrEdit::textEditedSlot);
    }
    // A second loop, since linking part i needs part i + 1 to exist. The last part gets no
    // successor.
    for (int i = 0; i < 3; ++i) {
        m_dots[i] = new QLabel(QStringLiteral("."), this);
        m_dots[i]->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
        m_dots[i]->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        layout->addWidget(m_dots[i], 0, 2 * i + 1);
        layout->setColumnStretch(2 * i + 1, 0);
        m_parts[i]->setNextEdit(m_parts[i + 1]);
        QWidget::setTabOrder(m_parts[i], m_parts[i + 1]);
    }
}

QString RodeIpAddrEdit::text() const
{
    // An empty field gives "...", not an empty string.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(m_parts[0]->text(), m_parts[1]->text(), m_parts[2]->text(), m_parts[3]->text());
}

void RodeIpAddrEdit::setText(const QString &text)
{
    static const QRegularExpression address(
        QStringLiteral("((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)"));
    QRegularExpressionValidator validator(address);
    QString candidate = text;
    int pos = 0;
    const bool accepted = validator.validate(candidate, pos) == QValidator::Acceptable;
    const QStringList pieces = text.split(QLatin1Char('.'));
    // Each part that changes emits textChanged, so listeners can see half-filled addresses in
    // between; textEdited is not emitted.
    for (int i = 0; i < 4; ++i)
        m_parts[i]->setText(accepted ? pieces.value(i) : QString());
}

bool RodeIpAddrEdit::isIpValid() const
{
    for (const RodeIpPartLineEdit *part : m_parts) {
        bool ok = false;
        const int value = part->text().toInt(&ok, 10);
        // An empty part fails the conversion, so an incomplete address is invalid.
        if (!ok || value < 0 || value >= 256)
            return false;
    }
    return true;
}

void RodeIpAddrEdit::setStyleSheet(const QString &styleSheet)
{
    for (RodeIpPartLineEdit *part : m_parts)
        part->setStyleSheet(styleSheet);
}

RodeIpPartLineEdit *RodeIpAddrEdit::getPartEdit(int index) const
{
    return index >= 0 && index < 4 ? m_parts[index] : nullptr;
}

void RodeIpAddrEdit::textChangedSlot(QString)
{
    emit textChanged(text());
}

void RodeIpAddrEdit::textEditedSlot(QString)
{
    emit textEdited(text());
}
