#pragma once

#include <QStringList>
#include <QWidget>

// The side dialog beside the phone window. Minimal until the editor is built:
// it remembers the panels it was asked for and shows none.
class SideDialog : public QWidget
{
    Q_OBJECT
public:
    // Created on first use with the window as parent; never null.
    static SideDialog *instance();

    void addPanel(const QString &className);
    // {class name, "show" or "hide"}.
    void showPanel(const QStringList &request);
    QString currentPanelName() const { return m_current; }
    int panelCount() const { return m_panels.size(); }
    bool hasVisibleDockedPanel() const { return false; }
    bool isKeyMappingPanelClosed() const;

private:
    explicit SideDialog(QWidget *parent);
    QStringList m_panels;
    QString m_current;
};
