// Ghost files: the input is a ghost's body, put between the header and the
// checksum the game writes around it, so that every input reaches the decoder
// instead of stopping at the checksum. A track that is read must be no longer
// than a run, must be written back byte for byte, and must give a drawable
// pose at every time of the run it races.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/Ghost.h"
#include "game/KeptFile.h"
#include "support/Scratch.h"

namespace {

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::string ghostFileOf(std::string_view body) {
    std::string file = "BUSGHOST";
    putU32(file, game::GhostTrack::kFormatVersion);
    putU64(file, body.size());
    file += body;
    putU64(file, game::fnv1a(body));
    return file;
}

bool drawable(const game::GhostPose& p) {
    for (const float v :
         {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z})
        if (!std::isfinite(v)) return false;
    return glm::length(p.rotation) > 0.5f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = ghostFileOf(fuzzing::text(data, size));
    game::GhostTrack track;
    track.level = -1;
    std::string why;
    if (!game::decodeGhost(file, track, why)) {
        if (why.empty()) fuzzing::fail("a ghost is refused without a reason");
        if (track.level != -1) fuzzing::fail("a refused ghost changes the track it was read into");
        return 0;
    }
    const double longest = game::longestRunSeconds();
    if (track.poses.size() > static_cast<std::size_t>(longest * game::GhostTrack::kRate) + 1)
        fuzzing::fail("a ghost of " + std::to_string(track.poses.size()) + " poses is read");
    for (const game::GhostPose& p : track.poses)
        if (!(p.time >= 0.0 && p.time <= longest))
            fuzzing::fail("a pose at " + std::to_string(p.time) + " s is read");
    if (game::encodeGhost(track) != file) fuzzing::fail("a ghost changes when read and written again");
    // At each pose, between each two, and before and after the whole track.
    const auto check = [&](double time) {
        if (!drawable(game::ghostPoseAt(track, time)))
            fuzzing::fail("the ghost cannot be drawn at " + std::to_string(time) + " s");
    };
    check(-1.0);
    check(longest + 1.0);
    for (std::size_t i = 0; i < track.poses.size(); ++i) {
        check(track.poses[i].time);
        if (i + 1 < track.poses.size()) check((track.poses[i].time + track.poses[i + 1].time) / 2.0);
    }
    return 0;
}
