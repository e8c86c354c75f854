#include "toolbar/ClipboardDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ClipboardDialog::ClipboardDialog(QWidget *parent)
    : QDialog(parent)
    , m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("ClipboardDialog"));
    setWindowTitle(tr("ToolTip_Clipboard"));
    auto *send = new QPushButton(tr("Btn_Send"), this);
    send->setObjectName(QStringLiteral("clipboard-send"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(send, 0, Qt::AlignRight);
    connect(send, &QPushButton::clicked, this, [this] {
        const QString text = m_text->toPlainText();
        if (!text.isEmpty())
            emit sig_sendNormalClipboard(text);
    });
}
