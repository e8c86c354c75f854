#pragma once

#include "phone_model/CloudFileInfo.h"

#include <QFrame>

class QCheckBox;
class QLabel;

// One tile of the cloud file page: icon by class, suffix, name, size; a click
// toggles the record's selection. The body reuses tiles for other records.
class FileItem : public QFrame
{
    Q_OBJECT
public:
    explicit FileItem(QWidget *parent);

    static QSize tileSize();

    // Not owned; null shows nothing.
    void setFileInfo(CloudFileInfo *info);
    CloudFileInfo *fileInfo() const { return m_info; }
    bool isCheckBoxShown() const;

signals:
    void itemSelectChanged(QString strUuid);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applySelection(bool selected);
    void applySelectProperty(bool selected);

    CloudFileInfo *m_info = nullptr;
    QCheckBox *m_checkBox;
    QLabel *m_icon;
    QLabel *m_suffix;
    QLabel *m_name;
    QLabel *m_size;
};
