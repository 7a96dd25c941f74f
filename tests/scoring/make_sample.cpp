// Writes the sample meeting into a folder: make_sample <folder>.
#include "SampleMeeting.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_sample <folder>\n");
        return 2;
    }
    return samples::writeSampleMeeting(args[1]) ? 0 : 1;
}
