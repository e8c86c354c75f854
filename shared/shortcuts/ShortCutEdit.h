#pragma once

#include "devod_global.h"

#include <QLineEdit>

class QKeyEvent;
class QMouseEvent;

// The read-only field in which the user sets a shortcut by pressing it. A
// captured sequence goes straight into the shortcut table in memory, unless
// another shortcut already uses it; saving is left to the owning dialog.
// The field edits a program shortcut ("ShortCutIndex"), a script's shortcut
// ("ShortCutKey"), or, with neither, only shows what is pressed.
class DEVOD_EXPORT ShortCutEdit : public QLineEdit
{
    Q_OBJECT
public:
    ShortCutEdit(QWidget *parent, QString text);

    void setPreviousText(const QString &text);
    static QString complementText(const QString &text);

    void setIndex(int index);
    int getIndex() const;
    void setKey(QString key);
    QString getKey() const;

    // The boss-key field: a bare key gets Alt (Ctrl + Alt for the space bar).
    bool m_requireModifier = false;

public slots:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void showConflictBox();

    QString m_previousText;
};
