#include "scripts/InputRecordDialog.h"

#include "mainwindow/MainWindow.h"
#include "scripts/InputRecord.h"
#include "scripts/ScriptFilesManager.h"

#include <QPushButton>

namespace {
// The title bar's button of the window that owns the dialog, unless hidden.
QPushButton *shownTitleButton(QWidget *owner, QPushButton *(MainWindow::*button)() const)
{
    auto *window = qobject_cast<MainWindow *>(owner);
    QPushButton *found = window ? (window->*button)() : nullptr;
    return found && !found->isHidden() && window->isScriptRecording() ? found : nullptr;
}
} // namespace

InputRecordDialog::InputRecordDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    setObjectName(QStringLiteral("InputRecordDialog"));
    InputRecord *recorder = InputRecord::getInstance();
    m_lastStatus = recorder->getStatus();
    connect(recorder, &InputRecord::sigRecordStatusChanged, this, &InputRecordDialog::onRecorderStatusChanged);
}

void InputRecordDialog::reloadAndShow()
{
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    showNormal();
}

void InputRecordDialog::onRecorderStatusChanged()
{
    const int status = InputRecord::getInstance()->getStatus();
    const bool began = status == InputRecord::Recording && m_lastStatus != InputRecord::Recording
                       && m_lastStatus != InputRecord::Paused;
    m_lastStatus = status;
    if (began)
        emit showTitleBarButtons();
}

void InputRecordDialog::onbtnClickStart()
{
    InputRecord::getInstance()->setStatus(InputRecord::Recording);
}

void InputRecordDialog::onbtnClickPause()
{
    if (QPushButton *button = shownTitleButton(parentWidget(), &MainWindow::recordPauseButton)) {
        button->click();
        return;
    }
    onPauseButtonClicked();
}

void InputRecordDialog::onPauseButtonClicked()
{
    InputRecord *recorder = InputRecord::getInstance();
    if (recorder->getStatus() == InputRecord::Recording)
        recorder->setStatus(InputRecord::Paused);
}

void InputRecordDialog::onbtnClickStop()
{
    if (QPushButton *button = shownTitleButton(parentWidget(), &MainWindow::recordStopButton)) {
        button->click();
        return;
    }
    onStopButtonClicked();
}

void InputRecordDialog::onStartButtonClicked()
{
    InputRecord *recorder = InputRecord::getInstance();
    if (recorder->getStatus() == InputRecord::Paused)
        recorder->setStatus(InputRecord::Recording);
}

void InputRecordDialog::onStopButtonClicked()
{
    InputRecord *recorder = InputRecord::getInstance();
    const int status = recorder->getStatus();
    if (status == InputRecord::Recording || status == InputRecord::Paused)
        recorder->setStatus(InputRecord::Idle);
}
