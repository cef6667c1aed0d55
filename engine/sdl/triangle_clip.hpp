#pragma once
// Clips triangles to a rectangle of window pixels before they reach SDL's software rasteriser,
// which draws garbage (or crashes, in SDL 2.26) for large triangles that cross the right or
// bottom edge of its surface.
#include "engine/core/renderer.hpp"
#include <vector>

namespace df {

// Appends the parts of the triangles (vertices by indices, or consecutive triples when indices
// is null) that lie inside [0, width] x [0, height] to `out` as consecutive triples; position,
// colour and texture coordinates are interpolated along the clipped edges.
void clipTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, float width,
                   float height, std::vector<Vertex>& out);

// True when every indexed corner is a vertex inside [0, width] x [0, height]: the triangles can
// then go to SDL as they are, indices and all.
bool allInside(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, float width,
               float height);

} // namespace df
