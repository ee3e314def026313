#include "tools/kit/Kit.h"

#include <QGuiApplication>

#include <cstdio>

// velmoran-kit DIR: writes the interface database, the base worlds and the demo world into DIR.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: velmoran-kit DIR\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return kit::Generate(argv[1]);
}
