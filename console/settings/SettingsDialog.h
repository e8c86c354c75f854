/*
 * Declares the settings window as one dialog whose controls are all kept as member pointers, so
 * that loading, saving and the slots work on the same widgets. The build functions each return a
 * page widget, while the load and save functions take no values and return none, so what they move
 * passes through members or the configuration. Signals carry the outcome to the rest of the
 * program without any payload.
 */
#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QList>
#include <QString>

// Forward declarations are enough here because the class only holds pointers to these types; a
// source file that calls their methods has to include the full headers.
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class RodeLabel;
class RodePushButton;
class RodeRadioButton;

// The console's settings window: the preferences of config.ini group
// "preference" that the console and the phone windows read, five program
// shortcuts, the screenshot folder and an about page. Created once by the
// main window and shown again with showCentered(); modeless.
class SettingsDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget *parent);

    // Fills every control from config.ini, shows the dialog and centres it
    // over its parent.
    void showCentered();
    void loadConfig();
    // 1 operation, 2 other, 3 about, anything else common.
    void selectPage(int page);

    bool hasSingleKeyShortcut() const;
    // Static, so one text can be judged without a dialog, whereas hasSingleKeyShortcut() is asked
    // of an instance.
    static bool isSingleAsciiKey(const QString &text);

signals:
    // Carries no arguments, so a receiver has to fetch the shortcuts itself.
    void updateShortCutKey();
    void sigRestart();

public slots:
    // The slot has no parameter, so the caller does not tell it which button was clicked.
    void onbtnClickSelectPage();
    void onEditCheck();
    void onTipButtonClicked();
    void onbtnClickChangeScreenshotFolder();
    void onbtnClickSave();
    void onbtnClickRestoreConfig();
    // Takes the text by value and returns the result; the caller's string stays unchanged.
    QString adjustText(QString text);

private:
    QWidget *buildCommonPage();
    QWidget *buildOperationPage();
    QWidget *buildOtherPage();
    QWidget *buildAboutPage();
    void addShortcutRow(QWidget *page, QBoxLayout *into, const QString &text, int index, bool globalKey);

    void loadWindowSize();
    void loadShortcuts();
    void initShortcutDefaults();
    void fillShortcutDefault(int index, bool enabledDefault, const QString &sequenceDefault);
    void saveShortcuts();
    void saveScreenshotFolder();
    void updateCustomSizeRow();
    void updateSoundLabel();
    // There is no on/off parameter: the caller hands over only the widgets of one row, not the
    // state they should get.
    void setRowEnabled(const QList<QWidget *> &row);
    void warnFolder(const QString &title, const QString &text, int type);
    void postRefreshMessages();

    // The widget pointers start as null, so nothing may dereference them before the pages are
    // built. The class declares no destructor, so freeing the widgets rests on their Qt parents.
    QWidget *m_pageMenu = nullptr;
    QPushButton *m_btnCommon = nullptr;
    QPushButton *m_btnOperation = nullptr;
    QPushButton *m_btnOther = nullptr;
    QPushButton *m_btnAbout = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    QWidget *m_pageCommon = nullptr;
    QWidget *m_pageOperation = nullptr;
    QWidget *m_pageOther = nullptr;
    QWidget *m_pageAbout = nullptr;
    QWidget *m_buttonBar = nullptr;
    QPushButton *m_btnRestore = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnSave = nullptr;
    // The three size presets, in the order in which SettingsRules::WindowSize numbers its modes 0,
    // 1 and 2.
    RodeRadioButton *m_rbBigWindow = nullptr;
    RodeRadioButton *m_rbSmallWindow = nullptr;
    RodeRadioButton *m_rbCustomWindow = nullptr;
    QLineEdit *m_editWidth = nullptr;
    QLineEdit *m_editHeight = nullptr;
    RodeRadioButton *m_rbAutoOrientation = nullptr;
    RodeRadioButton *m_rbPortrait = nullptr;
    RodeRadioButton *m_rbLandscape = nullptr;
    QComboBox *m_carrierBox = nullptr;
    RodePushButton *m_soundSwitch = nullptr;
    QLabel *m_soundLabel = nullptr;
    // Shows whole seconds, while the configuration stores milliseconds: a stored 30000 appears as
    // 30.
    QLineEdit *m_editRefreshInterval = nullptr;
    RodeLabel *m_syncTip = nullptr;
    RodeRadioButton *m_rbSyncFast = nullptr;
    RodeRadioButton *m_rbSyncAverage = nullptr;
    RodeRadioButton *m_rbSyncSlow = nullptr;
    RodeRadioButton *m_rbPhysicalKeyboard = nullptr;
    RodeRadioButton *m_rbVirtualKeyboard = nullptr;
    RodeRadioButton *m_rbCameraAsk = nullptr;
    RodeRadioButton *m_rbCameraVirtual = nullptr;
    RodeRadioButton *m_rbCameraPhysical = nullptr;
    RodeRadioButton *m_rbExitDirectly = nullptr;
    RodeRadioButton *m_rbMinimizeOnExit = nullptr;
    // One inner list per shortcut row. The entries are plain QWidget pointers, so reaching a
    // control's own methods needs a cast and depends on its position in the row.
    QList<QList<QWidget *>> m_shortcutRows;
    QLineEdit *m_editWarningDays = nullptr;
    QLineEdit *m_editScreenshotFolder = nullptr;
    QPushButton *m_btnScreenshotFolder = nullptr;
    QLabel *m_aboutLogo = nullptr;
    QLabel *m_aboutVersion = nullptr;
    QLabel *m_aboutCompany = nullptr;
    QLabel *m_aboutAgreement = nullptr;
    QLabel *m_aboutPolicy = nullptr;

    // Labels of the custom size row, shown with the custom preset.
    QLabel *m_labelWidth = nullptr;
    QLabel *m_labelHeight = nullptr;
};
