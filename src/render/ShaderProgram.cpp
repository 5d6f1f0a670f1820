/*
 * Turns two GLSL sources into one linked GL program and reports a refusal as text. The vertex
 * shader is compiled first, then the fragment shader, then both are linked; a step that fails
 * deletes the GL objects made so far and returns a message with the driver's log. The member is
 * set only after a successful link, so 0 means that nothing is held. The GL context must be
 * current wherever a held program is released.
 */
#include "render/ShaderProgram.h"

#include "render/GlApi.h"

#include <vector>

namespace {

// The driver's log of a shader or a program, on one line: its lines joined by "; ", without the
// line break that usually ends it.
template <typename LengthQuery, typename LogQuery>
std::string logOf(GLuint object, LengthQuery length, LogQuery log) {
    GLint size = 0;
    length(object, GL_INFO_LOG_LENGTH, &size);
    // At least one byte, so that with a reported length of 0 the buffer is still a terminated,
    // empty string.
    std::vector<char> text(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    log(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    std::string line;
    for (const char* c = text.data(); *c != '\0'; ++c) {
        if (*c == '\n' || *c == '\r') {
            // A "\r\n" pair gives one separator, since after "\r" the line already ends in a
            // space: "a\r\nb\n" becomes "a; b; ", trimmed below to "a; b".
            if (!line.empty() && line.back() != ' ') {
                line += "; ";
            }
        } else {
            line += *c;
        }
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == ';')) {
        line.pop_back();
    }
    return line.empty() ? "no log" : line;
}

// The compiled shader, or 0 with why not in failure.
GLuint compile(GLenum kind, const std::string& source, const char* name, std::string& failure) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) {
        return shader;
    }
    failure = std::string("the graphics driver could not compile the ") + name +
              (kind == GL_VERTEX_SHADER ? " vertex shader: " : " fragment shader: ") +
              logOf(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

} // namespace

ShaderProgram::~ShaderProgram() {
    release();
}

void ShaderProgram::release() {
    if (program != 0) {
        glDeleteProgram(program);
        program = 0;
    }
}

std::string ShaderProgram::make(const char* name, const std::string& vertexSource,
                                const std::string& fragmentSource) {
    // Released before anything can fail, so a refused make never leaves the earlier program in
    // use.
    release();
    std::string failure;
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, name, failure);
    if (vertex == 0) {
        return failure;
    }
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, name, failure);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return failure;
    }
    const GLuint linking = glCreateProgram();
    glAttachShader(linking, vertex);
    glAttachShader(linking, fragment);
    glLinkProgram(linking);
    // The program keeps what it needs; the shaders go once it is linked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(linking, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        failure = std::string("the graphics driver could not link the ") + name +
                  " shader program: " + logOf(linking, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(linking);
        return failure;
    }
    program = linking;
    return failure;
}

int ShaderProgram::uniform(const char* name) const {
    // Gives -1 for a name that is no active uniform, also one the linker dropped as unused;
    // glUniform calls ignore that location.
    return glGetUniformLocation(program, name);
}
