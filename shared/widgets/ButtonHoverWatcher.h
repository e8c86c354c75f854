#pragma once

#include "devod_global.h"

#include <QMap>
#include <QObject>
#include <QStringList>

class QPushButton;

// Swaps push-button pictures (normal, hover, pressed, disabled), which style
// sheets cannot do for icons. One per process, never destroyed.
class DEVOD_EXPORT ButtonHoverWatcher : public QObject
{
    Q_OBJECT
public:
    explicit ButtonHoverWatcher(QObject *parent = nullptr);

    static ButtonHoverWatcher *get();

    void registerIcon(QPushButton *button, QString normal, QString hover, QString pressed, QString disabled);
    void updateImage(QPushButton *button, QString path);

    static ButtonHoverWatcher *m_instance;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QMap<QPushButton *, QStringList> m_buttonImages;
};
