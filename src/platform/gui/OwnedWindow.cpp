// The framework's X11 declarations are meant for its own modules; this file needs the display.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/gui/OwnedWindow.h"

namespace platform
{
namespace
{
juce::Component* windowOf (juce::Component* component)
{
    return component != nullptr ? component->getTopLevelComponent() : nullptr;
}

#if JUCE_LINUX || JUCE_BSD
::Display* display()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

::Window handleOf (juce::Component* window)
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    return peer != nullptr ? (::Window) peer->getNativeHandle() : 0;
}

/** Marks an unmapped window as a dialog of the owner's; window managers read this when it maps. */
void markAsDialogOf (::Window dialog, ::Window owner)
{
    auto* d = display();

    if (d == nullptr || dialog == 0)
        return;

    auto& x11 = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;

    auto atom = [&] (const char* name)
    { return x11.xInternAtom (d, name, False); };

    const ::Atom type = atom ("_NET_WM_WINDOW_TYPE_DIALOG");
    x11.xChangeProperty (d, dialog, atom ("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace, (const unsigned char*) &type, 1);

    // Not also _NET_WM_STATE_MODAL: the framework keeps the owner from input itself, and a window
    // manager that knows the dialog as modal may raise the owner above it when the owner takes the
    // focus back.
    if (owner != 0)
        x11.xChangeProperty (d, dialog, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace, (const unsigned char*) &owner, 1);

    x11.xFlush (d);
}

/** Gives an unmapped window its first paint, before the window manager starts taking it in.

    On its first paint the framework sends the window's bounds once more, as it last knew them.
    It knows them from what the X server reports whenever the window is reconfigured or
    reparented, and while a window manager takes a new window in, those reports lag behind: the
    window manager applies the window's earlier requests of place and size at its own pace, and
    reparents the window into a frame that it only then moves to the window's place (openbox
    puts the frame at the screen's top-left corner until then). Painted at that moment, as the
    framework's repaint timer may do on a busy machine, the window asks for the passing place
    or size as its own, and the window manager keeps it there: a dialog at 0,0 or with the size
    it had before its layout. Painted here, before it is mapped and before any such report has
    been read, the request carries the bounds the dialog was given. Later paints send none (the
    framework sends them again only after it has let go of the image of a window left unpainted
    for seconds).
*/
void paintBeforeMapping (juce::Component& window)
{
    if (auto* peer = window.getPeer())
    {
        peer->repaint (window.getLocalBounds());
        peer->performAnyPendingRepaintsNow();
    }
}
#endif
} // namespace

void showOver (juce::TopLevelWindow& dialog, juce::Component* owner)
{
    auto* ownerWindow = windowOf (owner);

    if (ownerWindow == &dialog)
        ownerWindow = nullptr;

    if (! dialog.isOnDesktop())
        dialog.addToDesktop();

    dialog.centreAroundComponent (ownerWindow != nullptr && ownerWindow->isShowing() ? ownerWindow : nullptr, dialog.getWidth(), dialog.getHeight());

#if JUCE_LINUX || JUCE_BSD
    markAsDialogOf (handleOf (&dialog), ownerWindow != nullptr && ownerWindow->isOnDesktop() ? handleOf (ownerWindow) : 0);
    paintBeforeMapping (dialog);
#endif

    dialog.setVisible (true);
}

} // namespace platform
