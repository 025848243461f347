// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11Atoms.h"

#include "platform/ClipboardImageDecoder.h"
#include "platform/XcbReply.h"

#include <array>
#include <cstring>

// Turns the names that the X11 clipboard code needs into atoms for one connection. The requests
// for the fixed names and the image types are all sent before the first reply is awaited, and the
// replies are then matched to their names by position. A fixed name whose reply fails stays
// XCB_ATOM_NONE, while an image type whose reply fails is left out.
X11Atoms X11Atoms::intern(xcb_connection_t* connection)
{
    constexpr std::array names{"CLIPBOARD",
                               "TARGETS",
                               "INCR",
                               "x-kde-passwordManagerHint",
                               "WRENFOLD_CLIPBOARD",
                               "CLIPBOARD_MANAGER",
                               "SAVE_TARGETS",
                               "MANAGER",
                               "NULL",
                               "text/plain;charset=utf-8",
                               "UTF8_STRING",
                               "text/plain"};
    // All asked at once: one round trip instead of one per name.
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (size_t i = 0; i < names.size(); ++i) {
        // The 0 asks the server to create a missing atom, so a name gets a usable atom even when
        // no other client has mentioned it yet.
        cookies[i] = xcb_intern_atom(connection, 0, uint16_t(std::strlen(names[i])), names[i]);
    }
    const QList<QByteArray>& imageTypes = ClipboardImageDecoder::readableMimeTypes();
    QList<xcb_intern_atom_cookie_t> imageCookies;
    for (const QByteArray& type : imageTypes) {
        imageCookies.append(
            xcb_intern_atom(connection, 0, uint16_t(type.size()), type.constData()));
    }
    std::array<xcb_atom_t, names.size()> atoms{};
    for (size_t i = 0; i < names.size(); ++i) {
        const XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    X11Atoms result;
    // The indexes follow the order of the names array above; a name inserted in its middle shifts
    // the later ones and must be matched here.
    result.clipboard = atoms[0];
    result.targets = atoms[1];
    result.incr = atoms[2];
    result.passwordManagerHint = atoms[3];
    result.property = atoms[4];
    result.clipboardManager = atoms[5];
    result.saveTargets = atoms[6];
    result.manager = atoms[7];
    result.null = atoms[8];
    // STRING is predefined by the X protocol, so it is appended without having been asked for.
    result.text = {atoms[9], atoms[10], atoms[11], XCB_ATOM_STRING};
    for (qsizetype i = 0; i < imageTypes.size(); ++i) {
        const XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, imageCookies[i], nullptr));
        // Skipping a failed type keeps each remaining atom paired with its own MIME type, and the
        // order of preference is unchanged.
        if (reply) {
            result.images.append({reply->atom, imageTypes[i]});
        }
    }
    return result;
}
