#pragma once

#include <functional>
#include <memory>

class QAction;
class QDialog;
class QMenu;
class QWidget;

// Runs inspect on the next modal dialog once it is up, then closes it with
// reject(). Returns a flag that tells whether a modal dialog was seen.
std::shared_ptr<bool> whenModal(std::function<void(QWidget *)> inspect);

// Runs inspect on the next popup menu once it is open, closes the menu, then
// triggers the entry inspect returned (none when null), as a click would.
std::shared_ptr<bool> whenMenuOpens(std::function<QAction *(QMenu *)> inspect);

// Offers each modal dialog that comes up to handle, which answers (accepts,
// rejects, or opens a dialog of its own) and returns true, or returns false to
// wait for another one (a dialog of another kind). The flag tells whether a
// dialog was handled.
std::shared_ptr<bool> onModalDialog(std::function<bool(QDialog *)> handle);
