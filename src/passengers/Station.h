#pragma once

// The station zones of a bus level, as the passengers' controller reacts to
// them: the tags are the game's own, letter for letter. The route reads them
// from here to find the stops.
#include <optional>
#include <string_view>

namespace game {

enum class Station { Pickup, Pick_2, Pick_3, Drop, Drop_2, Drop_3, FinalDrop, Final };
inline constexpr Station kStations[] = {Station::Pickup, Station::Pick_2, Station::Pick_3,    Station::Drop,
                                        Station::Drop_2, Station::Drop_3, Station::FinalDrop, Station::Final};
std::string_view stationTag(Station station);
// Letter for letter; nothing for any other tag.
std::optional<Station> stationOf(std::string_view tag);

}  // namespace game
