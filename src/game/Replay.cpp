/*
 * Packs a recorded run into one byte string and back, and moves that string to and from disk.
 * Writer and Reader hold the primitive encodings, and encodeReplay and decodeReplay lay the same
 * fields out in the same order, so a change to one side needs its mirror in the other. Frames are
 * stored as differences: both sides keep a base frame, the last changed one with its presses
 * spent, and must advance it at the same points. decodeReplay checks the header, length and
 * checksum before it reads the body. In memory the frames sit in stretches with running end
 * positions, which append, resize and indexing all rely on.
 */
#include "game/Replay.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <system_error>

#include "game/KeptFile.h"
#include "platform/Files.h"

namespace game {
namespace {

constexpr std::string_view kMagic = "BUSREPLAY";
// The longest run with every frame changed stays well under this; anything bigger is not ours.
constexpr std::size_t kMaxFileBytes = 64u << 20;
// Magic, format version, content version and body length: 9 + 4 + 8 + 8 = 29 bytes.
constexpr std::size_t kHeaderBytes = kMagic.size() + 4 + 8 + 8;
constexpr std::size_t kChecksumBytes = 8;

// Builds bytes with the lowest byte first by shifting, so the file does not depend on the byte
// order of the machine.
class Writer {
  public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes 0xAC
    // 0x02: its low seven bits are 0x2C, marked with 0x80, and 300 >> 7 leaves 2.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<std::uint8_t>(v));
    }
    // Floats go by bit pattern, so NaN and -0 keep their exact bits.
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    void text(std::string_view s) {
        varint(s.size());
        out_.append(s);
    }
    // Writable, so that encodeReplay can put the magic in without a length before it and move the
    // finished string out.
    std::string& bytes() { return out_; }

  private:
    std::string out_;
};

// Every read is checked against the end; the first failure names its place.
class Reader {
  public:
    // `base` is where these bytes start in the whole file, so that error messages give file
    // offsets.
    Reader(std::string_view bytes, std::size_t base) : in_(bytes), base_(base) {}
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    bool atEnd() const { return at_ == in_.size(); }
    // Later failures are usually a result of the first, so they do not replace it.
    void fail(const std::string& what) {
        if (error_.empty()) error_ = what + " at byte " + std::to_string(base_ + at_);
    }

    // Past the end it yields 0 and leaves the position alone. Callers can therefore read several
    // fields in a row and test ok() once afterwards.
    std::uint8_t u8() {
        if (at_ >= in_.size()) {
            fail("the data ends early");
            return 0;
        }
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return v;
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(u8()) << (8 * i);
        return v;
    }
    // Ten bytes at most, since the shift runs 0, 7, ... 63. A read past the end yields 0, which
    // has no continuation bit and so ends the loop; the caller has to look at ok().
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64 && ok(); shift += 7) {
            const std::uint8_t b = u8();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        fail("a count runs past 64 bits");
        return 0;
    }
    // A count of things each at least `each` bytes long, which must fit in what is left.
    std::size_t count(std::size_t each, const char* what) {
        const std::uint64_t n = varint();
        // Dividing what is left avoids the overflow that n * each could have. With 10 bytes left
        // and 5 per item, a count of 3 is refused before anything loops or allocates on it.
        if (ok() && n > (in_.size() - at_) / std::max<std::size_t>(each, 1)) {
            fail(std::string("the count of ") + what + " is larger than the file");
            return 0;
        }
        return static_cast<std::size_t>(n);
    }
    float f32() { return std::bit_cast<float>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }
    std::string text() {
        // count() has already held n to the bytes left, so the substr and the advance stay inside
        // the data.
        const std::size_t n = count(1, "characters");
        if (!ok()) return {};
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }

  private:
    std::string_view in_;
    std::size_t base_;
    std::size_t at_ = 0;
    std::string error_;
};

// Which parts of a frame differ from the frame before with its presses spent.
enum FrameBits : std::uint8_t {
    // These eight flags fill the byte that opens each frame record. A value of 0, nothing changed,
    // is free to mark a run of unchanged frames instead.
    kThrottle = 1,
    kBrake = 2,
    kSteer = 4,
    kLook = 8,
    kHeld = 16,
    kPressed = 32,
    kKeys = 64,
    kSeconds = 128,
};

// The base for the next frame's differences. writeFrames and readFrames both have to pass through
// here, or every later difference would be applied to the wrong frame.
Replay::Frame spent(const Replay::Frame& f) {
    Replay::Frame s = f;
    s.input.spendPresses();
    return s;
}

std::uint8_t changes(const Replay::Frame& base, const Replay::Frame& f) {
    std::uint8_t bits = 0;
    // Bit patterns, not values: a -0 steer or a NaN must come back as it went in.
    auto same = [](auto a, auto b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (!same(base.input.throttle, f.input.throttle)) bits |= kThrottle;
    if (!same(base.input.brake, f.input.brake)) bits |= kBrake;
    if (!same(base.input.steer, f.input.steer)) bits |= kSteer;
    if (!same(base.input.lookX, f.input.lookX) || !same(base.input.lookY, f.input.lookY)) bits |= kLook;
    if (base.input.held != f.input.held) bits |= kHeld;
    if (base.input.pressed != f.input.pressed) bits |= kPressed;
    if (base.input.keys != f.input.keys) bits |= kKeys;
    if (!same(base.seconds, f.seconds)) bits |= kSeconds;
    return bits;
}

// The fields follow in the order of their bits, without lengths or tags, so readFrames must take
// them in exactly this order.
void writeFrame(Writer& w, const Replay::Frame& f, std::uint8_t bits) {
    w.u8(bits);
    if (bits & kThrottle) w.f32(f.input.throttle);
    if (bits & kBrake) w.f32(f.input.brake);
    if (bits & kSteer) w.f32(f.input.steer);
    if (bits & kLook) {
        w.f32(f.input.lookX);
        w.f32(f.input.lookY);
    }
    if (bits & kHeld) w.u32(f.input.held);
    if (bits & kPressed) w.u32(f.input.pressed);
    if (bits & kKeys) {
        w.varint(f.input.keys.size());
        for (const engine::Key k : f.input.keys) w.u8(static_cast<std::uint8_t>(k));
    }
    if (bits & kSeconds) w.f64(f.seconds);
}

// The first frame is compared with a default one. Four equal frames that differ from the default
// in throttle and seconds take 15 bytes: flags 129 (1 + 128), 4 for the throttle, 8 for the
// seconds, then 0 and a count of 3.
void writeFrames(Writer& w, const Replay::Frames& frames) {
    w.varint(frames.size());
    Replay::Frame base;
    // Frames that change nothing from the one before (held controls at a
    // steady frame rate) go as one byte and a count for the whole stretch.
    std::uint64_t unchanged = 0;
    for (const Replay::Frame& f : frames) {
        const std::uint8_t bits = changes(base, f);
        if (bits == 0) {
            ++unchanged;
            continue;
        }
        // The pending run comes before this frame in time, and a record's place in the file is all
        // that gives its frame's index.
        if (unchanged > 0) {
            w.u8(0);
            w.varint(unchanged);
            unchanged = 0;
        }
        writeFrame(w, f, bits);
        base = spent(f);
    }
    // A run that reaches the end has no changed frame after it to write it out.
    if (unchanged > 0) {
        w.u8(0);
        w.varint(unchanged);
    }
}

bool readFrames(Reader& r, Replay::Frames& frames) {
    // A run of unchanged frames takes two bytes for any length, so the count
    // is held to what a run can be, not to the size of the file.
    const std::uint64_t n = r.varint();
    if (!r.ok()) return false;
    if (n > Replay::mostFrames()) {
        r.fail("more frames than any run has (" + std::to_string(n) + "; at most " +
               std::to_string(Replay::mostFrames()) + ")");
        return false;
    }
    Replay::Frame base;
    while (frames.size() < n && r.ok()) {
        const std::uint8_t bits = r.u8();
        if (bits == 0) {
            const std::uint64_t run = r.varint();
            // The loop condition keeps frames.size() below n, so the subtraction cannot wrap. A
            // run of 0 is never written, so it marks damage.
            if (r.ok() && (run == 0 || run > n - frames.size()))
                r.fail("a run of frames goes past the count");
            if (!r.ok()) return false;
            frames.append(base, static_cast<std::size_t>(run));
            continue;
        }
        Replay::Frame f = base;
        if (bits & kThrottle) f.input.throttle = r.f32();
        if (bits & kBrake) f.input.brake = r.f32();
        if (bits & kSteer) f.input.steer = r.f32();
        if (bits & kLook) {
            f.input.lookX = r.f32();
            f.input.lookY = r.f32();
        }
        if (bits & kHeld) f.input.held = r.u32();
        if (bits & kPressed) f.input.pressed = r.u32();
        if (bits & kKeys) {
            const std::size_t keys = r.count(1, "keys");
            for (std::size_t k = 0; k < keys && r.ok(); ++k) {
                const std::uint8_t key = r.u8();
                // The key is still pushed after a failure, but the ok() test below returns before
                // the frame is kept.
                if (key >= static_cast<std::uint8_t>(engine::Key::Count)) r.fail("an unknown key");
                f.input.keys.push_back(static_cast<engine::Key>(key));
            }
        }
        if (bits & kSeconds) f.seconds = r.f64();
        // One bit per action, all the low ones set: three actions would give (1 << 3) - 1 = 7. The
        // shift needs kActionCount to stay below 32.
        constexpr std::uint32_t kAllActions = (1u << engine::kActionCount) - 1;
        if ((f.input.held | f.input.pressed) & ~kAllActions) r.fail("an unknown action");
        if (!r.ok()) return false;
        base = spent(f);
        frames.push_back(std::move(f));
    }
    return r.ok();
}

// Bit patterns, not values, as the file keeps them: a -0 steer is not a 0 one.
bool identical(const Replay::Frame& a, const Replay::Frame& b) {
    return changes(a, b) == 0;
}

// Fills from the last digit back and keeps the leading zeros, so 255 gives fourteen zeros and then
// "ff".
std::string hex(std::uint64_t v) {
    char buf[17];
    for (int i = 15; i >= 0; --i, v >>= 4) buf[i] = "0123456789abcdef"[v & 15];
    buf[16] = 0;
    return buf;
}

}  // namespace

// Three frames A, two more A and one B give two stretches with ends 5 and 6. A count of 0 must add
// nothing: an empty stretch would share its end with the one before, and an iterator stepping into
// it would miss the point where it moves on.
void Replay::Frames::append(const Frame& frame, std::size_t count) {
    if (count == 0) return;
    if (!stretches_.empty() && identical(stretches_.back().frame, frame))
        stretches_.back().end += count;
    else
        stretches_.push_back({frame, size() + count});
}

// With ends 5, 6 and 10, resize(5) pops the stretches that start at 6 and 5 and leaves the first
// with end 5; resize(3) cuts that one to 3. For 0 even the first stretch, starting at 0, is
// popped.
void Replay::Frames::resize(std::size_t count) {
    if (count >= size()) {
        append(Frame{}, count - size());
        return;
    }
    // The stretches from the frame of index `count` on go; the one that holds it is cut there.
    const auto startOfLast = [this] {
        return stretches_.size() < 2 ? 0 : stretches_[stretches_.size() - 2].end;
    };
    while (!stretches_.empty() && startOfLast() >= count) stretches_.pop_back();
    if (!stretches_.empty()) stretches_.back().end = count;
}

// A binary search for the first stretch whose end lies beyond i: with ends 5 and 6, index 4 is in
// the first and 5 in the second. As with a vector, i must be below size().
const Replay::Frame& Replay::Frames::operator[](std::size_t i) const {
    return std::upper_bound(stretches_.begin(), stretches_.end(), i,
                            [](std::size_t n, const Stretch& s) { return n < s.end; })
        ->frame;
}

std::size_t Replay::mostFrames() {
    return static_cast<std::size_t>(longestRunSeconds()) * kFrameRate;
}

// The body is built first because the header states its length. The checksum covers the body
// alone; decodeReplay checks the header's fields by comparison.
std::string encodeReplay(const Replay& replay) {
    Writer body;
    body.u8(static_cast<std::uint8_t>(replay.mode));
    body.u32(static_cast<std::uint32_t>(replay.level));
    body.u32(static_cast<std::uint32_t>(replay.vehicle));
    body.varint(replay.prefs.size());
    // The map iterates in key order, so equal saved values give equal bytes however they were
    // inserted.
    for (const auto& [key, value] : replay.prefs) {
        body.text(key);
        body.u32(static_cast<std::uint32_t>(value));
    }
    body.varint(replay.statics.size());
    for (const auto& [name, value] : replay.statics) {
        body.text(name);
        body.text(value);
    }
    writeFrames(body, replay.frames);
    // Clicks come after the frames so that the decoder can hold each one against the frame count.
    body.varint(replay.clicks.size());
    for (const Replay::Click& c : replay.clicks) {
        body.varint(c.frame);
        body.text(c.button);
    }
    Writer file;
    file.bytes() = kMagic;
    file.u32(Replay::kFormatVersion);
    file.u64(replay.contentVersion);
    file.u64(body.bytes().size());
    file.bytes() += body.bytes();
    file.u64(fnv1a(body.bytes()));
    // bytes() returns a reference, so without the move the whole file would be copied.
    return std::move(file.bytes());
}

// `out` is reset at once and filled only at the end, so a failure leaves a default Replay, never a
// half-read one. The two versions are compared before the length and checksum, which lets a file
// from another build be reported as that rather than as damage.
bool decodeReplay(std::string_view bytes, std::uint64_t contentVersion, Replay& out, std::string& why) {
    out = Replay{};
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        why = "not a replay file";
        return false;
    }
    if (bytes.size() < kHeaderBytes) {
        why = "truncated: the header ends after " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    Reader header(bytes.substr(kMagic.size(), kHeaderBytes - kMagic.size()), kMagic.size());
    const std::uint32_t format = header.u32();
    const std::uint64_t content = header.u64();
    const std::uint64_t length = header.u64();
    if (format != Replay::kFormatVersion) {
        why = "made with replay format " + std::to_string(format) + "; this game plays format " +
              std::to_string(Replay::kFormatVersion);
        return false;
    }
    if (content != contentVersion) {
        why = "recorded with other game content (content version " + hex(content) + ", this game's is " +
              hex(contentVersion) + ")";
        return false;
    }
    const std::size_t whole = kHeaderBytes + kChecksumBytes;
    // The first test keeps the subtraction from wrapping. Header and checksum take 37 bytes, so a
    // 100-byte file must state a body of 63: 70 leaves 30 and counts as truncated, 60 leaves 40
    // and is refused below for 3 extra bytes.
    if (length > bytes.size() || bytes.size() - length < whole) {
        why = "truncated: " + std::to_string(bytes.size()) + " bytes of " +
              (length > kMaxFileBytes ? std::string("a damaged length") : std::to_string(length + whole));
        return false;
    }
    if (bytes.size() - length > whole) {
        why = "damaged: " + std::to_string(bytes.size() - length - whole) + " bytes after the end";
        return false;
    }
    const std::string_view body = bytes.substr(kHeaderBytes, static_cast<std::size_t>(length));
    Reader tail(bytes.substr(kHeaderBytes + body.size()), kHeaderBytes + body.size());
    if (tail.u64() != fnv1a(body)) {
        why = "damaged: its checksum does not match its content";
        return false;
    }

    // A matching checksum only shows that the bytes are those that were summed, so the values are
    // still range-checked. Reads go on after a failure and the verdict falls at the end.
    Reader r(body, kHeaderBytes);
    Replay replay;
    replay.contentVersion = content;
    const std::uint8_t mode = r.u8();
    if (r.ok() && mode != static_cast<std::uint8_t>(RunMode::Bus) &&
        mode != static_cast<std::uint8_t>(RunMode::FreeDrive))
        r.fail("damaged: not a bus or free-drive run");
    replay.mode = static_cast<RunMode>(mode);
    replay.level = static_cast<int>(r.u32());
    replay.vehicle = static_cast<int>(r.u32());
    if (r.ok() && (replay.level < 1 || replay.level > 1000 || replay.vehicle < 0 || replay.vehicle > 1000))
        r.fail("damaged: no such level or vehicle");
    // Five bytes is the least an entry can take: one for the length of an empty key and four for
    // the value.
    for (std::size_t n = r.count(5, "saved values"); n > 0 && r.ok(); --n) {
        std::string key = r.text();
        replay.prefs[std::move(key)] = static_cast<int>(r.u32());
    }
    for (std::size_t n = r.count(2, "static fields"); n > 0 && r.ok(); --n) {
        // The name needs a statement of its own: in an assignment the right side is evaluated
        // first, so reading both in one would take the value before the name.
        std::string name = r.text();
        replay.statics[std::move(name)] = r.text();
    }
    readFrames(r, replay.frames);
    for (std::size_t n = r.count(2, "clicks"); n > 0 && r.ok(); --n) {
        Replay::Click c;
        const std::uint64_t frame = r.varint();
        c.button = r.text();
        // Equal to the frame count is allowed: a click after the last recorded frame. The test
        // uses all 64 bits, before the narrowing below could turn a huge index into a small one.
        if (r.ok() && frame > replay.frames.size()) r.fail("damaged: a click after the last frame");
        c.frame = static_cast<std::uint32_t>(frame);
        replay.clicks.push_back(std::move(c));
    }
    if (r.ok() && !r.atEnd()) r.fail("damaged: more data than the replay holds");
    if (!r.ok()) {
        // rfind with position 0 tests only the start, so messages that already begin with
        // "damaged" do not get the word twice.
        why = r.error().rfind("damaged", 0) == 0 ? r.error() : "damaged: " + r.error();
        return false;
    }
    out = std::move(replay);
    return true;
}

bool saveReplay(const std::filesystem::path& file, const Replay& replay, std::string& why) {
    // The game would refuse to play it.
    if (replay.frames.size() > Replay::mostFrames()) {
        why = file.string() + ": the run is longer than any run a replay holds (" +
              std::to_string(replay.frames.size()) + " frames; at most " +
              std::to_string(Replay::mostFrames()) + ")";
        return false;
    }
    return keepFile(file, encodeReplay(replay), why);
}

bool loadReplay(const std::filesystem::path& file, std::uint64_t contentVersion, Replay& out,
                std::string& why) {
    std::string bytes;
    if (!readKeptFile(file, kMaxFileBytes, "replay", bytes, why)) return false;
    if (decodeReplay(bytes, contentVersion, out, why)) return true;
    // decodeReplay sees only bytes, so its reason gets the file's name here.
    why = file.string() + ": " + why;
    return false;
}

std::uint64_t contentVersionOf(const std::filesystem::path& assetDir) {
    // Sorted, so that the digest does not follow the order the folder lists its files in.
    std::vector<std::filesystem::path> files{assetDir / "materials.json"};
    // With an error code the folder walks do not throw; a folder that cannot be opened adds no
    // files.
    std::error_code ec;
    for (const char* folder : {"scenes", "prefabs"})
        for (auto it = std::filesystem::recursive_directory_iterator(assetDir / folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    std::uint64_t h = fnv1a("");
    // Each hash seeds the next, over path, size and content in turn. The path is relative with
    // forward slashes, so the install folder does not matter, and the size marks where one file's
    // bytes end.
    for (const std::filesystem::path& f : files) {
        std::string bytes, error;
        // A missing file counts as its name alone: the scene loader reports it on its own.
        h = fnv1a(f.lexically_relative(assetDir).generic_string(), h);
        if (platform::readRegularFile(f, kMaxFileBytes, bytes, error) == platform::ReadStatus::Ok)
            h = fnv1a(bytes, fnv1a(std::to_string(bytes.size()), h));
    }
    return h;
}

std::filesystem::path replayFile(const std::filesystem::path& dataFolder, RunMode mode, int level) {
    return dataFolder / "replays" /
           ((mode == RunMode::FreeDrive ? "free-" : "bus-") + std::to_string(level) + ".replay");
}

}  // namespace game
