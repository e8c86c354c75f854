#pragma once

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

// Runs inspect on the next modal dialog once it is up, then closes it with
// reject(). Returns a flag that tells whether a modal dialog was seen.
std::shared_ptr<bool> whenModal(std::function<void(QWidget *)> inspect);

// Runs inspect on the next popup menu once it is open, closes the menu, then
// triggers the entry inspect returned (none when null), as a click would.
std::shared_ptr<bool> whenMenuOpens(std::function<QAction *(QMenu *)> inspect);
