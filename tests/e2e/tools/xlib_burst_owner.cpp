// SPDX-License-Identifier: GPL-3.0-or-later
// A small clipboard owner written the way many X tools are (xclip among them):
// plain Xlib with its default error handler, which ends the program on any X
// error, here at the first answer it sends to a window that no longer exists.
//
//     xlib_burst_owner burst COUNT
//         copies COUNT texts in a burst, each while the request for the one
//         before is still unanswered, and answers that request only once the
//         next copy's request has come: by then a reader that gives up a read
//         by destroying its window has destroyed it.
//     xlib_burst_owner incremental BYTES
//         copies a text of BYTES, sent in pieces (INCR), and copies a short
//         text once the reader has taken the first piece, so that the reader
//         gives up the transfer half way; the transfer is then served to its
//         end, as the reader asks.
//
// The texts are "burst 1" ... "burst COUNT", or BYTES letters and then
// "after the large copy". Prints "done" and exits 0 once every transfer
// asked for is served; dies of the X error otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

Display* display = nullptr;
Window window = 0;
Atom clipboard = 0;
Atom targets = 0;
Atom utf8 = 0;
Atom incr = 0;

void notify(const XSelectionRequestEvent& request, Atom property)
{
    XSelectionEvent event = {};
    event.type = SelectionNotify;
    event.requestor = request.requestor;
    event.selection = request.selection;
    event.target = request.target;
    event.time = request.time;
    event.property = property;
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&event));
    // Errors come back asynchronously: this brings any to the handler now.
    XSync(display, False);
}

void answer(const XSelectionRequestEvent& request, const std::string& text)
{
    if (request.target == targets) {
        const Atom offered[] = {targets, utf8};
        XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 2);
    } else if (request.target == utf8) {
        XChangeProperty(display, request.requestor, request.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    } else {
        notify(request, None);
        return;
    }
    notify(request, request.property);
}

XSelectionRequestEvent nextRequest()
{
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            return event.xselectionrequest;
        }
    }
}

int burst(int count)
{
    std::string text = "burst 1";
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XSelectionRequestEvent pending = nextRequest();
    for (int i = 2; i <= count; ++i) {
        const std::string previous = text;
        text = "burst " + std::to_string(i);
        XSetSelectionOwner(display, clipboard, window, CurrentTime);
        const XSelectionRequestEvent next = nextRequest();
        answer(pending, previous);
        pending = next;
    }
    // The last copy is served to the end: its read asks for the text too.
    answer(pending, text);
    answer(nextRequest(), text);
    return 0;
}

int incremental(long bytes)
{
    constexpr long pieceBytes = 64 * 1024;
    const std::vector<unsigned char> piece(pieceBytes, 'i');
    const std::string after = "after the large copy";
    XSetSelectionOwner(display, clipboard, window, CurrentTime);

    Window requestor = None;
    Atom property = None;
    long sent = 0;
    int deletions = 0;
    bool copiedAgain = false;
    bool pieceHeld = false;
    bool transferDone = false;
    bool afterServed = false;
    const auto sendPiece = [&] {
        const long length = std::min(pieceBytes, bytes - sent);
        XChangeProperty(display, requestor, property, utf8, 8, PropModeReplace, piece.data(),
                        int(length));
        XSync(display, False);
        // One past the end once the empty closing piece is out.
        sent += length > 0 ? length : 1;
    };
    while (!transferDone || !afterServed) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            if (copiedAgain) {
                answer(request, after);
                afterServed = afterServed || request.target == utf8;
                if (pieceHeld) {
                    // The reader reads the new copy: it gave up the transfer.
                    pieceHeld = false;
                    sendPiece();
                }
            } else if (request.target == utf8 && requestor == None) {
                requestor = request.requestor;
                property = request.property;
                XSelectInput(display, requestor, PropertyChangeMask);
                const long announced = bytes;
                XChangeProperty(display, requestor, property, incr, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&announced), 1);
                notify(request, property);
            } else {
                answer(request, {});
            }
            continue;
        }
        if (event.type != PropertyNotify || event.xproperty.window != requestor ||
            event.xproperty.atom != property || event.xproperty.state != PropertyDelete) {
            continue;
        }
        if (sent > bytes) {
            // The empty closing piece was taken: the transfer is over.
            XSelectInput(display, requestor, NoEventMask);
            XSync(display, False);
            transferDone = true;
            continue;
        }
        // The first deletion asks for the first piece, the second for the next.
        if (++deletions == 2) {
            // A new copy overtakes the transfer; its next piece waits until
            // the reader has moved on to the new copy.
            copiedAgain = true;
            pieceHeld = true;
            XSetSelectionOwner(display, clipboard, window, CurrentTime);
            continue;
        }
        sendPiece();
    }
    return 0;
}

int usage()
{
    std::fputs("usage: xlib_burst_owner burst COUNT | incremental BYTES\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 || std::atol(argv[2]) < 1) {
        return usage();
    }
    const std::string mode = argv[1];
    if (mode != "burst" && mode != "incremental") {
        return usage();
    }
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    targets = XInternAtom(display, "TARGETS", False);
    utf8 = XInternAtom(display, "UTF8_STRING", False);
    incr = XInternAtom(display, "INCR", False);

    const int status =
        mode == "burst" ? burst(std::atoi(argv[2])) : incremental(std::atol(argv[2]));
    std::puts("done");
    std::fflush(stdout);
    return status;
}
