#pragma once

#include "devod_global.h"

#include <qwindowdefs.h>

// A window's input-method context, as a handle; 0 is "no context".
using ImeContext = quintptr;

// Which input-method context serves a window's text input. A window without
// one gets no composed (e.g. Chinese) input, only plain keys.
class DEVOD_EXPORT InputMethodContexts
{
public:
    virtual ~InputMethodContexts();

    // Gives `window` the context `context` (0 detaches it) and returns the
    // context the window had until now.
    virtual ImeContext associateContext(WId window, ImeContext context) = 0;

    static InputMethodContexts *instance();
    // Tests put a fake here; nullptr restores the system's own.
    static void setInstance(InputMethodContexts *replacement);
};
