#pragma once

#include <GLES3/gl3.h>

// A linked OpenGL ES 3.0 shader program made from a vertex and a fragment shader's sources.
class GlesProgram {
  public:
    // Compiles and links the two; a shader or a link that fails is reported on standard error
    // with GL's log, and the program ends with status 1, since nothing can be drawn without it.
    GlesProgram(const char* vertexSource, const char* fragmentSource);
    ~GlesProgram();
    GlesProgram(const GlesProgram&) = delete;
    GlesProgram& operator=(const GlesProgram&) = delete;

    GLuint id() const { return program; }
    // The location of a uniform of the program.
    GLint uniform(const char* name) const { return glGetUniformLocation(program, name); }

  private:
    GLuint program = 0;
};
