#pragma once

#include "devod_global.h"
#include "scripts/InputRecordItemSetting.h"
#include "scripts/RecordData.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class ScriptRowHost;

// One script of the list: its name (edited in place), its creation time, and
// Play (Stop while it plays), Delete and Settings. Play and delete requests
// go to the recorder window given as window; renames, deletes and settings
// to the script library.
class DEVOD_EXPORT InputRecordItemWidget : public QWidget
{
    Q_OBJECT
public:
    InputRecordItemWidget(const RecordData &data, QWidget *window);
    ~InputRecordItemWidget() override;

    RecordData recordData() const { return m_record; }
    QWidget *recorderWindow() const { return m_window; }
    // 5: the stop look of a playing script; 0: the play look.
    void setPlayState(int state);
    void placeEditButton();
    void showSettingDialog(bool show);

    InputRecordItemSetting *settingDialog() const { return m_settingDialog; }
    QLineEdit *nameEditor() const { return m_nameEditor; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QPushButton *editButton() const { return m_editButton; }
    QPushButton *playButton() const { return m_playButton; }
    QPushButton *settingButton() const { return m_settingButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    bool isHovered() const { return m_hovered; }

signals:
    void itemRemoved(RecordData data);
    void playSingleClicked();
    void playRepeatClicked(RecordData &data);
    void itemDataChanged(RecordData &data);
    void updateWidgetUI(RecordData data);

public slots:
    void onEditBtnClicked();
    void onReplayBtnClicked();
    void onRemoveBtnClicked();
    void onEditFinished();
    void onSettingBtnClicked();
    void onSettingClosed();
    void onSettingSave();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ScriptRowHost *host() const;
    void placeCentred(QWidget *widget, int x);

    RecordData m_record;
    QWidget *m_window = nullptr;
    QPointer<InputRecordItemSetting> m_settingDialog;
    QLineEdit *m_nameEditor = nullptr;
    QLabel *m_nameLabel = nullptr;
    QPushButton *m_editButton = nullptr;
    QLabel *m_timeLabel = nullptr;
    QPushButton *m_playButton = nullptr;
    QPushButton *m_settingButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QLabel *m_startupMark = nullptr;
    bool m_hovered = false;
    bool m_finishingEdit = false;
};
