/*
 * Gives the abstract script storage its one out-of-line member, the destructor.
 */
#include "scripts/ScriptStorage.h"

ScriptStorage::~ScriptStorage() = default;
