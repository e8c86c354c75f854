/*
 * Hands the process over to runConsole and returns its result as the exit code.
 */
#include "shell/ConsoleMain.h"

int main(int argc, char *argv[])
{
    return runConsole(argc, argv);
}
