/*
 * Wraps one OpenGL query that counts fragment shader invocations; under BUSGAME_GLES the methods
 * do nothing and end() returns 0.
 */
#include "frontend/gl/FragmentCounter.h"

#include "frontend/gl/GL.h"

namespace frontend::gl {

#if defined(BUSGAME_GLES)
// OpenGL ES has no pipeline statistics: nothing is counted.
FragmentCounter::FragmentCounter() = default;
FragmentCounter::~FragmentCounter() = default;
void FragmentCounter::begin() {}
std::uint64_t FragmentCounter::end() {
    return 0;
}
#else
FragmentCounter::FragmentCounter() {
    // Without the extension query_ stays 0, and the other methods test it before touching GL. A
    // context must be current by now.
    if (epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) glGenQueries(1, &query_);
}
FragmentCounter::~FragmentCounter() {
    if (query_) glDeleteQueries(1, &query_);
}
void FragmentCounter::begin() {
    if (query_) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query_);
}
std::uint64_t FragmentCounter::end() {
    if (!query_) return 0;
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    GLuint64 n = 0;
    glGetQueryObjectui64v(query_, GL_QUERY_RESULT, &n);
    return n;
}
#endif

}  // namespace frontend::gl
