/*
 * Starts the phone window and returns its result as exit code.
 */
#include "startup/PhoneMain.h"

int main(int argc, char **argv)
{
    return runPhoneWindow(argc, argv);
}
