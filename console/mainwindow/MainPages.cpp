/*
 * Builds the row of page buttons with the pages under it and switches between them. A click
 * reaches showPageOf, which raises the page paired with the button in m_entries; selectPanel goes
 * the same way by clicking for the caller, while showPage sets button and page directly. build
 * must run once before the other calls, since it fills m_entries and finds the shop's button. The
 * child-account flag in UserManager decides whether showPage and selectPanel open the shop.
 */
#include "mainwindow/MainPages.h"

#include "bus/MessageCenter.h"
#include "cloud_files/FileManagerWidget.h"
#include "config/DevodGlobals.h"
#include "help/FaqWidget.h"
#include "mainwindow/MainPageButton.h"
#include "phone_model/UserManager.h"
#include "phone_page/DuvurAvoriveWidget.h"
#include "shop/FeatureDetailDialog.h"
#include "shop/PaymentManagerWidget.h"
#include "shop/ShopPayDialogs.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "widgets/RodeMsgBox.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolTip>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

MainPages::MainPages(QWidget *window, QWidget *content)
    : QObject(window)
    , m_window(window)
{
    m_buttonPanel = new QWidget(window);
    m_buttonPanel->setObjectName(QStringLiteral("mainwindow_buttonpanel"));
    m_buttonPanel->setFixedHeight(scaledPixels(38));
    m_pageStack = new QStackedWidget(content);
    // A shown tip speaks for a widget of the page that went: it must not stay
    // over the next one.
    connect(m_pageStack, &QStackedWidget::currentChanged, this, [] { QToolTip::hideText(); });
    m_blankPanel = new QWidget(content);
    m_blankPanel->setObjectName(QStringLiteral("mainwindow_blankpanel"));
    m_blankPanel->setFixedWidth(scaledPixels(304));
    // The window's eventFilter recognises these three through isPanel, so a panel added here has
    // to be added there too.
    m_buttonPanel->installEventFilter(window);
    m_pageStack->installEventFilter(window);
    m_blankPanel->installEventFilter(window);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_blankPanel);
    row->addWidget(m_buttonPanel);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The button panel was created on the window. Joining the content's layout makes it a child of
    // the content widget, as Qt does for widgets in a nested layout.
    column->addLayout(row);
    column->addWidget(m_pageStack);
}

void MainPages::build()
{
    m_pageGroup = new QButtonGroup(m_window);
    // Exclusive, so checking one button unchecks the one before it. The customer-service button
    // stays out of the group and never disturbs the current page's mark.
    m_pageGroup->setExclusive(true);

    struct Row
    {
        int type;
        QString text;
        const char *normal;
        const char *checked;
    };
    // Each type equals the row's position. showPage takes a position and selectPanel a type, so
    // the two agree only while the rows keep this order.
    const Row rows[] = {
        { 0, QCoreApplication::translate("MainWindow", "Btn_DuvurAvorive"), ":/tag_device.png",
          ":/tag_device_pressed.png" },
        { 1, QCoreApplication::translate("MainWindow", "Btn_FileManager"), ":/tag_file.png",
          ":/tag_file_pressed.png" },
        { 2, QCoreApplication::translate("MainWindow", "Btn_PaymentManager"), ":/tag_trolley.png",
          ":/tag_trolley_pressed.png" },
        { 3, QCoreApplication::translate("MainWindow", "Btn_FAQ"), ":/tag_FAQ.png", ":/tag_FAQ_pressed.png" },
        { 4, QCoreApplication::translate("MainWindow", "Btn_CustomerService"), ":/tag_service.png",
          ":/tag_service.png" },
    };
    for (const Row &row : rows) {
        auto *button = new MainPageButton(row.text, m_buttonPanel);
        button->setProperty("type", row.type);
        button->setIcons(QPixmap(adjusteResourcePath(QLatin1String(row.normal))),
                         QPixmap(adjusteResourcePath(QLatin1String(row.checked))));
        button->setFixedSize(scaledPixels(120), m_buttonPanel->height());

        QWidget *page = nullptr;
        switch (row.type) {
        case 0:
            page = new DuvurAvoriveWidget(m_pageStack);
            break;
        case 1:
            page = new FileManagerWidget(m_pageStack);
            break;
        case 2: {
            auto *shop = new PaymentManagerWidget(m_pageStack);
            installShopPayRoad(shop, m_window);
            page = shop;
            break;
        }
        case 3:
            page = new FaqWidget(m_pageStack);
            break;
        default:
            break;
        }
        // Having a page decides the button's kind: with one it is checkable and switches the
        // stack, without one it opens the customer-service dialog.
        if (page) {
            button->setCheckable(true);
            connect(button, &QPushButton::clicked, this, &MainPages::onButtonClicked);
            m_pageStack->addWidget(page);
            m_pageGroup->addButton(button);
        } else {
            connect(button, &QPushButton::clicked, this, &MainPages::openCustomerService);
        }
        m_entries.append({ button, page });
        // Kept apart for setShopShown, which uses it without a null test; build therefore has to
        // come before the first call of that method.
        if (row.type == 2)
            m_shopButton = button;
    }
    // setChecked emits no clicked signal, and none is needed: a QStackedWidget makes the first
    // page added to it the current one.
    m_entries.first().button->setChecked(true);
    layoutButtons();
}

void MainPages::setShopShown(bool show)
{
    QAbstractButton *button = m_shopButton;
    // Read before the button is hidden. With the shop open and show false, the button goes and the
    // first button is clicked, so the user isn't left on a page without a button; with another
    // page open, that page stays.
    const bool hidesShownShop = !show && button->isChecked();
    button->setVisible(show);
    if (hidesShownShop && !m_entries.isEmpty())
        m_entries.first().button->click();
}

void MainPages::layoutButtons()
{
    // A widget that has a layout does not accept another, so the old one goes first. Deleting it
    // leaves the buttons alone, as they belong to the panel.
    delete m_buttonPanel->layout();
    auto *layout = new QHBoxLayout(m_buttonPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const PageEntry &entry : qAsConst(m_entries))
        layout->addWidget(entry.button);
    // The stretching spacer takes the width left over and keeps the buttons together at the left.
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Expanding));
}

bool MainPages::showPage(int index)
{
    if (index < 0 || index >= m_entries.size())
        return false;
    const PageEntry &entry = m_entries.at(index);
    if (entry.button->property("type").toInt() == 2 && UserManager::getInstance()->isram) {
        showChildAccountRefusal();
        return false;
    }
    // The customer-service entry has no page to show.
    if (!entry.page)
        return false;
    // setChecked doesn't emit clicked, so the stack has to be switched here by hand. Unlike a
    // click, this way doesn't call the shop's onbtnClickSelectPanel.
    entry.button->setChecked(true);
    m_pageStack->setCurrentWidget(entry.page);
    return true;
}

void MainPages::showChildAccountRefusal()
{
    qWarning().noquote() << QStringLiteral("shop refused: a child account's purchases are made by its main account");
    RodeMsgBox box(QCoreApplication::translate("MainWindow", "Tips_PlsContactMainAccountToPay"), 0, m_window);
    box.addButton(QCoreApplication::translate("MainWindow", "Btn_OK"));
    box.exec();
}

QAbstractButton *MainPages::pageButtonOfType(int type) const
{
    for (const PageEntry &entry : m_entries) {
        if (entry.button->property("type").toInt() == type)
            return entry.button;
    }
    return nullptr;
}

void MainPages::selectPanel(int nIndex)
{
    QAbstractButton *button = pageButtonOfType(nIndex);
    if (!button)
        return;
    // The refusal comes before the click because showPageOf, where the click ends, does not look
    // at the account.
    if (nIndex == 2 && UserManager::getInstance()->isram) {
        showChildAccountRefusal();
        return;
    }
    button->click();
}

void MainPages::onButtonClicked()
{
    // sender() is valid only inside a slot called by a signal, so the button is taken here and
    // passed on as an argument.
    showPageOf(sender());
}

void MainPages::showPageOf(const QObject *button)
{
    for (const PageEntry &entry : qAsConst(m_entries)) {
        if (entry.button != button || !entry.page)
            continue;
        m_pageStack->setCurrentWidget(entry.page);
        // The cast gives null for the other pages; only the shop is told that it has been
        // selected, after it has become the current page.
        if (auto *shop = qobject_cast<PaymentManagerWidget *>(entry.page))
            shop->onbtnClickSelectPanel(false);
        return;
    }
}

void MainPages::openCustomerService()
{
    FeatureDetailDialog dialog(QCoreApplication::translate("MainWindow", "Lb_CustomerService_Title"),
                               QCoreApplication::translate("MainWindow", "Lb_CustomerService_Description"),
                               m_window);
    dialog.setButtonText(QCoreApplication::translate("MainWindow", "Btn_Contact_CustomerService"));
    // Closing the dialog in any way but accepting it ends here, and no browser is opened.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QUrl url(gHostAddress + QStringLiteral("/help/kf.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("username"), UserManager::getInstance()->username);
    url.setQuery(query);
    const bool started = QDesktopServices::openUrl(url);
    // The desktop's opener reports no missing browser, so the window always
    // says where the page is: a desktop without one would show nothing.
    const QString where = started ? QCoreApplication::translate("MainWindow", "Tips_CustomerServiceInBrowser")
                                  : QCoreApplication::translate("MainWindow", "Tips_CustomerServiceNoBrowser");
    auto *box = new RodeMsgBox(where, RodeMsgBox::Information, m_window);
    QLabel *address = box->addLabel(url.toString(), false);
    // Plain text shows the address character by character, even if the user name in it looks like
    // markup. It can be selected so that the user can copy it to a browser.
    address->setTextFormat(Qt::PlainText);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addButton(QCoreApplication::translate("MainWindow", "Btn_OK"), true);
    // The box is shown without waiting, so it must outlive this method; it deletes itself once
    // closed.
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    box->show();
}

PaymentManagerWidget *MainPages::shopPage() const
{
    for (const PageEntry &entry : m_entries) {
        if (auto *shop = qobject_cast<PaymentManagerWidget *>(entry.page))
            return shop;
    }
    return nullptr;
}

bool MainPages::isPanel(const QObject *object) const
{
    return object == m_buttonPanel || object == m_blankPanel || object == m_pageStack;
}
