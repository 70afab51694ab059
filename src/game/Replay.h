#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Input.h"
#include "game/RunRecord.h"

namespace game {

// One level run as its inputs: where it started, the saved values and static
// fields it started from, and every frame's controls and wall time. The
// simulation is deterministic, so feeding them in again from the same start
// goes through the same states.
struct Replay {
    // Raised whenever a file written before would no longer play the same.
    static constexpr std::uint32_t kFormatVersion = 1;
    // Frames a second at most: the game's frame cap, and the fixed step of scripted runs.
    static constexpr int kFrameRate = 60;

    struct Frame {
        engine::InputFrame input;
        double seconds = 0.0;
    };

    // The frames of a run in order. A stretch of identical frames (controls
    // held at a steady frame rate) is kept once with its length, as the file
    // keeps it, so a long stretch costs no more memory than a short one; each
    // of its frames is that one frame.
    class Frames {
        struct Stretch {
            Frame frame;
            std::size_t end = 0;  // the frames up to and including this stretch
        };

      public:
        class const_iterator {
          public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Frame;
            using difference_type = std::ptrdiff_t;
            using pointer = const Frame*;
            using reference = const Frame&;

            const_iterator() = default;
            reference operator*() const { return (*stretches_)[stretch_].frame; }
            pointer operator->() const { return &**this; }
            const_iterator& operator++() {
                if (++at_ == (*stretches_)[stretch_].end) ++stretch_;
                return *this;
            }
            const_iterator operator++(int) {
                const_iterator before = *this;
                ++*this;
                return before;
            }
            friend bool operator==(const const_iterator& a, const const_iterator& b) {
                return a.at_ == b.at_;
            }

          private:
            friend class Frames;
            const_iterator(const std::vector<Stretch>* stretches, std::size_t stretch, std::size_t at)
                : stretches_(stretches), stretch_(stretch), at_(at) {}
            const std::vector<Stretch>* stretches_ = nullptr;
            std::size_t stretch_ = 0;
            std::size_t at_ = 0;  // the frame's index
        };

        void push_back(const Frame& frame) { append(frame, 1); }
        // `count` frames like `frame` at the end.
        void append(const Frame& frame, std::size_t count);
        // As a vector's: frames past `count` dropped, or default frames added up to it.
        void resize(std::size_t count);
        void clear() { stretches_.clear(); }
        std::size_t size() const { return stretches_.empty() ? 0 : stretches_.back().end; }
        bool empty() const { return stretches_.empty(); }
        const Frame& operator[](std::size_t i) const;
        const_iterator begin() const { return {&stretches_, 0, 0}; }
        const_iterator end() const { return {&stretches_, stretches_.size(), size()}; }

      private:
        std::vector<Stretch> stretches_;
    };

    // A button of the scene's UI clicked before the frame of index `frame`,
    // named by its object's path from a root.
    struct Click {
        std::uint32_t frame = 0;
        std::string button;
        friend bool operator==(const Click&, const Click&) = default;
    };

    std::uint64_t contentVersion = 0;
    RunMode mode = RunMode::None;
    int level = 0;    // from 1
    int vehicle = 0;  // from 0
    std::map<std::string, int, std::less<>> prefs;
    // Every static field as "Class.field" and its value as JSON text.
    std::map<std::string, std::string> statics;
    Frames frames;
    std::vector<Click> clicks;

    // The most frames a replay holds: the longest run (longestRunSeconds())
    // at the frame rate. A file that claims more is damaged.
    static std::size_t mostFrames();

    friend bool operator==(const Replay& a, const Replay& b) {
        const auto sameFrame = [](const Frame& x, const Frame& y) {
            return x.input == y.input && x.seconds == y.seconds;
        };
        return a.frames.size() == b.frames.size() &&
               std::equal(a.frames.begin(), a.frames.end(), b.frames.begin(), sameFrame) &&
               a.contentVersion == b.contentVersion && a.mode == b.mode && a.level == b.level &&
               a.vehicle == b.vehicle && a.prefs == b.prefs && a.statics == b.statics && a.clicks == b.clicks;
    }
};

// The file's bytes: a header with the format and content versions and the
// body's length, the body (runs of unchanged frames folded into a count), and
// a checksum of the body.
std::string encodeReplay(const Replay& replay);
// False, with the reason in `why`, for bytes that are not a whole replay of
// this format made from this content (`contentVersion`), or that claim more
// frames than any run has. A run of unchanged frames stays one frame.
bool decodeReplay(std::string_view bytes, std::uint64_t contentVersion, Replay& out, std::string& why);

// Written as saves are: a temporary file, synced, renamed over the old one.
// False, with the file and the reason in `why`, and nothing written for a run
// longer than a replay holds (a pause of many minutes).
bool saveReplay(const std::filesystem::path& file, const Replay& replay, std::string& why);
// False, with a message naming the file and the reason, for a missing,
// damaged, truncated, other-version or other-content file.
bool loadReplay(const std::filesystem::path& file, std::uint64_t contentVersion, Replay& out,
                std::string& why);

// A digest of the asset files a run's simulation reads (scenes, prefabs,
// materials): two builds with equal digests play a replay alike. Reads the
// files once, which costs a few milliseconds at launch.
std::uint64_t contentVersionOf(const std::filesystem::path& assetDir);

// Where the last run of a level is kept, under the data folder.
std::filesystem::path replayFile(const std::filesystem::path& dataFolder, RunMode mode, int level);

}  // namespace game
