#pragma once

#include <QObject>

#include <atomic>

class MainWindow;

// The phone's switchable features (root, GMS, Xposed, audio S2M): their states
// asked of the phone, shown on the toolbar, and changed through the feature
// dialog, which restarts the phone or the window. The window owns it and keeps
// the slots the toolbar and the status signals reach; GUI thread only.
class FeatureSwitches : public QObject
{
    Q_OBJECT
public:
    explicit FeatureSwitches(MainWindow *window);

    // Asks the phone for every state; each reply is shown when it comes.
    void queryFeatureStatus();
    bool isRootOn() const { return m_rootOn; }
    bool isAudioS2MOn() const { return m_audioS2MOn; }
    int pluginMask() const { return m_pluginMask; }
    void showRootState();
    void showPluginState();
    void showAudioState();
    // kind is a FeatureKind; the audio switch restarts the window only.
    void changePluginFeature(int kind);
    void changeAudioS2M();

private:
    void showFeatureState(const char *actionName, bool on, const char *onWord, const char *offWord,
                          const char *tipTitle, const char *tipOn, const char *tipOff);

    MainWindow *m_window;
    // The root flag holds until the phone answers.
    std::atomic<bool> m_rootOn{true};
    std::atomic<bool> m_audioS2MOn{false};
    std::atomic<int> m_pluginMask{0};
};
