#pragma once

// Small typed keys into the asset store. The front end caches what it uploads
// by them and the frame builder sorts by them, so they are cheap to copy,
// compare and hash; a mesh handle can never be passed where a texture is meant.
#include <compare>
#include <cstdint>

namespace engine {

template <class Kind>
struct AssetHandle {
    std::uint32_t id = 0;  // 0: none; otherwise the store's place plus one
    explicit operator bool() const { return id != 0; }
    friend auto operator<=>(const AssetHandle&, const AssetHandle&) = default;
};

using MeshHandle = AssetHandle<struct MeshKind>;
using TextureHandle = AssetHandle<struct TextureKind>;
using MaterialHandle = AssetHandle<struct MaterialKind>;

}  // namespace engine
