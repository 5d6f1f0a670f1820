#include "render/StaticLayer.h"

#include "render/GlApi.h"

#include <cstdio>

namespace {

// Desktop GL's 32-bit depth, which OpenGL ES lacks but Mesa's windows under Xvfb have.
constexpr GLenum depth32 = 0x81A7;

// A depth is copied only between buffers of the same format, and the window's is the GL's
// choice: the formats are tried in turn, the browsers' usual first.
constexpr GLenum depthFormats[] = {GL_DEPTH24_STENCIL8, GL_DEPTH_COMPONENT24, depth32,
                                   GL_DEPTH_COMPONENT32F};

std::string hex(GLenum value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

void clearErrors() {
    for (int k = 0; k < 16 && glGetError() != GL_NO_ERROR; ++k) {
    }
}

} // namespace

StaticLayer::~StaticLayer() {
    releaseObjects();
}

void StaticLayer::release() {
    releaseObjects();
    layerWidth = layerHeight = 0;
}

void StaticLayer::releaseObjects() {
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
    releaseObjects();
    layerWidth = width;
    layerHeight = height;
    made = true;
    if (width <= 0 || height <= 0) {
        return false;
    }
    refused.clear();
#ifndef __EMSCRIPTEN__
    upsideDown = GLEW_VERSION_4_5 || GLEW_ARB_clip_control;
#endif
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
        const GLenum making = glGetError();
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (making != GL_NO_ERROR) {
            refused = "GL error " + hex(making) + " on making it";
        } else if (status != GL_FRAMEBUFFER_COMPLETE) {
            refused = "framebuffer status " + hex(status);
        } else {
            // The window's contents are drawn over by the frame that follows.
            copyToWindow();
            const GLenum copied = glGetError();
            if (copied == GL_NO_ERROR) {
                usable = true;
                break;
            }
            refused = "GL error " + hex(copied) + " on copying it to the window";
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, 0);
        clearErrors();
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!usable) {
        releaseObjects();
    }
    return usable;
}

void StaticLayer::bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
#ifndef __EMSCRIPTEN__
    if (upsideDown) {
        glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    }
#endif
}

void StaticLayer::copyToWindow() {
    // A browser clears a canvas it has shown at the first draw or clear into it that follows,
    // and does not count a copy as one: the copy would be cleared away by the frame's first draw.
    // A clear of one pixel, drawn over by the copy, has the browser's clear done first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
#ifndef __EMSCRIPTEN__
    if (upsideDown) {
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    }
#endif
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    const int top = upsideDown ? 0 : layerHeight;
    glBlitFramebuffer(0, 0, layerWidth, layerHeight, 0, layerHeight - top, layerWidth, top,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
