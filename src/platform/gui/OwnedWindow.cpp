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
#endif

    dialog.setVisible (true);
}

} // namespace platform
