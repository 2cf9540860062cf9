#include "GallerySkins.h"

namespace velmarine_gallery
{
namespace
{
template <typename Skin> GallerySkin makeEntry (const char* name)
{
    return { name, [] { return std::make_unique<Skin>(); } };
}
} // namespace

const std::vector<GallerySkin>& getGallerySkins()
{
    static const std::vector<GallerySkin> skins {
        makeEntry<velmarine_utilities::BigRedLookAndFeel> ("BigRed"),
        makeEntry<velmarine_utilities::JunoLookAndFeel> ("Juno"),
        makeEntry<velmarine_utilities::MoogLookAndFeel> ("Moog"),
    };
    return skins;
}
} // namespace velmarine_gallery
