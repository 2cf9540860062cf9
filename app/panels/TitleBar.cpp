/*
 * Draws the signed-in view's top strip and wires up its three buttons. The logo mark is painted at
 * the left beside the application's name, and the same path also shapes the rightmost button.
 * resized places the buttons in the last three columns of a grid. Refresh and the menu's Log Out
 * never call the main content directly: both go through logOutLater, which posts the call and
 * checks a SafePointer again when it runs.
 */
#include "panels/TitleBar.h"

#include "ApplicationInfo.h"
#include "MainContentComponent.h"
#include "look/IconPaths.h"
#include "state/AppColours.h"

namespace
{
using MainContentPointer = juce::Component::SafePointer<MainContentComponent>;

/** Posts the log-out to the main content, if it still exists then: it deletes the bar. */
void logOutLater (MainContentPointer content, MainContentComponent::AfterLogOut then)
{
    // Posting lets the button or menu handler return before the log-out starts.
    juce::MessageManager::callAsync (
        [content, then]
        {
            // A SafePointer becomes null when its component is deleted, so a main content that is
            // gone before this message runs is skipped.
            if (content != nullptr)
                content->logOut (then);
        });
}
} // namespace

TitleBar::TitleBar (velmarine_utilities::DownloadsState&, const juce::ValueTree& view)
    : viewState (view)
    , refreshButton (getRefreshIconPath(), 2)
    , settingsButton (getSettingsIconPath(), 2)
    , logoButton (getLogoMarkPath(), 0)
{
    addAndMakeVisible (refreshButton);
    addAndMakeVisible (settingsButton);
    addAndMakeVisible (logoButton);

    refreshButton.setTooltip ("Refresh products");
    settingsButton.setTooltip ("Settings");
    logoButton.setTooltip ("Visit " + juce::String (velmarine_utilities::ServiceEndpoints::websiteDomain));

    refreshButton.onClick = [this] { refreshProducts(); };
    settingsButton.onClick = [this] { showAccountMenu(); };
    logoButton.onClick = [] { velmarine_utilities::openWithDesktop (getHomePage()); };

    // Colours the three buttons from the current look and feel at once, so they have their colours
    // before any look-and-feel change arrives.
    lookAndFeelChanged();
}

TitleBar::~TitleBar() = default;

const juce::Path& TitleBar::getLogoMarkPath()
{
    // Built on the first call and kept for the rest of the run; every later call returns the same
    // path, which paint and the logo button both use.
    static juce::Path mark;

    if (mark.isEmpty())
    {
        // A V with a dot in its notch.
        mark.startNewSubPath (0.0f, 0.0f);
        // The outline spans x 0 to 96 and y 0 to 96, with the notch's tip at (48, 58); the dot
        // covers x 40 to 56 and y 4 to 20.
        mark.lineTo (24.0f, 0.0f);
        mark.lineTo (48.0f, 58.0f);
        mark.lineTo (72.0f, 0.0f);
        mark.lineTo (96.0f, 0.0f);
        mark.lineTo (58.0f, 96.0f);
        mark.lineTo (38.0f, 96.0f);
        mark.closeSubPath();
        mark.addEllipse (40.0f, 4.0f, 16.0f, 16.0f);
    }

    return mark;
}

juce::URL TitleBar::getHomePage()
{
    return juce::URL ("https://" + juce::String (velmarine_utilities::ServiceEndpoints::websiteDomain) + "/");
}

void TitleBar::refreshProducts()
{
    logOutLater (findParentComponentOfClass<MainContentComponent>(), MainContentComponent::AfterLogOut::attemptLogin);
}

void TitleBar::showAccountMenu()
{
    juce::PopupMenu menu;
    // The lambda holds its own handle to the VIEW tree, and ValueTree handles share one tree, so
    // setting settingsVisible reaches the container's view state.
    menu.addItem ("Settings", [view = viewState]() mutable { view.setProperty (IDs::settingsVisible, true, nullptr); });
    // The main content is looked up when the menu opens and held as a SafePointer, because the
    // item's callback runs only after the menu has closed.
    menu.addItem ("Log Out",
        [content = MainContentPointer (findParentComponentOfClass<MainContentComponent>())]
        { logOutLater (content, MainContentComponent::AfterLogOut::showLoginForm); });
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (settingsButton));
}

void TitleBar::lookAndFeelChanged()
{
    // Each button gets the label text colour three times: at full alpha, then multiplied by 0.8
    // and by 0.5.
    const auto c = getLookAndFeel().findColour (juce::Label::textColourId);

    for (auto* button : { &refreshButton, &settingsButton, &logoButton })
        button->setColours (c, c.withMultipliedAlpha (0.8f), c.withMultipliedAlpha (0.5f));
}

void TitleBar::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::SidePanel::backgroundColour));

    // Example: a 40-pixel-high bar loses 5 pixels on each side, leaving 30, then 18 from the left;
    // the logo takes a 30 by 30 square, an 8-pixel gap follows, and the name fills the rest.
    auto r = getLocalBounds().reduced (5);
    r.removeFromLeft (18);
    const auto logoArea = r.removeFromLeft (juce::jmin (r.getWidth(), r.getHeight()));

    g.setColour (AppColours::white);
    const auto& mark = getLogoMarkPath();
    // Passing true keeps the proportions, so the 96 by 96 mark fills the square without
    // stretching.
    g.fillPath (mark, mark.getTransformToScaleToFit (logoArea.toFloat(), true, juce::Justification::centred));

    r.removeFromLeft (8);
    g.setFont (26.0f);
    g.drawText (ApplicationInfo::name, r, juce::Justification::left, true);
}

void TitleBar::resized()
{
    juce::Grid grid;
    grid.justifyItems = juce::Grid::JustifyItems::stretch;
    grid.alignItems = juce::Grid::AlignItems::stretch;
    grid.alignContent = juce::Grid::AlignContent::stretch;
    grid.justifyContent = juce::Grid::JustifyContent::end;
    grid.autoFlow = juce::Grid::AutoFlow::row;

    // Never fewer columns than buttons: a narrow bar squeezes them instead of naming columns
    // that do not exist.
    const auto columns = juce::jmax (3, getWidth() / buttonColumnWidth);

    // Example: 320 pixels gives 10 columns, and the buttons take columns 8, 9 and 10; 60 pixels
    // gives 1, which is raised to 3.
    for (int i = 0; i < columns; ++i)
        grid.templateColumns.add (juce::Grid::TrackInfo (juce::Grid::Fr (1)));

    grid.templateRows.add (juce::Grid::TrackInfo (juce::Grid::Fr (1)));

    // Grid columns are numbered from 1, so columns - 2 up to columns are the last three.
    grid.items.add (juce::GridItem (refreshButton).withArea (1, columns - 2));
    grid.items.add (juce::GridItem (settingsButton).withArea (1, columns - 1));
    grid.items.add (juce::GridItem (logoButton).withArea (1, columns));
    grid.performLayout (getLocalBounds().reduced (10));
}
