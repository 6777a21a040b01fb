#pragma once

// GLSL sources of the OpenGL backend, put together by gl_backend.cpp. Every 3D program starts
// with kGlslHeader + kGlslFrame (the per-view uniform block), fragment programs add
// kGlslLighting; defines chosen per program select the variants.
namespace engine::glsl {

extern const char* const kHeader;
extern const char* const kFrame;
extern const char* const kLighting;
extern const char* const kSky;
// Meshes: one vertex program (also drawn into the shadow map), fragment variants by define:
// LIT, UNLIT, WATER, TERRAIN, and CUTOUT (with LIT or DEPTH) for surfaces with holes.
extern const char* const kMeshVs;
extern const char* const kMeshFs;
extern const char* const kDepthFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kCoverVs;
extern const char* const kCoverFs;
extern const char* const kParticleVs;
extern const char* const kParticleFs;
extern const char* const kFlatVs;
extern const char* const kFlatFs;

} // namespace engine::glsl
