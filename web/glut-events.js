// Mends two of Emscripten's GLUT event handlers; built into the page's script, ahead of glutInit,
// which registers them.

// The motion callback is handed the pointer's previous position rather than its current one, so
// every drag would move the camera one pointer movement less than on the desktop, and a drag made
// of a single movement not at all. This hands it the current position, as freeglut does.
GLUT.onMousemove = function (event) {
    var lastX = Browser.mouseX;
    var lastY = Browser.mouseY;
    Browser.calculateMouseEvent(event);
    if (Browser.mouseX == lastX && Browser.mouseY == lastY) return;
    if (GLUT.buttons != 0 && GLUT.motionFunc) {
        event.preventDefault();
        GLUT.saveModifiers(event);
        getWasmTableEntry(GLUT.motionFunc)(Browser.mouseX, Browser.mouseY);
    }
};

// Exit ends the program by throwing its status out of the callback that called it; out of a key
// handler it would reach the browser as an uncaught error. The program has ended by then, so the
// handler ends quietly.
(function () {
    var onKeydown = GLUT.onKeydown;
    GLUT.onKeydown = function (event) {
        try {
            onKeydown(event);
        } catch (e) {
            if (!(e instanceof ExitStatus)) throw e;
        }
    };
})();
