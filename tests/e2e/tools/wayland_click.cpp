// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks like a person with a mouse would, on a wlroots compositor without
// input devices, through its virtual-pointer protocol:
//
//     wayland_click X Y WIDTH HEIGHT
//
// X and Y are layout coordinates, WIDTH and HEIGHT the layout's size.
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <wayland-client.h>

namespace {

constexpr uint32_t leftButton = 0x110; // BTN_LEFT

struct Globals
{
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

uint32_t now()
{
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// Lets the compositor and the clients under the pointer take in each step.
void settle(wl_display* display)
{
    wl_display_roundtrip(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 5) {
        std::fputs("usage: wayland_click X Y WIDTH HEIGHT\n", stderr);
        return 2;
    }
    const auto x = uint32_t(std::atoi(argv[1]));
    const auto y = uint32_t(std::atoi(argv[2]));
    const auto width = uint32_t(std::atoi(argv[3]));
    const auto height = uint32_t(std::atoi(argv[4]));

    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fputs("cannot connect to the compositor\n", stderr);
        return 1;
    }
    Globals globals;
    static constexpr wl_registry_listener listener{&onGlobal, &onGlobalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    if (globals.manager == nullptr) {
        std::fputs("the compositor offers no virtual pointer\n", stderr);
        return 1;
    }

    // A new pointer device gives the seat its pointer; the clients need a
    // moment to take theirs before the pointer moves over them.
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    settle(display);
    settle(display);
    for (const uint32_t offset : {8u, 0u}) {
        zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), x + offset, y, width, height);
        zwlr_virtual_pointer_v1_frame(pointer);
        settle(display);
    }
    for (const uint32_t state :
         {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
        zwlr_virtual_pointer_v1_button(pointer, now(), leftButton, state);
        zwlr_virtual_pointer_v1_frame(pointer);
        settle(display);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
