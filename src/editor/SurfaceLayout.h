#pragma once

#include <juce_graphics/juce_graphics.h>

namespace editor
{

/** Where every control and every text of the two surface panels lies.

    The panels place their components from these tables, and the artwork tool draws the device
    from the same tables, so a click always lands on the control that the picture shows there.
    Bounds are relative to their panel; the panels sit at mixerOrigin and controlOrigin in the editor.
*/
namespace layout
{
const juce::Point<int> mixerOrigin { 0, 64 };
const juce::Point<int> controlOrigin { 786, 22 };

constexpr int numStrips = 8;
constexpr int stripPitch = 94;

/** What a control looks like, for the artwork. */
enum class Look
{
    knob,
    push,
    fader,
    touch,
    select,
    mute,
    solo,
    record,
    lock,
    transport,
    jogLeft,
    jogRight,
    wide,
    pageSwitch
};

//==============================================================================
/** One element of a channel strip, placed in strip 1; strip n lies stripPitch * (n - 1) further right. */
struct StripControl
{
    int idBase; // the control of strip n is idBase + n
    int x, y, w, h;
    Look look;

    juce::Rectangle<int> boundsInStrip (int strip) const { return { x + stripPitch * (strip - 1), y, w, h }; }
};

/** In the order the mixer binds them: knob, fader, then the buttons record, solo, mute, select, push, touch. */
const StripControl stripControls[] = {
    { 64, 27, 71, 53, 32, Look::knob },
    { 76, 38, 253, 29, 59, Look::fader },
    { 0, 80, 350, 26, 26, Look::record },
    { 8, 76, 305, 33, 34, Look::solo },
    { 16, 76, 260, 33, 34, Look::mute },
    { 24, 76, 216, 33, 34, Look::select },
    { 32, 28, 102, 50, 21, Look::push },
    { 40, 38, 311, 29, 33, Look::touch },
};

/** A text of a strip, placed in strip 1. */
struct StripLabel
{
    int idBase;              // -1 for the channel number
    const char* placeholder; // shown until the control is bound; numbered ones get the strip number
    bool numbered;
    int x, y, w, h;
    float fontHeight;
    bool legendBackground; // drawn with the faint white background

    juce::Rectangle<int> boundsInStrip (int strip) const { return { x + stripPitch * (strip - 1), y, w, h }; }
};

const StripLabel stripLabels[] = {
    { 64, "Pan. 1", false, 27, 47, 51, 24, 15.0f, false }, // knob
    { 32, "Mon1", false, 28, 118, 51, 24, 15.0f, false },  // push switch
    { -1, "", false, 63, 152, 28, 15, 15.0f, false },      // channel number "(n)"
    { 76, "tagVol", true, 29, 229, 49, 15, 15.0f, true },  // fader
    { 40, "tagTou", true, 29, 350, 49, 15, 15.0f, true },  // fader touch
    { 24, "tagSela", true, 68, 246, 49, 15, 13.0f, true }, // select
    { 16, "tagMutb", true, 68, 290, 49, 15, 13.0f, true }, // mute
    { 8, "tagSolc", true, 68, 335, 49, 15, 13.0f, true },  // solo
    { 0, "tagRec", true, 68, 375, 49, 15, 13.0f, true },   // record
};

//==============================================================================
/** A control of the control panel. */
struct PanelControl
{
    int id;
    int x, y, w, h;
    Look look;

    juce::Rectangle<int> bounds() const { return { x, y, w, h }; }
};

const PanelControl panelControls[] = {
    { 53, 4, 353, 29, 33, Look::touch },
    { 52, 42, 258, 33, 34, Look::select },
    { 51, 42, 302, 33, 34, Look::mute },
    { 50, 42, 347, 33, 34, Look::solo },
    { 49, 46, 392, 26, 26, Look::lock },
    { 54, 97, 67, 33, 34, Look::transport },
    { 55, 147, 67, 33, 34, Look::transport },
    { 56, 97, 113, 33, 34, Look::transport },
    { 57, 147, 113, 33, 34, Look::transport },
    { 58, 97, 159, 33, 34, Look::transport },
    { 59, 147, 159, 33, 34, Look::transport },
    { 60, 97, 205, 33, 34, Look::transport },
    { 61, 147, 205, 33, 34, Look::transport },
    { 62, 97, 250, 33, 34, Look::transport },
    { 63, 147, 250, 33, 34, Look::transport },
    { 73, 94, 332, 47, 59, Look::jogLeft },
    { 74, 140, 332, 47, 59, Look::jogRight },
    { 64, 96, 390, 88, 33, Look::wide },
    { 75, 101, 299, 26, 26, Look::pageSwitch },
    { 76, 150, 299, 26, 26, Look::pageSwitch },
    { 85, 4, 295, 29, 59, Look::fader },
};

/** A text of the control panel; id is the control it names, or 0 for a fixed text. */
struct PanelLabel
{
    int id;
    const char* text;
    int x, y, w, h;
    float fontHeight;
    bool legendBackground;

    juce::Rectangle<int> bounds() const { return { x, y, w, h }; }
};

/** In creation order; the transport texts stand 8 pixels left of and 14 above their buttons. */
const PanelLabel panelLabels[] = {
    { 0, "(M)", 29, 194, 28, 15, 15.0f, false },
    { 85, "Vol.M", -5, 271, 49, 15, 13.0f, true },
    { 53, "Tou.M", -5, 392, 49, 15, 13.0f, true },
    { 52, "Sel.M", 34, 288, 49, 15, 13.0f, true },
    { 51, "Mute.M", 34, 332, 49, 15, 13.0f, true },
    { 50, "Solo.M", 34, 377, 49, 15, 13.0f, true },
    { 0, "Lock", 34, 417, 49, 15, 13.0f, false },
    { 54, "1<", 89, 53, 49, 15, 15.0f, true },
    { 55, ">1", 139, 53, 49, 15, 15.0f, true },
    { 56, "<<8", 89, 99, 49, 15, 15.0f, true },
    { 57, "8>>", 139, 99, 49, 15, 15.0f, true },
    { 58, "<<", 89, 145, 49, 15, 15.0f, true },
    { 59, ">>", 139, 145, 49, 15, 15.0f, true },
    { 60, ">", 89, 191, 49, 15, 15.0f, true },
    { 61, "[]", 139, 191, 49, 15, 15.0f, true },
    { 62, "Record", 89, 236, 49, 15, 15.0f, true },
    { 63, "Loop", 139, 236, 49, 15, 15.0f, true },
};

/** The first texts of panelLabels, the fixed ones and the master section's, lie under the panel's
    buttons; the transport texts after them lie above.
*/
constexpr size_t numPanelLabelsUnderButtons = 7;

/** The bounds of a control's button in editor coordinates (with the control panel shown). */
juce::Rectangle<int> controlBoundsInEditor (int id);

/** The editor's width with each unit shown. */
constexpr int editorWidthM = 1000, editorWidthX = 786;

/** The device's body lies this far from the editor's top and left edges, with this height; in it,
    a dark strip along the top holds the logo and the M/X switch.
*/
constexpr int bodyMargin = 12, bodyHeight = 455;
constexpr int topStripY = 20, topStripHeight = 48;

/** The height of the device's picture alone, its body with a margin all round: what a print shows. */
constexpr int deviceHeight = bodyMargin + bodyHeight + bodyMargin;

/** What the unit's picture lies on, in the editor's coordinates: the editor's background and the
    panel, for that editor width. The picture covers it but for its rounded corners and shadow.
*/
void paintPanel (juce::Graphics& g, int editorWidth);

/** The same for the editor with each unit shown. */
void paintPanelM (juce::Graphics& g);
void paintPanelX (juce::Graphics& g);

} // namespace layout

} // namespace editor
