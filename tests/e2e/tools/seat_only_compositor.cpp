// SPDX-License-Identifier: GPL-3.0-or-later
// A Wayland compositor that answers with a seat and no data-control, as GNOME's
// Mutter does, for the program to find in a session of that kind. Prints the
// value for WAYLAND_DISPLAY, then runs until killed.
#include "WaylandTestServer.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    WaylandTestServer server(WaylandTestServer::Protocol::none);
    if (server.displayName().isEmpty()) {
        std::fputs("could not set up the Wayland socket\n", stderr);
        return 1;
    }
    std::puts(server.displayName().constData());
    std::fflush(stdout);
    return QCoreApplication::exec();
}
