#pragma once

#include "state/Identifiers.h"

/** The strip across the top of the signed-in view: the maker's logo mark and the application's
    name, then three buttons at the right: "Refresh products" (log out, then a login attempt, which
    stops at the login form since the token is gone), the account menu ("Settings", "Log Out") and
    the logo, which opens the maker's web site.

    Logging out deletes the container and this bar with it; the bar therefore leaves that work to
    the main content, on a later message, and never runs while it is being deleted. Message thread. */
class TitleBar : public juce::Component
{
public:
    TitleBar (velmarine_utilities::DownloadsState& state, const juce::ValueTree& viewState);
    ~TitleBar() override;

    /** Shows the account menu under the settings button. */
    void showAccountMenu();

    /** Logs out and starts a new login attempt, which waits at the login form. */
    void refreshProducts();

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The maker's mark: 96 × 96 units from (0, 0). */
    static const juce::Path& getLogoMarkPath();

    /** The maker's home page, which the logo button opens. */
    static juce::URL getHomePage();

    static constexpr int buttonColumnWidth = 32;

private:
    juce::ValueTree viewState;
    velmarine_utilities::EmptyShapeButton refreshButton;
    velmarine_utilities::EmptyShapeButton settingsButton;
    velmarine_utilities::EmptyShapeButton logoButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitleBar)
};
