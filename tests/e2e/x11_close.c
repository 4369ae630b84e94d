/* Asks the top-level window with the given title (or the given 0x... window id) to close, as a
 * window manager's close button does (WM_DELETE_WINDOW), and exits 0 when such a window was found.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Depth-first search that tests a window before its children, so an outer window wins over a
   nested one with the same title. The match is exact and case-sensitive, and 0 means nothing
   matched. */
static Window findByName(Display* display, Window window, const char* name)
{
    char* title = NULL;
    if (XFetchName(display, window, &title) && title) {
        /* The comparison result is kept because the title must be freed before either way out. */
        const int same = strcmp(title, name) == 0;
        XFree(title);
        if (same)
            return window;
    }
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = findByName(display, children[i], name);
        /* Xlib allocates the child list, and it stays NULL for a window without children. */
        if (children)
            XFree(children);
    }
    return found;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s WINDOW_TITLE|0xWINDOW_ID\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "x11_close: cannot open the display\n");
        return 2;
    }
    /* An id skips the tree search: "0x1a" parses to 26, while "0x" followed by no hex digits gives
       0 and ends in the branch below. */
    const Window window = strncmp(argv[1], "0x", 2) == 0
                              ? (Window)strtoul(argv[1], NULL, 16)
                              : findByName(display, DefaultRootWindow(display), argv[1]);
    if (!window) {
        fprintf(stderr, "x11_close: no window titled \"%s\"\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    /* Format 32 makes Xlib read the payload from data.l, one long per item. */
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    /* With an empty event mask the server delivers the event to the client that created the
       window. */
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
