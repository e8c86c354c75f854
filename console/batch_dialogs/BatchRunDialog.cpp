/*
 * Gathers the app lists of the phones into one list of radio buttons and sends the launch command
 * of the chosen app to all of them. Both kinds of answer come back through named services, whose
 * slots emit signals that lead to the handlers changing the dialog. List answers add rows as they
 * arrive; launch answers are counted in a tally owned by the dialog, and one summary is shown when
 * the tally is complete. The services must be registered and the signals connected before the
 * lists are requested, so the constructor does that last.
 */
#include "batch_dialogs/BatchRunDialog.h"

#include "batch_dialogs/BatchAppRoad.h"
#include "batch_dialogs/BatchAppRules.h"
#include "batch_dialogs/BatchAppTheme.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "phone_channels/DeliveryTally.h"
#include "phone_channels/PhoneCommandTexts.h"
#include "phone_model/ItemInfo.h"
#include "phone_page/customHeaderView.h"
#include "widgets/NoFocusFrameStyle.h"
#include "widgets/RodeMsgBox.h"
#include "util/UiHelpers.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <utility>

namespace {
const char kListService[] = "RECEIVE_APPLIST";
const char kRunService[] = "RUN_APP_FINISHED";

} // namespace

BatchRunDialog::BatchRunDialog(const QList<ItemInfo *> &phones, QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_RunApp"), 1)
{
    // The sent tip leaves the list usable.
    m_maskWithTip = false;
    // The dialog works on its own copies from here on, so its phones do not change with the
    // caller's list.
    m_phones = BatchAppRoad::copyPhones(phones);
    setFixedSize(scaledPixels(450), scaledPixels(500));

    m_titleLabel = BatchAppTheme::makeTitleLabel(tr("Lb_SelectPackages"), m_contentWidget);
    m_phoneCountLabel
        = new QLabel(BatchAppTheme::countText(tr("Lb_SelectPhone", nullptr, int(m_phones.size()))), m_contentWidget);
    m_header = new customHeaderView(Qt::Horizontal, m_contentWidget);
    m_header->setObjectName(QStringLiteral("batch_apptablehead"));
    m_packageList = new QListWidget(m_contentWidget);
    m_packageList->setObjectName(QStringLiteral("batch_apptable"));
    m_packageList->setFixedHeight(scaledPixels(310));
    auto *listStyle = new NoFocusFrameStyle;
    // QWidget::setStyle() does not take ownership, so the style is made a child of the list and is
    // deleted with it.
    listStyle->setParent(m_packageList);
    m_packageList->setStyle(listStyle);
    // The checked radio button is the choice; a selected row beside it would show a second,
    // competing one.
    m_packageList->setSelectionMode(QAbstractItemView::NoSelection);
    m_runButton = new QPushButton(tr("Btn_RunApp"), m_contentWidget);
    m_runButton->setFixedSize(scaledPixels(96), scaledPixels(30));
    m_runButton->setObjectName(QStringLiteral("greenButton"));
    m_closeButton = new QPushButton(tr("Btn_Close"), m_contentWidget);
    m_closeButton->setFixedSize(scaledPixels(96), scaledPixels(30));
    m_closeButton->setObjectName(QStringLiteral("normalButton"));
    m_loadingIndicator = BatchAppTheme::makeLoadingIndicator(m_packageList);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(40), scaledPixels(20), scaledPixels(40), scaledPixels(20));
    layout->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(scaledPixels(10));
    titleRow->addWidget(m_titleLabel, 0, Qt::AlignCenter);
    titleRow->addWidget(m_phoneCountLabel, 0, Qt::AlignCenter);
    titleRow->addStretch(10);
    layout->addLayout(titleRow);
    layout->addSpacing(scaledPixels(15));
    layout->addWidget(m_header);
    layout->addWidget(m_packageList);
    layout->addStretch(10);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(scaledPixels(4));
    buttonRow->addStretch(4);
    buttonRow->addWidget(m_runButton);
    buttonRow->addWidget(m_closeButton);
    layout->addLayout(buttonRow);

    // The header stands outside the list and has no view to give it columns, so it gets a small
    // model of its own: an untitled column above the radio buttons and a stretching one for the
    // names.
    auto *titles = new QStandardItemModel(m_header);
    titles->setHorizontalHeaderLabels({ QString(), tr("Lb_Name") });
    m_header->setModel(titles);
    m_header->setMouseTracking(true);
    m_header->setSortIndicatorShown(true);
    m_header->setSortIndicator(1, Qt::AscendingOrder);
    m_header->setSectionsClickable(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setFixedHeight(scaledPixels(21));
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setSectionResizeMode(1, QHeaderView::Stretch);
    m_header->resizeSection(0, scaledPixels(30));

    connect(m_packageList, &QListWidget::itemClicked, this, &BatchRunDialog::onItemClicked);
    connect(m_runButton, &QPushButton::clicked, this, &BatchRunDialog::onbtnRunApp);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &BatchRunDialog::sigReceiveAppList, this, &BatchRunDialog::onReceiveAppList);
    connect(this, &BatchRunDialog::sigRunFinished, this, &BatchRunDialog::onRunFinishedAppList);
    MessageCenter::defaultCenter()->registerModuleServiceMessage(kListService, "receiveAppList", this);
    MessageCenter::defaultCenter()->registerModuleServiceMessage(kRunService, "runAppFinished", this);
    requestPackageList();
}

BatchRunDialog::~BatchRunDialog()
{
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage(kListService);
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage(kRunService);
}

void BatchRunDialog::requestPackageList()
{
    // A new group starts empty, which onReceiveAppList() relies on to find the first radio button.
    // Deleting the old group does not delete its buttons; they go with their rows in clear(). On
    // the first call the pointer is null and the delete does nothing.
    delete m_radioGroup;
    m_radioGroup = new QButtonGroup(this);
    m_radioGroup->setExclusive(true);
    m_packageList->clear();
    m_loadingIndicator->show();
    BatchAppRoad::requestPackageLists(BatchAppRoad::addressesOf(m_phones));
}

QVariant BatchRunDialog::receiveAppList(QVariant *value)
{
    // A null value still emits, with an empty text, so that the loading indicator is hidden for it
    // too.
    emit sigReceiveAppList(value ? value->toString() : QString());
    return QVariant();
}

void BatchRunDialog::onReceiveAppList(QString strData)
{
    // The first answer is enough to hide the indicator; rows from the other phones are appended
    // below as their answers come.
    m_loadingIndicator->hide();
    for (const BatchAppRules::PackageLine &line : BatchAppRules::readPackageList(strData)) {
        bool shown = false;
        // Rows are matched by package, not by shown name, and the first one stays. If one phone
        // reports packages a and b and the next reports b and c, the list ends as a, b, c, with b
        // named as the first phone named it.
        for (int row = 0; row < m_packageList->count() && !shown; ++row)
            shown = m_packageList->item(row)->data(Qt::UserRole).toString() == line.package;
        if (shown)
            continue;
        auto *item = new QListWidgetItem;
        item->setData(Qt::UserRole, line.package);
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setSizeHint(QSize(item->sizeHint().width(), scaledPixels(44)));
        // Qt reads an ampersand in button text as a shortcut mark, so the name is escaped to be
        // shown as it is.
        auto *radio = new QRadioButton(escapeMnemonics(line.appName));
        m_radioGroup->addButton(radio);
        // The item must be in the list before setItemWidget(), which finds the row through it.
        m_packageList->addItem(item);
        m_packageList->setItemWidget(item, radio);
        // The first row is checked at once, so there is a choice as soon as the list has any row;
        // later rows leave the user's choice alone.
        if (m_radioGroup->buttons().size() == 1)
            radio->setChecked(true);
    }
}

void BatchRunDialog::onItemClicked(QListWidgetItem *item)
{
    // Lets a click anywhere on the row choose it; the exclusive group unchecks the previous
    // button.
    if (auto *radio = qobject_cast<QRadioButton *>(m_packageList->itemWidget(item)))
        radio->setChecked(true);
}

// Reads the choice from the radio buttons each time instead of storing it. The result is empty
// while the list has no rows.
QString BatchRunDialog::chosenPackage() const
{
    for (int row = 0; row < m_packageList->count(); ++row) {
        QListWidgetItem *item = m_packageList->item(row);
        auto *radio = qobject_cast<QRadioButton *>(m_packageList->itemWidget(item));
        if (radio && radio->isChecked())
            return item->data(Qt::UserRole).toString();
    }
    return QString();
}

QStringList BatchRunDialog::phoneUuids() const
{
    return BatchAppRoad::uuidsOf(m_phones);
}

void BatchRunDialog::onbtnRunApp()
{
    RodeMsgBox box(tr("Title_RunApp"), tr("Tips_AreYouSureToRunTheApp", nullptr, int(m_phones.size())), 0, this);
    QPushButton *ok = box.addButton(tr("Btn_OK"), true);
    box.addButton(tr("Btn_Cancel"));
    box.exec();
    if (box.clickedButton() != ok)
        return;
    // Read after the box has closed, so the command and the pending entries use the same package,
    // the one checked at that moment.
    const QString package = chosenPackage();
    m_pendingLaunches.clear();
    for (const auto &phone : m_phones)
        m_pendingLaunches.insert(phone->guestuuid, package);
    m_launches = std::make_shared<DeliveryTally>(int(m_phones.size()));
    // The reply handlers hold the tally weakly. Once the dialog drops or replaces it, lock() gives
    // null and a late reply returns without counting or invoking the service.
    const std::weak_ptr<DeliveryTally> launches = m_launches;
    const QByteArray command = PhoneCommandTexts::launchPackage(package).toUtf8();
    for (const auto &phone : m_phones) {
        const QString uuid = phone->guestuuid;
        BatchAppRoad::send(BatchAppRoad::addressOf(*phone), command, [uuid, launches](const QByteArray &reply) {
            const std::shared_ptr<DeliveryTally> tally = launches.lock();
            if (!tally)
                return;
            // Must come before the service is invoked, because onRunFinishedAppList() asks the
            // tally whether it is complete.
            tally->count(reply);
            BatchAppRoad::invokeService(kRunService, QVariant(QStringList { uuid }));
        });
    }
}

QVariant BatchRunDialog::runAppFinished(QVariant *value)
{
    if (value) {
        const QStringList texts = value->toStringList();
        if (!texts.isEmpty())
            emit sigRunFinished(texts.first());
    }
    return QVariant();
}

void BatchRunDialog::onRunFinishedAppList(QString strUuid)
{
    m_pendingLaunches.remove(strUuid);
    // Null once the summary for this launch has been taken; until the tally is complete, an answer
    // only shortens the pending list.
    if (!m_launches || !m_launches->complete())
        return;
    // Taken out of the member before anything is shown: the box below runs its own event loop, and
    // an answer signal handled there must not find the tally and report a second time.
    const std::shared_ptr<DeliveryTally> launches = std::exchange(m_launches, nullptr);
    if (launches->failed() == 0) {
        showTipAnimation(tr("Tips_RunAppSent", nullptr, launches->phones()));
        return;
    }
    // The number of phones picks the plural form, and the number that failed fills the
    // placeholder.
    RodeMsgBox box(tr("Title_RunApp"), tr("Tips_RunAppNotSent", nullptr, launches->phones()).arg(launches->failed()),
                   RodeMsgBox::Error, this);
    box.addButton(tr("Btn_OK"), true);
    box.exec();
}
