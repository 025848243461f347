// A small clipboard owner written the way many X tools are (xclip among them):
// plain Xlib with its default error handler, which ends the program on any X
// error. It copies COUNT texts in a burst, each while the request for the one
// before is still unanswered, and answers that request only once the next
// copy's request has come: by then a reader that gives up a read by
// destroying its window has destroyed it.
//
//     xlib_burst_owner COUNT
//
// The texts are "burst 1" ... "burst COUNT". Prints "done" and exits 0 when
// every request was answered; dies of the X error otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

Display* display = nullptr;
Window window = 0;
Atom clipboard = 0;
Atom targets = 0;
Atom utf8 = 0;

void answer(const XSelectionRequestEvent& request, const std::string& text)
{
    XSelectionEvent notify = {};
    notify.type = SelectionNotify;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.time = request.time;
    notify.property = request.property;
    if (request.target == targets) {
        const Atom offered[] = {targets, utf8};
        XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 2);
    } else if (request.target == utf8) {
        XChangeProperty(display, request.requestor, request.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    } else {
        notify.property = None;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&notify));
    // Errors come back asynchronously: this brings any to the handler now.
    XSync(display, False);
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

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2 || std::atoi(argv[1]) < 1) {
        std::fputs("usage: xlib_burst_owner COUNT\n", stderr);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    targets = XInternAtom(display, "TARGETS", False);
    utf8 = XInternAtom(display, "UTF8_STRING", False);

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
    const XSelectionRequestEvent last = nextRequest();
    answer(last, text);
    std::puts("done");
    std::fflush(stdout);
    return 0;
}
