#pragma once

// One button of the vertical toolbar as the window builds it. Texts are
// translation keys; a null key means none.
struct ToolbarButtonSpec
{
    const char *objectName;
    const char *status;        // the button's "status" property, or null
    bool copyStatus;           // the action carries the same "status"
    const char *tipTitle;
    bool tipTitleInWindow;     // looked up in the MainWindow context
    const char *tipContent;    // always looked up in the MainWindow context
    const char *buttonText;    // null: icon only
    bool buttonTextInWindow;
};

// The 26 buttons, top to bottom; the last three are the system keys.
const ToolbarButtonSpec *toolbarButtonSpecs();
int toolbarButtonCount();
