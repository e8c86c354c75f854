/*
 * Lets the buyer choose between WeChat Pay and Alipay, and tells callers which payment name, trade
 * type and app id go with the choice. Each button carries these values as dynamic properties,
 * filled from built-in defaults and overwritten from PaymentManager's table when
 * UPDATE_PAYMENT_STATUS arrives. A click stores the choice in the "preference"/"paytype" setting,
 * which is read back at construction and at each show. The getters read the checked button, or
 * look for an "h5_pay" entry while the widget is hidden.
 */
#include "shop/PaymentMethodWidget.h"

#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "shop/PaymentManager.h"
#include "util/DisplayScale.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

namespace {
// Starting values for the buttons, and the getters' fallback when no button is checked or a hidden
// widget finds no "h5_pay" entry.
const char kWeChatAppId[] = "wx5a1c03e97b2d4f68";
const char kAlipayAppId[] = "2021004119635270";
const char kAlipayTradeType[] = "FACE_TO_FACE_PAYMENT";

// The fallback tells callers different things: 1 selects Alipay when nothing is stored, while -1,
// which no button uses, reveals that nothing is stored.
int savedPayType(int fallback)
{
    return RodeConfig::getInstance()
        ->getRodeConfig(QStringLiteral("preference"), QStringLiteral("paytype"), fallback)
        .toInt();
}
} // namespace

PaymentMethodWidget::PaymentMethodWidget(QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    const double s = gScale;
    currentPayType = savedPayType(1);
    struct Kind
    {
        int paytype;
        const char *name, *appid, *tradeType;
    };
    // The numbers are what the setting stores, so renumbering would turn a user's saved choice
    // into another method. The names are the keys looked up in PaymentManager's table and must
    // match it.
    static const Kind kinds[] = {{0, "wx_pay", kWeChatAppId, "NATIVE"},
                                 {1, "ali_pay", kAlipayAppId, kAlipayTradeType}};
    for (const Kind &kind : kinds) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("payment_method_button"));
        button->setProperty("paytype", kind.paytype);
        button->setProperty("name", QString::fromLatin1(kind.name));
        button->setProperty("appid", QString::fromLatin1(kind.appid));
        button->setProperty("trade_type", QString::fromLatin1(kind.tradeType));
        button->setFixedSize(int(136 * s), int(40 * s));
        button->setCheckable(true);
        QLabel *badge = makeBadgeLabel(tr("Lb_In_Maintenance"), button);
        // The vector owns just the pair; the button and badge belong to their Qt parents.
        m_payTypeButtons.push_back(std::make_unique<QPair<QPushButton *, QLabel *>>(button, badge));
    }
    for (const auto &pair : m_payTypeButtons) {
        // The group is exclusive by default, so checking one button unchecks the other.
        m_group->addButton(pair->first);
        // Restoring the choice comes before the connection: nothing is written back.
        if (pair->first->property("paytype").toInt() == currentPayType)
            pair->first->click();
        connect(pair->first, &QPushButton::clicked, this, &PaymentMethodWidget::onbtnClickSelectPayType);
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(30 * s), 0, 0, 0);
    layout->setSpacing(int(15 * s));
    for (const auto &pair : m_payTypeButtons)
        layout->addWidget(pair->first);
    layout->setAlignment(Qt::AlignLeft);
    // The handler is given by name as text, so renaming the slot means changing this string too;
    // the compiler won't notice.
    MessageCenter::defaultCenter()->registerModuleMessage("UPDATE_PAYMENT_STATUS", "onUpdatePaymentStatus", this);
}

PaymentMethodWidget::~PaymentMethodWidget()
{
    // Ends the registration made in the constructor, so the message centre isn't left holding a
    // destroyed widget.
    MessageCenter::defaultCenter()->unregisterModuleMessage("UPDATE_PAYMENT_STATUS", this);
}

QLabel *PaymentMethodWidget::makeBadgeLabel(const QString &text, QWidget *parent)
{
    const double s = gScale;
    auto *badge = new QLabel(text, parent);
    // Lets mouse events pass through the badge to the button it lies on.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->hide();
    badge->setFixedHeight(int(18 * s));
    const QString padding = QString::number(2 * s, 'g', 15);
    badge->setStyleSheet(
        QStringLiteral("padding-left: %1px;padding-right: %2px;background-color: %3;font-size: %4px;font-weight: bold;")
            .arg(padding, padding, QStringLiteral("transparent"))
            .arg(10 + getFontFactor()));
    return badge;
}

QList<QPair<QPushButton *, QLabel *>> PaymentMethodWidget::payTypeButtons() const
{
    QList<QPair<QPushButton *, QLabel *>> pairs;
    for (const auto &pair : m_payTypeButtons)
        pairs.append(*pair);
    return pairs;
}

void PaymentMethodWidget::onbtnClickSelectPayType()
{
    // sender() is set only while a signal is being delivered, so a direct call changes nothing.
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    currentPayType = button->property("paytype").toInt();
    RodeConfig::getInstance()->setRodeConfig(QStringLiteral("preference"), QStringLiteral("paytype"), currentPayType);
}

void PaymentMethodWidget::onUpdatePaymentStatus(QVariant *)
{
    const QMap<QString, PayTypeInfo> table = PaymentManager::getInstance()->payTypes();
    for (const auto &pair : m_payTypeButtons) {
        QPushButton *button = pair->first;
        QLabel *badge = pair->second;
        const auto entry = table.constFind(button->property("name").toString());
        // A method absent from the table keeps its present state, badge and ids.
        if (entry == table.constEnd())
            continue;
        button->setEnabled(!entry->disabled);
        badge->setVisible(entry->disabled);
        badge->adjustSize();
        // Puts the badge in the button's top right corner, which needs the width adjustSize() has
        // just set: a 136 px button with a 50 px badge places it at x = 86.
        badge->move(button->width() - badge->width(), 0);
        // Later getter calls pick up these values, since they read the properties afresh each
        // time.
        button->setProperty("appid", entry->appId);
        button->setProperty("trade_type", entry->tradeType);
        // The service's default counts only until the user has chosen.
        if (entry->checked && !entry->disabled && savedPayType(-1) == -1)
            button->click();
    }
}

void PaymentMethodWidget::showEvent(QShowEvent *event)
{
    currentPayType = savedPayType(1);
    for (const auto &pair : m_payTypeButtons) {
        if (pair->first->property("paytype").toInt() == currentPayType) {
            pair->first->click();
            break;
        }
    }
    QWidget::showEvent(event);
}

QPushButton *PaymentMethodWidget::checkedButton() const
{
    // Finds nothing when the stored number fits no button, for example 5; the getters then answer
    // with Alipay's values.
    for (const auto &pair : m_payTypeButtons) {
        if (pair->first->isChecked())
            return pair->first;
    }
    return nullptr;
}

QString PaymentMethodWidget::getPayTypeName() const
{
    // isHidden() concerns this widget's own state: when just a parent is not visible, the checked
    // button still counts. getTradeType() and getAppId() make the same test and must keep doing
    // so, or an order would mix one method's name with another's ids.
    if (isHidden()) {
        const QMap<QString, PayTypeInfo> table = PaymentManager::getInstance()->payTypes();
        return table.contains(QStringLiteral("h5_pay")) ? QStringLiteral("h5_pay") : QStringLiteral("ali_pay");
    }
    QPushButton *button = checkedButton();
    return button ? button->property("name").toString() : QStringLiteral("ali_pay");
}

QString PaymentMethodWidget::getTradeType() const
{
    if (isHidden()) {
        const QMap<QString, PayTypeInfo> table = PaymentManager::getInstance()->payTypes();
        const auto h5 = table.constFind(QStringLiteral("h5_pay"));
        // Without an "h5_pay" entry this gives Alipay's built-in trade type, matching the
        // "ali_pay" that getPayTypeName() returns in that case.
        return h5 != table.constEnd() ? h5->tradeType : QString::fromLatin1(kAlipayTradeType);
    }
    QPushButton *button = checkedButton();
    return button ? button->property("trade_type").toString() : QString::fromLatin1(kAlipayTradeType);
}

QString PaymentMethodWidget::getAppId() const
{
    if (isHidden()) {
        const QMap<QString, PayTypeInfo> table = PaymentManager::getInstance()->payTypes();
        // The iterator points into the local table, so the table must stay a named variable until
        // the id has been copied out.
        const auto h5 = table.constFind(QStringLiteral("h5_pay"));
        return h5 != table.constEnd() ? h5->appId : QString::fromLatin1(kAlipayAppId);
    }
    QPushButton *button = checkedButton();
    return button ? button->property("appid").toString() : QString::fromLatin1(kAlipayAppId);
}
