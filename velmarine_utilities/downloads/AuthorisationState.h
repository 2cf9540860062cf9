#pragma once

namespace velmarine_utilities
{
/** The account session: the e-mail of the account and its session token, kept in a settings file,
    with a check of the stored token against the account service.

    Several states may be open on one settings file, in this process or others; they meet only
    through the file. Create and destroy a state on the message thread, as its settings require; a
    check under way needs nothing of the state and may outlive it. */
class AuthorisationState : public juce::ChangeBroadcaster, public ValueTreePropertyChangeListener
{
public:
    explicit AuthorisationState (const juce::File& settingsFile);

    /** A new state on the same settings file (with its own settings object). */
    AuthorisationState (const AuthorisationState& other);

    ~AuthorisationState() override;

    juce::String getEmail();
    void setEmail (const juce::String& email);

    juce::String getAuthToken();
    void setAuthToken (const juce::String& token);
    void removeAuthToken();

    /** Checks the stored token with the account service and calls back, once, on a worker thread.

        When the service answers with a replacement token, the replacement is stored (on the message
        thread) before the callback runs, so that whatever the callback starts uses it. A token
        removed or changed meanwhile is left alone. */
    void isAuthorisationTokenValid (std::function<void (bool)> callback);

    /** The same, on a worker job that the flag asks to stop: once it is set the check ends at once
        and calls back with false. Its starter (the login page) owns the flag. */
    void isAuthorisationTokenValid (std::function<void (bool)> callback, WorkerStopFlag stop);

    /** The settings file this session lives in. */
    const juce::File& getSettingsFile() const noexcept { return settingsFile; }

    GlobalSettings settings;

private:
    juce::File settingsFile;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AuthorisationState)
    JUCE_LEAK_DETECTOR (AuthorisationState)
};
} // namespace velmarine_utilities
