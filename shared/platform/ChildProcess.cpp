/*
 * Defines the interface's virtual destructor out of line, which places its vtable in the library.
 */
#include "platform/ChildProcess.h"

ChildProcess::~ChildProcess() = default;
