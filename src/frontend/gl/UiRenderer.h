#pragma once

// Flat shapes and text in window pixels, gathered over a frame and drawn in
// the order they were added: one call for each run of shapes or of text.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include "frontend/gl/GL.h"

#include "engine/scene/Assets.h"
#include "frontend/Canvas.h"
#include "frontend/Font.h"
#include "frontend/gl/Shaders.h"

namespace frontend::gl {

class UiRenderer {
  public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool init(Api api, std::string& error);
    const Font& font() const { return font_; }

    void rect(const Rect& pixels, const engine::Color& c);
    // A filled rect with a darker edge, as panels and buttons have.
    void framedRect(const Rect& pixels, const engine::Color& fill, float edgePixels);
    // Lines split at '\n', each centred in `box`, the block centred vertically.
    void text(std::string_view utf8, const Rect& box, float pixels, const engine::Color& c);
    // Flat triangles, three window points each.
    void triangles(const std::vector<glm::vec2>& points, const engine::Color& c);
    void textLeft(std::string_view utf8, float x, float top, float pixels, const engine::Color& c);
    void flush(int pixelWidth, int pixelHeight);

  private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    // Vertices in a row that are drawn with the font's texture, or without it.
    struct Run {
        std::size_t first = 0, count = 0;
        bool textured = false;
    };
    // Where the next `count` vertices go: the last run, or a new one of the other kind.
    void extend(bool textured, std::size_t count);
    // `textured`: a glyph, drawn with the font's texture; otherwise a shape in its colour.
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const engine::Color& c, bool textured);

    Font font_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    GLuint program_ = 0, solidProgram_ = 0, vao_ = 0, buffer_ = 0, atlas_ = 0;
    GLint screen_ = -1, solidScreen_ = -1, atlasUniform_ = -1;
};

}  // namespace frontend::gl
