/*
 * Builds a two-way camera choice with a remember box inside the base dialog's content widget. The
 * OK button merely accepts the dialog; the caller reads the answers afterwards through choice()
 * and remembers(), while the dialog still exists. Nothing is stored here.
 */
#include "media/CameraChoiceDialog.h"

#include "config/DevodGlobals.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The texts keep the main window's context, whose part the dialog was.
CameraChoiceDialog::CameraChoiceDialog(QWidget *parent)
    : RodeBaseDialog(parent, QCoreApplication::translate("MainWindow", "Title_CameraChoice"), 1)
{
    // Pixel sizes are multiplied by the global scale and truncated: at 1.5 the side margin of 30
    // becomes 45.
    const double s = gScale;
    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(int(30 * s), int(20 * s), int(30 * s), int(20 * s));
    layout->setSpacing(int(10 * s));
    layout->addWidget(new QLabel(QCoreApplication::translate("MainWindow", "Lb_PleaseSelectCamera"), m_contentWidget));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(10 * s));
    m_physical = new QRadioButton(QCoreApplication::translate("MainWindow", "Btn_Physical"), m_contentWidget);
    m_virtual = new QRadioButton(QCoreApplication::translate("MainWindow", "Btn_Virtual"), m_contentWidget);
    // The group draws nothing and belongs to the dialog. It keeps one of its two buttons checked,
    // which lets choice() look at a single one.
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_physical);
    group->addButton(m_virtual);
    // Checked from the start, so choice() gives 1 when the user just presses OK.
    m_physical->setChecked(true);
    row->addWidget(m_physical, 1);
    row->addWidget(m_virtual, 1);
    layout->addLayout(row);
    m_remember = new QCheckBox(QCoreApplication::translate("MainWindow", "Chk_DonotRemind"), m_contentWidget);
    layout->addWidget(m_remember);
    auto *ok = new QPushButton(QCoreApplication::translate("MainWindow", "Btn_OK"), m_contentWidget);
    ok->setObjectName(QStringLiteral("greenButton"));
    ok->setFixedSize(int(96 * s), int(30 * s));
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

int CameraChoiceDialog::choice() const
{
    return m_physical->isChecked() ? 1 : 0;
}

bool CameraChoiceDialog::remembers() const
{
    return m_remember->isChecked();
}
