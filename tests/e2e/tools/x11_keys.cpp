// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard facts and grabs on the X display, for the end-to-end tests:
//
//     x11_keys hold-alt-shift-v   grabs Alt+Shift+V on the root window as another
//                                 application would, prints "ready" (or "failed N"
//                                 with the X error code) and keeps it until killed
//     x11_keys locks              prints "caps=0|1 num=0|1", the lock states now
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr xcb_keysym_t keysymV = 0x76;

int holdAltShiftV(xcb_connection_t* connection, xcb_window_t root)
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysymV);
    if (codes == nullptr || codes[0] == XCB_NO_SYMBOL) {
        std::puts("failed no-keycode");
        return 1;
    }
    const xcb_void_cookie_t cookie =
        xcb_grab_key_checked(connection, 1, root, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1, codes[0],
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    std::free(codes);
    xcb_key_symbols_free(symbols);
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
        std::printf("failed %d\n", error->error_code);
        std::free(error);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    while (true) {
        pause();
    }
}

int printLocks(xcb_connection_t* connection, xcb_window_t root)
{
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
    if (reply == nullptr) {
        return 1;
    }
    std::printf("caps=%d num=%d\n", (reply->mask & XCB_MOD_MASK_LOCK) ? 1 : 0,
                (reply->mask & XCB_MOD_MASK_2) ? 1 : 0);
    std::free(reply);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: x11_keys hold-alt-shift-v | locks\n", stderr);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fputs("cannot open the display\n", stderr);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_window_t root = screens.data->root;
    if (std::strcmp(argv[1], "hold-alt-shift-v") == 0) {
        return holdAltShiftV(connection, root);
    }
    if (std::strcmp(argv[1], "locks") == 0) {
        return printLocks(connection, root);
    }
    std::fprintf(stderr, "unknown command %s\n", argv[1]);
    return 2;
}
