#include "app/MainEntry.h"

int main(int argc, char** argv)
{
    return K11SetupMain(argc, argv);
}
