#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

// Previous button, current page, "/", page count and next button in one
// centred row. Pages are 0-based; the edit shows them from 1.
class PageNavigator : public QFrame
{
    Q_OBJECT
public:
    explicit PageNavigator(QWidget *parent = nullptr);

    void setPageCount(int count);
    void setCurrentPage(int page);
    void updateView();

    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }

    QPushButton *prevButton() const { return m_prev; }
    QPushButton *nextButton() const { return m_next; }
    QLineEdit *pageEdit() const { return m_edit; }
    QLabel *countLabel() const { return m_count; }

signals:
    // Only for the user's own choices.
    void selectPage(int nPage);

public slots:
    void onBtnClickPrev();
    void onBtnClickNext();
    void onLeSelectPage();

private:
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_separator = nullptr;
    QLabel *m_count = nullptr;
    int m_pageCount = 1;
    int m_currentPage = 0;
};
