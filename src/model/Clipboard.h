#pragma once

#include "model/MappingSession.h"

#include <optional>

namespace model
{

/** Copying a control's message (its type, channel and data byte) and giving it to other controls
    of the current map: to one, or to that control of each of the eight strips. It works on control
    ids and the session's maps and record tables, and says why where it cannot.
*/
class Clipboard final
{
public:
    /** A control's message as the lists show it. */
    struct Message
    {
        int typeCode = 0, channel = 1, data = 0;

        bool operator== (const Message& o) const { return typeCode == o.typeCode && channel == o.channel && data == o.data; }
    };

    explicit Clipboard (MappingSession& session);

    /** Why the control's message cannot be copied (HUI mode, the jog page buttons, a control the
        map lacks), or empty where it can.
    */
    juce::String whyNoCopy (int controlId) const;

    /** Why nothing can be pasted to the control (outside the user-defined mode, where nothing could
        be copied from it, with nothing copied), or empty where it can.
    */
    juce::String whyNoPaste (int controlId) const;

    /** Why nothing can be pasted to that control of every strip: as whyNoPaste, or the control
        belongs to no strip.
    */
    juce::String whyNoPasteToEveryStrip (int controlId) const;

    /** Copies the control's message; fails with whyNoCopy. */
    juce::Result copy (int controlId);

    /** Gives the control the message copied, as one change; fails with whyNoPaste. */
    juce::Result paste (int controlId);

    /** Gives this control of each of the eight strips the message copied, as one change: the
        control's own strip gets it as it is, every other strip with its channel and data byte
        stepped as the strips' defaults step from this strip to it. Fails, saying why and changing
        nothing, with whyNoPasteToEveryStrip, or when a strip's channel or data byte would leave
        its range.
    */
    juce::Result pasteToEveryStrip (int controlId);

    /** The message copied last, if any. */
    std::optional<Message> getCopied() const { return copied; }

private:
    bool mapHas (int controlId) const;
    void apply (int controlId, const Message& message);

    MappingSession& session;
    std::optional<Message> copied;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Clipboard)
};

} // namespace model
