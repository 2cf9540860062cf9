/*
 * Sets up the Digital skin's palette and draws its keys, display fields, group panels and XY pad,
 * handing shared layout to SkinDrawing and SkinFrame. The constructor writes every colour id once.
 * Each draw method then reads colours back from the widget through getColourForState or
 * findColour. drawComboBox stores the box's font in comboBoxFont, and getPopupMenuFont returns it,
 * so a menu opened after a box is painted uses that box's font. Text and toggle buttons both draw
 * their key with drawButtonBox in SkinDrawing::getKeyArea.
 */
namespace velmarine_utilities
{
DigitalLookAndFeel::DigitalLookAndFeel()
{
    // Colours that several ids share; highlight is lightGrey at 30% alpha and serves as the
    // selection colour in text editors, slider text boxes and popup menus.
    const juce::Colour lightGrey (0xffcccbcb);
    const juce::Colour display (0xff8d9881);
    const juce::Colour black (0xff000000);
    const auto highlight = lightGrey.withAlpha (0.3f);

    // Each id is paired with its colour and written by the loop below; if an id were listed twice,
    // the later entry would win because setColour overwrites.
    const std::pair<int, juce::Colour> palette[] = {
        { SkinColourIds::ledColourId, juce::Colour (0xffbf263b) },
        { SkinColourIds::ledBrightColourId, juce::Colour (0xfffb6664) },
        { SkinColourIds::ledPeakColourId, juce::Colour (0xffff0000) },
        { juce::ResizableWindow::backgroundColourId, juce::Colour (0xff3c4040) },
        { juce::Label::textColourId, lightGrey },
        { juce::Label::textWhenEditingColourId, lightGrey },
        { juce::TextEditor::backgroundColourId, display },
        { juce::TextEditor::textColourId, lightGrey },
        { juce::TextEditor::highlightColourId, highlight },
        { juce::TextEditor::highlightedTextColourId, lightGrey },
        { juce::TextEditor::outlineColourId, black },
        { juce::TextEditor::focusedOutlineColourId, lightGrey },
        { juce::CaretComponent::caretColourId, lightGrey },
        { juce::Slider::backgroundColourId, black.withAlpha (0.1f) },
        { juce::Slider::trackColourId, lightGrey },
        { juce::Slider::thumbColourId, lightGrey },
        { juce::Slider::rotarySliderFillColourId, juce::Colour (0xff595959) },
        { juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff76abcd) },
        { juce::Slider::textBoxTextColourId, lightGrey },
        { juce::Slider::textBoxBackgroundColourId, display },
        { juce::Slider::textBoxHighlightColourId, highlight },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::TextButton::buttonColourId, juce::Colour (0xff4a4a4a) },
        { juce::TextButton::buttonOnColourId, juce::Colour (0xffff692a) },
        { juce::TextButton::textColourOffId, lightGrey },
        { juce::TextButton::textColourOnId, lightGrey },
        { juce::ToggleButton::tickColourId, juce::Colour (0xffff0308) },
        { juce::ToggleButton::textColourId, lightGrey },
        { juce::ComboBox::backgroundColourId, display },
        { juce::ComboBox::textColourId, black },
        { juce::ComboBox::outlineColourId, black },
        { juce::ComboBox::arrowColourId, black },
        { juce::PopupMenu::backgroundColourId, display },
        { juce::PopupMenu::textColourId, black },
        { juce::PopupMenu::headerTextColourId, black },
        { juce::PopupMenu::highlightedBackgroundColourId, highlight },
        { juce::PopupMenu::highlightedTextColourId, black },
        { juce::GroupComponent::textColourId, lightGrey },
        { XYComponent::backgroundColourId, juce::Colour (0xff1c1c1c) },
        { XYComponent::outlineColourId, black },
        { XYComponent::gridColourId, juce::Colour (0xff76abcd).withAlpha (0.2f) },
        { XYComponent::dotColourId, juce::Colour (0xffffffff) },
        { juce::TreeView::backgroundColourId, black },
        { juce::TreeView::selectedItemBackgroundColourId, display },
    };

    for (const auto& [id, colour] : palette)
        setColour (id, colour);
}

DigitalLookAndFeel::~DigitalLookAndFeel() = default;

// The width comes from SkinFrame, so it matches the other skins that read the same constant.
int DigitalLookAndFeel::getDefaultScrollbarWidth()
{
    return SkinFrame::scrollbarWidth;
}

juce::Typeface::Ptr DigitalLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Looks in the skin's own typefaces first, matched by normalised name and style; when none
    // match, the base LookAndFeel resolves the font.
    if (auto typeface = findTypefaceByNormalisedKey (typefaces, font))
        return typeface;

    return juce::LookAndFeel::getTypefaceForFont (font);
}

// The key is drawn in layers, each inset one pixel further. For r = 40x40 these are: a black frame
// at 40x40, a ring at 38x38 shaded from base to base darkened by 25% down its height, a black
// frame at 36x36, a tick-coloured rim at 34x34 (only when on), and the face.
void DigitalLookAndFeel::drawButtonBox (juce::Graphics& g, juce::Button& button, juce::Rectangle<float> r)
{
    const auto on = button.getToggleState();
    const auto tick = getColourForState (button, juce::ToggleButton::tickColourId);
    const auto base = getColourForState (button, juce::TextButton::buttonColourId);
    const auto lit = getColourForState (button, juce::TextButton::buttonOnColourId);
    const auto face = on ? lit : base.withAlpha (0.2f);

    g.setColour (juce::Colours::black);
    g.drawRect (r, 1.0f);

    const auto ring = r.reduced (1.0f);

    // A rectangle 2 pixels or less across reduces to empty, so the gradient fill is skipped rather
    // than given a degenerate area.
    if (! ring.isEmpty())
    {
        g.setGradientFill (juce::ColourGradient (base, r.getTopLeft(), base.darker (0.25f), r.getBottomLeft(), false));
        g.fillRect (ring);
    }

    g.setColour (juce::Colours::black);
    g.drawRect (r.reduced (2.0f), 1.0f);

    if (on)
    {
        g.setColour (tick);
        g.drawRect (r.reduced (3.0f), 1.0f);
    }

    g.setColour (face);
    // A lit face is inset by 4 so the tick rim at 3 stays visible. An unlit face is inset by 3 and
    // fills where the rim would be, with base at 20% alpha over the ring.
    g.fillRect (r.reduced (on ? 4.0f : 3.0f));
}

// Hover and press flags are ignored, so a toggle key looks the same whatever the mouse is doing;
// only its toggle state changes it.
void DigitalLookAndFeel::drawToggleButtonBox (juce::Graphics& g, juce::Button& button, bool, bool)
{
    drawButtonBox (g, button, SkinDrawing::getKeyArea (button));
}

void DigitalLookAndFeel::drawButtonCaption (juce::Graphics& g, juce::Button& button, juce::Colour colour)
{
    SkinDrawing::drawCaption (g, button, colour);
}

// The passed background colour and flags are unused; the key's colours come from the button's own
// colour ids.
void DigitalLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    drawButtonBox (g, button, SkinDrawing::getKeyArea (button));
}

void DigitalLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Any state other than normal, hover or down, picks the "on" text colour; this follows the
    // mouse, not the toggle state.
    const auto id = button.getState() != juce::Button::buttonNormal ? juce::TextButton::textColourOnId
                                                                    : juce::TextButton::textColourOffId;
    drawButtonCaption (g, button, button.findColour (id, false));
}

void DigitalLookAndFeel::drawToggleButton (
    juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown)
{
    // Box and caption are drawn inside one callback so the half-opaque treatment of a disabled
    // button covers both.
    SkinDrawing::drawHalfOpaqueWhenDisabled (g, button,
        [&]
        {
            drawToggleButtonBox (g, button, isHighlighted, isDown);
            drawButtonCaption (g, button, button.findColour (juce::ToggleButton::textColourId, false));
        });
}

juce::Font DigitalLookAndFeel::getPopupMenuFont()
{
    return comboBoxFont;
}

void DigitalLookAndFeel::drawComboBoxBody (
    juce::Graphics& g, juce::ComboBox& box, juce::Rectangle<float> r, bool drawArrow)
{
    g.setColour (getColourForState (box, juce::ComboBox::backgroundColourId));
    g.fillRect (r);
    g.setColour (getColourForState (box, juce::ComboBox::outlineColourId));
    g.drawRect (r, 1.0f);

    if (! drawArrow)
        return;

    // The arrow sits centred in the right-hand 20 pixels, or in the whole width if the box is
    // narrower. For x = 0 and width 100, zone = 20 and cx = 90. The triangle is 6 pixels wide and
    // 5 tall, pointing down.
    const auto zone = std::min (r.getWidth(), 20.0f);
    const auto cx = r.getX() + r.getWidth() - zone + zone * 0.5f;
    const auto cy = r.getY() + r.getHeight() * 0.5f;
    juce::Path arrow;
    arrow.addTriangle (cx - 3.0f, cy - 2.0f, cx, cy + 3.0f, cx + 3.0f, cy - 2.0f);
    g.setColour (getColourForState (box, juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}

void DigitalLookAndFeel::drawComboBox (
    juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Caching the font here is what getPopupMenuFont relies on; a popup opened before any box is
    // drawn gets a default font.
    comboBoxFont = getComboBoxFont (box);
    drawComboBoxBody (g, box, { 0.0f, 0.0f, (float) width, (float) height }, true);
}

juce::Font DigitalLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return SkinFrame::getComboBoxFont (box, 0.9f, 17);
}

void DigitalLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label is positioned with the same font the box reports, so the text fits the field that
    // drawComboBox paints.
    SkinFrame::positionComboBoxText (box, label, { 2, 4, 0, 4 }, getComboBoxFont (box));
}

void DigitalLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
    const juce::Justification& position, juce::GroupComponent& group)
{
    SkinFrame::drawGroupPanel (g, width, height, text, position, group);
}

void DigitalLookAndFeel::drawXYComponent (
    juce::Graphics& g, juce::Component& pad, juce::Rectangle<float> area, float x, float y)
{
    // Background, frame and grid cover the pad's whole local bounds, not area. The 10-by-10 grid
    // is inset by 5 pixels.
    const auto bounds = pad.getLocalBounds().toFloat();
    g.setColour (pad.findColour (XYComponent::backgroundColourId, false));
    g.fillRect (bounds);
    g.setColour (pad.findColour (XYComponent::outlineColourId, false));
    g.drawRect (bounds, 1.0f);
    g.setColour (pad.findColour (XYComponent::gridColourId, false));
    drawGrid (g, 10, 10, bounds.reduced (5.0f));

    // The puck: a soft shadow below, a black rim, a shaded cap and a centre dot.
    const auto centre = XYComponent::getDotCentre (area, x, y);
    // The shadow is a radial gradient 6 pixels below the puck, fading from black to transparent
    // over 18 pixels, filled in a 36-pixel circle so it ends at full transparency.
    const auto shadowCentre = centre.translated (0.0f, 6.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black, shadowCentre, juce::Colours::transparentBlack,
        shadowCentre.translated (18.0f, 0.0f), true));
    g.fillPath (createEllipsePath (juce::Rectangle<float> (36.0f, 36.0f).withCentre (shadowCentre)));

    g.setColour (juce::Colours::black);
    g.fillPath (createEllipsePath (juce::Rectangle<float> (24.0f, 24.0f).withCentre (centre)));

    // The 18-pixel cap over the 24-pixel black disc leaves a 3-pixel rim. Its shade runs from
    // light at the top to dark at the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4c4c4c), centre.translated (-12.0f, -12.0f),
        juce::Colour (0xff2a2a2a), centre.translated (-12.0f, 12.0f), false));
    g.fillPath (createEllipsePath (juce::Rectangle<float> (18.0f, 18.0f).withCentre (centre)));

    // The 3-pixel centre dot uses the pad's dot colour at 85% alpha.
    g.setColour (pad.findColour (XYComponent::dotColourId, false).withAlpha (0.85f));
    g.fillPath (createEllipsePath (juce::Rectangle<float> (3.0f, 3.0f).withCentre (centre)));
}
} // namespace velmarine_utilities
