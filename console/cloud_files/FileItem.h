#pragma once

#include "phone_model/CloudFileInfo.h"

#include <QFrame>

class QCheckBox;
class QLabel;

// One tile of the cloud file page: icon by class, suffix, name, size; a click
// toggles the tick and says so. The body reuses tiles for other records and
// owns the records: a tile keeps its own copy, never a pointer a list change
// could free.
class FileItem : public QFrame
{
    Q_OBJECT
public:
    explicit FileItem(QWidget *parent);

    static QSize tileSize();

    // Copied; null shows nothing and ignores clicks.
    void setFileInfo(const CloudFileInfo *info);
    const CloudFileInfo *fileInfo() const { return m_hasInfo ? &m_info : nullptr; }
    bool isCheckBoxShown() const;

signals:
    void selectToggled(bool selected);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applySelection(bool selected);
    void applySelectProperty(bool selected);

    CloudFileInfo m_info;
    bool m_hasInfo = false;
    QCheckBox *m_checkBox;
    QLabel *m_icon;
    QLabel *m_suffix;
    QLabel *m_name;
    QLabel *m_size;
};
