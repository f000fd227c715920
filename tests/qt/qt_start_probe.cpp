// Starts the Qt host and ends at once: what a program does before its first window. The start-up
// test runs it with and without a display.

#include "platform/qt/qt_host.h"

int main(int argc, char** argv)
{
    platform::qt::QtHost host(argc, argv);
    return 0;
}
