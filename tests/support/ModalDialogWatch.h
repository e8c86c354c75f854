#pragma once

#include <functional>
#include <memory>

class QWidget;

// Runs inspect on the next modal dialog once it is up, then closes it with
// reject(). Returns a flag that tells whether a modal dialog was seen.
std::shared_ptr<bool> whenModal(std::function<void(QWidget *)> inspect);
