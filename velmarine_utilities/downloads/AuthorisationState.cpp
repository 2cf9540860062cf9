/*
 * Keeps the account's e-mail and token as properties of a settings object on one file, and checks
 * the token on a worker thread with the service's refresh request. A replacement token is stored
 * on the message thread, through the live state or a new settings object on the file, before the
 * callback runs.
 */
namespace velmarine_utilities
{
namespace
{
// A log-out or another log-in since the check was sent wins over the service's replacement.
void storeReplacementToken (GlobalSettings& settings, const juce::String& sentToken, const juce::String& replacement)
{
    if (settings.getProperty (DownloadIDs::authToken).toString() == sentToken)
        settings.setProperty (DownloadIDs::authToken, replacement);
}
} // namespace

AuthorisationState::AuthorisationState (const juce::File& file)
    : settings (file)
    , settingsFile (file)
{
}

// Copies only the file, so the new state opens its own settings object rather than sharing the
// other's.
AuthorisationState::AuthorisationState (const AuthorisationState& other)
    : AuthorisationState (other.settingsFile)
{
}

AuthorisationState::~AuthorisationState() = default;

juce::String AuthorisationState::getEmail()
{
    return settings.getProperty (DownloadIDs::email).toString();
}

void AuthorisationState::setEmail (const juce::String& email)
{
    settings.setProperty (DownloadIDs::email, email);
}

juce::String AuthorisationState::getAuthToken()
{
    return settings.getProperty (DownloadIDs::authToken).toString();
}

void AuthorisationState::setAuthToken (const juce::String& token)
{
    settings.setProperty (DownloadIDs::authToken, token);
}

void AuthorisationState::removeAuthToken()
{
    settings.removeProperty (DownloadIDs::authToken);
}

void AuthorisationState::isAuthorisationTokenValid (std::function<void (bool)> callback)
{
    isAuthorisationTokenValid (std::move (callback), nullptr);
}

void AuthorisationState::isAuthorisationTokenValid (std::function<void (bool)> callback, WorkerStopFlag stop)
{
    jassert (callback != nullptr);

    callFunctionOnThread (
        [callback, token = getAuthToken(), file = settingsFile,
            weakThis = juce::WeakReference<AuthorisationState> (this)]
        {
            const auto result = AppRequests::refreshAuthToken (token);
            const auto& replacement = result.tokenOrError;

            // Nothing to store on failure, on an empty sent token, on an empty replacement or when
            // the service returned the same token; the callback runs at once on this worker
            // thread.
            if (! result.success || token.isEmpty() || replacement.isEmpty() || replacement == token)
            {
                callback (result.success);
                return;
            }

            juce::MessageManager::callAsync (
                [callback, token, replacement, file, weakThis]
                {
                    if (auto* state = weakThis.get())
                    {
                        storeReplacementToken (state->settings, token, replacement);
                    }
                    else
                    {
                        // The state is gone, but the file was captured by value, so the
                        // replacement still reaches the settings file.
                        GlobalSettings settingsOnFile (file);
                        storeReplacementToken (settingsOnFile, token, replacement);
                    }

                    // Back to a worker thread, so the callback runs on one in every case.
                    callFunctionOnThread ([callback] { callback (true); });
                });
        },
        std::move (stop));
}
} // namespace velmarine_utilities
