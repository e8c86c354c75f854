/*
 * Lets the user arrange toolbar items in two icon lists and stores each list as comma-separated
 * ids in the settings. The constructor builds the layout, connects the lists' signals and then has
 * loadSetting fill the lists. saveSetting reads the ids back from the lists, writes them and has
 * the window reload its toolbar. A confirmed reset goes the other way round: it writes the
 * defaults, reloads the toolbar and then refills the lists from the settings.
 */
#include "toolbar/ToolBarEdit.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "input/InputHost.h"
#include "mainwindow/ToolbarItems.h"
#include "toolbar/ActionItemsList.h"
#include "widgets/RodeMsgBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace {
// The ids 3, 7 and 12 become "3,7,12"; an empty list gives an empty string.
QString joinedIds(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}
} // namespace

// Members are initialised in the order the header declares them, not in the order written here.
// m_content must stay declared before the two lists, because their constructors are given it.
ToolBarEdit::ToolBarEdit(QWidget *window, int width)
    : RodeBaseDialog(window, QString(), 1)
    , m_window(dynamic_cast<InputHost *>(window))
    , m_content(new QWidget(m_contentWidget))
    , m_saveButton(new QPushButton(tr("Btn_Save")))
    , m_resetButton(new QPushButton(tr("Btn_ResetDefault")))
    , m_bottom(new QWidget(m_contentWidget))
    , m_baseList(new ActionItemsList(m_content, width - 54))
    , m_hiddenList(new ActionItemsList(m_content, width - 54))
{
    const double s = gScale;
    setObjectName(QStringLiteral("ToolBarEdit"));
    setFrameTitle(tr("Title_CustomToolbar"));

    auto *tip = new QLabel(tr("Tips_DragDropIcon"), m_content);
    // Set like the list titles below it: wide letter spacing made the hint
    // read as a different, looser script.
    tip->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    tip->setWordWrap(true);
    tip->setMinimumWidth(int(280 * s));

    // buildPart also sets m_baseBox and m_hiddenBox. sltResizeEvent uses both without a null
    // check, so both parts have to be built before a list can send sigResizeEvent.
    QWidget *shown = buildPart(tr("Toolbar_Show"), m_baseList, &m_baseBox, int(5 * s));
    QWidget *kept = buildPart(tr("Toolbar_Hide"), m_hiddenList, &m_hiddenBox, int(3 * s));
    // Both lists share the same slots, so that a selection or a change of size in one is settled
    // for the two together.
    for (ActionItemsList *list : {m_baseList, m_hiddenList}) {
        connect(list, &QListWidget::itemActivated, this, &ToolBarEdit::sltItemSelectChanged);
        connect(list, &QListWidget::itemEntered, this, &ToolBarEdit::sltItemSelectChanged);
        connect(list, &ActionItemsList::itemDropped, this, &ToolBarEdit::sltItemSelectChanged);
        connect(list, &ActionItemsList::sigResizeEvent, this, &ToolBarEdit::sltResizeEvent);
    }

    m_resetButton->setFixedSize(int(96 * s), int(30 * s));
    m_resetButton->setObjectName(QStringLiteral("normalButton"));
    connect(m_resetButton, &QPushButton::clicked, this, &ToolBarEdit::askDefaultSetting);
    auto *tipRow = new QHBoxLayout;
    tipRow->setContentsMargins(0, 0, 0, 0);
    tipRow->setSpacing(0);
    // The hint takes all the row leaves the button and wraps only at its end:
    // aligned, it would get the narrow width a wrapping label offers by itself.
    tipRow->addWidget(tip, 1);
    tipRow->addWidget(m_resetButton, 0, Qt::AlignRight);

    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(int(30 * s));
    contentLayout->addWidget(shown);
    contentLayout->addWidget(kept);
    contentLayout->addLayout(tipRow);
    contentLayout->addStretch();

    auto *cancel = new QPushButton(tr("Btn_Cancel"), m_bottom);
    m_saveButton->setObjectName(QStringLiteral("greenButton"));
    cancel->setObjectName(QStringLiteral("normalButton"));
    m_saveButton->setFixedSize(int(96 * s), int(30 * s));
    cancel->setFixedSize(int(96 * s), int(30 * s));
    connect(m_saveButton, &QPushButton::clicked, this, &ToolBarEdit::saveSetting);
    // Closing writes nothing, so an arrangement that was not saved does not reach the settings.
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    auto *bottomLayout = new QHBoxLayout(m_bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(int(4 * s));
    bottomLayout->addStretch(10);
    bottomLayout->addWidget(m_saveButton);
    bottomLayout->addWidget(cancel);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(int(40 * s), int(20 * s), int(40 * s), int(20 * s));
    layout->setSpacing(int(30 * s));
    layout->addWidget(m_content);
    layout->addWidget(m_bottom);
    // The dialog follows its lists both ways: a row that goes takes its room along.
    this->layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The lists are filled only now, when their boxes exist and their signals are connected.
    loadSetting();
    // A widget does not own the style it is given.
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    // create() returns null if the style is not available; the dialog then keeps the style it has.
    if (fusion) {
        fusion->setParent(this);
        setStyle(fusion);
    }
}

// Builds a title above a group box and moves the list from m_content, its first parent, into that
// box. The box goes back through the pointer because sltResizeEvent sets its height later.
QWidget *ToolBarEdit::buildPart(const QString &label, ActionItemsList *list, QGroupBox **box, int spacing)
{
    const double s = gScale;
    auto *part = new QWidget(m_content);
    auto *title = new QLabel(label, part);
    title->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    *box = new QGroupBox(part);
    auto *boxLayout = new QHBoxLayout(*box);
    boxLayout->setContentsMargins(int(10 * s), 0, int(10 * s), 0);
    boxLayout->setSpacing(int(10 * s));
    list->setParent(*box);
    boxLayout->addWidget(list);
    boxLayout->addStretch();
    auto *partLayout = new QVBoxLayout(part);
    partLayout->setContentsMargins(0, 0, 0, 0);
    // The caller has already scaled the spacing, so it is not multiplied by s again.
    partLayout->setSpacing(spacing);
    partLayout->addWidget(title);
    partLayout->addWidget(*box);
    return part;
}

void ToolBarEdit::loadSetting()
{
    // loadSetting also runs after a reset, when the lists still hold the earlier arrangement.
    m_baseList->clearItems();
    m_hiddenList->clearItems();
    RodeConfig *config = RodeConfig::getInstance();
    m_baseIds = parseToolbarIds(config->getRodeConfig(ConfigKeys::ToolbarSetting::base).toString());
    m_hiddenIds = parseToolbarIds(config->getRodeConfig(ConfigKeys::ToolbarSetting::hidden).toString());
    m_baseList->setItems(m_baseIds);
    m_hiddenList->setItems(m_hiddenIds);
}

void ToolBarEdit::saveSetting()
{
    RodeConfig *config = RodeConfig::getInstance();
    // The ids come from the lists, which know what was dragged where, and not from m_baseIds and
    // m_hiddenIds, which are assigned at loading. Both keys are written before the reload, so the
    // toolbar does not meet one new list and one old one.
    config->setRodeConfig(ConfigKeys::ToolbarSetting::base, joinedIds(m_baseList->itemIds()));
    config->setRodeConfig(ConfigKeys::ToolbarSetting::hidden, joinedIds(m_hiddenList->itemIds()));
    close();
    // The user's arrangement stands as saved, so the toolbar reads it unrepaired.
    if (m_window)
        m_window->reloadToolbarItems(true);
}

// m_window is null if the constructor's window is no InputHost. The settings are written all the
// same and just the toolbar reload is left out.
void ToolBarEdit::defaultSetting()
{
    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig(ConfigKeys::ToolbarSetting::base, defaultToolbarBaseItems());
    config->setRodeConfig(ConfigKeys::ToolbarSetting::hidden, defaultToolbarHiddenItems());
    // Passes false where saveSetting passes true, since these ids are not an arrangement the user
    // made.
    if (m_window)
        m_window->reloadToolbarItems(false);
    // Runs after the reload, so the lists show what the settings hold by then.
    loadSetting();
}

void ToolBarEdit::askDefaultSetting()
{
    // Both lists and the toolbar change at once, with no Cancel to take it back.
    RodeMsgBox confirm(tr("Tips_ResetToolbarToDefault"), RodeMsgBox::Information, this);
    QPushButton *reset = confirm.addButton(tr("Btn_ResetDefault"), true);
    confirm.addButton(tr("Btn_Cancel"));
    confirm.exec();
    // Any other outcome than a click on the reset button leaves settings, lists and toolbar as
    // they are.
    if (confirm.clickedButton() == reset)
        defaultSetting();
}

void ToolBarEdit::sltCancel()
{
    close();
}

// Each list keeps a selection of its own. Clearing both first leaves at most one selected item in
// the whole editor, whether the call comes from entering, activating or dropping an item. A null
// item just clears.
void ToolBarEdit::sltItemSelectChanged(QListWidgetItem *item)
{
    m_baseList->clearSelection();
    m_hiddenList->clearSelection();
    if (item)
        item->setSelected(true);
}

// Each list's height is updated before its box reads it: a list 100 pixels high gets a box of 120.
// Both pairs are done whichever list sent the signal, as dragging an item across can change the
// two heights at once.
void ToolBarEdit::sltResizeEvent()
{
    m_baseList->updateHeight();
    m_baseBox->setFixedHeight(m_baseList->height() + 20);
    m_hiddenList->updateHeight();
    m_hiddenBox->setFixedHeight(m_hiddenList->height() + 20);
}
