#pragma once

#include "devod_global.h"
#include "widgets/RodeLineEdit.h"

class QPushButton;

// A search field with a clear button that shows while there is text.
class DEVOD_EXPORT RodeSearchEdit : public RodeLineEdit
{
    Q_OBJECT
public:
    explicit RodeSearchEdit(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

    QPushButton *m_clearButton = nullptr;
};
