/*
 * Maps stations to tags and back. stationOf has no table of its own: it runs every entry of
 * kStations through stationTag, so a new station must be added to both.
 */
#include "passengers/Station.h"

namespace game {

std::string_view stationTag(Station station) {
    switch (station) {
        case Station::Pickup:
            return "Pickup";
        case Station::Pick_2:
            return "Pick_2";
        case Station::Pick_3:
            return "Pick_3";
        case Station::Drop:
            return "Drop";
        case Station::Drop_2:
            return "Drop_2";
        case Station::Drop_3:
            return "Drop_3";
        case Station::FinalDrop:
            return "FinalDrop";
        case Station::Final:
            return "Final";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

std::optional<Station> stationOf(std::string_view tag) {
    for (const Station s : kStations)
        if (stationTag(s) == tag) return s;
    return std::nullopt;
}

}  // namespace game
