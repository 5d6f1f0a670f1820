// Emscripten's GLUT hands the motion callback the pointer's previous position rather than its
// current one, so every drag would move the camera one pointer movement less than on the desktop,
// and a drag made of a single movement not at all. This handler, built into the page's script
// ahead of glutInit, hands it the current position, as freeglut does.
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
