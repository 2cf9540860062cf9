/*
 * Implements the Bass skin. The constructor installs a colour palette, and the skin draws
 * pill-shaped combo boxes, round buttons of stacked discs, linear sliders with a grooved track,
 * dotted scale and shaded fader cap, and rotary knobs. Knob drawing is split so variants can reuse
 * it. drawKnobFrame computes the KnobFrame (size, square, shortened sweep, value angle) and draws
 * the scale dots. drawKnobDiscs and drawKnobShadow then paint the shared body, and each
 * drawRotarySlider adds its own face and pointer. Shapes are sized from the thumb radius or the
 * knob size, so they scale with the component.
 */
namespace velmarine_utilities
{
namespace
{
namespace bass
{
// Colours used by several palette entries; colours that appear once are written inline in the
// constructor.
const juce::Colour paleGrey (0xffd3d9d6);
const juce::Colour darkMaroon (0xff331f21);
const juce::Colour pink (0xfffb6664);
const juce::Colour red (0xffbf263b);
const juce::Colour highlight = paleGrey.withAlpha (0.3f);
} // namespace bass

// drawKnobFrame takes this off both ends of every knob's sweep, so the scale dots and the value
// angle stop short of the slider's rotary limits.
constexpr float shortenedSweep = 0.15707964f; // π / 20 off each end of a knob's sweep
} // namespace

// Fills the look-and-feel's colour table with the skin's palette. Components that do not set their
// own colours draw with these.
BassLookAndFeel::BassLookAndFeel()
{
    using namespace bass;
    const juce::Colour black (0xff000000);

    const std::pair<int, juce::Colour> palette[] = {
        { SkinColourIds::ledColourId, red },
        { SkinColourIds::ledBrightColourId, pink },
        { SkinColourIds::ledPeakColourId, juce::Colour (0xffff0000) },
        { juce::ResizableWindow::backgroundColourId, juce::Colour (0xff3c4040) },
        { juce::TextEditor::backgroundColourId, darkMaroon },
        { juce::TextEditor::textColourId, paleGrey },
        { juce::TextEditor::highlightColourId, highlight },
        { juce::TextEditor::highlightedTextColourId, paleGrey },
        { juce::TextEditor::outlineColourId, black },
        { juce::TextEditor::focusedOutlineColourId, paleGrey },
        { juce::CaretComponent::caretColourId, paleGrey },
        { juce::Slider::backgroundColourId, black.withAlpha (0.1f) },
        { juce::Slider::trackColourId, paleGrey },
        { juce::Slider::thumbColourId, paleGrey },
        { juce::Slider::rotarySliderFillColourId, juce::Colour (0xff262626) },
        { juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff171717) },
        { juce::Slider::textBoxTextColourId, paleGrey },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::Slider::textBoxBackgroundColourId, darkMaroon },
        { juce::Slider::textBoxHighlightColourId, highlight },
        { juce::TextButton::buttonColourId, juce::Colour (0xff595959) },
        { juce::TextButton::buttonOnColourId, juce::Colour (0xfff0ffa6) },
        { juce::ToggleButton::tickColourId, juce::Colour (0xffff334e) },
        { juce::ComboBox::backgroundColourId, darkMaroon },
        { juce::ComboBox::textColourId, pink },
        { juce::ComboBox::outlineColourId, black },
        { juce::ComboBox::arrowColourId, pink },
        { juce::PopupMenu::backgroundColourId, darkMaroon },
        { juce::PopupMenu::textColourId, pink },
        { juce::PopupMenu::headerTextColourId, pink },
        { juce::PopupMenu::highlightedBackgroundColourId, highlight },
        { juce::PopupMenu::highlightedTextColourId, pink },
        { XYComponent::backgroundColourId, darkMaroon },
        { XYComponent::outlineColourId, black },
        { XYComponent::gridColourId, juce::Colour (0x22ff334e) },
        { XYComponent::dotColourId, pink },
        { juce::TreeView::backgroundColourId, black },
    };

    // Later entries would overwrite earlier ones for the same id; every id in the table appears
    // only once.
    for (const auto& [id, colour] : palette)
        setColour (id, colour);
}

BassLookAndFeel::~BassLookAndFeel() = default;

int BassLookAndFeel::getDefaultScrollbarWidth()
{
    return SkinFrame::scrollbarWidth;
}

juce::Typeface::Ptr BassLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // The font is looked up by name and style among typefaces, through SkinFrame.
    return SkinFrame::findTypefaceByNameAndStyle (*this, typefaces, font);
}

void BassLookAndFeel::drawRoundButtonShape (
    juce::Graphics& g, juce::Button& button, bool, bool, juce::Rectangle<float> area)
{
    const auto on = button.getToggleState();
    // All disc diameters are fractions of the area's shorter side, so the button stays round in
    // any rectangle.
    const auto s = std::min (area.getWidth(), area.getHeight());
    const auto tick = getColourForState (button, juce::ToggleButton::tickColourId);
    const auto base = getColourForState (button, juce::TextButton::buttonColourId);
    const auto baseOn = getColourForState (button, juce::TextButton::buttonOnColourId);

    const std::pair<float, juce::Colour> discs[] = {
        { 1.0f, getColourForState (button, juce::ToggleButton::textColourId) },
        { 0.875f, on ? tick.darker (2.0f) : base.darker (1.0f) },
        { 0.325f, on ? tick : base },
        { 0.1875f, on ? baseOn : base },
    };

    // Painted largest first, so each smaller disc covers the centre of the one before. Example: s
    // = 32 gives discs of 32, 28, 10.4 and 6 across.
    for (const auto& [diameter, colour] : discs)
    {
        g.setColour (colour);
        g.fillPath (createEllipsePath (area.withSizeKeepingCentre (diameter * s, diameter * s)));
    }
}

void BassLookAndFeel::drawRoundButton (juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown)
{
    drawRoundButtonShape (g, button, isHighlighted, isDown, SkinDrawing::getKeyArea (button));
}

void BassLookAndFeel::drawButtonCaption (juce::Graphics& g, juce::Button& button)
{
    SkinDrawing::drawCaption (g, button, button.findColour (juce::ToggleButton::textColourId, false));
}

void BassLookAndFeel::drawButtonBackground (
    juce::Graphics& g, juce::Button& button, const juce::Colour&, bool isHighlighted, bool isDown)
{
    // The colour passed in is ignored: the whole key is drawn from the button's own colour ids.
    drawRoundButton (g, button, isHighlighted, isDown);
}

void BassLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawButtonCaption (g, button);
}

void BassLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown)
{
    // Key and caption are drawn together inside the helper, so both are affected when the button
    // is disabled.
    SkinDrawing::drawHalfOpaqueWhenDisabled (g, button,
        [&]
        {
            drawRoundButton (g, button, isHighlighted, isDown);
            drawButtonCaption (g, button);
        });
}

juce::Font BassLookAndFeel::getPopupMenuFont()
{
    return juce::Font (17.0f);
}

void BassLookAndFeel::drawComboBoxShape (
    juce::Graphics& g, juce::Component& box, bool drawArrow, juce::Rectangle<float> r)
{
    // Half the shorter side as the corner radius rounds the ends fully, giving a pill shape.
    const auto corner = std::min (r.getWidth(), r.getHeight()) * 0.5f;
    g.setColour (getColourForState (box, juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (r, corner);

    g.setColour (getColourForState (box, juce::ComboBox::outlineColourId));
    // The outline is inset by one pixel so its stroke stays inside r; the clamps keep a box
    // narrower than 2 pixels from getting a negative size.
    g.drawRoundedRectangle ({ r.getX() + 1.0f, r.getY() + 1.0f, std::max (0.0f, r.getWidth() - 2.0f),
                                std::max (0.0f, r.getHeight() - 2.0f) },
        corner, 1.0f);

    if (! drawArrow)
        return;

    // The arrow is centred in the rightmost zone of up to 20 pixels. Example: a 100 × 24 box puts
    // it at (90, 12).
    const auto zone = std::min (r.getWidth(), 20.0f);
    const auto cx = r.getRight() - zone * 0.5f;
    const auto cy = r.getY() + r.getHeight() * 0.5f;
    juce::Path arrow;
    // The triangle is 6 wide and 5 tall, with its apex pointing down.
    arrow.addTriangle (cx - 3.0f, cy - 2.0f, cx, cy + 3.0f, cx + 3.0f, cy - 2.0f);
    g.setColour (getColourForState (box, juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}

void BassLookAndFeel::drawComboBox (
    juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    drawComboBoxShape (g, box, true, { 0.0f, 0.0f, (float) width, (float) height });
}

juce::Font BassLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return SkinFrame::getComboBoxFont (box, 0.9f, 17);
}

void BassLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    SkinFrame::positionComboBoxText (box, label, { 2, 4, 0, 4 }, getComboBoxFont (box));
}

int BassLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // Three-eighths of the slider's shorter side, capped at 16 and truncated. Example: a 40 × 200
    // slider gives 15.
    const auto radius = std::min ({ (float) slider.getHeight() * 0.375f, (float) slider.getWidth() * 0.375f, 16.0f });
    return (int) radius;
}

juce::Slider::SliderLayout BassLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // When SkinDrawing supplies a layout it is used as it is; otherwise the track is worked out
    // here.
    if (auto layout = SkinDrawing::getLayoutUnlessLinear (*this, slider))
        return *layout;

    auto bounds = slider.getLocalBounds().toFloat();
    const auto radius = (float) getSliderThumbRadius (slider);
    // Below the cap this gives back the shorter side, 40 in the example above. Once the cap of 16
    // holds, it stays near 42.7.
    const auto thickness = radius / 0.375f;

    // A label held as the first child takes its height off the space the track may use.
    if (auto* label = dynamic_cast<juce::Label*> (slider.getChildComponent (0)))
        bounds.setHeight (bounds.getHeight() - (float) label->getHeight());

    bounds.setHeight (std::max (0.0f, bounds.getHeight() - 0.5f * radius));

    // Example: a vertical 40 × 200 slider with no label gives bounds 192.5 tall. The track is then
    // 40 wide and 177.5 tall, centred and rounded out to whole pixels.
    const auto track = slider.isVertical()
        ? bounds.withSizeKeepingCentre (thickness, std::max (0.0f, bounds.getHeight() - radius))
        : bounds.withSizeKeepingCentre (std::max (0.0f, bounds.getWidth() - radius), thickness);
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = track.getSmallestIntegerContainer();
    return layout;
}

void BassLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // An empty range gives no position at all: keep every shape on the track.
    sliderPos = SkinFrame::limitSliderPosition (
        sliderPos, { (float) x, (float) y, (float) width, (float) height }, slider.isHorizontal());

    // Bar styles are drawn entirely by SkinDrawing::drawBar.
    if (slider.isBar())
    {
        SkinDrawing::drawBar (
            g, slider, juce::Rectangle<int> (x, y, width, height).toFloat(), x, y, width, height, sliderPos);
        return;
    }

    // Every other style apart from plain horizontal and vertical falls back to LookAndFeel_V4's
    // drawing.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (
            g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto inset = SkinProperties::getInset (slider);
    const auto centre = SkinProperties::getCenter (slider);
    const auto divisions = SkinFrame::getHalvedTickSteps (slider.getInterval());
    // The drawing area is the slider's rectangle shrunk on every side by the inset property, and
    // clamped so its size never goes negative.
    const juce::Rectangle<float> area ((float) x + inset, (float) y + inset,
        std::max (0.0f, (float) width - 2.0f * inset), std::max (0.0f, (float) height - 2.0f * inset));
    const auto radius = (float) getSliderThumbRadius (slider);
    const auto vertical = slider.isVertical();
    const auto trackColour = getColourForState (slider, juce::Slider::trackColourId);

    // Track: a rounded bar with a black groove.
    const auto track = vertical ? area.withSizeKeepingCentre (radius / 1.5f, area.getHeight() + 0.75f * radius)
                                : area.withSizeKeepingCentre (area.getWidth() + 0.75f * radius, radius / 1.5f);
    // m is the track's thickness, so half of it rounds the ends fully. The groove keeps a rim of a
    // quarter of that thickness all round.
    const auto m = std::min (track.getWidth(), track.getHeight());
    g.setColour (trackColour);
    g.fillRoundedRectangle (track, m * 0.5f);
    const auto groove = track.reduced (m * 0.25f);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (groove, 0.5f * std::min (groove.getWidth(), groove.getHeight()));

    // Scale dots along both long edges of the inset area.
    if (divisions > 1.0f)
    {
        // The dot radius follows the thumb radius but never drops below half a pixel, so dots stay
        // visible on small sliders.
        const auto half = std::max (0.5f, radius / 12.0f);
        // The spacing is measured along the area's longer side, which is the slider's length.
        const auto spacing = std::max (area.getWidth(), area.getHeight()) / divisions;
        juce::Path minor, major;

        // i runs up to divisions inclusive. Example: 4 divisions over a 200-pixel side give 5
        // pairs of dots at 0, 50, 100, 150 and 200.
        for (int i = 0; (float) i <= divisions; ++i)
        {
            const auto p = (float) i * spacing;
            // SkinDrawing::isMajorTick picks the full-strength dots from the index, the division
            // count and the center property; the rest are drawn at half alpha.
            auto& path = SkinDrawing::isMajorTick (i, divisions, centre) ? major : minor;
            const auto first = vertical ? juce::Point<float> (area.getX() + half, area.getY() + p)
                                        : juce::Point<float> (area.getX() + p, area.getY() + half);
            const auto second = vertical ? juce::Point<float> (area.getRight() - half, area.getY() + p)
                                         : juce::Point<float> (area.getX() + p, area.getBottom() - half);
            path.addEllipse (juce::Rectangle<float> (2.0f * half, 2.0f * half).withCentre (first));
            path.addEllipse (juce::Rectangle<float> (2.0f * half, 2.0f * half).withCentre (second));
        }

        g.setColour (trackColour.withMultipliedAlpha (0.5f));
        g.fillPath (minor);
        g.setColour (trackColour);
        g.fillPath (major);
    }

    // A slider too small for a thumb radius keeps its track and scale but gets no fader cap.
    if (radius <= 0.0f)
        return;

    // The fader cap: a shadow, a shaded body, a lighter cap and a centre line.
    const auto thumb = vertical
        ? juce::Rectangle<float> (2.0f * radius, radius).withCentre ({ area.getCentreX(), sliderPos })
        : juce::Rectangle<float> (radius, 2.0f * radius).withCentre ({ sliderPos, area.getCentreY() });
    // Example: a vertical slider with r = 15 gets a thumb 30 wide and 15 tall, centred on
    // sliderPos.
    const auto x0 = thumb.getX(), y0 = thumb.getY(), x1 = thumb.getRight(), y1 = thumb.getBottom();

    juce::Path shadow;
    // A trapezoid from half a radius above the thumb's bottom edge to half a radius below it,
    // narrowing by 0.2 r on each side, faded from half-opaque black to clear.
    shadow.addQuadrilateral (x0, y1 - 0.5f * radius, x1, y1 - 0.5f * radius, x1 - 0.2f * radius, y1 + 0.5f * radius,
        x0 + 0.2f * radius, y1 + 0.5f * radius);
    SkinDrawing::fillVertically (
        g, shadow, shadow.getBounds(), juce::Colours::black.withAlpha (0.5f), juce::Colours::transparentBlack);

    const auto fill = getColourForState (slider, juce::Slider::rotarySliderFillColourId);
    const auto roundedFill = [&g] (juce::Rectangle<float> r)
    {
        juce::Path path;
        path.addRoundedRectangle (r, 0.5f * std::min (r.getWidth(), r.getHeight()));
        return path;
    };

    // The body is a vertical gradient, from fill darkened by 0.35 at the thumb's top to fill
    // darkened by 0.7 at its bottom.
    g.setGradientFill (juce::ColourGradient (fill.darker (0.35f), x0, y0, fill.darker (0.7f), x0, y1, false));
    g.fillPath (roundedFill (thumb));

    // The lighter cap lies along the thumb's long side. Its gradient runs top to bottom when the
    // slider is vertical and left to right when it is horizontal.
    const auto cap = vertical ? thumb.withSizeKeepingCentre (1.5f * radius, radius / 1.5f)
                              : thumb.withSizeKeepingCentre (radius / 1.5f, 1.5f * radius);
    g.setGradientFill (juce::ColourGradient (
        fill.brighter (0.25f), x0, y0, fill.darker (0.25f), vertical ? x0 : x1, vertical ? y1 : y0, false));
    g.fillPath (roundedFill (cap));

    // For r = 15 the centre line is 25 long and 2.5 thick, inside the 30-pixel thumb.
    const auto line = vertical ? thumb.withSizeKeepingCentre (radius / 0.6f, radius / 6.0f)
                               : thumb.withSizeKeepingCentre (radius / 6.0f, radius / 0.6f);
    g.setColour (getColourForState (slider, juce::Slider::thumbColourId));
    g.fillPath (roundedFill (line));
}

juce::Rectangle<float> BassLookAndFeel::KnobFrame::disc (float diameter) const
{
    return square.withSizeKeepingCentre (diameter, diameter);
}

BassLookAndFeel::KnobFrame BassLookAndFeel::drawKnobFrame (juce::Graphics& g, int x, int y, int width, int height,
    float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Angles that are not numbers would make every knob path empty or endless.
    std::tie (rotaryStartAngle, rotaryEndAngle) = SkinFrame::getFiniteRotaryAngles (rotaryStartAngle, rotaryEndAngle);

    KnobFrame frame;
    // Like the linear slider, the knob is shrunk by the inset property, but only across its width.
    const auto inset = SkinProperties::getInset (slider);
    // A negative size (an inset wider than half the slider) is no knob at all.
    frame.size = std::max (0.0f, 0.95f * std::min ((float) height, (float) width - 2.0f * inset));
    // Example: width 100, height 80 and inset 5 give size 0.95 × min (80, 90) = 76. The square
    // then sits 12 in from the left and about 1.58 down from the top.
    frame.square
        = { (float) x + ((float) width - frame.size) * 0.5f, (float) y + frame.size / 48.0f, frame.size, frame.size };
    frame.startAngle = rotaryStartAngle + shortenedSweep;
    frame.endAngle = rotaryEndAngle - shortenedSweep;
    // The value angle is placed over the shortened sweep, not over the slider's own rotary range.
    frame.angle
        = frame.startAngle + (frame.endAngle - frame.startAngle) * SkinFrame::limitProportion (sliderPosProportional);

    const auto divisions = SkinFrame::getHalvedTickSteps (slider.getInterval());

    // Only a knob that is drawn and has more than one division gets scale dots; the frame is
    // returned either way so callers can test its size.
    if (frame.size <= 0.0f || divisions <= 1.0f)
        return frame;

    const auto centre = SkinProperties::getCenter (slider);
    const auto half = std::max (0.5f, frame.size / 48.0f);
    // If the shortened end falls before the start, as with a sweep narrower than π/10, the max
    // makes the step zero and every dot lands on the start angle. Example: a 1.5π sweep with 4
    // divisions gives 1.4π and dots every 0.35π.
    const auto step = (std::max (frame.endAngle, frame.startAngle) - frame.startAngle) / divisions;
    const auto middle = frame.square.getCentre();
    juce::Path minor, major;

    for (int i = 0; (float) i <= divisions; ++i)
    {
        const auto beta = frame.startAngle + (float) i * step;
        auto& path = SkinDrawing::isMajorTick (i, divisions, centre) ? major : minor;
        // Each dot is centred on the circle of radius size / 2, the edge of the knob square, with
        // angle 0 straight up and angles running clockwise.
        path.addEllipse (juce::Rectangle<float> (2.0f * half, 2.0f * half)
                             .withCentre (middle.getPointOnCircumference (frame.size * 0.5f, beta)));
    }

    const auto trackColour = getColourForState (slider, juce::Slider::trackColourId);
    g.setColour (trackColour.withMultipliedAlpha (0.5f));
    g.fillPath (minor);
    g.setColour (trackColour);
    g.fillPath (major);
    return frame;
}

// Painted largest first, so the black ring and the face cover the middle of the track disc. For
// size 96 the discs are 80, 72 and 68 across, leaving a 4-pixel track rim and a 2-pixel black
// ring.
void BassLookAndFeel::drawKnobDiscs (juce::Graphics& g, const KnobFrame& frame, juce::Slider& slider, juce::Colour face)
{
    g.setColour (getColourForState (slider, juce::Slider::trackColourId));
    g.fillPath (createEllipsePath (frame.disc (frame.size / 1.2f)));
    g.setColour (juce::Colours::black);
    g.fillPath (createEllipsePath (frame.disc (0.75f * frame.size)));
    g.setColour (face);
    g.fillPath (createEllipsePath (frame.disc (0.70833f * frame.size)));
}

void BassLookAndFeel::drawKnobShadow (juce::Graphics& g, const KnobFrame& frame)
{
    SkinDrawing::fillShadowEllipse (g, frame.disc (0.70833f * frame.size).translated (0.0f, 0.15f * frame.size));
}

void BassLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
    float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto frame
        = drawKnobFrame (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
    const auto size = frame.size;

    if (size <= 0.0f)
        return;

    const auto fill = getColourForState (slider, juce::Slider::rotarySliderFillColourId);
    const auto middle = frame.square.getCentre();

    // The face is the fill colour at double brightness; Bass2LookAndFeel keeps it unbrightened.
    drawKnobDiscs (g, frame, slider, fill.withMultipliedBrightness (2.0f));
    SkinDrawing::fillEllipseVertically (g, frame.disc (0.5f * size), fill, fill.darker (0.75f));
    // The shadow is painted after the face and the inner disc, so it lies over both. For size 96
    // it is a 68-pixel disc moved 14.4 down.
    drawKnobShadow (g, frame);

    // The ring: an arc round the centre, open by 0.3π on each side of the pointer.
    const auto ringSquare = frame.disc (size / 2.4f);
    const auto ringRadius = ringSquare.getWidth() * 0.5f;
    juce::Path ring;
    // The arc runs clockwise from 0.3π past the pointer round to 0.3π before it. Closing it joins
    // the ends with a chord, so the filled shape is the ring's disc less the segment across the
    // gap, which faces the pointer.
    ring.addCentredArc (middle.x, middle.y, ringRadius, ringRadius, 0.0f, frame.angle + 0.9424779f,
        frame.angle + juce::MathConstants<float>::twoPi - 0.9424779f, true);
    ring.closeSubPath();
    const auto ringColour = fill.withMultipliedBrightness (3.0f);
    SkinDrawing::fillVertically (g, ring, ringSquare, ringColour, ringColour.darker (0.75f));

    juce::Path pointer;
    // For size 96 the ring is 40 across, and before rotation the pointer is 4 wide and 12 tall
    // with corner radius 2, reaching 12 pixels in from the ring's top edge.
    pointer.addRoundedRectangle (
        juce::Rectangle<float> (size / 24.0f, size / 8.0f).withCentre ({ middle.x, ringSquare.getY() + size / 16.0f }),
        size / 48.0f);
    g.setColour (getColourForState (slider, juce::Slider::thumbColourId));
    g.fillPath (pointer, juce::AffineTransform::rotation (frame.angle, middle.x, middle.y));
}

void BassLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
    const juce::Justification& position, juce::GroupComponent& group)
{
    SkinFrame::drawGroupPanel (g, width, height, text, position, group);
}

void BassLookAndFeel::drawXYComponent (
    juce::Graphics& g, juce::Component& pad, juce::Rectangle<float> area, float x, float y)
{
    SkinFrame::drawXYPad (g, *this, pad, area, x, y);
}
} // namespace velmarine_utilities
