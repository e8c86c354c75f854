#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class RodeMsgBox;

// Answers the modal message boxes a test's code opens, one step per box in
// the order they appear: a box opened while an earlier step runs (a warning
// raised by ticking a check box) gets the next step. Lives on the GUI thread.
class MessageBoxAnswerer : public QObject
{
    Q_OBJECT
public:
    using Step = std::function<void(RodeMsgBox *box)>;

    explicit MessageBoxAnswerer(QList<Step> steps);

    // Clicks the button with that text.
    static Step press(const QString &buttonText);
    // Sets the check box with that text, then clicks the button.
    static Step check(const QString &checkBoxText, bool checked, const QString &buttonText);

    int answered() const { return m_seen.size(); }
    // The texts of the labels of the n-th box answered.
    QStringList texts(int n) const { return m_texts.value(n); }

private:
    void poll();

    QList<Step> m_steps;
    QList<QPointer<RodeMsgBox>> m_seen;
    QList<QStringList> m_texts;
};
