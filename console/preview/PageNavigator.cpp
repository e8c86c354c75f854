/*
 * Holds the page count and the current page and turns button clicks and typed numbers into
 * selectPage signals. The three slots change the current page, emit the signal and then call
 * updateView, which redraws everything from the two numbers. setPageCount and setCurrentPage take
 * the same path without the signal, so a caller can follow an outside change without setting off
 * another selection.
 */
#include "preview/PageNavigator.h"

#include "config/DevodGlobals.h"
#include "preview/PreviewGeometry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

using PreviewGeometry::scaled;

PageNavigator::PageNavigator(QWidget *parent)
    : QFrame(parent)
    , m_prev(new QPushButton(this))
    , m_next(new QPushButton(this))
    , m_edit(new QLineEdit(this))
    , m_separator(new QLabel(QStringLiteral("/"), this))
    , m_count(new QLabel(this))
{
    m_prev->setObjectName(QStringLiteral("navigator_prev"));
    m_prev->setFixedSize(scaled(30, gScale), scaled(24, gScale));
    m_next->setObjectName(QStringLiteral("navigator_next"));
    m_next->setFixedSize(scaled(30, gScale), scaled(24, gScale));
    m_edit->setFixedSize(scaled(25, gScale), scaled(28, gScale));
    // The edit takes the focus by a click only, so tabbing does not land in it.
    m_edit->setFocusPolicy(Qt::ClickFocus);
    m_edit->setAlignment(Qt::AlignCenter);

    connect(m_prev, &QPushButton::clicked, this, &PageNavigator::onBtnClickPrev);
    connect(m_next, &QPushButton::clicked, this, &PageNavigator::onBtnClickNext);
    // editingFinished comes on Return and also when the edit loses the focus.
    connect(m_edit, &QLineEdit::editingFinished, this, &PageNavigator::onLeSelectPage);
    updateView();
}

void PageNavigator::updateView()
{
    // A widget accepts a new layout only once the old one is gone. Deleting the layout leaves the
    // buttons and labels alone, since they are children of the navigator.
    delete layout();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignVCenter);
    row->addStretch(10);
    row->addWidget(m_prev);
    row->addSpacing(20);
    row->addWidget(m_edit);
    row->addSpacing(5);
    row->addWidget(m_separator);
    row->addSpacing(5);
    row->addWidget(m_count);
    row->addSpacing(20);
    row->addWidget(m_next);
    row->addStretch(10);

    // Pages count from 0, so with five pages the next button goes off at page 4, where 4 + 1
    // equals the count. No pages at all turns both buttons off.
    m_prev->setEnabled(m_currentPage != 0 && m_pageCount != 0);
    m_next->setEnabled(m_pageCount != 0 && m_pageCount != m_currentPage + 1);
    m_count->setText(QString::number(m_pageCount));
    m_edit->setText(QString::number(m_currentPage + 1));
}

void PageNavigator::setPageCount(int count)
{
    m_pageCount = count;
    // A shorter range pulls the current page back to its last one: from page 5, a count of 3 gives
    // page 2.
    if (m_currentPage >= count)
        m_currentPage = count - 1;

    // The old validator goes with its replacement's arrival so the edit never
    // points at a deleted one.
    QValidator *old = const_cast<QValidator *>(m_edit->validator());
    m_edit->setValidator(new QIntValidator(1, count, this));
    delete old;
    // The style is applied anew before the measuring below, which depends on the edit's font and
    // frame.
    QApplication::style()->unpolish(m_edit);
    QApplication::style()->polish(m_edit);

    // Room is made for as many digits as the count has, with 8 standing for each: a count of 120
    // is measured as "888".
    const int digits = QString::number(count).size();
    const int textWidth = m_edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('8')));
    // QLineEdit keeps its own filling of this option protected, so it is filled here by hand to
    // ask the style where the text area lies.
    QStyleOptionFrame option;
    option.initFrom(m_edit);
    option.rect = m_edit->contentsRect();
    option.lineWidth = m_edit->hasFrame() ? m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = m_edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_edit);
    // The insets on both sides are added to the text: a base of 6, a text of 21 and insets of 2
    // and 2 give 31. The edit never gets narrower than its starting width.
    int width = scaled(6, gScale) + textWidth;
    if (contents.left() > 0)
        width += contents.left();
    const int rightGap = option.rect.right() - contents.right();
    if (rightGap > 0)
        width += rightGap;
    m_edit->setFixedWidth(qMax(scaled(25, gScale), width));
    updateView();
}

// The page is clamped against the present count, so when both change, setPageCount has to come
// first.
void PageNavigator::setCurrentPage(int page)
{
    m_currentPage = PreviewGeometry::clampPage(page, m_pageCount);
    updateView();
}

void PageNavigator::onBtnClickPrev()
{
    if (m_currentPage == 0)
        return;
    --m_currentPage;
    // Emitted before the view is redrawn, so a directly connected receiver that changes the page
    // or the count is reflected in what is shown.
    emit selectPage(m_currentPage);
    updateView();
}

void PageNavigator::onBtnClickNext()
{
    // With no pages the limit is -1, so page 0 returns here too.
    if (m_currentPage >= m_pageCount - 1)
        return;
    ++m_currentPage;
    emit selectPage(m_currentPage);
    updateView();
}

void PageNavigator::onLeSelectPage()
{
    bool ok = false;
    const int number = m_edit->text().toInt(&ok);
    // The validator only lets a number of the page range finish the edit.
    if (!ok || number < 1 || number > m_pageCount)
        return;
    // The edit counts from 1: typing 3 selects page 2.
    m_currentPage = number - 1;
    emit selectPage(m_currentPage);
    updateView();
}
