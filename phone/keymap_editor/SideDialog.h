#pragma once

#include "platform/InputMethodContexts.h"
#include "widgets/RodeBaseDialog.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QVBoxLayout;
class SideFrame;

// The narrow window beside the phone window that hosts the side panels, one
// at a time. It remembers the order the panels were opened in, so that its
// close button goes back to the one before, and forgets it when the phone's
// foreground app changes.
class SideDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    // The process's dialog, made hidden with the phone window as parent.
    static SideDialog *instance();

    explicit SideDialog(QWidget *parent);
    ~SideDialog() override;

    // What the dialog asks of the phone window; the phone window's own
    // answers unless a test sets others.
    void setWindowQueries(std::function<QString()> foregroundApp, std::function<bool()> fullScreen);

    // Creates the panel of that class name once; false for an unknown name.
    bool addPanel(const QString &name);
    // {panel class name, panel parameter}.
    void showPanel(const QStringList &params);
    QString currentPanelName() const { return m_currentPanel; }
    int panelCount() const { return int(m_openedPanels.size()); }
    bool isKeyMappingPanelClosed() const;
    bool hasVisibleDockedPanel() const;
    SideFrame *panel(const QString &name) const { return m_panels.value(name); }
    // Shown beside the phone window, at the place the window gives.
    void setVisible(bool visible) override;

protected slots:
    void onbtnCloseClicked();
    QVariant insertTitleBarItem(QVariant *value);
    QVariant checkPanelIsShowing(QVariant *value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showChosen(SideFrame *panel);
    void hideAllPanels();
    void announceVisibility();

    QMap<QString, SideFrame *> m_panels;
    QString m_currentPanel;
    QString m_rememberedApp;
    std::vector<QString> m_openedPanels;
    ImeContext m_imeContext = 0;
    QVBoxLayout *m_contentLayout = nullptr;
    std::function<QString()> m_foregroundApp;
    std::function<bool()> m_fullScreen;
};
