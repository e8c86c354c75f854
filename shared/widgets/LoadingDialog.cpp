/*
 * Builds a window-modal dialog with a turning picture above a text, both in a grid on the base
 * dialog's content widget; the text and the close button can be changed while it is shown.
 */
#include "widgets/LoadingDialog.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "widgets/RotateAnimLabel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

LoadingDialog::LoadingDialog(QWidget *parent, const QString &text)
    : RodeBaseDialog(parent, QString(), 1)
{
    m_contentWidget->resize(int(420 * gScale), int(320 * gScale));
    m_textLabel = new QLabel(text, m_contentWidget);
    m_textLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));

    auto *progress = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/progress.png")), this);
    progress->startAnimation(50);

    auto *layout = new QGridLayout(m_contentWidget);
    layout->setSpacing(int(10 * gScale));
    // Adding the picture to this layout also makes it a child of the content widget, though it was
    // created under the dialog.
    layout->addWidget(progress, 0, 1, Qt::AlignHCenter | Qt::AlignBottom);
    layout->addWidget(m_textLabel, 1, 1, Qt::AlignHCenter | Qt::AlignTop);
    setWindowModality(Qt::WindowModal);
}

void LoadingDialog::setText(const QString &text)
{
    m_textLabel->setText(text);
}

void LoadingDialog::setCloseBtnVisible(bool visible)
{
    m_closeButton->setVisible(visible);
}

void LoadingDialog::setExitOnClose(bool exitOnClose)
{
    m_exitOnClose = exitOnClose;
}

void LoadingDialog::closeEvent(QCloseEvent *event)
{
    // The base class's handler is not called, so closing runs none of its steps.
    event->accept();
}
