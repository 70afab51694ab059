/*
 * Collects one frame's rectangles, triangles and glyph quads in a single vertex list, with a
 * second list of runs marking which stretches need the font's texture. Each shape goes through
 * extend() just before its vertices are pushed, so the runs cover the list without gaps. flush()
 * uploads everything once, draws the runs in the order they were added and empties both lists. The
 * font and the GL objects come from init(), which has to succeed first.
 */
#include "frontend/gl/UiRenderer.h"

#include <cstddef>

namespace frontend::gl {

// Needs the GL context to be current still. OpenGL ignores the name 0 in these calls, so members
// that a failed init() never reached are skipped.
UiRenderer::~UiRenderer() {
    glDeleteTextures(1, &atlas_);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
    glDeleteProgram(solidProgram_);
}

bool UiRenderer::init(Api api, std::string& error) {
    if (!font_.bake()) {
        error = "the embedded font cannot be read";
        return false;
    }
    program_ = buildProgram(api, kUiShader, error);
    if (!program_) return false;
    screen_ = glGetUniformLocation(program_, "u_screen");
    atlasUniform_ = glGetUniformLocation(program_, "u_atlas");
    solidProgram_ = buildProgram(api, kUiSolidShader, error);
    if (!solidProgram_) return false;
    solidScreen_ = glGetUniformLocation(solidProgram_, "u_screen");

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Atlas rows are one byte per pixel without padding, while GL by default expects each row to
    // start on a four-byte boundary.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_.atlas().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    // Locations 0, 1 and 2 are those the UI vertex shader declares. The vertex array remembers the
    // buffer's name, so refilling that buffer in flush() leaves these pointers valid.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    return true;
}

void UiRenderer::extend(bool textured, std::size_t count) {
    // A new run starts at the current end of the list, so this has to come before the vertices are
    // added. Two rects, a glyph and a rect give runs of 12 from 0, 6 from 12 and 6 from 18.
    if (runs_.empty() || runs_.back().textured != textured) runs_.push_back({vertices_.size(), 0, textured});
    runs_.back().count += count;
}

void UiRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      const engine::Color& c, bool textured) {
    extend(textured, 6);
    const Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
    const Vertex d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
    vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

void UiRenderer::rect(const Rect& p, const engine::Color& c) {
    // Also drops the inner part of a framed rect whose edges use up its whole width or height.
    if (c.a <= 0.0f || p.w <= 0.0f || p.h <= 0.0f) return;
    const float u = font_.solidU(), v = font_.solidV();
    quad(p.x, p.y, p.x + p.w, p.y + p.h, u, v, u, v, c, false);
}

void UiRenderer::framedRect(const Rect& p, const engine::Color& fill, float edge) {
    rect(p, {fill.r * 0.55f, fill.g * 0.55f, fill.b * 0.55f, fill.a});
    rect({p.x + edge, p.y + edge, p.w - 2 * edge, p.h - 2 * edge}, fill);
}

void UiRenderer::triangles(const std::vector<glm::vec2>& points, const engine::Color& c) {
    if (c.a <= 0.0f || points.size() < 3) return;
    const float u = font_.solidU(), v = font_.solidV();
    // Rounded down to whole triangles, to match the loop: 7 points count as 6 and the last is left
    // out.
    extend(false, points.size() / 3 * 3);
    for (std::size_t i = 0; i + 3 <= points.size(); i += 3)
        for (std::size_t k = i; k < i + 3; ++k)
            vertices_.push_back({points[k].x, points[k].y, u, v, c.r, c.g, c.b, c.a});
}

void UiRenderer::textLeft(std::string_view utf8, float x, float top, float pixels, const engine::Color& c) {
    for (const Font::Quad& q : font_.layoutLine(utf8, x, top + font_.ascent(pixels), pixels))
        quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, c, true);
}

void UiRenderer::text(std::string_view utf8, const Rect& box, float pixels, const engine::Color& c) {
    if (utf8.empty() || c.a <= 0.0f || pixels <= 0.5f) return;
    const std::vector<std::string_view> lines = font_.wrap(utf8, box.w, pixels);
    const float lineHeight = font_.lineHeight(pixels);
    // A block taller than the box sticks out evenly above and below. Three lines of height 20
    // around a centre of 100 start at 70.
    float top = box.centerY() - lineHeight * static_cast<float>(lines.size()) * 0.5f;
    for (std::string_view line : lines) {
        textLeft(line, box.centerX() - font_.lineWidth(line, pixels) * 0.5f, top, pixels, c);
        top += lineHeight;
    }
}

void UiRenderer::flush(int pixelWidth, int pixelHeight) {
    if (vertices_.empty()) return;
    glViewport(0, 0, pixelWidth, pixelHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(solidProgram_);
    // Uniforms belong to their program, so both get the window size before the runs switch between
    // them.
    glUniform2f(solidScreen_, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    glUseProgram(program_);
    glUniform2f(screen_, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glUniform1i(atlasUniform_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    for (const Run& run : runs_) {
        glUseProgram(run.textured ? program_ : solidProgram_);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    vertices_.clear();
    runs_.clear();
}

}  // namespace frontend::gl
