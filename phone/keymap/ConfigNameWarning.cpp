/*
 * Builds the message box on the stack and runs it over the editor's widget; the fixed translation
 * context gives both callers the same texts.
 */
#include "keymap/ConfigNameWarning.h"

#include "keymap/KeyMappingEditor.h"
#include "widgets/RodeMsgBox.h"

#include <QCoreApplication>

void showConfigNameTakenWarning()
{
    RodeMsgBox box(QCoreApplication::translate("ConfigNameWarning", "Title_Warning"),
                   QCoreApplication::translate("ConfigNameWarning", "Tips_KeyMappingConfilt"), RodeMsgBox::Warning,
                   KeyMappingEditor::current().editorWidget());
    box.addButton(QCoreApplication::translate("ConfigNameWarning", "Btn_OK"), true);
    box.exec();
}
