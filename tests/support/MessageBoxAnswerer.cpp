/*
 * Polls every 10 ms on the GUI event loop for a new visible modal message box, notes its label
 * texts and spends the next queued step on it, until the steps run out.
 */
#include "MessageBoxAnswerer.h"

#include "widgets/RodeMsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

MessageBoxAnswerer::MessageBoxAnswerer(QList<Step> steps)
    : m_steps(std::move(steps))
{
    QTimer::singleShot(0, this, &MessageBoxAnswerer::poll);
}

MessageBoxAnswerer::Step MessageBoxAnswerer::press(const QString &buttonText)
{
    return [buttonText](RodeMsgBox *box) {
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            if (button->text() == buttonText) {
                button->click();
                return;
            }
        }
    };
}

MessageBoxAnswerer::Step MessageBoxAnswerer::check(const QString &checkBoxText, bool checked,
                                                   const QString &buttonText)
{
    return [checkBoxText, checked, buttonText](RodeMsgBox *box) {
        // setChecked() may run slots that open a nested box, and this one may be gone afterwards.
        const QPointer<RodeMsgBox> guard(box);
        for (QCheckBox *checkBox : box->findChildren<QCheckBox *>()) {
            if (checkBox->text() == checkBoxText)
                checkBox->setChecked(checked);
        }
        if (guard)
            press(buttonText)(box);
    };
}

void MessageBoxAnswerer::poll()
{
    if (m_steps.isEmpty())
        return;
    // Scheduled first: the step may open a box of its own and wait for it.
    QTimer::singleShot(10, this, &MessageBoxAnswerer::poll);
    auto *box = qobject_cast<RodeMsgBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    // A box gets one step even if it stays open; a destroyed one leaves a null pointer here, which
    // cannot match a new box at the same address.
    for (const QPointer<RodeMsgBox> &seen : qAsConst(m_seen)) {
        if (seen == box)
            return;
    }
    m_seen << box;
    QStringList texts;
    for (QLabel *label : box->findChildren<QLabel *>())
        texts << label->text();
    m_texts << texts;
    // Taken out before the call, so that a nested poll() gets the following step.
    const Step step = m_steps.takeFirst();
    step(box);
}
