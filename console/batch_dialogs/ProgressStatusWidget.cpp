/*
 * Switches one cell between a text page and a progress page held in a stacked layout. setStatus
 * remembers the status, fills the text label where needed and picks the page: index 0 is the text,
 * index 1 the bar with its count. setProgress updates the bar and the count, then applies the
 * remembered status again, so it does not move the cell to the progress page by itself.
 */
#include "batch_dialogs/ProgressStatusWidget.h"

#include "batch_dialogs/BatchAppTheme.h"
#include "config/DevodGlobals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>

ProgressStatusWidget::ProgressStatusWidget(int mode, QWidget *parent)
    : QFrame(parent)
    , m_mode(mode)
{
    m_finishedTexts
        = QStringList { tr("Lb_InstallFinished"), tr("Lb_UninstallFinished"), tr("Lb_StopFinished") };
    m_textLabel = new QLabel(this);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setTextFormat(Qt::RichText);
    m_progressPage = new QWidget(this);
    m_progressBar = new QProgressBar(m_progressPage);
    m_progressBar->setFixedSize(int(120 * gScale), int(4 * gScale));
    // A range of 0 to 0 would make QProgressBar show a busy animation, so the idle bar starts with
    // a maximum of 1.
    m_progressBar->setRange(0, 1);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_countLabel = new QLabel(m_progressPage);
    m_countLabel->setFixedWidth(int(50 * gScale));

    auto *row = new QHBoxLayout(m_progressPage);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_progressBar, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_countLabel);

    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_textLabel);
    m_pages->addWidget(m_progressPage);

    // Comes last because it writes to the label and switches the pages built above.
    setStatus(0, QString());
}

// A status other than 0, 1 or 3 is stored but leaves the page and its text as they were.
void ProgressStatusWidget::setStatus(int status, const QString &extra)
{
    m_status = status;
    const QString span = QStringLiteral("<span style='color: %2;font-weight:bold;'>%1</span>");
    if (status == 0) {
        m_textLabel->setText(span.arg(tr("Lb_NotWork"), BatchAppTheme::color("instruction_color")));
        m_pages->setCurrentIndex(0);
    } else if (status == 1) {
        m_pages->setCurrentIndex(1);
    } else if (status == 3) {
        // value() gives an empty string for a mode outside the list, where an index would be out
        // of range.
        const QString finished = m_finishedTexts.value(m_mode);
        // The label shows rich text, so a "<" in extra must be escaped or it would be read as
        // markup. All three values go into one arg() call, which keeps a "%1" inside extra from
        // being replaced in turn.
        m_textLabel->setText((span + QStringLiteral(" %3"))
                                 .arg(finished.toHtmlEscaped(), BatchAppTheme::color("text_theme_color"),
                                      extra.toHtmlEscaped()));
        m_pages->setCurrentIndex(0);
    }
}

void ProgressStatusWidget::setProgress(int done, int total)
{
    m_done = done;
    m_total = total;
    // The maximum goes first, because QProgressBar ignores a value outside its range: going from
    // 0/1 to 5/10, a value of 5 would be dropped.
    m_progressBar->setMaximum(total);
    m_progressBar->setValue(done);
    m_countLabel->setText(QStringLiteral("%1/%2").arg(done).arg(total));
    // Passes an empty extra, so a finished text with an extra has to be set after the last call of
    // setProgress.
    setStatus(m_status, QString());
}

// The label's last text, even while the progress page covers it.
QString ProgressStatusWidget::text() const
{
    return m_textLabel->text();
}

QString ProgressStatusWidget::countText() const
{
    return m_countLabel->text();
}

bool ProgressStatusWidget::showsProgress() const
{
    return m_pages->currentIndex() == 1;
}
