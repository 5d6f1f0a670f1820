// The floor beneath every frame of the program: its window, cleared and swapped in every frame
// with nothing drawn. After Space it prints one interval per projectile of the program's fleet
// in each frame, as the program does, so that the frame rate is counted from its output the
// same way; Enter stops the items, Esc quits.

#include "app/ConsoleFlush.h"
#include "app/Fleet.h"
#include "app/Window.h"
#include "math/IntervalTimer.h"
#include "support/KeyCodes.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool flying = false;
IntervalTimer frameClock;

void onFloorKeyboard(unsigned char key, int, int) {
    if (key == keySpace) {
        flying = true;
        frameClock.start();
    } else if (key == keyEnter) {
        flying = false;
    } else if (key == keyEscape) {
        std::exit(consoleExitStatus());
    }
}

void onFloorDisplay() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (flying) {
        const double seconds = static_cast<double>(frameClock.elapsedSeconds());
        for (int i = 0; i < projectileCount; ++i) {
            std::printf("%f\t", seconds);
        }
        flushConsole();
    }
    glutSwapBuffers();
    glutPostRedisplay();
}

} // namespace

int main(int argc, char** argv) {
    openWindow(&argc, argv);
    glutKeyboardFunc(onFloorKeyboard);
    glutDisplayFunc(onFloorDisplay);
    glutMainLoop();
    return 0;
}
