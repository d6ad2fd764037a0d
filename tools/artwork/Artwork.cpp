// Draws the pictures of the editor: the M and X units seen from above, the M/X switch in both
// positions and the maker's logo. Every control is drawn from the same layout tables that place
// the editor's buttons, so picture and buttons cannot drift apart.
//
// The units and the switch are drawn twice: at their size in the editor (NAME.png) and, for
// screens with two physical pixels to a logical one, by the same code through a transform that
// doubles everything (NAME@2x.png). The logo is drawn at twice the size the editor shows it, so
// one picture serves both. The units are also stored over the panel they lie on, unpacked, as the
// program embeds them (NAME.bmp, see editor/StoredPicture.h).
//
// Usage: kelo_artwork OUTPUT_FOLDER

#include "editor/ScaledPicture.h"
#include "editor/StoredPicture.h"
#include "editor/SurfaceLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

using namespace juce;
using editor::layout::Look;

namespace
{
// The values are ARGB, so the leading ff makes each of these opaque; where a part should let its
// ground show through, the code below applies withAlpha at the point of use.
const Colour panelTop (0xff3a3e44), panelBottom (0xff202327), legendPaper (0xffe4e2da), lcdGlass (0xffbfcdb4);
const Colour selectColour (0xff3d8fe0), muteColour (0xffe07b2d), soloColour (0xffe9c83b), recordColour (0xffdb3434);

Rectangle<float> toFloat (Rectangle<int> r) { return r.toFloat(); }

/** A transparent picture of width x height logical pixels, drawn by draw (g) at the given scale. */
Image drawPicture (int width, int height, int scale, void (*draw) (Graphics&))
{
    // The final true clears the image to transparent, which the units need because their rounded
    // corners and soft shadows are blended over a panel later. Only here does the scale enter the
    // size: 430 x 40 at scale 2 gives 860 x 80 pixels.
    Image image (Image::ARGB, width * scale, height * scale, true);
    Graphics g (image);

    // The transform must be set before draw runs. From then on the draw functions work in logical
    // pixels and need not know the scale, so text and curves are rendered at full resolution
    // instead of being enlarged afterwards.
    if (scale != 1)
        g.addTransform (AffineTransform::scale ((float) scale));

    draw (g);
    return image;
}

void drawBody (Graphics& g, Rectangle<float> body)
{
    // The shadow goes down first and sits 3 pixels lower, so the body painted next hides all but
    // its lower rim. The order of the steps in this function is the order of the layers.
    g.setColour (Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (body.translated (0, 3), 15.0f);

    // Both ends of the gradient have the same x, so it runs straight down; only the two y values
    // matter. The other gradients with a repeated x work the same way.
    g.setGradientFill (ColourGradient (panelTop, 0, body.getY(), panelBottom, 0, body.getBottom(), false));
    g.fillRoundedRectangle (body, 15.0f);

    // A faint brushed texture.
    Random random (7);
    // The generator above starts from a fixed seed and is made anew on each call, so every run and
    // both scales get the same shades. Each line takes exactly one random number; taking another
    // inside the loop would change the whole texture.
    for (float y = body.getY() + 4; y < body.getBottom() - 4; y += 2.0f)
    {
        g.setColour (Colours::white.withAlpha (random.nextFloat() * 0.025f));
        g.drawHorizontalLine ((int) y, body.getX() + 6, body.getRight() - 6);
    }

    g.setColour (Colours::white.withAlpha (0.18f));
    g.drawRoundedRectangle (body.reduced (1.5f), 14.0f, 1.0f);
    g.setColour (Colours::black.withAlpha (0.8f));
    g.drawRoundedRectangle (body, 15.0f, 1.5f);

    // The header that carries the logo and the unit switch.
    g.setColour (Colours::black.withAlpha (0.25f));
    // The x and width follow the body, but topStripY is used as it stands, in the coordinates of
    // the whole picture and not relative to the body's top.
    g.fillRoundedRectangle (body.getX() + 10, (float) editor::layout::topStripY, body.getWidth() - 20, (float) editor::layout::topStripHeight, 8.0f);
}

void drawLegend (Graphics& g, Rectangle<int> where, Colour paper = legendPaper)
{
    // The inset of 0.5 keeps the outline inside the label's rectangle: a 0.8 wide stroke reaches
    // 0.4 outwards from its path, which leaves 0.1 to spare.
    auto r = toFloat (where).reduced (0.5f, 0.5f);
    g.setColour (paper);
    g.fillRoundedRectangle (r, 2.5f);
    g.setColour (Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (r, 2.5f, 0.8f);
}

void drawKnob (Graphics& g, Rectangle<float> r)
{
    const auto c = r.getCentre();
    // The shorter side decides, so the knob stays round in any rectangle. A 40 x 50 area gives a
    // radius of 16.8. The LED ring is a fixed 5 pixels further out, whatever the radius, and
    // nothing clips it to r.
    const float radius = jmin (r.getWidth(), r.getHeight()) * 0.42f;

    // The LED ring round the knob.
    for (int i = 0; i <= 10; ++i)
    {
        // Angles count clockwise from straight up, which is why x uses sin and y subtracts cos.
        // The 11 lamps span -135 to +135 degrees in steps of 27, leaving the gap at the bottom.
        const float angle = MathConstants<float>::pi * (-0.75f + 1.5f * (float) i / 10.0f);
        const Point<float> p (c.x + (radius + 5.0f) * std::sin (angle), c.y - (radius + 5.0f) * std::cos (angle));
        // Lamp 5 has angle 0 and sits at the top, where the pointer line drawn last also points,
        // so the knob is shown in its middle position with the matching lamp lit.
        g.setColour (i == 5 ? Colour (0xffffb347) : Colour (0xff7a5a2a));
        g.fillEllipse (p.x - 1.3f, p.y - 1.3f, 2.6f, 2.6f);
    }

    g.setColour (Colours::black.withAlpha (0.5f));
    g.fillEllipse (c.x - radius, c.y - radius + 2, radius * 2, radius * 2);
    g.setGradientFill (ColourGradient (Colour (0xff6b7077), c.x, c.y - radius, Colour (0xff1b1d20), c.x, c.y + radius, false));
    g.fillEllipse (c.x - radius, c.y - radius, radius * 2, radius * 2);
    g.setColour (Colour (0xff2d3035));
    g.fillEllipse (c.x - radius * 0.7f, c.y - radius * 0.7f, radius * 1.4f, radius * 1.4f);
    g.setColour (Colours::white.withAlpha (0.9f));
    // The pointer runs from 0.2 to 0.9 of the radius, past the inner disc at 0.7 and onto the rim,
    // so it has to be drawn after both discs.
    g.drawLine (c.x, c.y - radius * 0.2f, c.x, c.y - radius * 0.9f, 2.0f);
}

void drawPush (Graphics& g, Rectangle<float> r)
{
    // Only the centre of r is used; the pad has a fixed size, so a larger rectangle in the layout
    // moves it but does not enlarge it.
    auto pad = r.withSizeKeepingCentre (30.0f, 9.0f).translated (0, -1.0f);
    g.setColour (Colour (0xff15171a));
    g.fillRoundedRectangle (pad, 4.0f);
    g.setColour (Colours::white.withAlpha (0.55f));
    g.setFont (Font (8.0f, Font::bold));
    g.drawText ("PUSH", pad, Justification::centred);
}

void drawFaderSlot (Graphics& g, float centreX, float top, float bottom)
{
    g.setColour (Colours::white.withAlpha (0.35f));
    // The scale marks lie 8 to 13 pixels either side of the centre, clear of the 6 pixel slot.
    // Both callers pass a slot 146 high, which gives 12 marks, at 6, 18 and so on to 138 below the
    // top.
    for (float y = top + 6; y < bottom - 4; y += 12.0f)
    {
        g.drawHorizontalLine ((int) y, centreX - 13, centreX - 8);
        g.drawHorizontalLine ((int) y, centreX + 8, centreX + 13);
    }

    g.setColour (Colour (0xff0a0b0c));
    g.fillRoundedRectangle (centreX - 3.0f, top, 6.0f, bottom - top, 3.0f);
    g.setColour (Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (centreX - 3.0f, top, 6.0f, bottom - top, 3.0f, 0.8f);
}

void drawFaderCap (Graphics& g, Rectangle<float> r)
{
    // The cap is always 25 x 40 round the centre of r, so the height of the layout's rectangle
    // does not stretch it. It is drawn where that rectangle is, at one fixed position over the
    // slot.
    auto cap = r.withSizeKeepingCentre (25.0f, 40.0f);
    g.setColour (Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (cap.translated (1.5f, 2.5f), 3.0f);
    g.setGradientFill (ColourGradient (Colour (0xffd9dadc), cap.getX(), cap.getY(), Colour (0xff77797d), cap.getX(), cap.getBottom(), false));
    g.fillRoundedRectangle (cap, 3.0f);

    // Five grip lines, at -10, -5, 0, 5 and 10 from the middle. The white marker below is drawn
    // afterwards, 2 pixels high and slightly wider, and covers the middle one.
    for (int i = -2; i <= 2; ++i)
    {
        g.setColour (Colours::black.withAlpha (0.35f));
        g.drawHorizontalLine ((int) (cap.getCentreY() + (float) i * 5.0f), cap.getX() + 3, cap.getRight() - 3);
    }

    g.setColour (Colours::white);
    g.fillRect (cap.getX() + 2, cap.getCentreY() - 1, cap.getWidth() - 4, 2.0f);
}

void drawTouch (Graphics& g, Rectangle<float> r)
{
    const auto c = r.getCentre();
    g.setColour (Colour (0xff0d0e10));
    g.fillEllipse (c.x - 11, c.y - 11, 22, 22);
    // This gradient runs diagonally, from upper left to lower right, so the pad looks lit from one
    // corner. The pad is 16 wide on a 22 wide dark disc, leaving a ring of 3 pixels.
    g.setGradientFill (ColourGradient (Colour (0xffb0b4ba), c.x - 6, c.y - 6, Colour (0xff4b4f55), c.x + 6, c.y + 6, false));
    g.fillEllipse (c.x - 8, c.y - 8, 16, 16);
}

// The common body of all keys with a lens; the callers differ in colour and shape and add any
// symbol on top afterwards. For example, a round switch in 30 x 24 shrinks to 26 x 20, then to a
// 20 x 20 square with corner 10, which is a circle, and its glass is 10 x 10. With a side of 14 or
// less no glass remains.
void drawSwitch (Graphics& g, Rectangle<float> r, Colour lens, bool round = false)
{
    auto body = r.reduced (2.0f);

    if (round)
        body = body.withSizeKeepingCentre (jmin (body.getWidth(), body.getHeight()), jmin (body.getWidth(), body.getHeight()));

    // Half the width as corner radius turns the rounded rectangle into a circle, but only because
    // the body was made square just before.
    const float corner = round ? body.getWidth() / 2 : 4.0f;
    g.setColour (Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (body.translated (0, 2), corner);
    g.setGradientFill (ColourGradient (Colour (0xff2c2f34), 0, body.getY(), Colour (0xff121315), 0, body.getBottom(), false));
    g.fillRoundedRectangle (body, corner);

    auto glass = body.reduced (round ? 5.0f : 5.0f);
    g.setGradientFill (ColourGradient (lens.brighter (0.25f), 0, glass.getY(), lens.darker (0.6f), 0, glass.getBottom(), false));
    g.fillRoundedRectangle (glass, round ? glass.getWidth() / 2 : 2.5f);
    g.setColour (Colours::white.withAlpha (0.35f));
    // withHeight keeps the top edge, so this pale highlight covers the upper 35 percent of the
    // glass, and it must come after the lens colour.
    g.fillRoundedRectangle (glass.withHeight (glass.getHeight() * 0.35f).reduced (1.5f, 0.5f), 1.5f);
}

void drawLock (Graphics& g, Rectangle<float> r)
{
    drawSwitch (g, r, Colour (0xff5c6066), true);
    const auto c = r.getCentre();
    g.setColour (Colours::white.withAlpha (0.85f));
    g.fillRoundedRectangle (c.x - 4.5f, c.y - 1, 9, 7, 1.0f);
    Path shackle;
    // Path angles start at twelve o'clock, so -90 to +90 degrees is the upper half of the ellipse.
    // Its centre is on the top edge of the lock's body, c.y - 1, so both ends of the shackle meet
    // the body.
    shackle.addCentredArc (c.x, c.y - 1, 3.0f, 3.5f, 0, -MathConstants<float>::halfPi, MathConstants<float>::halfPi, true);
    g.strokePath (shackle, PathStrokeType (1.5f));
}

// The flat side lies half a size behind c and the tip 0.6 of a size in front; d mirrors this for
// the other direction. Size 10 round (0, 0), pointing right, has corners (-5, -6), (-5, 6) and (6,
// 0).
Path triangle (Point<float> c, float size, bool pointsRight)
{
    Path p;
    const float d = pointsRight ? 1.0f : -1.0f;
    p.addTriangle (c.x - d * size * 0.5f, c.y - size * 0.6f, c.x - d * size * 0.5f, c.y + size * 0.6f, c.x + d * size * 0.6f, c.y);
    return p;
}

void drawTransportSymbol (Graphics& g, int id, Rectangle<float> r)
{
    const auto c = r.getCentre();
    // White is the colour for every symbol unless a case sets its own. A case that does so must do
    // it before it calls a helper, since the helpers paint with the current colour.
    g.setColour (Colours::white.withAlpha (0.9f));

    auto bar = [&] (float x)
    { g.fillRect (x - 1.0f, c.y - 6.0f, 2.0f, 12.0f); };
    auto tri = [&] (float x, bool right, float size = 9.0f)
    { g.fillPath (triangle ({ x, c.y }, size, right)); };
    auto text = [&] (const char* t, float x)
    { g.setFont (Font (10.0f, Font::bold)); g.drawText (t, Rectangle<float> (x - 6, c.y - 6, 12, 12), Justification::centred); };

    // The ids are those of the transport entries in the panel table, passed through drawControl. A
    // transport key with an id outside 54 to 63 gets its plain switch and no symbol, so a new key
    // needs a case here too.
    switch (id)
    {
        case 54:
            bar (c.x - 5);
            tri (c.x + 2, false);
            break;
        case 55:
            tri (c.x - 2, true);
            bar (c.x + 5);
            break;
        case 56:
            tri (c.x - 3, false, 8);
            text ("8", c.x + 5);
            break;
        case 57:
            text ("8", c.x - 5);
            tri (c.x + 3, true, 8);
            break;
        case 58:
            tri (c.x - 4, false, 8);
            tri (c.x + 3, false, 8);
            break;
        case 59:
            tri (c.x - 3, true, 8);
            tri (c.x + 4, true, 8);
            break;
        case 60:
            g.setColour (Colour (0xff7bea6f));
            tri (c.x, true, 11);
            break;
        case 61:
            g.fillRect (c.x - 5, c.y - 5, 10.0f, 10.0f);
            break;
        case 62:
            g.setColour (recordColour.brighter (0.3f));
            g.fillEllipse (c.x - 6, c.y - 6, 12, 12);
            break;
        case 63:
        {
            Path loop;
            // The arc starts 0.3 radians after the top and stops 0.3 before it, leaving a small
            // gap. It begins about 2.1 right of and 4.8 above the centre, which is where the
            // arrowhead at (+2, -5) is placed.
            loop.addCentredArc (c.x, c.y, 7, 5, 0, 0.3f, MathConstants<float>::twoPi - 0.3f, true);
            g.strokePath (loop, PathStrokeType (1.8f));
            g.fillPath (triangle ({ c.x + 2.0f, c.y - 5.0f }, 5.0f, true));
            break;
        }
        default:
            break;
    }
}

void drawTransport (Graphics& g, int id, Rectangle<float> r)
{
    drawSwitch (g, r, Colour (0xff34383e));
    drawTransportSymbol (g, id, r);
}

void drawJogWheel (Graphics& g, Rectangle<float> left, Rectangle<float> right)
{
    // The wheel belongs to two controls of the layout, so it is centred on the rectangle around
    // both. Its size comes from the height alone: an area 80 high gives a radius of 39, however
    // wide the halves are.
    const auto area = left.getUnion (right);
    const auto c = area.getCentre();
    const float radius = area.getHeight() / 2 - 1.0f;

    g.setColour (Colours::black.withAlpha (0.55f));
    // The shadow shares its top with the wheel but is 4 larger in both directions, so it shows 2
    // pixels at each side and 4 below.
    g.fillEllipse (c.x - radius - 2, c.y - radius, radius * 2 + 4, radius * 2 + 4);
    g.setGradientFill (ColourGradient (Colour (0xff5d6269), c.x, c.y - radius, Colour (0xff17191c), c.x, c.y + radius, false));
    g.fillEllipse (c.x - radius, c.y - radius, radius * 2, radius * 2);

    // Grip ridges round the rim.
    g.setColour (Colours::black.withAlpha (0.45f));
    for (int i = 0; i < 48; ++i)
    {
        // The 48 ridges stand 7.5 degrees apart and cover the outer 4 pixels of the rim, so the
        // inner disc at 0.72 of the radius is painted afterwards without touching them on a wheel
        // of ordinary size.
        const float a = MathConstants<float>::twoPi * (float) i / 48.0f;
        g.drawLine (c.x + (radius - 4) * std::cos (a), c.y + (radius - 4) * std::sin (a), c.x + radius * std::cos (a), c.y + radius * std::sin (a), 1.0f);
    }

    g.setColour (Colour (0xff25282c));
    g.fillEllipse (c.x - radius * 0.72f, c.y - radius * 0.72f, radius * 1.44f, radius * 1.44f);
    g.setColour (Colours::black.withAlpha (0.6f));
    g.fillEllipse (c.x + radius * 0.25f, c.y - radius * 0.5f, 9, 9); // the finger dimple
    g.setColour (Colours::white.withAlpha (0.12f));
    g.drawEllipse (c.x - radius * 0.72f, c.y - radius * 0.72f, radius * 1.44f, radius * 1.44f, 1.0f);
}

void drawPageSwitch (Graphics& g, Rectangle<float> r, const char* name)
{
    drawSwitch (g, r, Colour (0xff8a93a0), true);
    g.setColour (Colours::black.withAlpha (0.8f));
    g.setFont (Font (10.0f, Font::bold));
    g.drawText (name, r, Justification::centred);
}

void drawWide (Graphics& g, Rectangle<float> r)
{
    drawSwitch (g, r, Colour (0xff2a3f57));
}

// Turns a layout entry into a picture; both the strips and the master section come through here.
// The id matters only for transport keys and page switches, all other looks are drawn from r
// alone. There is no default, so a new Look draws nothing until it gets a case.
void drawControl (Graphics& g, Look look, int id, Rectangle<float> r)
{
    switch (look)
    {
        case Look::knob:
            drawKnob (g, r);
            break;
        case Look::push:
            drawPush (g, r);
            break;
        case Look::fader:
            drawFaderCap (g, r);
            break;
        case Look::touch:
            drawTouch (g, r);
            break;
        case Look::select:
            drawSwitch (g, r, selectColour);
            break;
        case Look::mute:
            drawSwitch (g, r, muteColour);
            break;
        case Look::solo:
            drawSwitch (g, r, soloColour);
            break;
        case Look::record:
            drawSwitch (g, r, recordColour, true);
            break;
        case Look::lock:
            drawLock (g, r);
            break;
        case Look::transport:
            drawTransport (g, id, r);
            break;
        case Look::wide:
            drawWide (g, r);
            break;
        case Look::pageSwitch:
            // Only id 75 is labelled 1; every other control with this look gets a 2.
            drawPageSwitch (g, r, id == 75 ? "1" : "2");
            break;
        case Look::jogLeft:
        case Look::jogRight:
            break; // drawn together as one wheel
    }
}

//==============================================================================
void drawStrips (Graphics& g)
{
    // The tables hold positions relative to the mixer, so each rectangle taken from them below is
    // moved by this origin before it is drawn.
    const auto origin = editor::layout::mixerOrigin;
    // The 20 is the left edge of the first strip and returns in the display and in the loop's
    // left; the three must stay equal. The display ends 2 pixels short of this right edge.
    const float stripsRight = (float) (20 + editor::layout::stripPitch * editor::layout::numStrips);

    // The display above the channels, where the knobs' texts appear.
    const Rectangle<float> display (20, (float) origin.y + 44, stripsRight - 22, 30);
    g.setColour (Colours::black);
    g.fillRoundedRectangle (display.expanded (3), 4.0f);
    g.setGradientFill (ColourGradient (lcdGlass.brighter (0.1f), 0, display.getY(), lcdGlass.darker (0.15f), 0, display.getBottom(), false));
    g.fillRoundedRectangle (display, 2.0f);

    for (int strip = 1; strip <= editor::layout::numStrips; ++strip)
    {
        // Strips count from 1, as boundsInStrip and the control ids expect, so strip 1 starts at
        // 20 and strip 3 two pitches further right.
        const float left = (float) (20 + editor::layout::stripPitch * (strip - 1));

        // Separators stand between strips, so the first has none on its left. A dark line with a
        // faint light one beside it looks like a groove.
        if (strip > 1)
        {
            g.setColour (Colours::black.withAlpha (0.45f));
            g.drawVerticalLine ((int) left, (float) origin.y + 80, (float) origin.y + 395);
            g.setColour (Colours::white.withAlpha (0.06f));
            g.drawVerticalLine ((int) left + 1, (float) origin.y + 80, (float) origin.y + 395);
        }

        // The same division carried across the display. It is drawn on top of the glass, so the
        // display has to be finished before this loop.
        if (strip > 1)
        {
            g.setColour (Colours::black.withAlpha (0.5f));
            g.drawVerticalLine ((int) left, display.getY(), display.getBottom());
        }

        // The fader slot runs behind the fader's text, the cap and the touch pad.
        const auto fader = editor::layout::stripControls[1].boundsInStrip (strip) + origin;
        // Only the x comes from the table, and it relies on entry 1 of stripControls being the
        // fader, so reordering that table would shift the slot. The slot's top and bottom are
        // fixed offsets from the origin.
        drawFaderSlot (g, fader.toFloat().getCentreX(), (float) origin.y + 160, (float) origin.y + 306);

        // Scribble strip under the knob.
        drawLegend (g, editor::layout::stripLabels[1].boundsInStrip (strip) + origin);

        // Labels with idBase 32 or 64 get no paper from this loop. Entry 1 has already been drawn
        // by the call above, whatever its idBase.
        for (auto& l : editor::layout::stripLabels)
            if (l.idBase != 32 && l.idBase != 64)
                drawLegend (g, l.boundsInStrip (strip) + origin);

        // Controls come last so that they cover slot and labels, and in table order, so a later
        // entry lies over an earlier one. The id is idBase plus the strip number: base 8 in strip
        // 3 would be 11.
        for (auto& c : editor::layout::stripControls)
            drawControl (g, c.look, c.idBase + strip, (c.boundsInStrip (strip) + origin).toFloat());
    }
}

void drawMasterSection (Graphics& g)
{
    const auto origin = editor::layout::controlOrigin;

    g.setColour (Colours::black.withAlpha (0.5f));
    g.drawVerticalLine (origin.x - 14, (float) origin.y + 60, (float) origin.y + 440);
    g.drawVerticalLine (origin.x + 84, (float) origin.y + 30, (float) origin.y + 440);

    // The master fader is taken to be the last entry of panelControls. A control appended after it
    // would pull the slot to its own centre, so new entries belong before it.
    const auto fader = editor::layout::panelControls[std::size (editor::layout::panelControls) - 1].bounds() + origin;
    drawFaderSlot (g, fader.toFloat().getCentreX(), (float) origin.y + 202, (float) origin.y + 348);

    for (auto& l : editor::layout::panelLabels)
        drawLegend (g, l.bounds() + origin);

    // The two halves of the wheel are only collected in the loop, because the wheel can be drawn
    // once both are known, in whatever order the table lists them. drawControl would ignore them.
    Rectangle<float> jogLeft, jogRight;

    for (auto& c : editor::layout::panelControls)
    {
        const auto r = (c.bounds() + origin).toFloat();

        if (c.look == Look::jogLeft)
            jogLeft = r;
        else if (c.look == Look::jogRight)
            jogRight = r;
        else
            drawControl (g, c.look, c.id, r);
    }

    drawJogWheel (g, jogLeft, jogRight);
}

// The body has to come first, as everything else is painted onto it. The X unit is the strips
// alone; the M unit has its own width and the master section as well.
void drawUnit (Graphics& g, bool isX)
{
    namespace layout = editor::layout;
    const int width = isX ? layout::editorWidthX : layout::editorWidthM;
    drawBody (g, juce::Rectangle<int> (layout::bodyMargin, layout::bodyMargin, width - 2 * layout::bodyMargin, layout::bodyHeight).toFloat());
    drawStrips (g);

    if (! isX)
        drawMasterSection (g);
}

void drawSwitchPicture (Graphics& g, bool xActive)
{
    // This must match the size given for the switch in the table in main, since nothing passes the
    // picture's size to a draw function.
    const Rectangle<float> all (0, 0, 430, 40);

    g.setColour (Colour (0xff0c0d0f));
    g.fillRoundedRectangle (all.reduced (1), 8.0f);

    // Inset by 5, the picture leaves 420 x 30, which splits into halves from 5 to 215 and from 215
    // to 425. The further inset of 2 in the loop leaves 4 pixels between the two keys.
    auto half = [&] (int side)
    { return all.reduced (5).withWidth (210).translated (side == 0 ? 0.0f : 210.0f, 0); };

    for (int side = 0; side < 2; ++side)
    {
        // Exactly one side is lit: with xActive false side 0 compares false with false and lights
        // up, with xActive true it is side 1.
        const bool lit = (side == 1) == xActive;
        const auto r = half (side).reduced (2);

        if (lit)
        {
            g.setGradientFill (ColourGradient (Colour (0xfff5a623), 0, r.getY(), Colour (0xffb36b05), 0, r.getBottom(), false));
            g.fillRoundedRectangle (r, 5.0f);
            g.setColour (Colours::white.withAlpha (0.3f));
            g.fillRoundedRectangle (r.withHeight (r.getHeight() * 0.4f).reduced (3, 1), 3.0f);
        }
        else
        {
            g.setColour (Colour (0xff23262b));
            g.fillRoundedRectangle (r, 5.0f);
        }

        g.setColour (lit ? Colour (0xff1a1204) : Colour (0xff7d838c));
        g.setFont (Font (19.0f, Font::bold));
        g.drawText (side == 0 ? "Vantel M" : "Vantel X", r, Justification::centred);
    }

    g.setColour (Colours::white.withAlpha (0.2f));
    g.drawRoundedRectangle (all.reduced (1), 8.0f, 1.0f);
}

void drawLogo (Graphics& g)
{
    // A stylised fader as the emblem, then the wordmark.
    g.setColour (Colour (0xfff5a623));
    // The three slots end at the same y: 8 + 34, 16 + 26 and 4 + 38 are all 42. Each white cap is
    // 12 wide and starts 3 to the left of its slot, so it sits centred on it.
    g.fillRoundedRectangle (6, 8, 6, 34, 3.0f);
    g.fillRoundedRectangle (18, 16, 6, 26, 3.0f);
    g.fillRoundedRectangle (30, 4, 6, 38, 3.0f);
    g.setColour (Colours::white);
    g.fillRoundedRectangle (3, 20, 12, 5, 2.0f);
    g.fillRoundedRectangle (15, 30, 12, 5, 2.0f);
    g.fillRoundedRectangle (27, 12, 12, 5, 2.0f);

    g.setColour (Colour (0xffeeeeee));
    g.setFont (Font (34.0f, Font::bold));
    // Both text boxes end at x = 156, the width given for the logo in main; a longer wordmark
    // needs a wider picture there.
    g.drawText ("ORVEL", Rectangle<int> (44, 2, 112, 40), Justification::centredLeft);
    g.setFont (Font (10.0f, Font::plain));
    g.setColour (Colour (0xfff5a623));
    g.drawText ("A U D I O", Rectangle<int> (46, 36, 110, 12), Justification::centredLeft);
}

/** The program's icon: the logo's emblem, three faders, on a dark tile. Drawn anew at each size. */
Image drawIcon (int size)
{
    Image image (Image::ARGB, size, size, true);
    Graphics g (image);
    // The icon is designed on a grid of 64 x 64 units. At size 16 the factor is 0.25 and the 60
    // unit tile becomes 15 pixels, at 512 the factor is 8.
    g.addTransform (AffineTransform::scale ((float) size / 64.0f));

    const Rectangle<float> tile (2.0f, 2.0f, 60.0f, 60.0f);
    g.setGradientFill (ColourGradient (Colour (0xff3a4049), 32.0f, 2.0f, Colour (0xff1c1f24), 32.0f, 62.0f, false));
    g.fillRoundedRectangle (tile, 12.0f);
    g.setColour (Colour (0xff5a626e));
    g.drawRoundedRectangle (tile.reduced (0.5f), 12.0f, 1.0f);

    // Slots of the logo's emblem, their caps at three heights.
    const float slotX[] = { 15.0f, 29.0f, 43.0f }, slotTop[] = { 14.0f, 20.0f, 10.0f }, capY[] = { 26.0f, 38.0f, 16.0f };

    // The three arrays are read by the same index, one fader each. All slots end at 52, so their
    // heights are 38, 32 and 42. The caps are 14 wide, as much as the distance between slots, so
    // neighbours meet at their edges but sit at different heights.
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (Colour (0xfff5a623));
        g.fillRoundedRectangle (slotX[i], slotTop[i], 6.0f, 52.0f - slotTop[i], 3.0f);
        g.setColour (Colours::white);
        g.fillRoundedRectangle (slotX[i] - 4.0f, capY[i], 14.0f, 6.0f, 2.0f);
    }

    return image;
}

// drawPicture takes a plain function pointer, which cannot carry the extra flag, so each variant
// gets a function of its own for the table in main.
void drawUnitM (Graphics& g) { drawUnit (g, false); }
void drawUnitX (Graphics& g) { drawUnit (g, true); }
void drawSwitchM (Graphics& g) { drawSwitchPicture (g, false); }
void drawSwitchX (Graphics& g) { drawSwitchPicture (g, true); }

bool save (const Image& image, const File& file)
{
    // A FileOutputStream on an existing file continues at its end, so the old file has to go first
    // or the new picture would be appended to it.
    file.deleteFile();
    FileOutputStream out (file);
    PNGImageFormat png;

    // The extension chooses the format: bmp goes to the program's own stored form, anything else
    // becomes a PNG. If the file did not open, the first test already decides and neither writer
    // is called.
    if (! out.openedOk() || ! (file.hasFileExtension ("bmp") ? editor::storedpicture::write (image, out) : png.writeImageToStream (image, out)))
    {
        std::cerr << "could not write " << file.getFullPathName() << std::endl;
        return false;
    }

    std::cout << "wrote " << file.getFileName() << std::endl;
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    // A wrong call returns 2, to tell it from a picture that could not be written, which returns
    // 1.
    if (argc != 2)
    {
        std::cerr << "usage: kelo_artwork OUTPUT_FOLDER" << std::endl;
        return 2;
    }

    // Keeps JUCE initialised until main returns, so it has to stand before the first image or font
    // is used.
    const ScopedJuceInitialiser_GUI juce;
    // A relative argument is resolved against the working directory; an absolute path is taken as
    // it is.
    const File folder (File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // The result is not looked at here: if the folder cannot be made, the first save fails and
    // reports it.
    folder.createDirectory();

    struct Picture
    {
        const char* name;
        // The size in logical pixels. The draw functions have their coordinates written for it, so
        // changing it here crops or pads the picture and does not scale it.
        int width, height;
        void (*draw) (Graphics&);
        bool doubled;                          // also drawn at twice the size, as NAME@2x.png
        editor::ScaledPicture::Underlay panel; // for a unit, the panel it lies on: also stored over that
    };

    const Picture pictures[] = {
        { "surface_m", 1000, 600, drawUnitM, true, editor::layout::paintPanelM },
        { "surface_x", 1000, 600, drawUnitX, true, editor::layout::paintPanelX },
        { "switch_m", 430, 40, drawSwitchM, true, nullptr },
        { "switch_x", 430, 40, drawSwitchX, true, nullptr },
        { "logo", 156, 50, drawLogo, false, nullptr }, // the editor shows it at half this size
    };

    // After the first failure this stays false and the remaining pictures are skipped, so one
    // error message is printed and not a whole series.
    bool ok = true;

    // Gives nine PNGs: two for each of the four units and switches and one for the logo. This loop
    // has to finish before the next, which reads the unit PNGs back from the folder.
    for (auto& p : pictures)
        for (int scale : { 1, 2 })
            if (ok && (scale == 1 || p.doubled))
                ok = save (drawPicture (p.width, p.height, scale, p.draw), folder.getChildFile (String (p.name) + (scale == 1 ? ".png" : "@2x.png")));

    // The units over their panels, made from their PNGs as read back, the way the program would
    // make them.
    for (auto& p : pictures)
    {
        if (ok && p.panel != nullptr)
        {
            juce::MemoryBlock png;
            // The block is declared before the picture and so outlives it. If loading fails, ok
            // turns false and the save below is not attempted.
            ok = folder.getChildFile (String (p.name) + ".png").loadFileAsData (png);
            editor::ScaledPicture picture (png.getData(), (int) png.getSize(), nullptr, 0, p.panel);
            ok = ok && save (picture.forScale (1.0f), folder.getChildFile (String (p.name) + ".bmp"));
        }
    }

    // The icon for the desktop, in the sizes of the icon theme (not embedded in the program).
    bool iconsOk = folder.getChildFile ("icons").createDirectory().wasOk();

    // The icons have their own flag, so they are still written when an earlier picture failed;
    // among themselves the first failure stops the rest. The subfolder must exist by now, because
    // the stream does not create it.
    for (int size : { 16, 24, 32, 48, 64, 128, 256, 512 })
        iconsOk = iconsOk && save (drawIcon (size), folder.getChildFile ("icons/kelo_" + String (size) + ".png"));

    // Success needs both flags; the && is evaluated before the conditional.
    return ok && iconsOk ? 0 : 1;
}
