#pragma once

#include <string>

// A linked shader program made from a vertex and a fragment shader's sources. GL's names and
// locations are plain unsigned and signed ints, so that this header needs no GL header.
class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles the two and links them into this program; what it held before is released. An
    // empty string when it worked; otherwise which step the driver refused and what its log
    // says, on one line, and the program holds nothing.
    std::string make(const char* name, const std::string& vertexSource,
                     const std::string& fragmentSource);
    // Releases the program, if there is one.
    void release();

    unsigned id() const { return program; }
    // The location of a uniform of the program.
    int uniform(const char* name) const;

  private:
    unsigned program = 0;
};
