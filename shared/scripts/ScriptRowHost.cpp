/*
 * Gives the interface's virtual destructor its one definition, outside the header.
 */
#include "scripts/ScriptRowHost.h"

ScriptRowHost::~ScriptRowHost() = default;
