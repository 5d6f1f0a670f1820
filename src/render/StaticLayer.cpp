#include "render/StaticLayer.h"

namespace {

// Desktop GL's 32-bit depth, which OpenGL ES lacks but Mesa's windows under Xvfb have.
constexpr GLenum depth32 = 0x81A7;

// A depth is copied only between buffers of the same format, and the window's is the GL's
// choice: the formats are tried in turn, the browsers' usual first.
constexpr GLenum depthFormats[] = {GL_DEPTH24_STENCIL8, GL_DEPTH_COMPONENT24, depth32,
                                   GL_DEPTH_COMPONENT32F};

void clearErrors() {
    for (int k = 0; k < 16 && glGetError() != GL_NO_ERROR; ++k) {
    }
}

} // namespace

StaticLayer::~StaticLayer() {
    release();
}

void StaticLayer::release() {
    if (framebuffer != 0) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
        glDeleteRenderbuffers(1, &depth);
    }
    framebuffer = colour = depth = 0;
    usable = false;
}

bool StaticLayer::fit(int width, int height) {
    made = false;
    if (width == layerWidth && height == layerHeight) {
        return usable;
    }
    release();
    layerWidth = width;
    layerHeight = height;
    made = true;
    if (width <= 0 || height <= 0) {
        return false;
    }
    clearErrors();
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    for (const GLenum format : depthFormats) {
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        const GLenum attachment =
            format == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depth);
        if (glGetError() == GL_NO_ERROR &&
            glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            // The window's contents are drawn over by the frame that follows.
            copyToWindow();
            if (glGetError() == GL_NO_ERROR) {
                usable = true;
                break;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, 0);
        clearErrors();
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!usable) {
        release();
    }
    return usable;
}

void StaticLayer::bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void StaticLayer::copyToWindow() {
    // A browser clears a canvas it has shown at the first draw or clear into it that follows,
    // and does not count a copy as one: the copy would be cleared away by the frame's first draw.
    // A clear of one pixel, drawn over by the copy, has the browser's clear done first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, layerWidth, layerHeight, 0, 0, layerWidth, layerHeight,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
