// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the window that owns an X selection, in decimal (0 when none does):
//
//     selection_owner NAME
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

// Looks up the atom for the given name, asks the server which window owns that selection and
// prints its id, with exit code 2 for wrong usage and 1 for a failed connection or request.
int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: selection_owner NAME\n", stderr);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        return 1;
    }
    // With only_if_exists at 0, an unknown name is created as a new atom. Such a selection has no
    // owner, so the program prints 0 rather than failing.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(argv[1])), argv[1]),
            nullptr),
        &std::free);
    if (!atom) {
        return 1;
    }
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    if (!owner) {
        return 1;
    }
    std::printf("%u\n", owner->owner);
    xcb_disconnect(connection);
    return 0;
}
