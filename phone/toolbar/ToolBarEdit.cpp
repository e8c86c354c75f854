#include "toolbar/ToolBarEdit.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ToolbarItems.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void fill(QListWidget *list, const QString &text)
{
    list->clear();
    for (int id : parseToolbarIds(text)) {
        QString icon, selectedIcon, title, label;
        toolbarItemInfo(unsigned(id), icon, selectedIcon, title, label);
        if (label.isEmpty())
            continue;
        QIcon both;
        both.addFile(icon, QSize(), QIcon::Normal);
        both.addFile(selectedIcon, QSize(), QIcon::Selected);
        auto *item = new QListWidgetItem(both, label, list);
        item->setToolTip(title);
        item->setData(Qt::UserRole, id);
    }
}

QString idsOf(const QListWidget *list)
{
    QStringList ids;
    for (int i = 0; i < list->count(); ++i)
        ids << QString::number(list->item(i)->data(Qt::UserRole).toInt());
    return ids.join(QLatin1Char(','));
}

} // namespace

ToolBarEdit::ToolBarEdit(MainWindow *window, int width)
    : QDialog(window)
    , m_window(window)
    , m_base(new QListWidget(this))
    , m_hidden(new QListWidget(this))
{
    setObjectName(QStringLiteral("ToolBarEdit"));
    setFixedWidth(width);
    auto *save = new QPushButton(tr("Btn_Save"), this);
    auto *reset = new QPushButton(tr("Btn_Reset"), this);
    connect(save, &QPushButton::clicked, this, &ToolBarEdit::save);
    connect(reset, &QPushButton::clicked, this, &ToolBarEdit::reset);
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_base);
    lists->addWidget(m_hidden);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(reset);
    buttons->addWidget(save);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
}

void ToolBarEdit::loadSetting()
{
    RodeConfig *config = RodeConfig::getInstance();
    fill(m_base, config->getRodeConfig(ConfigKeys::ToolbarSetting::base).toString());
    fill(m_hidden, config->getRodeConfig(ConfigKeys::ToolbarSetting::hidden).toString());
}

void ToolBarEdit::save()
{
    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig(ConfigKeys::ToolbarSetting::base, idsOf(m_base));
    config->setRodeConfig(ConfigKeys::ToolbarSetting::hidden, idsOf(m_hidden));
    m_window->loadToolbarItems(true);
    m_window->updateToolbarAppearance();
}

void ToolBarEdit::reset()
{
    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig(ConfigKeys::ToolbarSetting::base, defaultToolbarBaseItems());
    config->setRodeConfig(ConfigKeys::ToolbarSetting::hidden, defaultToolbarHiddenItems());
    m_window->loadToolbarItems(false);
    m_window->updateToolbarAppearance();
    loadSetting();
}
