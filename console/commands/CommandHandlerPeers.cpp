/*
 * Anchors the abstract interface's destructor in one translation unit.
 */
#include "commands/CommandHandlerPeers.h"

CommandHandlerPeers::~CommandHandlerPeers() = default;
