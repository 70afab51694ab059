#include "engine/render/Renderers.h"

#include "engine/scene/Describe.h"

namespace engine {

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
    c.field("shape", &MeshRenderer::shape)
        .field("center", &MeshRenderer::center)
        .field("size", &MeshRenderer::size)
        .field("material", &MeshRenderer::material)
        .field("castShadow", &MeshRenderer::castShadow);
}
REGISTER_CLASS(MeshRenderer)

void SpriteRenderer::describe(ClassBuilder<SpriteRenderer>& c) {
    c.field("size", &SpriteRenderer::size).field("color", &SpriteRenderer::color);
}
REGISTER_CLASS(SpriteRenderer)

void Camera::describe(ClassBuilder<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearPlane", &Camera::nearPlane)
        .field("farPlane", &Camera::farPlane)
        .field("depth", &Camera::depth);
}
REGISTER_CLASS(Camera)

}  // namespace engine
