/*
 * Turns two shader sources into a linked GL program, ending the process at the first step GL
 * refuses. The constructor compiles each source, links the results and then checks the link; the
 * destructor deletes the program. All of it needs a current GL context.
 */
#include "render/GlesProgram.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length counts the closing null and is 0 when there is no log; the one zeroed byte kept
    // then still prints as an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    }
    std::fprintf(stderr, "projectiles: the graphics driver refused the %s: %s\n", what,
                 log.data());
    std::exit(1);
}

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    // With no lengths given, GL reads the source up to its null terminator.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        fail(kind == GL_VERTEX_SHADER ? "vertex shader" : "fragment shader", shader, false);
    }
    return shader;
}

} // namespace

GlesProgram::GlesProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The program keeps what it needs; the shaders go once it is linked.
    glDeleteShader(vertex);
    // Still attached, both shaders are only flagged for deletion here, and GL frees them along
    // with the program.
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        fail("shader program", program, true);
    }
}

GlesProgram::~GlesProgram() {
    glDeleteProgram(program);
}
