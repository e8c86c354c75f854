// Gives the precompiled-header donor targets something to compile.
