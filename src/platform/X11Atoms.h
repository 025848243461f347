// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <utility>
#include <xcb/xcb.h>

// The atoms that reading the clipboard and answering as its manager name,
// interned once per connection.
struct X11Atoms
{
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
    xcb_atom_t passwordManagerHint = XCB_ATOM_NONE;
    // Where owners are asked to put what we read.
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t clipboardManager = XCB_ATOM_NONE;
    xcb_atom_t saveTargets = XCB_ATOM_NONE;
    xcb_atom_t manager = XCB_ATOM_NONE;
    xcb_atom_t null = XCB_ATOM_NONE;
    // Text targets, most exact first; the last one is Latin-1.
    QList<xcb_atom_t> text;
    xcb_atom_t latin1 = XCB_ATOM_STRING;
    // Image targets with their MIME types, in ClipboardImageDecoder's order.
    QList<std::pair<xcb_atom_t, QByteArray>> images;

    static X11Atoms intern(xcb_connection_t* connection);
};
