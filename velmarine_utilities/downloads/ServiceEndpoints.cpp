/*
 * Builds the service addresses either from the production host or from one base URL, and
 * `current()` chooses among them: a test's override first, then the environment variable's base,
 * then production. The override is one optional shared by `current()` and `ScopedServiceEndpoints`
 * under a single mutex. Each scope swaps its endpoints in on construction and puts back the
 * earlier value on destruction, so scopes destroyed in reverse order of creation restore each
 * other in turn.
 */
namespace velmarine_utilities
{
namespace
{
constexpr const char* productionHost = "https://www.velmarine.com";

// Three well-known sites; probed over HTTPS first, then over HTTP.
constexpr const char* probeSites[] = { "www.google.com", "www.apple.com", "www.microsoft.com" };

std::mutex overrideLock;
std::optional<ServiceEndpoints> overrideEndpoints;

juce::String withoutTrailingSlash (juce::String url)
{
    while (url.endsWithChar ('/'))
        url = url.dropLastCharacters (1);

    return url;
}
} // namespace

ServiceEndpoints ServiceEndpoints::production()
{
    ServiceEndpoints endpoints;
    endpoints.accountService = juce::URL (juce::String (productionHost) + accountServicePath);
    endpoints.downloadRules = juce::URL (juce::String (productionHost) + downloadRulesPath);

    // The scheme is the outer loop, so all three HTTPS probes come before the three HTTP ones.
    for (auto* scheme : { "https://", "http://" })
        for (auto* site : probeSites)
            endpoints.internetProbes.add (juce::String (scheme) + site);

    return endpoints;
}

ServiceEndpoints ServiceEndpoints::forBaseURL (const juce::String& baseURL)
{
    const auto base = withoutTrailingSlash (baseURL);

    ServiceEndpoints endpoints;
    endpoints.accountService = juce::URL (base + accountServicePath);
    endpoints.downloadRules = juce::URL (base + downloadRulesPath);

    // Six probes, "/probe/1" to "/probe/6", the same count as production's.
    for (int i = 1; i <= 6; ++i)
        endpoints.internetProbes.add (base + "/probe/" + juce::String (i));

    return endpoints;
}

ServiceEndpoints ServiceEndpoints::current()
{
    {
        // The lock covers only the override check; the environment is read after it is released.
        const std::lock_guard<std::mutex> lock (overrideLock);

        if (overrideEndpoints.has_value())
            return *overrideEndpoints;
    }

    // An unset or blank variable means production.
    const auto base = juce::SystemStats::getEnvironmentVariable (environmentVariable, {}).trim();
    return base.isEmpty() ? production() : forBaseURL (base);
}

ScopedServiceEndpoints::ScopedServiceEndpoints (ServiceEndpoints endpoints)
{
    const std::lock_guard<std::mutex> lock (overrideLock);
    // Keeps the override that was active, or none, for the destructor to restore.
    previous = std::exchange (overrideEndpoints, std::move (endpoints));
}

ScopedServiceEndpoints::~ScopedServiceEndpoints()
{
    const std::lock_guard<std::mutex> lock (overrideLock);
    overrideEndpoints = std::move (previous);
}
} // namespace velmarine_utilities
