#pragma once

#include <QFrame>
#include <QList>

class QLabel;

// Flows the custom package tiles into rows with a gap above and below, over a
// separator line.
class CustomSetmealPanel : public QFrame
{
    Q_OBJECT
public:
    explicit CustomSetmealPanel(QWidget *parent);

    // The panel becomes the items' parent.
    void setItems(const QList<QWidget *> &items);
    void relayout();

    QList<QWidget *> items() const { return m_items; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<QWidget *> m_items;
    QLabel *m_separator = nullptr;
};
