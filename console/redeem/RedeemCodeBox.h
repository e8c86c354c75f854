#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QPushButton;
class QScrollArea;
class QWidget;
class RedeemCodeItem;

// The code panel of both redeem pages: the input and clear buttons over a
// scrolling column of code chips. The page decides the codes and their
// states; the box keeps one chip per code.
class RedeemCodeBox : public QObject
{
    Q_OBJECT
public:
    explicit RedeemCodeBox(QWidget *page);

    QWidget *panel() const { return m_panel; }
    QPushButton *inputButton() const { return m_inputButton; }
    QPushButton *clearButton() const { return m_clearButton; }
    QWidget *chipBox() const { return m_chipBox; }
    const QList<RedeemCodeItem *> &chips() const { return m_chips; }
    RedeemCodeItem *chip(const QString &code) const;

    // Chips whose code is not in codes go; new codes get a chip at the end
    // (reorder: in the order of codes); state gives each chip's "valid".
    // state: 1 usable, 0 used, -1 not usable; reason: why a code is not usable.
    void sync(const QStringList &codes, const std::function<int(const QString &)> &state,
              const std::function<QString(const QString &)> &reason, bool reorder);
    // Numbers the chips whose code is in numbered, 1, 2, ... in chip order.
    void layoutChips(const QStringList &numbered = {});

signals:
    void deleteCode(const QString &code);

private:
    QWidget *m_panel = nullptr;
    QPushButton *m_inputButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_chipBox = nullptr;
    QList<RedeemCodeItem *> m_chips;
};
