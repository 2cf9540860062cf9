/*
 * Paints plug-in controls in a blue-and-grey skin on top of juce::LookAndFeel_V4. The constructor
 * fills the colour table, and the drawing overrides written here read those colours back through
 * findColour or getColourForState, so a colour set later on this object or on a component changes
 * what is drawn. Text buttons and toggle buttons share two private painters: one for the cap and
 * one for the caption strip along the bottom. Combo boxes, group panels, scrollbar width and
 * typeface lookup are passed to shared SkinFrame routines. getSliderLayout gives a linear fader a
 * thin track, and drawLinearSlider receives that track and paints the panel, lamp strip and thumb
 * around it. Rotary knobs are drawn here in full, around one static cap path that is built on
 * first use.
 */
namespace velmarine_utilities
{
namespace
{
// These three colours feed several palette entries below. bigRedLed serves both as the LED colour
// and as the rotary fill, so knob ticks and fader lamps share one green.
const juce::Colour bigRedBlue (0xff00238c);
const juce::Colour bigRedPaleBlue (0xffa6c3ff);
const juce::Colour bigRedLed (0xff9fcc33);

// Knob ticks never come closer than a thirtieth of the range.
constexpr float finestTickInterval = 1.0f / 30.0f;

// The gap between neighbouring ticks of the knob ring, in radians.
constexpr float tickGap = 0.050265487f;

// Ticks of the knob ring: at most one more than the finest interval gives. Where angles are so large
// that floats lie far apart, each step may move the angle by less than its size, so that the walk
// would take more ticks than the sweep holds; the bound stops it there.
constexpr int maxTicks = 32;
} // namespace

// Entries are applied in order through setColour. Every draw method reads them at paint time, so
// changing an entry here changes every control that uses the id.
BigRedLookAndFeel::BigRedLookAndFeel()
{
    setColour (SkinColourIds::ledColourId, bigRedLed);
    setColour (SkinColourIds::ledBrightColourId, juce::Colour (0xfff8ff4c));
    setColour (SkinColourIds::ledPeakColourId, juce::Colour (0xffff0000));
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff85898e));
    setColour (juce::Slider::backgroundColourId, juce::Colour (0xff202124).withAlpha (0.1f));
    setColour (juce::Slider::trackColourId, juce::Colour (0xff303236));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xff3c3c3e));
    setColour (juce::Slider::rotarySliderFillColourId, bigRedLed);
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff2e2e31));
    setColour (juce::Slider::textBoxTextColourId, bigRedBlue);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    // Copied from the TextEditor entries as they stand when this line runs. This constructor sets
    // none of them, so the values come from the base class's scheme.
    setColour (juce::Slider::textBoxTextColourId, findColour (juce::TextEditor::textColourId));
    setColour (juce::Slider::textBoxBackgroundColourId, findColour (juce::TextEditor::backgroundColourId));
    setColour (juce::Slider::textBoxHighlightColourId, findColour (juce::TextEditor::highlightColourId));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff858894));
    setColour (juce::ToggleButton::tickColourId, juce::Colour (0xff5b5d61));
    setColour (juce::ComboBox::backgroundColourId, bigRedPaleBlue);
    setColour (juce::ComboBox::textColourId, bigRedBlue);
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff000000));
    setColour (juce::ComboBox::arrowColourId, bigRedBlue);
    setColour (juce::PopupMenu::backgroundColourId, bigRedPaleBlue);
    setColour (juce::PopupMenu::textColourId, bigRedBlue);
    setColour (juce::PopupMenu::headerTextColourId, bigRedBlue);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, bigRedBlue.withAlpha (0.1f));
    setColour (juce::PopupMenu::highlightedTextColourId, bigRedBlue);
    setColour (XYComponent::backgroundColourId, bigRedPaleBlue);
    setColour (XYComponent::outlineColourId, bigRedBlue);
    setColour (XYComponent::gridColourId, bigRedBlue.withAlpha (0.1f));
    setColour (XYComponent::dotColourId, bigRedBlue);
}

BigRedLookAndFeel::~BigRedLookAndFeel() = default;

int BigRedLookAndFeel::getDefaultScrollbarWidth()
{
    return SkinFrame::scrollbarWidth;
}

// The typeface is looked up by the font's name in the typefaces list that owners fill. What
// happens when no name matches is decided by SkinFrame.
juce::Typeface::Ptr BigRedLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return SkinFrame::findTypefaceByName (*this, typefaces, font);
}

// The cap covers the middle three quarters of the width and runs from 3/16 to 9/16 of the height,
// which leaves the lower part for the caption. For example, an 80×48 button gets a 60×18 cap at
// (10, 9).
void BigRedLookAndFeel::drawButtonCap (juce::Graphics& g, juce::Button& button)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const auto w = bounds.getWidth(), h = bounds.getHeight();
    const juce::Rectangle<float> cap (bounds.getX() + 0.125f * w, bounds.getY() + 0.1875f * h, 0.75f * w, 0.375f * h);
    // The toggle state picks buttonOnColourId over buttonColourId, so toggle buttons that use this
    // painter show their state in the cap as well as in the lamp.
    const auto base = getColourForState (
        button, button.getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);

    g.setGradientFill (juce::ColourGradient (
        base.brighter (0.18f), cap.getTopLeft(), base.darker (0.15f), cap.getBottomLeft(), false));
    g.fillRoundedRectangle (cap, 3.0f);

    // The outline thickness scales with the cap: an 18-pixel cap gives 0.75 px. The rectangle is
    // reduced by half the thickness so that the whole stroke lies inside the cap's edge.
    const auto t = cap.getHeight() / 24.0f;
    g.setColour (juce::Colour (0xff000000));
    g.drawRoundedRectangle (cap.reduced (t / 2.0f), 3.0f, t);

    // A centred pill of 75 % by 67 % of the cap, filled lighter than the body. A radius of half
    // its height makes both ends fully round.
    const auto highlight = cap.withSizeKeepingCentre (0.75f * cap.getWidth(), 0.67f * cap.getHeight());
    g.setGradientFill (juce::ColourGradient (
        base.brighter (0.4f), cap.getTopLeft(), base.brighter (0.8f), cap.getBottomLeft(), false));
    g.fillRoundedRectangle (highlight, highlight.getHeight() / 2.0f);
}

// The font height is a quarter of the button height, at most 15. The text is fitted into a strip
// of that height along the bottom edge. For example, a 48-pixel button gets a 12-pixel font in the
// band from y 36 to 48, below a cap that ends at 27.
void BigRedLookAndFeel::drawButtonCaption (juce::Graphics& g, juce::Button& button, juce::Colour textColour)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const auto font = getPluginFont (button, std::min (0.25f * bounds.getHeight(), 15.0f));
    // Clamped to the button height, so that the trim below never becomes negative when the font is
    // taller than the button.
    const auto stripHeight = std::min (bounds.getHeight(), font.getHeight());

    g.setFont (font);
    g.setColour (textColour);
    g.drawFittedText (button.getButtonText(),
        bounds.withTrimmedTop (bounds.getHeight() - stripHeight).getSmallestIntegerContainer(),
        juce::Justification::centred, 10, 0.0f);
}

// The passed colour and the hover and down flags are unused. The cap takes its colour from the
// button's own colour ids and toggle state.
void BigRedLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    drawButtonCap (g, button);
}

// The caption colour is looked up on the button only, without inheriting from parents, and is
// chosen by toggle state.
void BigRedLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawButtonCaption (g, button,
        button.findColour (
            button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId, false));
}

// Adds a round lamp, an eighth of the height across, centred at the top edge above the cap. A
// 48-pixel button gets a 6-pixel lamp from y 0 to 6, clear of the cap that starts at 9.
void BigRedLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const auto d = 0.125f * bounds.getHeight();
    const juce::Rectangle<float> lamp (bounds.getX() + (bounds.getWidth() - d) / 2.0f, bounds.getY(), d, d);
    // The on state shows the bright LED colour and the off state shows the tick colour. Both come
    // from this look-and-feel's table, not from the button.
    const auto lampColour = findColour (
        button.getToggleState() ? (int) SkinColourIds::ledBrightColourId : (int) juce::ToggleButton::tickColourId);
    // A disabled button is painted into a half-opaque layer, so the lamp, cap and caption fade
    // together. The begin and the end below are guarded by this same flag, so they always pair.
    const auto dimmed = ! button.isEnabled();

    if (dimmed)
        g.beginTransparencyLayer (0.5f);

    g.setColour (lampColour);
    g.fillEllipse (lamp);
    const auto t = 0.125f * d;
    g.setColour (juce::Colour (0xff000000));
    g.drawEllipse (lamp.reduced (t / 2.0f), t);

    drawButtonCap (g, button);
    drawButtonCaption (g, button, button.findColour (juce::ToggleButton::textColourId, false));

    if (dimmed)
        g.endTransparencyLayer();
}

// Only the size and the box are passed on. The pressed state and the arrow-button rectangle are
// unused.
void BigRedLookAndFeel::drawComboBox (
    juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    SkinFrame::drawComboBox (g, width, height, box);
}

juce::Font BigRedLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return SkinFrame::getComboBoxFont (box, 0.9f, 12);
}

// The label is laid out with the same font that getComboBoxFont returns, so the measured text and
// the drawn text match.
void BigRedLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    SkinFrame::positionComboBoxText (box, label, { 2, 1, 0, 1 }, getComboBoxFont (box));
}

// Bar styles go to SkinFrame, and styles other than plain horizontal or vertical fall back to
// LookAndFeel_V4. Plain faders are drawn here in this order: panel, track, lamp strip, shadow,
// thumb body, raised inner part, centre mark. Each layer covers the one before it.
void BigRedLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const juce::Rectangle<float> track ((float) x, (float) y, (float) width, (float) height);
    const auto horizontal = slider.isHorizontal();
    // Limited against the track by SkinFrame before any shape uses it. The thumb, the lit or unlit
    // split and the shadow all follow this value.
    sliderPos = SkinFrame::limitSliderPosition (sliderPos, track, horizontal);

    if (slider.isBar())
    {
        SkinFrame::drawLinearBar (
            g, x, y, width, height, sliderPos, slider, findColour (juce::TextEditor::outlineColourId));
        return;
    }

    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (
            g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // Sizes come from the whole slider rather than from the thin track that getSliderLayout
    // returns, so the thumb stays large. A 40-pixel-tall slider gives sides of 16 and 24, capped
    // at 20 and 28.
    const auto bounds = slider.getLocalBounds().toFloat();
    const auto bx = bounds.getX(), by = bounds.getY(), bw = bounds.getWidth(), bh = bounds.getHeight();
    const auto shortSide = std::min (0.4f * bh, 20.0f), longSide = std::min (0.6f * bh, 28.0f);
    // A horizontal fader gets a thumb that is narrow along its travel and tall across it. A
    // vertical fader gets the same shape turned.
    const auto tw = horizontal ? shortSide : longSide;
    const auto th = horizontal ? longSide : shortSide;

    // These are the same 5 % and 10 % margins that getSliderLayout uses, so the track it returns
    // lies inside this panel.
    const auto panel = horizontal ? juce::Rectangle<float> (bx + 0.05f * bw, by + 0.1f * bh, 0.9f * bw, 0.8f * bh)
                                  : juce::Rectangle<float> (bx + 0.1f * bw, by + 0.05f * bh, 0.8f * bw, 0.9f * bh);
    g.setColour (findColour (juce::Slider::backgroundColourId));
    g.fillRoundedRectangle (panel, 2.0f);
    g.setColour (findColour (juce::Slider::trackColourId));
    g.fillRoundedRectangle (track, 2.0f);

    const auto thumb = horizontal
        ? juce::Rectangle<float> (sliderPos - tw / 2.0f, track.getCentreY() - th / 2.0f, tw, th)
        : juce::Rectangle<float> (track.getCentreX() - tw / 2.0f, sliderPos - th / 2.0f, tw, th);
    const auto inner = horizontal ? thumb.withSizeKeepingCentre (0.6f * tw, 0.85f * th)
                                  : thumb.withSizeKeepingCentre (0.85f * tw, 0.6f * th);

    // The lamp strip: 2-pixel segments every 3 pixels, lit on the low side of the thumb. Only the
    // segments inside the clip are listed, so a huge slider costs no more than a small one.
    const auto k = 0.25f * (horizontal ? track.getHeight() : track.getWidth());
    // k is a quarter of the track's thickness. Reducing by k on every side keeps the middle half
    // across and also shortens each end by k.
    const auto strip = track.reduced (k);
    {
        // Saving the state lets the strip clip be undone before the shadow and thumb are drawn.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (strip.getSmallestIntegerContainer());
        const auto clip = g.getClipBounds().toFloat();
        juce::RectangleList<float> lit, unlit;

        if (horizontal)
        {
            // This is the first segment whose 2-pixel extent can reach the clip. With the strip at
            // x 10 and the clip starting at 50, floor(38 / 3) = 12 puts it at 46. That may be one
            // segment early, and the clip hides it. The max with 0 covers a clip that starts left
            // of the strip.
            const auto first = std::max (0, (int) std::floor ((clip.getX() - 2.0f - strip.getX()) / 3.0f));

            for (int i = first;; ++i)
            {
                const auto a = strip.getX() + 3.0f * (float) i;

                // The loop stops at the strip's end or the clip's end, whichever comes first.
                // Because the test is a negated "less than", a NaN coordinate also ends the loop.
                if (! (a < strip.getRight() && a < clip.getRight()))
                    break;

                (a < thumb.getCentreX() ? lit : unlit).addWithoutMerging ({ a, strip.getY(), 2.0f, strip.getHeight() });
            }
        }
        else
        {
            // Vertical strips are counted up from the bottom, so the first index skips the
            // segments that lie wholly below the clip.
            const auto first = std::max (0, (int) std::floor ((strip.getBottom() - clip.getBottom() - 2.0f) / 3.0f));

            for (int i = first;; ++i)
            {
                const auto b = strip.getBottom() - 3.0f * (float) i;

                // Same stopping rule as the horizontal case, at the strip top or the clip top, and
                // a NaN also ends it.
                if (! (b > strip.getY() && b > clip.getY()))
                    break;

                (b > thumb.getCentreY() ? lit : unlit)
                    .addWithoutMerging ({ strip.getX(), b - 2.0f, strip.getWidth(), 2.0f });
            }
        }

        // Unlit segments use the lightened track colour. Lit ones share one gradient over the
        // whole slider, from ledColourId at the low end to ledBrightColourId at the high end, so
        // each segment's shade depends on where it sits and not on the value.
        g.setColour (findColour (juce::Slider::trackColourId).brighter (0.2f));
        g.fillRectList (unlit);
        g.setGradientFill (juce::ColourGradient (findColour (SkinColourIds::ledColourId),
            horizontal ? bounds.getTopLeft() : bounds.getBottomLeft(), findColour (SkinColourIds::ledBrightColourId),
            horizontal ? bounds.getTopRight() : bounds.getTopLeft(), false));
        g.fillRectList (lit);
    }

    const auto shadowTop = thumb.getBottom();
    // On a horizontal fader the shadow is cut off at the panel's bottom edge. If the thumb already
    // reaches that edge, the height is zero or less and no shadow is drawn. A vertical fader
    // always gets 8 pixels.
    const auto shadowHeight = horizontal ? std::min (8.0f, panel.getBottom() - thumb.getBottom()) : 8.0f;

    if (shadowHeight > 0.0f)
    {
        juce::Path shadow;
        // A trapezoid that narrows from the full thumb width to the middle 70 %, fading from 15 %
        // black to clear.
        shadow.startNewSubPath (thumb.getX(), shadowTop);
        shadow.lineTo (thumb.getX() + tw, shadowTop);
        shadow.lineTo (thumb.getX() + 0.85f * tw, shadowTop + shadowHeight);
        shadow.lineTo (thumb.getX() + 0.15f * tw, shadowTop + shadowHeight);
        shadow.closeSubPath();
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.15f), thumb.getX(), shadowTop,
            juce::Colours::black.withAlpha (0.0f), thumb.getX(), shadowTop + shadowHeight, false));
        g.fillPath (shadow);
    }

    // The gradient spans the whole slider height. A horizontal thumb therefore always shows the
    // same shading, while a vertical thumb gets darker as it moves down.
    const auto c = findColour (juce::Slider::thumbColourId);
    g.setGradientFill (
        juce::ColourGradient (c.brighter (0.02f), bounds.getTopLeft(), c.darker (1.0f), bounds.getBottomLeft(), false));
    g.fillRoundedRectangle (thumb, 2.0f);

    const auto raised = c.brighter (0.2f);
    g.setGradientFill (juce::ColourGradient (
        raised.brighter (0.02f), inner.getTopLeft(), raised.darker (0.55f), inner.getBottomLeft(), false));
    g.fillRoundedRectangle (inner, 1.0f);

    // A mark 17 % as wide as the inner part, measured along the travel, centred on the thumb. Its
    // colour contrasts with the thumb colour, so the exact position stays visible.
    g.setColour (getContrastingColour (c, 1.0f));
    g.fillRect (horizontal
            ? inner.withSizeKeepingCentre (0.17f * inner.getWidth(), inner.getHeight()).withCentre (thumb.getCentre())
            : inner.withSizeKeepingCentre (inner.getWidth(), 0.17f * inner.getHeight()).withCentre (thumb.getCentre()));
}

// Layers in order: outline disc with its bottom cut off, face shadow, ring of ticks, face, toothed
// cap turned to the value, pointer.
void BigRedLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto inset = SkinProperties::getInset (slider);
    // The diameter is the smaller of the height and the width less the inset on both sides, never
    // negative. For example, 60×80 with an inset of 5 gives min(80, 50) = 50, centred by a
    // horizontal offset of 5.
    const auto d = std::max (0.0f, std::min ((float) height, (float) width - 2.0f * inset));
    const auto kx = (float) x + ((float) width - d) / 2.0f;
    const auto top = (float) y;
    const juce::Rectangle<float> knob (kx, top, d, d);
    const auto centre = knob.getCentre();

    const auto position = SkinFrame::limitProportion (sliderPos);
    const auto center = SkinProperties::getCenter (slider);
    // The lit span runs between the centre mark and the value in whichever order they come, so a
    // knob with a centre of 0.5 lights outward from the middle.
    const auto lo = std::min (position, center), hi = std::max (position, center);

    auto interval = (float) slider.getInterval();
    auto n = 1.0f / interval;

    // An interval below a thirtieth is replaced by the finest one, giving 30 steps. This covers
    // zero, where 1 / 0 is infinite, and NaN, which fails the comparison. An interval of 0.1 keeps
    // n = 10.
    if (! (interval >= finestTickInterval))
    {
        interval = finestTickInterval;
        n = 1.0f / finestTickInterval;
    }

    const auto [startAngle, endAngle] = SkinFrame::getFiniteRotaryAngles (rotaryStartAngle, rotaryEndAngle);
    // The ticks and the pointer stop π / 20 inside each end of the rotary range.
    const auto a0 = startAngle + juce::MathConstants<float>::pi / 20.0f;
    const auto a1 = endAngle - juce::MathConstants<float>::pi / 20.0f;
    const auto angle = a0 + position * (a1 - a0);

    {
        juce::Graphics::ScopedSaveState state (g);
        // The outline disc is clipped to its top 88 %, so its bottom edge is cut off flat.
        g.reduceClipRegion (juce::Rectangle<float> (kx, top, d, 0.88f * d).getSmallestIntegerContainer());
        g.setColour (findColour (juce::Slider::rotarySliderOutlineColourId));
        g.fillEllipse (knob);
    }

    const auto face = knob.reduced (0.167f * d);

    if (! face.isEmpty())
    {
        // The shadow is the face moved down by 15 % of the diameter. Its radial gradient stays
        // solid black out to 45 % of the radius, then fades, and the whole fill is halved in
        // opacity.
        const auto shadow = face.translated (0.0f, 0.15f * d);
        juce::ColourGradient gradient (juce::Colours::black, shadow.getCentre(), juce::Colours::transparentBlack,
            shadow.getCentre().translated (shadow.getWidth() / 2.0f, 0.0f), true);
        gradient.addColour (0.45, juce::Colours::black);
        gradient.multiplyOpacity (0.5f);
        g.setGradientFill (gradient);
        g.fillEllipse (shadow);
    }

    // With n at 1 or below, that is, one step covering the whole proportion or more, no ring is
    // drawn.
    if (n > 1.0f)
    {
        const auto ring = knob.reduced (0.045f * d);
        // When a1 lies before a0, the max makes the step zero rather than negative.
        const auto step = (std::max (a1, a0) - a0) / n;
        // Each tick is its step less a fixed gap. With 30 steps over a 4.5-radian sweep, the step
        // is 0.15 and the tick about 0.1.
        const auto tickWidth = step - tickGap;
        const auto sweep = a1 - a0;
        // Starting half a step early makes the tick centred on the low end lit. Ending a quarter
        // step early makes the tick centred on the high end lit whenever ticks are wider than half
        // a step.
        const auto litFrom = a0 + lo * sweep - step / 2.0f;
        const auto litTo = a0 + hi * sweep - step / 4.0f;

        // Three runs in turn: unlit up to the low end, lit up to the high end, unlit to the end.
        juce::Path lit, unlit;
        auto b = a0 - tickWidth / 2.0f;
        int run = 0;

        for (int i = 0; i < maxTicks; ++i, b += step)
        {
            // The run changes are tested one after another on every tick, so one tick can pass
            // straight from run 0 to run 2 when no tick start falls between the two borders.
            if (run == 0 && ! (b < litFrom))
                run = 1;

            if (run == 1 && ! (b < litTo))
                run = 2;

            // The walk ends at the end of the sweep, or after maxTicks ticks, whichever comes
            // first.
            if (run == 2 && ! (b < a1))
                break;

            (run == 1 ? lit : unlit).addPieSegment (ring, b, b + tickWidth, 0.865f);
        }

        auto tick = getColourForState (slider, juce::Slider::rotarySliderFillColourId);

        // When the value lies within a tenth of an interval of the centre mark, the lit colour
        // shifts hue to show that the knob is centred.
        if (std::abs (position - center) < 0.1f * interval)
            tick = tick.withRotatedHue (-0.15f);

        const auto tickTop
            = tick.withRotatedHue (-0.045f).withMultipliedSaturation (1.67f).withMultipliedBrightness (1.3f);

        juce::Graphics::ScopedSaveState state (g);
        // Lit ticks shade from the base colour at the knob's bottom to the brighter, more
        // saturated colour at its top.
        g.setGradientFill (juce::ColourGradient (tick, kx, top + d, tickTop, kx, top, false));
        g.fillPath (lit);
        g.setColour (findColour (juce::Slider::rotarySliderOutlineColourId).brighter (0.2f));
        g.fillPath (unlit);
    }

    const auto c = findColour (juce::Slider::thumbColourId);
    g.setGradientFill (
        juce::ColourGradient (c.brighter (0.02f), face.getTopLeft(), c.darker (1.0f), face.getBottomLeft(), false));
    g.fillEllipse (face);

    const auto raised = c.brighter (0.2f);
    // The cap area is the knob less 23 % on each side, and it stays centred on the knob. For d =
    // 50 it is a 27-pixel square offset by 11.5.
    const juce::Rectangle<float> capArea (
        kx + 0.23f * d, top + 0.23f * d, std::max (0.0f, d - 0.46f * d), std::max (0.0f, d - 0.46f * d));

    if (! capArea.isEmpty())
    {
        auto cap = getCapOutline();
        // The outline is scaled into capArea keeping its proportions, then rotated about the knob
        // centre, so the cap turns in place. An angle of zero leaves its notch pointing straight
        // up.
        cap.applyTransform (cap.getTransformToScaleToFit (capArea, true, juce::Justification::centred)
                                .rotated (angle, centre.x, centre.y));
        g.setGradientFill (juce::ColourGradient (
            raised.brighter (0.02f), capArea.getTopLeft(), raised.darker (0.55f), capArea.getBottomLeft(), false));
        g.fillPath (cap);
    }

    juce::Path pointer;
    // A rounded bar, a sixteenth of d wide, running from 15 % to 40 % of d below the top. It is
    // built pointing up and then turned by angle.
    pointer.addRoundedRectangle (centre.x - 0.03125f * d, top + 0.15f * d, 0.0625f * d, 0.25f * d, 0.03125f * d);
    pointer.applyTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
    g.setColour (getContrastingColour (c, 1.0f));
    g.fillPath (pointer);
}

int BigRedLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    return SkinFrame::getSliderThumbRadius (slider);
}

// Only plain linear faders get a custom layout. Rotary and bar styles use LookAndFeel_V2's layout,
// and other styles take the whole bounds with no text box.
juce::Slider::SliderLayout BigRedLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();

    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        if (slider.isRotary() || slider.isBar())
            return juce::LookAndFeel_V2::getSliderLayout (slider);

        return { slider.getLocalBounds(), {} };
    }

    const auto b = slider.getLocalBounds().toFloat();
    const auto x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    // m keeps the track half a thumb radius plus 2 pixels in from each end of the panel.
    const auto m = (float) getSliderThumbRadius (slider) * 0.5f + 2.0f;
    juce::Rectangle<float> area, strip;

    if (style == juce::Slider::LinearVertical)
    {
        area = { x + 0.1f * w + m, y + 0.05f * h, std::max (0.0f, 0.8f * w - 2.0f * m), std::max (0.0f, 0.9f * h) };
        // The strip is 16 % of the width across, at most 8, and 76.5 % of the height long, centred
        // in the panel. A 40×200 fader gets a 32×180 panel at (4, 10) and a 6.4×153 strip at
        // (16.8, 23.5).
        const auto sw = std::min (0.16f * w, 8.0f), sh = 0.765f * h;
        strip = { x + 0.1f * w + (0.8f * w - sw) / 2.0f, y + 0.05f * h + (0.9f * h - sh) / 2.0f, sw, sh };
    }
    else
    {
        area = { x + 0.05f * w + m, y + 0.1f * h, std::max (0.0f, 0.9f * w - 2.0f * m), std::max (0.0f, 0.8f * h) };
        const auto sw = 0.765f * w, sh = std::min (0.16f * h, 8.0f);
        strip = { x + 0.05f * w + (0.9f * w - sw) / 2.0f, y + 0.1f * h + (0.8f * h - sh) / 2.0f, sw, sh };
    }

    // constrainedWithin moves or shrinks the strip so that it stays inside the margins. The result
    // is rounded outwards to whole pixels.
    return { strip.constrainedWithin (area).getSmallestIntegerContainer(), {} };
}

void BigRedLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
    const juce::Justification& position, juce::GroupComponent& group)
{
    SkinFrame::drawGroupPanel (g, width, height, text, position, group);
}

void BigRedLookAndFeel::drawXYComponent (
    juce::Graphics& g, juce::Component& pad, juce::Rectangle<float> area, float x, float y)
{
    // The dot radius sets the grid inset, the ring size and the dot size. The ring is r - 2 across
    // at 40 % alpha, never below zero. The dot is r / 3 across.
    const auto r = SkinProperties::getDotRadius (pad);
    const auto bounds = pad.getLocalBounds().toFloat();

    g.setColour (findColour (XYComponent::backgroundColourId));
    g.fillRect (bounds);
    g.setColour (findColour (XYComponent::outlineColourId));
    g.drawRect (bounds, 1.0f);
    g.setColour (findColour (XYComponent::gridColourId));
    // An 11 × 11 grid, inset by half the dot radius so the lines clear the edges.
    drawGrid (g, 11, 11, bounds.reduced (r / 2.0f));

    const auto centre = XYComponent::getDotCentre (area, x, y);
    const auto dot = findColour (XYComponent::dotColourId);
    const auto ring = std::max (0.0f, r - 2.0f);
    g.setColour (dot.withMultipliedAlpha (0.4f));
    g.drawEllipse (juce::Rectangle<float> (ring, ring).withCentre (centre), 2.0f);
    g.setColour (dot);
    g.fillEllipse (juce::Rectangle<float> (r / 3.0f, r / 3.0f).withCentre (centre));
}

const juce::Path& BigRedLookAndFeel::getCapOutline()
{
    // Ten flat-topped teeth centred at 18° + 36° k, with notches at 36° k; angles run clockwise
    // from straight up, radii are fractions of the outer radius.
    static const juce::Path outline = []
    {
        constexpr float toothHalfWidth = 8.37f, notchHalfWidth = 4.4f, notchRadius = 0.8365f;
        const auto point = [] (float radius, float degrees)
        {
            const auto radians = juce::degreesToRadians (degrees);
            return juce::Point<float> (radius * std::sin (radians), -radius * std::cos (radians));
        };

        juce::Path path;
        path.setUsingNonZeroWinding (true);
        // The path starts just after the notch at the top. Each pass ends at the next notch's
        // leading point and adds its trailing point for every pass but the last. The last trailing
        // point is the start point, which closeSubPath joins.
        path.startNewSubPath (point (notchRadius, notchHalfWidth));

        for (int k = 0; k < 10; ++k)
        {
            const auto tooth = 18.0f + 36.0f * (float) k;
            const auto nextNotch = 36.0f * (float) (k + 1);
            path.lineTo (point (1.0f, tooth - toothHalfWidth));
            path.lineTo (point (1.0f, tooth + toothHalfWidth));
            path.lineTo (point (notchRadius, nextNotch - notchHalfWidth));

            if (k < 9)
                path.lineTo (point (notchRadius, nextNotch + notchHalfWidth));
        }

        path.closeSubPath();
        return path;
    }();

    return outline;
}
} // namespace velmarine_utilities
