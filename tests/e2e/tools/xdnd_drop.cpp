// Drops a file onto an X window as a file manager does, through the XDND protocol: enter,
// position, drop, the file's URI handed over through the XdndSelection, and the target's finish.
// Usage: xdnd_drop WINDOW_ID FILE
// Ends with 0 once the target has taken the drop and said it is finished, 1 when it refused or
// did not answer within the bound, 2 for wrong usage.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace
{
/** The URI of an absolute path, each byte outside the unreserved ones escaped. */
std::string fileUri (const char* path)
{
    std::string uri = "file://";

    for (const auto* p = reinterpret_cast<const unsigned char*> (path); *p != 0; ++p)
    {
        if (std::isalnum (*p) || std::strchr ("/-._~", *p) != nullptr)
        {
            uri += (char) *p;
        }
        else
        {
            char escaped[4];
            std::snprintf (escaped, sizeof (escaped), "%%%02X", *p);
            uri += escaped;
        }
    }

    return uri;
}

void sendClientMessage (Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent (display, target, False, NoEventMask, &event);
    XFlush (display);
}

/** The next event within the bound; false when none came. */
bool nextEvent (Display* display, XEvent& event, time_t deadline)
{
    while (XPending (display) == 0)
    {
        const auto left = deadline - std::time (nullptr);

        if (left <= 0)
            return false;

        fd_set fds;
        FD_ZERO (&fds);
        FD_SET (ConnectionNumber (display), &fds);
        timeval wait { (long) left, 0 };
        select (ConnectionNumber (display) + 1, &fds, nullptr, nullptr, &wait);
    }

    XNextEvent (display, &event);
    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3 || argv[2][0] != '/')
    {
        std::fprintf (stderr, "usage: xdnd_drop WINDOW_ID /ABSOLUTE/FILE\n");
        return 2;
    }

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "xdnd_drop: no display\n");
        return 1;
    }

    const auto target = (Window) std::strtoul (argv[1], nullptr, 0);
    const auto uri = fileUri (argv[2]) + "\r\n";
    auto atom = [display] (const char* name)
    { return XInternAtom (display, name, False); };
    const Atom aware = atom ("XdndAware"), enter = atom ("XdndEnter"), position = atom ("XdndPosition"),
               status = atom ("XdndStatus"), drop = atom ("XdndDrop"), finished = atom ("XdndFinished"),
               leave = atom ("XdndLeave"), selection = atom ("XdndSelection"), copy = atom ("XdndActionCopy"),
               uriList = atom ("text/uri-list");

    // The version the target speaks, from its XdndAware property.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (display, target, aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) != Success || count == 0)
    {
        std::fprintf (stderr, "xdnd_drop: the window takes no drops\n");
        return 1;
    }

    const long version = std::min (5L, (long) *reinterpret_cast<Atom*> (data));
    XFree (data);

    const auto source = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner (display, selection, source, CurrentTime);

    // The middle of the target, in the root window's coordinates.
    XWindowAttributes attributes;
    XGetWindowAttributes (display, target, &attributes);
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates (display, target, DefaultRootWindow (display), attributes.width / 2, attributes.height / 2, &rootX, &rootY, &child);

    sendClientMessage (display, target, enter, (long) source, version << 24, (long) uriList, None, None);
    sendClientMessage (display, target, position, (long) source, 0, (rootX << 16) | rootY, CurrentTime, (long) copy);

    const auto deadline = std::time (nullptr) + 20;
    bool accepted = false, dropped = false;
    XEvent event;

    while (nextEvent (display, event, deadline))
    {
        if (event.type == ClientMessage && event.xclient.message_type == status && ! dropped)
        {
            accepted = (event.xclient.data.l[1] & 1) != 0;

            if (! accepted)
            {
                sendClientMessage (display, target, leave, (long) source, 0, 0, 0, 0);
                std::fprintf (stderr, "xdnd_drop: the window refuses the drag\n");
                return 1;
            }

            sendClientMessage (display, target, drop, (long) source, 0, CurrentTime, 0, 0);
            dropped = true;
        }
        else if (event.type == SelectionRequest)
        {
            // The target asks for the dragged data: the file's URI, as a list of one.
            auto& request = event.xselectionrequest;
            XEvent reply {};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            reply.xselection.property = None;

            if (request.target == uriList)
            {
                const auto property = request.property != None ? request.property : request.target;
                XChangeProperty (display, request.requestor, property, uriList, 8, PropModeReplace, reinterpret_cast<const unsigned char*> (uri.data()), (int) uri.size());
                reply.xselection.property = property;
            }

            XSendEvent (display, request.requestor, False, NoEventMask, &reply);
            XFlush (display);
        }
        else if (event.type == ClientMessage && event.xclient.message_type == finished)
        {
            XCloseDisplay (display);
            return 0;
        }
    }

    std::fprintf (stderr, "xdnd_drop: %s\n", dropped ? "the window did not finish the drop" : "the window did not answer");
    return 1;
}
