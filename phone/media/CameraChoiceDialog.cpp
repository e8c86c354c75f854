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

namespace {
// The texts were the main window's when the dialog was part of it.
QString windowText(const char *key)
{
    return QCoreApplication::translate("MainWindow", key);
}
} // namespace

CameraChoiceDialog::CameraChoiceDialog(QWidget *parent)
    : RodeBaseDialog(parent, windowText("Title_CameraChoice"), 1)
{
    const double s = gScale;
    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(int(30 * s), int(20 * s), int(30 * s), int(20 * s));
    layout->setSpacing(int(10 * s));
    layout->addWidget(new QLabel(windowText("Lb_PleaseSelectCamera"), m_contentWidget));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(10 * s));
    m_physical = new QRadioButton(windowText("Btn_Physical"), m_contentWidget);
    m_virtual = new QRadioButton(windowText("Btn_Virtual"), m_contentWidget);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_physical);
    group->addButton(m_virtual);
    m_physical->setChecked(true);
    row->addWidget(m_physical, 1);
    row->addWidget(m_virtual, 1);
    layout->addLayout(row);
    m_remember = new QCheckBox(windowText("Chk_DonotRemind"), m_contentWidget);
    layout->addWidget(m_remember);
    auto *ok = new QPushButton(windowText("Btn_OK"), m_contentWidget);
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
