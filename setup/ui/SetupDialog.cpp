/*
 * Shows a setup run in a small fixed window that stays responsive while the work goes on
 * elsewhere. runAndWait starts the runner on a worker thread and turns a local event loop until
 * that thread ends; progress reaches onProgress through that loop. Then showResult fills in the
 * outcome and enables the close button, and a second, modal loop waits for the user.
 */
#include "ui/SetupDialog.h"

#include "SetupRunner.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "ui/SetupTexts.h"
#include "widgets/RodeMsgBox.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

SetupDialog::SetupDialog(SetupRunner *runner, const QString &title, QWidget *parent)
    : RodeBaseDialog(parent, title, 1)
    , m_runner(runner)
{
    setFixedSize(scaledPixels(460), scaledPixels(200));
    m_stepLabel = new QLabel(m_contentWidget);
    m_stepLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_14"));
    m_stepLabel->setWordWrap(true);
    m_progressBar = new QProgressBar(m_contentWidget);
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(scaledPixels(4));
    m_closeButton = new QPushButton(tr("Btn_Close"), m_contentWidget);
    m_closeButton->setObjectName(QStringLiteral("greenButton"));
    m_closeButton->setFixedSize(scaledPixels(100), scaledPixels(28));
    m_closeButton->setEnabled(false);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto *column = new QVBoxLayout(m_contentWidget);
    column->setContentsMargins(scaledPixels(24), scaledPixels(16), scaledPixels(24), scaledPixels(16));
    column->addWidget(m_stepLabel);
    column->addWidget(m_progressBar);
    column->addStretch();
    column->addLayout(buttons);

    // Qt picks the connection type at each emission: a signal sent from the worker thread is
    // queued, so the widgets are touched only in the dialog's own thread.
    connect(m_runner, &SetupRunner::progress, this, &SetupDialog::onProgress);
}

void SetupDialog::onProgress(int percent, const QString &step)
{
    m_progressBar->setValue(percent);
    m_stepLabel->setText(step);
}

SetupResult SetupDialog::runAndWait()
{
    show();
    SetupResult result;
    SetupRunner *runner = m_runner;
    // The lambda writes to the local result by reference, which holds because this method does not
    // return before the worker has ended.
    QThread *worker = QThread::create([runner, &result] { result = runner->run(); });
    QEventLoop loop;
    // quit is queued from the worker thread, so a run that ends before exec starts still ends the
    // loop.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // finished is emitted shortly before the thread has really stopped, and deleting a QThread
    // that still runs aborts the program.
    worker->wait();
    delete worker;
    showResult(result);
    exec();
    return result;
}

void SetupDialog::showResult(const SetupResult &result)
{
    m_closeButton->setEnabled(true);
    if (result.ok()) {
        m_progressBar->setValue(100);
        // What was kept as asked, and where.
        const QString notes = setupNotesText(result);
        if (!notes.isEmpty())
            m_stepLabel->setText(notes);
        return;
    }
    // The label holds the first line; the box every kept file.
    const QString text = setupErrorText(result);
    // Section 0 is the text up to the first line break: "A\n  b: c" gives "A", and a text of one
    // line stays whole.
    m_stepLabel->setText(text.section(QLatin1Char('\n'), 0, 0));
    RodeMsgBox box(text, RodeMsgBox::Error, this);
    box.addButton(tr("Btn_OK"), true);
    box.exec();
}

bool SetupDialog::confirmRemoval(const QString &folder, bool *removeUserData)
{
    RodeMsgBox box(withDetail(tr("Tips_SetupConfirmRemoval"), folder), RodeMsgBox::Warning);
    QPushButton *ok = box.addButton(tr("Btn_OK"), true);
    box.addButton(tr("Btn_Cancel"));
    QCheckBox *data = box.addCheckbox(tr("Chk_SetupRemoveUserData"), false);
    box.exec();
    *removeUserData = data->isChecked();
    // A box closed in another way than by OK counts as no. The checkbox is written out in both
    // cases, so callers look at the return value first.
    return box.clickedButton() == ok;
}
