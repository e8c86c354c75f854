#pragma once

#include "SetupResult.h"
#include "widgets/RodeBaseDialog.h"

class QLabel;
class QProgressBar;
class QPushButton;
class SetupRunner;

// The setup program's window: the steps of its run with their progress, then
// how it ended. The run itself goes on a worker thread.
class SetupDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    SetupDialog(SetupRunner *runner, const QString &title, QWidget *parent = nullptr);

    // Shows the window, runs the runner and waits until the user closes it.
    SetupResult runAndWait();

    // Before a removal: true to go on; removeUserData says whether the user's
    // own data goes too.
    static bool confirmRemoval(const QString &folder, bool *removeUserData);

private slots:
    void onProgress(int percent, const QString &step);

private:
    void showResult(const SetupResult &result);

    SetupRunner *m_runner;
    QLabel *m_stepLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_closeButton = nullptr;
};
