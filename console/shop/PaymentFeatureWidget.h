#pragma once

#include <QFrame>
#include <QList>
#include <QPair>

class QPushButton;
class QScrollArea;
class TipButton;

// The strip of a package's feature icons, each drawn as included or not by
// the package's feature bits, after up to four text tags and before any
// extra widgets; arrows scroll it item by item when it is wider than its place.
class PaymentFeatureWidget : public QFrame
{
    Q_OBJECT
public:
    using Item = QPair<int, QWidget *>;

    explicit PaymentFeatureWidget(QWidget *parent);

    // -1: no package, every icon and tag reads as not included.
    void setFeatureMask(int mask);
    void setLeftInset(int pixels);
    // The replaced widgets are neither hidden nor deleted.
    void setExtraItems(const QList<Item> &items);
    void setTexts(const QString &first, const QString &second, const QString &third, const QString &fourth);

    QList<Item> items() const { return m_items; }
    QList<Item> extraItems() const { return m_extraItems; }
    QPushButton *prevButton() const { return m_prevButton; }
    QPushButton *nextButton() const { return m_nextButton; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QWidget *body() const { return m_body; }
    int featureMask() const { return m_featureMask; }
    QList<TipButton *> textButtons() const { return m_textButtons; }

public slots:
    void onbtnClickPrev();
    void onbtnClickNext();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TipButton *makeFeatureButton(int feature, const QString &text, const QString &title, const QString &content);
    void layoutItems();
    void updateArrows();

    QList<Item> m_items;
    QList<Item> m_extraItems;
    QPushButton *m_prevButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_body = nullptr;
    int m_leftInset = 0;
    // The first item shown, where the body's shown part starts, and whether
    // items follow the last one shown.
    int m_first = 0;
    int m_scrollStart = 0;
    bool m_moreAfter = false;
    QList<TipButton *> m_textButtons;
    int m_featureMask = 0xFFFF;
};
