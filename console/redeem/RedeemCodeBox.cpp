/*
 * Builds the code panel and keeps its chips in step with the page's list of codes. The page calls
 * sync() to drop, create and restyle chips, and then layoutChips() to place, show and number them;
 * sync() resets the numbers and leaves new chips unplaced, so the second call has to follow. A
 * chip's delete request is only passed on as deleteCode: the chip goes when a later sync() no
 * longer lists its code.
 */
#include "redeem/RedeemCodeBox.h"

#include "config/DevodGlobals.h"
#include "redeem/RedeemCodeItem.h"
#include "util/DisplayScale.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

RedeemCodeBox::RedeemCodeBox(QWidget *page)
    : QObject(page)
{
    m_panel = new QWidget(page);
    m_panel->setObjectName(QStringLiteral("redeem_setmeal_code_view"));
    m_panel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_inputButton = new QPushButton(tr("Lb_InputRedeemCode"), m_panel);
    m_inputButton->setObjectName(QStringLiteral("greenButton"));
    m_inputButton->setProperty("default_padding", 1);
    m_inputButton->setFixedHeight(scaledPixels(24));
    m_clearButton = new QPushButton(tr("Lb_Clear"), m_panel);
    m_clearButton->setObjectName(QStringLiteral("whiteButton"));
    m_clearButton->setProperty("default_padding", 1);
    m_clearButton->setFixedHeight(scaledPixels(24));
    m_scroll = new QScrollArea(m_panel);
    m_scroll->setObjectName(QStringLiteral("redeem_scroll_body"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Created without a parent because setWidget() takes ownership. The resizable scroll area sets
    // its width, while layoutChips() fixes its height.
    m_chipBox = new QWidget;
    m_chipBox->setObjectName(QStringLiteral("redeem_scroll_body"));
    m_scroll->setWidget(m_chipBox);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_inputButton);
    buttons->addStretch(1);
    buttons->addWidget(m_clearButton);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(scaledPixels(12), scaledPixels(12), scaledPixels(12), scaledPixels(12));
    layout->setSpacing(scaledPixels(10));
    layout->addLayout(buttons);
    layout->addWidget(m_scroll);
}

RedeemCodeItem *RedeemCodeBox::chip(const QString &code) const
{
    for (RedeemCodeItem *item : m_chips) {
        if (item->text() == code)
            return item;
    }
    return nullptr;
}

void RedeemCodeBox::sync(const QStringList &codes, const std::function<int(const QString &)> &state,
                         const std::function<QString(const QString &)> &reason, bool reorder)
{
    // Runs backwards so that removeAt() does not shift the chips still to be visited.
    for (int i = m_chips.size() - 1; i >= 0; --i) {
        RedeemCodeItem *item = m_chips.at(i);
        item->setIndex(-1);
        if (!codes.contains(item->text())) {
            m_chips.removeAt(i);
            item->hide();
            // Deletion waits for the event loop, since the chip's own delete signal may have led
            // here and the chip would then still be on the call stack.
            item->setParent(nullptr);
            item->deleteLater();
        }
    }
    // A code listed twice finds the chip made for its first occurrence, so it still gets one chip.
    for (const QString &code : codes) {
        RedeemCodeItem *item = chip(code);
        if (!item) {
            item = new RedeemCodeItem(code, m_chipBox);
            item->setFixedSize(scaledPixels(286), scaledPixels(32));
            connect(item, &RedeemCodeItem::sig_deleteCode, this, &RedeemCodeBox::deleteCode);
            m_chips.append(item);
        }
        item->setProperty("valid", state(code));
        item->setReason(reason(code));
        // A style sheet rule that depends on "valid" is not evaluated again when the property
        // changes; the chip has to be polished anew.
        item->style()->unpolish(item);
        item->style()->polish(item);
    }
    if (reorder) {
        // With chips A, B and codes C, A, the list is A, C by now, and sorting by position in
        // codes makes it C, A.
        std::stable_sort(m_chips.begin(), m_chips.end(), [&codes](RedeemCodeItem *a, RedeemCodeItem *b) {
            return codes.indexOf(a->text()) < codes.indexOf(b->text());
        });
    }
}

void RedeemCodeBox::layoutChips(const QStringList &numbered)
{
    double y = 0;
    int number = 0;
    for (RedeemCodeItem *item : qAsConst(m_chips)) {
        item->move(0, int(y));
        item->show();
        // Chips left out keep the -1 from sync() and use up no number: of A, B, C with A and C
        // numbered, C gets 2.
        if (numbered.contains(item->text()))
            item->setIndex(++number);
        // Chips 40 high at a gScale of 1.25 stand at 0, 50 and 100, and the box becomes 150 high,
        // with the gap after the last chip included.
        y = int(y + item->height() + 8 * gScale);
    }
    m_chipBox->setFixedHeight(int(y));
}
