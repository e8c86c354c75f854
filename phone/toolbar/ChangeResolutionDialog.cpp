#include "toolbar/ChangeResolutionDialog.h"

#include "config/DevodGlobals.h"
#include "util/UiHelpers.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ChangeResolutionDialog::ChangeResolutionDialog(int currentMode, const QList<ResolutionInfo> &list, QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
    , m_currentMode(currentMode)
    , m_list(list)
{
    const double s = gScale;
    setFrameTitle(tr("Lb_SelectResolution"));
    auto *label = new QLabel(tr("Lb_PleaseSelectResolution"), m_contentWidget);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (const ResolutionInfo &entry : qAsConst(m_list)) {
        auto *radio = new QRadioButton(escapeMnemonics(entry.description), m_contentWidget);
        radio->setProperty("mode", entry.mode);
        m_group->addButton(radio);
        m_radios.append(radio);
    }
    m_ok = new QPushButton(tr("Btn_OK"), m_contentWidget);
    m_ok->setObjectName(QStringLiteral("greenButton"));
    m_ok->setFixedSize(int(96 * s), int(30 * s));
    m_cancel = new QPushButton(tr("Btn_Cancel"), m_contentWidget);
    m_cancel->setObjectName(QStringLiteral("normalButton"));
    m_cancel->setFixedSize(int(96 * s), int(30 * s));

    auto *layout = new QVBoxLayout(m_contentWidget);
    const int margin = int(20 * s);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(int(10 * s));
    layout->addWidget(label, 0, Qt::AlignLeft);
    layout->addSpacing(int(10 * s));
    for (QRadioButton *radio : qAsConst(m_radios))
        layout->addWidget(radio, 0, Qt::AlignLeft);
    layout->addSpacing(int(10 * s));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(int(10 * s));
    buttons->addWidget(m_ok);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    if (!m_radios.isEmpty())
        m_radios.first()->click();
    for (QRadioButton *radio : qAsConst(m_radios)) {
        if (radio->property("mode").toInt() == m_currentMode) {
            radio->click();
            break;
        }
    }
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int ChangeResolutionDialog::selectedMode() const
{
    const QAbstractButton *checked = m_group->checkedButton();
    return checked ? checked->property("mode").toInt() : -1;
}
