/*
 * Lists the skins for the gallery and its render tests, pairing each name with a factory for a
 * fresh look-and-feel.
 */
#include "GallerySkins.h"

namespace velmarine_gallery
{
namespace
{
template <typename Skin> GallerySkin makeEntry (const char* name)
{
    // The lambda makes a new Skin on each call, so each page owns its own instance.
    return { name, [] { return std::make_unique<Skin>(); } };
}
} // namespace

const std::vector<GallerySkin>& getGallerySkins()
{
    // A function-local static, built on the first call; the order here is the order of pages and
    // PNGs.
    static const std::vector<GallerySkin> skins {
        makeEntry<velmarine_utilities::BigRedLookAndFeel> ("BigRed"),
        makeEntry<velmarine_utilities::JunoLookAndFeel> ("Juno"),
        makeEntry<velmarine_utilities::MoogLookAndFeel> ("Moog"),
        makeEntry<velmarine_utilities::BassLookAndFeel> ("Bass"),
        makeEntry<velmarine_utilities::Bass2LookAndFeel> ("Bass2"),
        makeEntry<velmarine_utilities::Bass3LookAndFeel> ("Bass3"),
        makeEntry<velmarine_utilities::DigitalLookAndFeel> ("Digital"),
        makeEntry<velmarine_utilities::DDBassLookAndFeel> ("DDBass"),
        makeEntry<velmarine_utilities::DDBassFireLookAndFeel> ("DDBassFire"),
        makeEntry<velmarine_utilities::DDBassFireAndWhiteLookAndFeel> ("DDBassFireAndWhite"),
        makeEntry<velmarine_utilities::DDBassRedLookAndFeel> ("DDBassRed"),
    };
    return skins;
}
} // namespace velmarine_gallery
