/*
 * Pairs a colour read-back with the depth buffer of the same window, and counts the pixels where
 * two such pictures differ or where depth is no longer at its farthest.
 */
#include "support/DepthPicture.h"

#include "render/GlApi.h"

DepthPicture DepthPicture::capture() {
    // Colour comes first: it supplies the size for the depth read and sets the pack alignment that
    // read uses.
    DepthPicture picture{BackBuffer::capture(), {}};
    picture.depth.resize(static_cast<std::size_t>(picture.colour.width) * picture.colour.height);
    glReadPixels(0, 0, picture.colour.width, picture.colour.height, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, picture.depth.data());
    return picture;
}

DepthPicture::Differences DepthPicture::differencesFrom(const DepthPicture& other) const {
    Differences d;
    for (int y = 0; y < colour.height; ++y) {
        for (int x = 0; x < colour.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * colour.width + x;
            d.colour += colour.at(x, y) != other.colour.at(x, y);
            d.depth += depth[i] != other.depth[i];
        }
    }
    return d;
}

long DepthPicture::covered() const {
    long pixels = 0;
    for (const std::uint32_t d : depth) {
        // Depth 1 reads back as the largest 32-bit value; each comparison adds 0 or 1.
        pixels += d != 0xffffffffu;
    }
    return pixels;
}
