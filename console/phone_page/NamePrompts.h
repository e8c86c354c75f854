#pragma once

class GetNameDialog;
class QWidget;

// The phone page's two name prompts, a group's name and a phone's name tag,
// each made on first use with the page as parent and reused after.
class NamePrompts
{
public:
    explicit NamePrompts(QWidget *page)
        : m_page(page)
    {
    }

    GetNameDialog *groupNameDialog();
    GetNameDialog *nameTagDialog();

private:
    QWidget *m_page;
    GetNameDialog *m_groupNameDialog = nullptr;
    GetNameDialog *m_nameTagDialog = nullptr;
};
