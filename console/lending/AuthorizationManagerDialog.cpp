/*
 * Runs a two-tab window of phone lendings: one table for those lent out, one for those borrowed.
 * Data goes in a circle: a request is posted through one of five network managers, that manager's
 * handler reads the answer, and a successful change asks for the whole list again, from which both
 * tables are rebuilt. Row checks live in the column 0 items, and the buttons, count and select-all
 * box are recomputed from them, so code that changes a check must call updateSelectionState()
 * afterwards. Activating codes uses two child dialogs, one for input and one for results.
 */
#include "lending/AuthorizationManagerDialog.h"

#include "bus/MessageCenter.h"
#include "config/RodeResourceConfig.h"
#include "lending/AuthorizationRequests.h"
#include "phone_page/CustomFileListDelegate.h"
#include "shell/ServiceResultCodes.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "web_api/WebApiReply.h"
#include "widgets/NoFocusFrameStyle.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RotateAnimLabel.h"
#include "widgets/FileDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHoverEvent>
#include <QLabel>
#include <QListWidget>
#include <QNetworkReply>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Three days: 3 * 24 * 3600 = 259200 seconds.
constexpr qint64 kLendingWarnSeconds = 259200;
// Shared by the table and the export, so both write a date alike.
const char *const kLendingDateFormat = "yyyy-MM-dd hh:mm:ss";

// Looks the name up in the QssColor section of the resource configuration and returns it in the
// text form that rich text and style sheets take.
QString lendingColour(const char *name)
{
    return getRGBAString(RodeResourceConfig::getInstance()->getConfig("QssColor", name).toString());
}

// The text is escaped first, so an account name with "<" in it shows as typed. Both values go into
// one arg() call, which fills the places in a single pass: a "%2" inside the text is not mistaken
// for the colour's place.
QString lendingSpan(const QString &text, const char *colour)
{
    return QStringLiteral("<span style='color: %2;'>%1</span>").arg(text.toHtmlEscaped(), lendingColour(colour));
}

// Turns seconds since 1970 into a date in the local time zone.
QString lendingDate(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QLatin1String(kLendingDateFormat));
}

// Width and height are given unscaled and are scaled here, so callers must not scale them first.
QPushButton *lendingButton(const QString &text, const char *name, int width, int height, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(scaledPixels(width), scaledPixels(height));
    return button;
}

// The layout is installed on the widget, which then owns it. Margins are passed unscaled, and
// spacing is zero, so gaps must be added explicitly.
QVBoxLayout *lendingColumn(QWidget *widget, int left, int top, int right, int bottom)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(scaledPixels(left), scaledPixels(top), scaledPixels(right), scaledPixels(bottom));
    layout->setSpacing(0);
    return layout;
}
} // namespace

AuthorizationManagerDialog::AuthorizationManagerDialog(QWidget *parent)
    : AuthorizationManagerDialog(QStringList(), parent)
{
}

// The clock defaults to system time. The first list request is sent at the end, and its answer
// comes through the event loop, so a clock set right after construction still applies to the first
// fill.
AuthorizationManagerDialog::AuthorizationManagerDialog(const QStringList &ids, QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_AuthorizationManager"), 1)
    , m_prechecked(ids)
    , m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
{
    setFixedSize(scaledPixels(750), scaledPixels(540));
    QWidget *content = m_contentWidget;
    m_lentTab = lendingButton(tr("Btn_AuthorizedDevices"), "auth_tabbutton", 84, 28, content);
    m_borrowedTab = lendingButton(tr("Btn_BeAuthorizedDevices"), "auth_tabbutton", 84, 28, content);
    m_lentTab->setCheckable(true);
    m_borrowedTab->setCheckable(true);
    auto *tabs = new QButtonGroup(this);
    tabs->setExclusive(true);
    tabs->addButton(m_lentTab);
    tabs->addButton(m_borrowedTab);
    // Set by hand because onbtnClickSelectPanel() hangs on clicked, which setChecked() does not
    // emit. The texts and visibility given to the buttons below must therefore match the lent tab.
    m_lentTab->setChecked(true);
    m_stack = new QStackedWidget(content);
    m_stack->setFixedSize(scaledPixels(670), scaledPixels(380));
    m_lentTable = new QTableWidget(m_stack);
    m_lentDelegate = new CustomFileListDelegate(m_lentTable);
    m_borrowedTable = new QTableWidget(m_stack);
    m_borrowedDelegate = new CustomFileListDelegate(m_borrowedTable);
    buildTable(m_lentTable, m_lentDelegate);
    buildTable(m_borrowedTable, m_borrowedDelegate);
    m_stack->addWidget(m_lentTable);
    m_stack->addWidget(m_borrowedTable);

    m_selectAll = new QCheckBox(tr("Lb_SelectAll"), content);
    m_selectAll->setTristate(true);
    // A transparent button lies over the check box and takes the mouse clicks. Otherwise a click
    // would step the tristate box through its own states, whatever the rows hold; this way
    // onchkClickSelectAll() decides.
    m_selectAllOverlay = new QPushButton(m_selectAll);
    m_selectAllOverlay->setStyleSheet(QStringLiteral("background-color: transparent"));
    auto *overlay = new QHBoxLayout(m_selectAll);
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->setSpacing(0);
    overlay->addWidget(m_selectAllOverlay);
    // The count goes in through the plural argument of tr(), the colour through arg().
    // updateSelectionState() builds the text in the same way.
    m_countLabel = new QLabel(tr("Lb_SelectPhone", nullptr, 0).arg(lendingColour("text_theme_color")), content);
    m_exportButton = lendingButton(tr("Btn_ExportAuthTable"), "normalButton", 96, 30, content);
    m_exportButton->setEnabled(false);
    m_inputCodeButton = lendingButton(tr("Btn_InputAuthCode"), "normalButton", 96, 30, content);
    m_inputCodeButton->hide();
    m_actionButton = lendingButton(tr("Btn_RevertAuth"), "greenButton", 96, 30, content);
    m_actionButton->setEnabled(false);
    m_backButton = lendingButton(tr("Btn_Back"), "normalButton", 96, 30, content);

    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    tabRow->addWidget(m_lentTab);
    tabRow->addWidget(m_borrowedTab);
    tabRow->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(m_selectAll, 0, Qt::AlignLeft | Qt::AlignVCenter);
    bottom->addSpacing(scaledPixels(20));
    bottom->addWidget(m_countLabel, 0, Qt::AlignCenter);
    bottom->addSpacing(scaledPixels(20));
    bottom->addWidget(m_exportButton, 0, Qt::AlignCenter);
    bottom->addWidget(m_inputCodeButton, 0, Qt::AlignCenter);
    bottom->addStretch(1);
    bottom->addWidget(m_actionButton, 0, Qt::AlignCenter);
    bottom->addSpacing(scaledPixels(4));
    bottom->addWidget(m_backButton, 0, Qt::AlignCenter);
    QVBoxLayout *layout = lendingColumn(content, 40, 25, 40, 20);
    layout->addLayout(tabRow);
    layout->addWidget(m_stack);
    layout->addStretch(1);
    layout->addLayout(bottom);

    buildCodeDialog();
    buildResultDialog();

    // Only columns 0 and 1 hold items, so this signal covers clicks there. Columns 2 to 4 hold
    // label widgets, whose clicks are connected in fillTable().
    for (QTableWidget *table : {m_lentTable, m_borrowedTable}) {
        connect(table, &QTableWidget::itemClicked, this, [this, table](QTableWidgetItem *item) {
            const bool ours = item && item->tableWidget() == table;
            onItemClicked(ours ? item->row() : -1, ours ? item->column() : -1);
        });
    }
    connect(m_lentTab, &QPushButton::clicked, this, &AuthorizationManagerDialog::onbtnClickSelectPanel);
    connect(m_borrowedTab, &QPushButton::clicked, this, &AuthorizationManagerDialog::onbtnClickSelectPanel);
    connect(m_selectAllOverlay, &QPushButton::clicked, this, &AuthorizationManagerDialog::onchkClickSelectAll);
    connect(m_exportButton, &QPushButton::clicked, this, &AuthorizationManagerDialog::onbtnClickExportAuthTable);
    connect(m_inputCodeButton, &QPushButton::clicked, this, &AuthorizationManagerDialog::onbtnClickInputAuthCode);
    connect(m_codeOk, &QPushButton::clicked, this, &AuthorizationManagerDialog::onbtnClickApplyAuthCode);
    connect(m_actionButton, &QPushButton::clicked, this, &AuthorizationManagerDialog::onbtnClickOK);
    connect(m_backButton, &QPushButton::clicked, this, &QDialog::reject);
    // Typing while an activation is under way must not enable OK again, or the same codes could be
    // sent twice; hence the test of m_activating besides the empty text.
    connect(m_codeEdit, &QTextEdit::textChanged, this,
            [this] { m_codeOk->setEnabled(!m_activating && !m_codeEdit->toPlainText().isEmpty()); });
    connect(m_resultOk, &QPushButton::clicked, m_resultDialog, &QDialog::accept);
    // Each kind of request has its own manager, so a handler knows what its reply answers without
    // inspecting it. A request posted through the wrong manager would land in the wrong handler.
    connect(&m_listManager, &QNetworkAccessManager::finished, this,
            &AuthorizationManagerDialog::onGetAuthListNetworkReply);
    connect(&m_acceptManager, &QNetworkAccessManager::finished, this,
            &AuthorizationManagerDialog::onAcceptAuthNetworkReply);
    connect(&m_refuseManager, &QNetworkAccessManager::finished, this,
            &AuthorizationManagerDialog::onRefuseAuthNetworkReply);
    connect(&m_revertManager, &QNetworkAccessManager::finished, this,
            &AuthorizationManagerDialog::onRevertAuthNetworkReply);
    connect(&m_codeManager, &QNetworkAccessManager::finished, this,
            &AuthorizationManagerDialog::onApplyAuthCodeNetworkReply);
    requestAuthList();
}

// Sets up either table identically; what differs between lent and borrowed rows is decided in
// fillTable().
void AuthorizationManagerDialog::buildTable(QTableWidget *table, CustomFileListDelegate *delegate)
{
    table->setObjectName(QStringLiteral("auth_table"));
    table->setColumnCount(5);
    table->setHorizontalHeaderLabels(
        {QString(), tr("Lb_Name"), tr("Lb_AuthType"), tr("Lb_ExpireDate"), tr("Lb_Status")});
    QHeaderView *header = table->horizontalHeader();
    header->setSortIndicatorShown(false);
    header->setSectionsClickable(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(scaledPixels(20));
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(scaledPixels(44));
    // Four fixed widths add up to 570 of the 670 units of the stack; the status column stretches
    // over what is left.
    const int widths[] = {30, 180, 210, 150};
    for (int i = 0; i < 4; ++i)
        table->setColumnWidth(i, scaledPixels(widths[i]));
    auto *style = new NoFocusFrameStyle;
    // setStyle() does not take ownership, so the table is made the parent and deletes the style
    // with itself.
    style->setParent(table);
    table->setStyle(style);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setAutoScroll(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setItemDelegate(delegate);
    // Makes Qt send hover events to the table, which the event filter installed below turns into
    // the highlighted row.
    table->setAttribute(Qt::WA_Hover);
    table->installEventFilter(this);
}

// Builds the input dialog once; it is reused for each activation, so its text is cleared on
// opening and its overlay hidden after the answer.
void AuthorizationManagerDialog::buildCodeDialog()
{
    m_codeDialog = new RodeBaseDialog(this, tr("Lb_ActivateAuthCode"), 1);
    m_codeDialog->setObjectName(QStringLiteral("auth_codedialog"));
    m_codeDialog->setFixedSize(scaledPixels(380), scaledPixels(370));
    QWidget *content = m_codeDialog->contentWidget();
    auto *instruction = new QLabel(tr("Lb_InputAuthCodetoActivate"), content);
    instruction->setWordWrap(true);
    auto *caption = new QLabel(tr("Lb_AuthCode"), content);
    m_codeEdit = new QTextEdit(content);
    m_codeEdit->setAcceptRichText(false);
    m_codeOk = lendingButton(tr("Btn_OK"), "greenButton", 90, 28, content);
    m_codeOk->setEnabled(false);
    auto *field = new QHBoxLayout;
    field->setContentsMargins(0, 0, 0, 0);
    field->setSpacing(0);
    field->addWidget(caption, 0, Qt::AlignLeft | Qt::AlignTop);
    field->addSpacing(scaledPixels(10));
    field->addWidget(m_codeEdit);
    QVBoxLayout *layout = lendingColumn(content, 30, 20, 30, 20);
    layout->addWidget(instruction);
    layout->addSpacing(scaledPixels(15));
    layout->addLayout(field);
    layout->addSpacing(scaledPixels(20));
    layout->addWidget(m_codeOk, 0, Qt::AlignRight);
    // Lets eventFilter() see the content being resized and fit the overlay to it.
    content->installEventFilter(this);

    // The overlay belongs to no layout, because it has to cover the other widgets. Its geometry is
    // therefore set by hand, in eventFilter() and when an activation starts.
    m_loading = new QWidget(content);
    m_loading->setObjectName(QStringLiteral("auth_loading"));
    auto *grid = new QGridLayout(m_loading);
    auto *spinner = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/progress.png")), m_loading);
    grid->addWidget(spinner, 0, 0, Qt::AlignCenter);
    spinner->startAnimation(50);
    m_loading->hide();
}

void AuthorizationManagerDialog::buildResultDialog()
{
    m_resultDialog = new RodeBaseDialog(this, tr("Lb_ActivateAuthCodeResult"), 1);
    m_resultDialog->setObjectName(QStringLiteral("auth_codedialog"));
    m_resultDialog->setFixedSize(scaledPixels(380), scaledPixels(370));
    QWidget *content = m_resultDialog->contentWidget();
    // The places are filled in the order success count, its colour, failure count, its colour.
    // Each arg() call takes the lowest place left, so fillResults() must keep the same order.
    m_resultSummary = new QLabel(tr("Tips_ActivateAuthCodeResult")
                                     .arg(0)
                                     .arg(lendingColour("text_theme_color"))
                                     .arg(0)
                                     .arg(lendingColour("warning_color")),
                                 content);
    m_resultList = new QListWidget(content);
    m_resultList->setObjectName(QStringLiteral("auth_resultlist"));
    m_resultList->setSelectionMode(QAbstractItemView::NoSelection);
    m_resultOk = lendingButton(tr("Btn_OK"), "greenButton", 90, 28, content);
    QVBoxLayout *layout = lendingColumn(content, 30, 20, 30, 20);
    layout->addWidget(m_resultSummary);
    layout->addSpacing(scaledPixels(15));
    layout->addWidget(m_resultList);
    layout->addSpacing(scaledPixels(20));
    layout->addWidget(m_resultOk, 0, Qt::AlignRight);
}

// The button group is exclusive, so one tab is checked at a time and testing one of them is
// enough.
QTableWidget *AuthorizationManagerDialog::shownTable() const
{
    return m_borrowedTab->isChecked() ? m_borrowedTable : m_lentTable;
}

// Serves both tab buttons and reads which is checked rather than who sent the click. Each table
// keeps its own checks while hidden, so the selection state is worked out anew for the one now
// shown.
void AuthorizationManagerDialog::onbtnClickSelectPanel()
{
    const bool lent = m_lentTab->isChecked();
    m_stack->setCurrentWidget(lent ? m_lentTable : m_borrowedTable);
    m_actionButton->setText(lent ? tr("Btn_RevertAuth") : tr("Btn_GiveupAuth"));
    m_exportButton->setVisible(lent);
    m_inputCodeButton->setVisible(!lent);
    updateSelectionState();
}

void AuthorizationManagerDialog::updateSelectionState()
{
    QTableWidget *table = shownTable();
    const int checked = checkedIds(table).size();
    // Zero is tested first, so an empty table, with 0 of 0 rows checked, shows an empty box and
    // not a full one. With three rows, two checked give the partial state and three the full one.
    m_selectAll->setCheckState(checked == 0 ? Qt::Unchecked
                                            : checked == table->rowCount() ? Qt::Checked : Qt::PartiallyChecked);
    m_countLabel->setText(tr("Lb_SelectPhone", nullptr, checked).arg(lendingColour("text_theme_color")));
    m_actionButton->setEnabled(checked > 0);
    m_exportButton->setEnabled(checked > 0);
}

// Returns the phone ids in row order, taken from the id stored beside the check state in column 0.
QStringList AuthorizationManagerDialog::checkedIds(QTableWidget *table) const
{
    QStringList ids;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *state = table->item(row, 0);
        if (state && state->data(Qt::CheckStateRole).toInt() == Qt::Checked)
            ids.append(state->data(Qt::UserRole + 1).toString());
    }
    return ids;
}

// The common end of clicks on items and on cell labels. It flips the stored check state itself,
// since the items are not user-checkable.
void AuthorizationManagerDialog::toggleRow(QTableWidget *table, int row)
{
    QTableWidgetItem *state = table->item(row, 0);
    if (!state)
        return;
    const bool checked = state->data(Qt::CheckStateRole).toInt() == Qt::Checked;
    state->setData(Qt::CheckStateRole, checked ? Qt::Unchecked : Qt::Checked);
    updateSelectionState();
}

// The row is -1 when the click gave no item of that table. The column does not matter: a click on
// either item toggles the whole row.
void AuthorizationManagerDialog::onItemClicked(int nRow, int)
{
    if (nRow < 0)
        return;
    toggleRow(shownTable(), nRow);
}

void AuthorizationManagerDialog::onchkClickSelectAll()
{
    QTableWidget *table = shownTable();
    if (table->rowCount() == 0) {
        m_selectAll->setCheckState(Qt::Unchecked);
        return;
    }
    // A partly checked table becomes fully checked; only a full one is cleared. With one of three
    // rows checked, the first click checks all three and the next unchecks them.
    const bool all = checkedIds(table).size() == table->rowCount();
    for (int row = 0; row < table->rowCount(); ++row) {
        if (QTableWidgetItem *state = table->item(row, 0))
            state->setData(Qt::CheckStateRole, all ? Qt::Unchecked : Qt::Checked);
    }
    updateSelectionState();
}

// Rebuilds both tables from the stored lists. Checks the user had made are lost with the old rows,
// so the selection state is refreshed once both are filled.
void AuthorizationManagerDialog::fillTables()
{
    fillTable(m_lentTable, m_lentOut, true);
    fillTable(m_borrowedTable, m_borrowed, false);
    updateSelectionState();
}

void AuthorizationManagerDialog::fillTable(QTableWidget *table, const QList<AuthorizationItem> &items, bool lentOut)
{
    // Drops the old rows with their items and cell widgets, and so the click connections that hold
    // old row numbers.
    table->setRowCount(0);
    // Read once, so that all rows of this fill are measured against the same moment.
    const qint64 now = m_clock();
    for (const AuthorizationItem &item : items) {
        const int row = table->rowCount();
        table->insertRow(row);
        auto *state = new QTableWidgetItem;
        // Without this flag the view does not flip the box by itself. With it, a standard delegate
        // would toggle on a click and toggleRow() would toggle back.
        state->setFlags(state->flags() & ~Qt::ItemIsUserCheckable);
        bool checked = false;
        // An id is used up by the first lent-out row that matches it, so later refreshes do not
        // check that phone again. Ids not found stay for a later list.
        if (lentOut && m_prechecked.contains(item.guestuuid)) {
            checked = true;
            m_prechecked.removeAll(item.guestuuid);
        }
        state->setData(Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
        // The whole lending travels with its row, so that the export can read it back without
        // matching rows to m_lentOut.
        state->setData(Qt::UserRole, QVariant::fromValue(item));
        state->setData(Qt::UserRole + 1, item.guestuuid);
        table->setItem(row, 0, state);
        auto *name = new QTableWidgetItem(item.nametag);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(row, 1, name);

        // The label treats its text as rich text, so server values must be escaped before they get
        // here. It is made without a parent; setCellWidget() gives it to the table.
        auto label = [](const QString &text) {
            auto *cell = new RodeLabel;
            cell->setTextFormat(Qt::RichText);
            cell->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            cell->setText(text);
            return cell;
        };
        const QString kind = item.byAccount ? tr("Lb_AuthAccount") : tr("Lb_AuthCode");
        RodeLabel *kindCell = nullptr;
        // A lent-out code still at status 0 is shown with a copy button, since it has yet to be
        // passed on. For code "AB12" the cell ends in "-AB12"; once the status is 1, the same row
        // ends in the account instead. A borrowed phone that came through a code shows the kind
        // alone.
        if (lentOut && !item.byAccount && item.status == 0) {
            kindCell = label(kind + QLatin1Char('-') + item.authcode.toHtmlEscaped());
            auto *copy = new QPushButton(kindCell);
            copy->setObjectName(QStringLiteral("previewitem_copyuuid"));
            copy->setFixedSize(scaledPixels(12), scaledPixels(12));
            copy->setCursor(Qt::PointingHandCursor);
            auto *box = new QHBoxLayout(kindCell);
            box->setContentsMargins(0, 0, 0, 0);
            box->addStretch(1);
            box->addWidget(copy);
            // Copied for the lambda, because the list the item refers to may be replaced before
            // the button is clicked.
            const QString code = item.authcode;
            connect(copy, &QPushButton::clicked, this, [code] { QApplication::clipboard()->setText(code); });
        } else if (lentOut || item.byAccount) {
            kindCell = label(kind + QLatin1Char('-') + lendingSpan(item.authuser, "text_disabled_color"));
        } else {
            kindCell = label(kind);
        }
        table->setCellWidget(row, 2, kindCell);
        const QString date = lendingDate(item.expiretime);
        // With 259199 seconds left the date is in the warning colour, with 259200 it is not. An
        // expired lending gives a negative difference and is coloured too.
        RodeLabel *dateCell =
            label(item.expiretime - now < kLendingWarnSeconds ? lendingSpan(date, "warning_color") : date.toHtmlEscaped());
        table->setCellWidget(row, 3, dateCell);
        QString status;
        if (lentOut)
            status = item.status == 1 ? lendingSpan(tr("Lb_HaveAuthorized"), "text_disabled_color")
                                      : lendingSpan(tr("Lb_NotAccept"), "warning_color");
        else
            status = item.status == 1 ? lendingSpan(tr("Lb_HaveAccept"), "text_disabled_color")
                                      : lendingSpan(tr("Lb_ClickToAccept"), "text_theme_color");
        RodeLabel *statusCell = label(status);
        if (!lentOut && item.status != 1)
            statusCell->setCursor(Qt::PointingHandCursor);
        table->setCellWidget(row, 4, statusCell);

        // The labels take the clicks in their cells, so the table's itemClicked does not cover
        // them. The captured row number stays valid because rows are appended in order and
        // replaced all together.
        for (RodeLabel *cell : {kindCell, dateCell})
            connect(cell, &RodeLabel::sigClick, this, [this, table, row] { toggleRow(table, row); });
        // In a borrowed row not yet accepted, a click on the status sends the acceptance instead
        // of toggling. Such a row can still be checked through its other cells, for giving the
        // phone up.
        connect(statusCell, &RodeLabel::sigClick, this, [this, table, row, item, lentOut] {
            if (lentOut || item.status == 1)
                toggleRow(table, row);
            else
                requestAccept(item.guestuuid);
        });
    }
}

// Row -1 means no row is highlighted. The viewport is repainted as a whole, which clears the old
// row and draws the new one.
void AuthorizationManagerDialog::updateHoverRow(QTableWidget *table, int row)
{
    auto *delegate = table == m_lentTable ? m_lentDelegate : m_borrowedDelegate;
    delegate->setHoverRow(row);
    table->viewport()->update();
}

bool AuthorizationManagerDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *table = qobject_cast<QTableWidget *>(watched);
    if (table && (table == m_lentTable || table == m_borrowedTable)) {
        if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave) {
            updateHoverRow(table, -1);
        } else if (event->type() == QEvent::HoverMove) {
            QPoint at = static_cast<QHoverEvent *>(event)->posF().toPoint();
            // The position counts from the top of the table, while indexAt() counts from below the
            // header. Unscaled and unscrolled, y 70 less the header's 20 gives 50, which is row 1,
            // as rows are 44 high.
            at.ry() -= table->horizontalHeader()->height();
            const QModelIndex index = table->indexAt(at);
            updateHoverRow(table, index.isValid() ? index.row() : -1);
        }
    } else if (m_codeDialog && watched == m_codeDialog->contentWidget() && event->type() == QEvent::Resize) {
        const QWidget *content = m_codeDialog->contentWidget();
        m_loading->setGeometry(0, 0, content->width(), content->height());
        m_loading->raise();
    }
    // Events are only observed here; whether one is stopped is left to the base class.
    return RodeBaseDialog::eventFilter(watched, event);
}

// Posts the checked ids for taking back or giving up, depending on the tab. The rows stay as they
// are until the answer brings a new list.
void AuthorizationManagerDialog::onbtnClickOK()
{
    const bool lent = m_lentTab->isChecked();
    const QStringList ids = checkedIds(shownTable());
    if (lent)
        AuthorizationRequests::post(&m_revertManager, AuthorizationRequests::revertParams(ids));
    else
        AuthorizationRequests::post(&m_refuseManager, AuthorizationRequests::refuseParams(ids));
}

void AuthorizationManagerDialog::onbtnClickInputAuthCode()
{
    // Clearing leftover text also disables OK, through textChanged.
    m_codeEdit->clear();
    m_codeDialog->exec();
}

void AuthorizationManagerDialog::onbtnClickApplyAuthCode()
{
    AuthorizationRequests::post(&m_codeManager, AuthorizationRequests::activationCodeParams(m_codeEdit->toPlainText()));
    // Set before OK is disabled and cleared when the reply arrives. The reply is delivered by the
    // event loop, so it cannot come in before this method has finished.
    m_activating = true;
    m_codeOk->setEnabled(false);
    m_loading->setGeometry(m_codeDialog->contentWidget()->rect());
    m_loading->show();
    m_loading->raise();
}

void AuthorizationManagerDialog::onbtnClickExportAuthTable()
{
    const QString path = FileDialogs::saveFileName(this, tr("Tips_ExportFileAs"), QString(),
                                                      tr("Text files (*.txt);;CSV files (*.csv)"));
    // An empty path means the user cancelled. Either file type offered gets the same content.
    if (!path.isEmpty())
        exportCheckedRows(path);
}

// Reads the lent table whichever tab is shown. An existing file is emptied on opening, and with no
// row checked the result is an empty file and true.
bool AuthorizationManagerDialog::exportCheckedRows(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray out;
    for (int row = 0; row < m_lentTable->rowCount(); ++row) {
        const QTableWidgetItem *state = m_lentTable->item(row, 0);
        if (!state || state->data(Qt::CheckStateRole).toInt() != Qt::Checked
            || !state->data(Qt::UserRole).canConvert<AuthorizationItem>())
            continue;
        const AuthorizationItem item = state->data(Qt::UserRole).value<AuthorizationItem>();
        // Follows the table's choice: the code appears only for a code lending at status 0,
        // otherwise the account. The texts stay plain, without the colour markup of the cells.
        const QString kind = (item.byAccount ? tr("Lb_AuthAccount") : tr("Lb_AuthCode")) + QLatin1Char('-')
            + ((item.byAccount || item.status) ? item.authuser : item.authcode);
        out += AuthorizationRequests::csvLine({item.nametag, kind, lendingDate(item.expiretime),
                                               item.status == 1 ? tr("Lb_HaveAuthorized") : tr("Lb_NotAccept")})
                   .toUtf8();
    }
    // Writing is buffered, so a full disk may show up only when close() flushes. The error is
    // therefore checked after closing, besides the byte count.
    const bool written = file.write(out) == out.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

void AuthorizationManagerDialog::requestAuthList()
{
    AuthorizationRequests::post(&m_listManager, AuthorizationRequests::authListParams());
}

void AuthorizationManagerDialog::requestAccept(const QString &guestuuid)
{
    AuthorizationRequests::post(&m_acceptManager, AuthorizationRequests::acceptParams(guestuuid));
}

// Every handler passes its reply through here first. Network errors and answers that are not an
// object return false silently; *object is written only on success.
bool AuthorizationManagerDialog::readReply(QNetworkReply *reply, QJsonObject *object)
{
    // Deletion waits for the event loop, so the reply can still be read below, and all the early
    // returns are covered.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return false;
    const WebApiReply parsed = WebApiReply::parse(reply->readAll());
    if (!parsed.isObject())
        return false;
    if (!parsed.isSuccess()) {
        // When the session check claims the code, this dialog closes without a message box of its
        // own.
        if (checkSessionError(parsed.rc())) {
            accept();
            return false;
        }
        RodeMsgBox box(errorCodeText(parsed.rc()), 0, this);
        box.addButton(tr("Btn_OK"), true);
        box.exec();
        return false;
    }
    *object = parsed.object();
    return true;
}

// After a failed request the old lists and rows stay. Without a "data" object, an empty one is
// read.
void AuthorizationManagerDialog::onGetAuthListNetworkReply(QNetworkReply *reply)
{
    QJsonObject object;
    if (!readReply(reply, &object))
        return;
    const AuthorizationRequests::AuthLists lists =
        AuthorizationRequests::readAuthList(object.value(QLatin1String("data")).toObject());
    m_lentOut = lists.lentOut;
    m_borrowed = lists.borrowed;
    fillTables();
}

// Accepting, refusing and taking back share this follow-up: fetch the lists again, then post the
// message that asks for a refresh of the remote phone list.
void AuthorizationManagerDialog::onAcceptAuthNetworkReply(QNetworkReply *reply)
{
    QJsonObject object;
    if (!readReply(reply, &object))
        return;
    requestAuthList();
    MessageCenter::defaultCenter()->postModuleMessage("REFRESH_REMOTE_LIST", nullptr);
}

void AuthorizationManagerDialog::onRefuseAuthNetworkReply(QNetworkReply *reply)
{
    onAcceptAuthNetworkReply(reply);
}

void AuthorizationManagerDialog::onRevertAuthNetworkReply(QNetworkReply *reply)
{
    // A phone taken back may be lent again at once: the phone list must know it.
    onAcceptAuthNetworkReply(reply);
}

// The overlay and OK are restored before the result is tested, so after a failure the codes are
// still in the field and can be sent again.
void AuthorizationManagerDialog::onApplyAuthCodeNetworkReply(QNetworkReply *reply)
{
    m_activating = false;
    QJsonObject object;
    const bool ok = readReply(reply, &object);
    m_loading->hide();
    m_codeOk->setEnabled(!m_codeEdit->toPlainText().isEmpty());
    if (!ok)
        return;
    requestAuthList();
    MessageCenter::defaultCenter()->postModuleMessage("REFRESH_REMOTE_LIST", nullptr);
    fillResults(object.value(QLatin1String("data")).toObject());
    // The input dialog is closed before the results open, so the two do not stack. Its exec()
    // returns only after the result dialog has closed, since that one runs a nested event loop.
    m_codeDialog->accept();
    m_resultDialog->exec();
}

// The summary counts the "success" and "fail" arrays, while the rows come from
// readActivationResults(). The old rows are cleared first, as the dialog is reused.
void AuthorizationManagerDialog::fillResults(const QJsonObject &data)
{
    m_resultSummary->setText(tr("Tips_ActivateAuthCodeResult")
                                 .arg(data.value(QLatin1String("success")).toArray().size())
                                 .arg(lendingColour("text_theme_color"))
                                 .arg(data.value(QLatin1String("fail")).toArray().size())
                                 .arg(lendingColour("warning_color")));
    m_resultList->clear();
    for (const AuthCodeResult &result : AuthorizationRequests::readActivationResults(data)) {
        auto *entry = new QListWidgetItem(m_resultList);
        entry->setFlags(entry->flags() & ~Qt::ItemIsUserCheckable);
        // A hint without a width is no hint: the rows would take the label's height.
        entry->setSizeHint(QSize(qMax(0, entry->sizeHint().width()), scaledPixels(26)));
        auto *code = new QLabel(result.code);
        code->setObjectName(QStringLiteral("auth_codelabel"));
        QString text;
        switch (result.status) {
        case -1: text = tr("Lb_ActivateAuthCodeUnknowError"); break;
        case -2: text = tr("Lb_ActivateAuthCodeInvalidCode"); break;
        case -3: text = tr("Lb_ActivateAuthCodeExpired"); break;
        case -4: text = tr("Lb_ActivateAuthCodeAlreadyUsed"); break;
        // Status 0 ends up here, and so would a number not listed above.
        default: text = tr("Lb_ActivateAuthCodeSuccess"); break;
        }
        // The outcome is a child of the code label and laid out across it: the code stands on the
        // left and the outcome, aligned right, on the same line.
        auto *outcome = new QLabel(text, code);
        outcome->setObjectName(QStringLiteral("auth_resultlabel"));
        outcome->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *box = new QHBoxLayout(code);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        box->addWidget(outcome);
        // The status is set as a string property on both labels, so that a style sheet can select
        // on it, for example on "-3".
        for (QLabel *label : {code, outcome})
            label->setProperty("result", QString::number(result.status));
        m_resultList->setItemWidget(entry, code);
    }
}
