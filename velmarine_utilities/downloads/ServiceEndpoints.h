#pragma once

namespace velmarine_utilities
{
/** Where Velmarine's web services are: the account service, the download-rules resource and the
    six internet probes (three sites over HTTPS, then the same three over HTTP).

    The production values are defined once, here. When the environment variable
    VELMARINE_SERVICE_URL holds a base URL (such as http://127.0.0.1:8123), every address points
    at that base instead; tests replace the current endpoints with a ScopedServiceEndpoints. */
struct ServiceEndpoints
{
    juce::URL accountService;
    juce::URL downloadRules;
    juce::StringArray internetProbes;

    /** Velmarine's own services. */
    static ServiceEndpoints production();

    /** Every address under one base URL, as the local services serve them. */
    static ServiceEndpoints forBaseURL (const juce::String& baseURL);

    /** The endpoints in use: production, VELMARINE_SERVICE_URL's base, or a test's override. */
    static ServiceEndpoints current();

    /** Paths the services answer on, under any host. */
    static constexpr const char* accountServicePath = "/api/apprequests.php";
    static constexpr const char* downloadRulesPath = "/v2/dm-install-rules";
    static constexpr const char* environmentVariable = "VELMARINE_SERVICE_URL";

    /** Velmarine's web site, as named to customers. */
    static constexpr const char* websiteDomain = "www.velmarine.com";
};

/** Points ServiceEndpoints::current() at other endpoints for as long as it exists. */
class ScopedServiceEndpoints
{
public:
    explicit ScopedServiceEndpoints (ServiceEndpoints endpoints);
    ~ScopedServiceEndpoints();

private:
    std::optional<ServiceEndpoints> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedServiceEndpoints)
};
} // namespace velmarine_utilities
