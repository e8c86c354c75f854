#pragma once

#include "keymap/SideFrame.h"

#include <QVariant>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The side panel in which the user writes the macro of one key-mapping item:
// the script, the commands of the macro language with a hint and a template
// button each, the mouse position over the overlay, guide, save and quit.
// Saving hands the text back to the editor ("KEYMAPPING_EXIT_MACROS").
class PanelMacrosEditFrame : public SideFrame
{
    Q_OBJECT
public:
    struct Command
    {
        const char *labelKey;
        const char *synopsis;
        const char *templateText;
    };
    // The commands in list order; "\r" in a template starts a new line.
    static const QList<Command> &commands();

    explicit PanelMacrosEditFrame(QWidget *parent = nullptr);
    ~PanelMacrosEditFrame() override;

    // {"PanelMacrosEditFrame", macro text}.
    bool setParams(const QStringList &params) override;
    bool canClose() override { return true; }

    // Inserts template i at the start of the line after the cursor's (after
    // a selection's end), with a size header in front when there is none.
    void insertTemplate(int index);
    QPlainTextEdit *editor() const { return m_editor; }
    QString cursorText() const;
    QString hintText() const;

public slots:
    void updateCursorPos(QVariant *variant);

private:
    void showHint(int index, QWidget *source);
    QString hint(int index) const;

    QPlainTextEdit *m_editor = nullptr;
    QLabel *m_cursorLabel = nullptr;
    QLabel *m_hintLabel = nullptr;
    QPushButton *m_guideButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_quitButton = nullptr;
};
