// The projectile's drawing, which the flight model declares and the render library defines, so
// that the model itself needs no GL.

#include "ballistics/Projectile.h"
#include "render/Renderer.h"

#include <GL/glut.h>

void Projectile::draw() {
    chosenRenderer().projectile(*this);
    // Every projectile asks for the next frame, so frames follow one another without pause.
    glutPostRedisplay();
}
