/*
 * Hands the command line to the control application and returns its exit code.
 */
#include "CtlApp.h"

int main(int argc, char** argv)
{
    CtlApp app;
    return app.Run(argc, argv);
}
