/*
 * Lays out a small form with a title line, a content box and two buttons, and converts between
 * those widgets and an AdbRecordInfo. setRecordInfo fills the form and getRecordInfo builds a new
 * record from what the widgets hold at that moment. The record's id has no widget, so it travels
 * through m_id between the two calls.
 */
#include "adb/AdbDetailDialog.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

AdbDetailDialog::AdbDetailDialog(const QString &title, QWidget *parent)
    : RodeBaseDialog(parent, title, 1)
{
    auto *layout = new QVBoxLayout(m_contentWidget);
    const int margin = scaledPixels(24);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignCenter);

    layout->addWidget(new QLabel(tr("Lb_Adb_Title"), m_contentWidget));
    layout->addSpacing(scaledPixels(10));
    m_titleField = new QLineEdit(m_contentWidget);
    m_titleField->setFixedSize(scaledPixels(360), scaledPixels(32));
    layout->addWidget(m_titleField);
    layout->addSpacing(scaledPixels(16));
    layout->addWidget(new QLabel(tr("Lb_Adb_Content"), m_contentWidget));
    layout->addSpacing(scaledPixels(10));
    m_contentField = new QPlainTextEdit(m_contentWidget);
    m_contentField->setFixedSize(scaledPixels(360), scaledPixels(112));
    layout->addWidget(m_contentField);
    layout->addSpacing(scaledPixels(24));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(scaledPixels(4));
    // This stretch and the matching one after Cancel share the spare width, which keeps the pair
    // of buttons centred.
    buttons->addStretch();
    m_okButton = new QPushButton(tr("Btn_OK"), m_contentWidget);
    m_okButton->setObjectName(QStringLiteral("greenButton"));
    m_okButton->setFixedSize(scaledPixels(96), scaledPixels(30));
    auto *cancel = new QPushButton(tr("Btn_Cancel"), m_contentWidget);
    cancel->setObjectName(QStringLiteral("normalButton"));
    cancel->setFixedSize(scaledPixels(96), scaledPixels(30));
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Neither connection touches the fields or m_id, so the typed text can still be read once the
    // dialog has been accepted.
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void AdbDetailDialog::setRecordInfo(const AdbRecordInfo &record)
{
    // Kept aside because the user can't see or edit it; getRecordInfo needs it to return the same
    // record's id.
    m_id = record.id;
    m_titleField->setText(record.title);
    m_contentField->setPlainText(record.content);
}

AdbRecordInfo AdbDetailDialog::getRecordInfo() const
{
    AdbRecordInfo record;
    // Still -1 when setRecordInfo was never called; a record loaded with id 7 comes back with 7,
    // whatever was typed.
    record.id = m_id;
    record.title = m_titleField->text();
    record.content = m_contentField->toPlainText();
    return record;
}

QLineEdit *AdbDetailDialog::titleField() const
{
    return m_titleField;
}

QPlainTextEdit *AdbDetailDialog::contentField() const
{
    return m_contentField;
}

QPushButton *AdbDetailDialog::okButton() const
{
    return m_okButton;
}
