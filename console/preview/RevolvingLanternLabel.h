#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// One line of text, centred when it fits, otherwise running to the left in an
// endless loop with a gap before it comes round again.
class RevolvingLanternLabel : public QWidget
{
    Q_OBJECT
public:
    explicit RevolvingLanternLabel(QWidget *parent = nullptr);

    // True when the text was already shown (nothing changes, the run goes on).
    bool setText(const QString &text);
    QString text() const;
    void setLabelObjectName(const QString &name);
    void updateLayout();

    bool isScrolling() const;
    // The label that entered the view first, and the one following it.
    QLabel *firstLabel() const { return m_first; }
    QLabel *secondLabel() const { return m_second; }

public slots:
    void onAnimeTimeout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_first = nullptr;
    QLabel *m_second = nullptr;
    QTimer *m_timer = nullptr;
};
