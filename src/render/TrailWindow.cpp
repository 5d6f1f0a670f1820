#include "render/TrailWindow.h"

#include "render/TrailBlocks.h"

#include <algorithm>

// A window never runs past its block, so a block must hold a whole one.
static_assert(TrailBlocks::blockBytes >= TrailWindow::bytes, "a window fits in a block");

TrailWindow TrailWindow::covering(std::size_t point, std::size_t end, std::size_t blockBytes,
                                  std::size_t alignment) {
    const std::size_t at = point * TrailBlocks::pointBytes;
    const std::size_t lastStart = (blockBytes - bytes) / alignment * alignment;
    const std::size_t start = std::min(at / alignment * alignment, lastStart);
    // Only where the alignment does not divide the block's room past its last window can a
    // point lie beyond the last window: then no point is drawn from it.
    const std::size_t inside = start + bytes >= at + TrailBlocks::pointBytes
                                   ? (start + bytes - at) / TrailBlocks::pointBytes
                                   : 0;
    return {start, (at - start) / sizeof(float), std::min(end - point, inside)};
}
