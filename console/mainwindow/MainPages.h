#pragma once

#include <QList>
#include <QObject>

class PaymentManagerWidget;
class QAbstractButton;
class QButtonGroup;
class QStackedWidget;
class QWidget;

// The row of page buttons over the stack of pages: the phone manager, the
// cloud files, the shop, the help page and the customer-service entry, which
// has no page. The panels are the window's widgets; the window filters their
// events (the cursor goes back to an arrow over them).
class MainPages : public QObject
{
    Q_OBJECT
public:
    // One page button and its page; the customer-service entry has no page.
    struct PageEntry
    {
        QAbstractButton *button = nullptr;
        QWidget *page = nullptr;
    };

    // Lays the button row and the stack into the window's content widget.
    MainPages(QWidget *window, QWidget *content);

    // Makes the buttons and their pages.
    void build();
    void layoutButtons();

    // False for an index out of range, the customer-service entry and, for a
    // child account, the shop (the refusal is shown).
    bool showPage(int index);
    // Clicks the button of the page type; a child account is refused the shop.
    void selectPanel(int nIndex);
    // The page of a clicked button (sender of the click).
    void showPageOf(const QObject *button);
    void openCustomerService();
    // Hides the shop's button for a child account; a shown shop gives way to the first page.
    void setShopShown(bool show);

    const QList<PageEntry> &entries() const { return m_entries; }
    QWidget *buttonPanel() const { return m_buttonPanel; }
    PaymentManagerWidget *shopPage() const;
    bool isPanel(const QObject *object) const;

private:
    void onButtonClicked();
    void showChildAccountRefusal();
    QAbstractButton *pageButtonOfType(int type) const;

    QWidget *m_window;
    QWidget *m_blankPanel = nullptr;
    QWidget *m_buttonPanel = nullptr;
    QAbstractButton *m_shopButton = nullptr;
    QList<PageEntry> m_entries;
    QStackedWidget *m_pageStack = nullptr;
    QButtonGroup *m_pageGroup = nullptr;
};
