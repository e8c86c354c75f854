/*
 * Shows the pay road's questions, notices and payment dialogs, and at the end ties the road to the
 * shop page. Tips, the free-order question and the unknown-fate box run exec() and hand control
 * back once closed. The payment dialog, the order wait and the late notice return at once and
 * delete themselves after closing. The guarded pointers then turn null, and the checks for what is
 * already on screen rest on that.
 */
#include "shop/ShopPayDialogs.h"

#include "shop/CloneTipDialog.h"
#include "shop/NewPaymentDialog.h"
#include "shop/PaymentManagerWidget.h"
#include "shop/PaymentSetmealWidget.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/PaymentNoNeedDialog.h"
#include "shop/PaymentUpgradeWidget.h"
#include "widgets/RodeMsgBox.h"

#include <QCoreApplication>
#include <QPushButton>

ShopPayDialogs::ShopPayDialogs(QWidget *page, QWidget *dialogParent)
    : QObject(page)
    , m_dialogParent(dialogParent)
{
}

ShopPayDialogs::~ShopPayDialogs()
{
    // Null once the wait has deleted itself or gone with its parent; deleting null does nothing.
    delete m_wait.data();
}

void ShopPayDialogs::showTip(const QString &text)
{
    RodeMsgBox box(text, 0, qobject_cast<QWidget *>(parent()));
    box.addButton(QObject::tr("Btn_OK"), true);
    // Blocks the caller in a nested event loop, so timers and network answers are still handled
    // while the tip is up.
    box.exec();
}

bool ShopPayDialogs::confirmFreeOrder(const PaymentDetailInfo &price)
{
    // The three strings stay empty because this is asked before the order is sent, when no order
    // number or code exists.
    NewPaymentDialog dialog(QString(), QString(), QString(), price, m_dialogParent);
    // The confirmation signal ends exec() with Accepted; on any other result mayOrder() returns
    // false before it stores the price.
    QObject::connect(&dialog, &NewPaymentDialog::sig_freeComfirm, &dialog, &QDialog::accept);
    return dialog.exec() == QDialog::Accepted;
}

void ShopPayDialogs::openPaymentDialog(ShopPayRoad *road, const QString &orderNo, const QString &payType,
                                       const QString &code, const PaymentDetailInfo &price)
{
    QDialog *dialog = nullptr;
    // An order number without a code leaves nothing to scan, so the processing dialog stands in
    // while the road polls.
    if (code.isEmpty()) {
        dialog = new PaymentNoNeedDialog(m_dialogParent);
    } else {
        auto *payment = new NewPaymentDialog(orderNo, payType, code, price, m_dialogParent);
        QObject::connect(payment, &NewPaymentDialog::sig_stopQueryPayStatus, road, &ShopPayRoad::stopQueryOrder);
        dialog = payment;
    }
    QObject::connect(road, &ShopPayRoad::sigCloseQrCodeDialog, dialog, &QDialog::accept);
    // Must be connected before the lambda below: slots run in connection order, and the lambda
    // cuts this very connection, so the polling would otherwise go on after closing.
    QObject::connect(dialog, &QDialog::finished, road, &ShopPayRoad::stopQueryOrder);
    // A closed dialog hears nothing more from the road, nor the road from it.
    QObject::connect(dialog, &QDialog::finished, dialog, [road, dialog] {
        QObject::disconnect(road, nullptr, dialog, nullptr);
        QObject::disconnect(dialog, nullptr, road, nullptr);
        // Deferred because the dialog is still emitting finished here.
        dialog->deleteLater();
    });
    m_open = dialog;
    dialog->open();
}

void ShopPayDialogs::showCloneTip()
{
    CloneTipDialog dialog(m_dialogParent);
    dialog.exec();
}

QString ShopPayDialogs::paymentRecordsText()
{
    return QCoreApplication::translate("ShopPayDialogs", "Btn_PaymentRecords");
}

void ShopPayDialogs::showPaymentRecords()
{
    // Made on first use and reused; made anew if it has been destroyed since.
    if (!m_records)
        m_records = new PurchaseHistoryDialog(m_dialogParent);
    m_records->showFirstPage();
}

void ShopPayDialogs::showOrderWait()
{
    if (m_wait)
        return;
    // Closing it ends only the wait on screen: the order's answer still
    // opens its dialog. Not modal, so that the late answer's notice and the
    // purchase history it opens stay within reach.
    auto *wait = new PaymentNoNeedDialog(m_dialogParent);
    wait->setWindowModality(Qt::NonModal);
    // The deletion sets m_wait back to null, which lets a later order show its own wait.
    QObject::connect(wait, &QDialog::finished, wait, &QObject::deleteLater);
    m_wait = wait;
    wait->show();
}

void ShopPayDialogs::closeOrderWait()
{
    // The user may have closed the wait already; then there is nothing to do.
    if (m_wait)
        m_wait->done(QDialog::Accepted);
}

void ShopPayDialogs::showLateAnswer(const QString &text)
{
    if (m_lateNotice)
        return;
    // Not modal: the answer may come while it is shown, and opens its dialog.
    auto *box = new RodeMsgBox(text, 0, qobject_cast<QWidget *>(parent()));
    // Nothing waits for a box opened with show(), so its button acts through a slot instead of
    // being read from clickedButton().
    box->addButtonSlot(paymentRecordsText(), [this] { showPaymentRecords(); });
    box->addButton(QObject::tr("Btn_OK"), true);
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    m_lateNotice = box;
    box->show();
}

void ShopPayDialogs::closeLateAnswer()
{
    if (m_lateNotice)
        m_lateNotice->done(0);
}

void ShopPayDialogs::showOrderFateUnknown(const QString &text)
{
    RodeMsgBox box(text, 0, qobject_cast<QWidget *>(parent()));
    QPushButton *records = box.addButton(paymentRecordsText());
    box.addButton(QObject::tr("Btn_OK"), true);
    box.exec();
    // Read after exec(), so the history opens once the modal box is gone.
    if (box.clickedButton() == records)
        showPaymentRecords();
}

// Creates the view first because the road keeps a plain pointer to it. The hooks capture the page
// unguarded, which holds because the road owning them is the page's child.
ShopPayRoad *installShopPayRoad(PaymentManagerWidget *page, QWidget *dialogParent)
{
    auto *dialogs = new ShopPayDialogs(page, dialogParent);
    ShopPayRoad::Page hooks;
    hooks.payType = [page] { return page->payMethodWidget()->getPayTypeName(); };
    hooks.newPhoneCount = [page] {
        // Read when the order completes: a count of 5 on the set-meal page reaches
        // kCloneTipPhones, while any other page gives 0 and no clone tip.
        return page->shownPage() == page->setmealPage() ? page->countValue() : 0;
    };
    hooks.refetchList = [page] { page->refetchListAfterOrder(); };
    hooks.requotePrice = [page] { page->requoteShownPage(); };
    hooks.startCountTimer = [page](int ms) { page->countTimer()->start(ms); };
    hooks.stopCountTimer = [page] { page->countTimer()->stop(); };
    auto *road = new ShopPayRoad(dialogs, hooks, page);
    QObject::connect(road, &ShopPayRoad::buyLockChanged, page, &PaymentManagerWidget::setBuyLock);
    page->setPayOrderSender(road);
    return road;
}
