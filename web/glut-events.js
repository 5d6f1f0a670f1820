// Mends two of Emscripten's GLUT event handlers, hands touch on the canvas to the program as mouse
// drags and presses the keys of the page's own; built into the page's script, ahead of glutInit,
// which registers the handlers.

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

// Touch on the canvas, in the terms of the mouse: one finger is a left drag; two fingers are a
// middle drag that follows their midpoint and a right drag that goes right by as many pixels as
// their distance grows, and left as it shrinks. Page pixels become canvas pixels as the mouse's
// do, so a gesture moves the camera exactly as the drag it stands for. Emscripten's own
// emulation takes the first finger of any gesture for a left drag, so it is left out.
GLUT.touchHandler = function () {};
(function () {
    // GLUT's buttons and button states.
    var leftButton = 0;
    var middleButton = 1;
    var rightButton = 2;
    var buttonDown = 0;
    var buttonUp = 1;

    var canvas = Module["canvas"];
    // The fingers that touched the canvas, in the order they did, at their page positions.
    var fingers = [];
    // "turn" while one finger drags, "pinch" while two do, "spent" from the lifting of either of
    // the two until the last finger is lifted: a finger left over from a pinch turns nothing, so
    // the end of a pinch never jolts the view.
    var gesture = "none";
    // The pinch's midpoint and the fingers' distance, and the point that its right drag has
    // reached, which starts at the midpoint and keeps its height.
    var middleX = 0;
    var middleY = 0;
    var apart = 0;
    var zoomX = 0;
    var zoomY = 0;

    function running() {
        return !ABORT && GLUT.mouseFunc && GLUT.motionFunc;
    }

    // The canvas pixel under a page position, worked out as for the mouse.
    function canvasPoint(x, y) {
        Browser.calculateMouseEvent({ type: "mousemove", pageX: x, pageY: y });
        return [Browser.mouseX, Browser.mouseY];
    }

    function button(which, state, x, y) {
        var p = canvasPoint(x, y);
        getWasmTableEntry(GLUT.mouseFunc)(which, state, p[0], p[1]);
    }

    function motion(x, y) {
        var p = canvasPoint(x, y);
        getWasmTableEntry(GLUT.motionFunc)(p[0], p[1]);
    }

    // The program's motion callback applies one mode per movement, so a movement that both pans
    // and zooms is handed over as two drags of its own.
    function drag(which, fromX, fromY, toX, toY) {
        button(which, buttonDown, fromX, fromY);
        motion(toX, toY);
        button(which, buttonUp, toX, toY);
    }

    function find(id) {
        for (var i = 0; i < fingers.length; i++) {
            if (fingers[i].id === id) return i;
        }
        return -1;
    }

    function startPinch() {
        var a = fingers[0];
        var b = fingers[1];
        middleX = zoomX = (a.x + b.x) / 2;
        middleY = zoomY = (a.y + b.y) / 2;
        apart = Math.hypot(b.x - a.x, b.y - a.y);
        gesture = "pinch";
    }

    function movePinch() {
        var a = fingers[0];
        var b = fingers[1];
        var x = (a.x + b.x) / 2;
        var y = (a.y + b.y) / 2;
        var distance = Math.hypot(b.x - a.x, b.y - a.y);
        if (x !== middleX || y !== middleY) {
            drag(middleButton, middleX, middleY, x, y);
            middleX = x;
            middleY = y;
        }
        if (distance !== apart) {
            var to = zoomX + (distance - apart);
            drag(rightButton, zoomX, zoomY, to, zoomY);
            zoomX = to;
            apart = distance;
        }
    }

    // Every touch handler cancels the browser's own use of the touch: no mouse events made up
    // from it, no scrolling and no zoom of the page.
    function onTouchStart(event) {
        event.preventDefault();
        // A finger lifted without the page hearing of it is no longer among the touches; its
        // gesture is spent, or over once it has no fingers left.
        var kept = fingers.filter(function (finger) {
            return Array.prototype.some.call(event.touches, function (touch) {
                return touch.identifier === finger.id;
            });
        });
        if (kept.length < fingers.length) gesture = kept.length === 0 ? "none" : "spent";
        fingers = kept;
        Array.prototype.forEach.call(event.changedTouches, function (touch) {
            if (find(touch.identifier) < 0) {
                fingers.push({ id: touch.identifier, x: touch.pageX, y: touch.pageY });
            }
        });
        if (!running()) return;
        if (gesture === "none" && fingers.length === 1) {
            gesture = "turn";
            button(leftButton, buttonDown, fingers[0].x, fingers[0].y);
        } else if ((gesture === "none" || gesture === "turn") && fingers.length >= 2) {
            if (gesture === "turn") button(leftButton, buttonUp, fingers[0].x, fingers[0].y);
            startPinch();
        }
    }

    function onTouchMove(event) {
        event.preventDefault();
        var moved = false;
        Array.prototype.forEach.call(event.changedTouches, function (touch) {
            var i = find(touch.identifier);
            if (i < 0 || (fingers[i].x === touch.pageX && fingers[i].y === touch.pageY)) return;
            fingers[i].x = touch.pageX;
            fingers[i].y = touch.pageY;
            moved = true;
        });
        if (!moved || !running()) return;
        if (gesture === "turn") {
            motion(fingers[0].x, fingers[0].y);
        } else if (gesture === "pinch") {
            movePinch();
        }
    }

    // The end of a touch and its cancelling by the browser both lift the finger.
    function onTouchEnd(event) {
        event.preventDefault();
        Array.prototype.forEach.call(event.changedTouches, function (touch) {
            var i = find(touch.identifier);
            if (i < 0) return;
            var finger = fingers.splice(i, 1)[0];
            if (gesture === "turn") {
                if (running()) button(leftButton, buttonUp, finger.x, finger.y);
                gesture = "spent";
            } else if (gesture === "pinch" && i < 2) {
                gesture = "spent";
            }
        });
        if (fingers.length === 0) gesture = "none";
    }

    var active = { passive: false };
    canvas.addEventListener("touchstart", onTouchStart, active);
    canvas.addEventListener("touchmove", onTouchMove, active);
    canvas.addEventListener("touchend", onTouchEnd, active);
    canvas.addEventListener("touchcancel", onTouchEnd, active);
})();

// The page's own keys below the canvas: each is pressed and released as the keyboard's key of that
// KeyboardEvent.key, with the code the keyboard gives it, through GLUT's own reading of that code
// and the program's key callbacks.
(function () {
    var keyCodes = {
        " ": 32,
        "Enter": 13,
        "ArrowLeft": 37,
        "ArrowUp": 38,
        "ArrowRight": 39,
        "ArrowDown": 40,
        "PageUp": 33,
        "PageDown": 34
    };
    Module["pressKey"] = function (key) {
        var keyCode = keyCodes[key];
        if (keyCode === undefined || ABORT) return;
        var special = GLUT.getSpecialKey(keyCode);
        var glutKey = special !== null ? special : GLUT.getASCIIKey({ keyCode: keyCode });
        var down = special !== null ? GLUT.specialFunc : GLUT.keyboardFunc;
        var up = special !== null ? GLUT.specialUpFunc : GLUT.keyboardUpFunc;
        GLUT.modifiers = 0;
        if (down) getWasmTableEntry(down)(glutKey, Browser.mouseX, Browser.mouseY);
        if (up) getWasmTableEntry(up)(glutKey, Browser.mouseX, Browser.mouseY);
    };
})();
