// Replay files: the input is a replay's body, put between the header and the
// checksum the game writes around it, so that every input reaches the decoder
// instead of stopping at the checksum. A replay that is read must hold no more
// frames than a run has, and must be written back as it came.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/KeptFile.h"
#include "game/Replay.h"
#include "support/Scratch.h"

namespace {

constexpr std::uint64_t kContent = 0x0123456789abcdefull;

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::string replayFileOf(std::string_view body) {
    std::string file = "BUSREPLAY";
    putU32(file, game::Replay::kFormatVersion);
    putU64(file, kContent);
    putU64(file, body.size());
    file += body;
    putU64(file, game::fnv1a(body));
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game::Replay replay;
    std::string why;
    if (!game::decodeReplay(replayFileOf(fuzzing::text(data, size)), kContent, replay, why)) {
        if (why.empty()) fuzzing::fail("a replay is refused without a reason");
        if (!replay.frames.empty() || !replay.clicks.empty())
            fuzzing::fail("a refused replay is left half read");
        return 0;
    }
    if (replay.frames.size() > game::Replay::mostFrames())
        fuzzing::fail("a replay of " + std::to_string(replay.frames.size()) + " frames is read");
    // Walked as a playback walks it, by index, and as the front end adds up its time, in order.
    std::size_t i = 0;
    for (const game::Replay::Frame& f : replay.frames)
        if (&f != &replay.frames[i++]) fuzzing::fail("frame " + std::to_string(i - 1) + " is two frames");
    if (i != replay.frames.size()) fuzzing::fail("the frames walked are not the frames counted");
    // Written again it reads back, and is the same file when written once more.
    const std::string written = game::encodeReplay(replay);
    game::Replay again;
    if (!game::decodeReplay(written, kContent, again, why))
        fuzzing::fail("a replay as written is refused: " + why);
    if (game::encodeReplay(again) != written) fuzzing::fail("a replay changes when written and read again");
    return 0;
}
