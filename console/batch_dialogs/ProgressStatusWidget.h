#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;
class QProgressBar;
class QStackedLayout;

// The status cell of one row of a batch app dialog: "not started", a bar with
// "done/total" while phones answer, then the mode's finished text.
class ProgressStatusWidget : public QFrame
{
    Q_OBJECT
public:
    // mode: 0 install, 1 uninstall, 2 stop.
    ProgressStatusWidget(int mode, QWidget *parent = nullptr);

    // 0 not started, 1 in progress, 3 finished (extra follows the text).
    void setStatus(int status, const QString &extra);
    void setProgress(int done, int total);

    int status() const { return m_status; }
    QString text() const;
    QString countText() const;
    bool showsProgress() const;

private:
    int m_status = 0;
    int m_done = 0;
    int m_total = 0;
    QLabel *m_textLabel = nullptr;
    QWidget *m_progressPage = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_countLabel = nullptr;
    QStackedLayout *m_pages = nullptr;
    int m_mode = 0;
    QStringList m_finishedTexts;
};
