#include "toolbar/WindowArrangementDialog.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/DororOdirireConfig.h"
#include "config/RodeConfig.h"
#include "startup/ConsoleRequest.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

WindowArrangementDialog::WindowArrangementDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    const double s = gScale;
    setFrameTitle(tr("Title_WindowArrangement"));
    auto *heading = new QLabel(tr("Lb_Type"), m_contentWidget);
    heading->setObjectName(QStringLiteral("RodeLabelText_Regular_14"));
    m_palace = new QRadioButton(tr("Action_PalaceArrangement"), m_contentWidget);
    m_diagonal = new QRadioButton(tr("Action_DiagonalArrangement"), m_contentWidget);
    auto *kinds = new QButtonGroup(this);
    kinds->setExclusive(true);
    kinds->addButton(m_palace);
    kinds->addButton(m_diagonal);
    m_palace->setChecked(true);

    m_showInTitle = new QCheckBox(tr("Chk_ShowBtnInTitlebar"), m_contentWidget);
    m_showInTitle->setObjectName(QStringLiteral("RodeLabelText_Regular_14"));
    m_showInTitle->setChecked(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::show_sortwindow_button).toBool());
    m_arrange = new QPushButton(tr("Btn_Arrangement"), m_contentWidget);
    m_arrange->setObjectName(QStringLiteral("greenButton"));
    m_arrange->setFixedSize(int(96 * s), int(30 * s));
    m_close = new QPushButton(tr("Btn_Close"), m_contentWidget);
    m_close->setObjectName(QStringLiteral("normalButton"));
    m_close->setFixedSize(int(96 * s), int(30 * s));

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(int(40 * s), int(20 * s), int(40 * s), int(20 * s));
    layout->setSpacing(int(10 * s));
    layout->addWidget(heading);
    layout->addWidget(m_palace);
    layout->addWidget(m_diagonal);
    layout->addSpacing(int(30 * s));
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(int(10 * s));
    bottom->addWidget(m_showInTitle);
    bottom->addStretch(1);
    bottom->addWidget(m_arrange);
    bottom->addWidget(m_close);
    layout->addLayout(bottom);
    setFixedWidth(int(440 * s));

    // Connected after the stored state is shown, so that building writes nothing.
    connect(m_showInTitle, &QCheckBox::stateChanged, this, [this](int state) {
        RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::show_sortwindow_button,
                                                 state == Qt::Checked);
        emit sig_updateWinArrangeConfig();
    });
    connect(m_arrange, &QPushButton::clicked, this, &WindowArrangementDialog::onArrange);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void WindowArrangementDialog::popup()
{
    const DororOdirireConfigInfo &stored = DororOdirireConfig::get()->getConfig();
    (stored.type == 0 ? m_palace : m_diagonal)->click();
    m_arrange->setEnabled(true);
    show();
    center(parentWidget());
}

void WindowArrangementDialog::onArrange()
{
    DororOdirireConfig *settings = DororOdirireConfig::get();
    DororOdirireConfigInfo &record = settings->getConfig();
    record.type = m_palace->isChecked() ? 0 : 1;
    settings->saveConfig(record);
    postConsoleRequest(QStringLiteral("doarrangevms"));
}
