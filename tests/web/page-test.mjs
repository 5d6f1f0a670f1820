// The web page in a real browser: Debian's Chromium, headless, with WebGL on its software
// renderer, serves the built page from 127.0.0.1 and drives it with real key and mouse input.
// Usage: node page-test.mjs PAGE_FOLDER SINGLE_FILE RUNNER_FOLDER
//   PAGE_FOLDER    holds index.html, projectiles.js and projectiles.wasm
//   SINGLE_FILE    the same page in one file
//   RUNNER_FOLDER  holds node_modules with the pinned puppeteer-core; the page's screenshot is
//                  written there as page.png

import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

import { frames, fullView, launchChromium, openPage as openPageIn, servePage } from "./browser.mjs";
import { canvasPicture as copyCanvas } from "./picture.mjs";

const [pageFolder, singleFile, runnerFolder] = process.argv.slice(2).map((p) => path.resolve(p));

const canvasWidth = 1680;
const canvasHeight = 1050;
// Narrow enough that the page shows the canvas at exactly half its size.
const halfView = { width: 856, height: 900, deviceScaleFactor: 1 };
// The same as a tablet shows it: touch input, so that the document has 'ontouchstart' as
// Emscripten's GLUT looks for when it starts, and the mobile viewport, which zooms the document
// under two fingers wherever the page does not keep it from doing so.
const touchView = { ...halfView, hasTouch: true, isMobile: true };

const black = [0, 0, 0];
const grey = [51, 51, 51]; // the grid's 0.2
const green = [0, 255, 0];
const yellow = [255, 255, 0];
const white = [255, 255, 255];

// ---- The program's default camera and projection, as the native frame test computes them ----

const defaultCamera = { distance: 15, panX: 0, panY: -2, pitch: 0, yaw: 0.001 };

// A world point in the camera's eye coordinates, where the eye looks along -z.
function toEye([x, y, z], camera) {
    const yaw = (camera.yaw * Math.PI) / 180;
    const x1 = Math.cos(yaw) * x + Math.sin(yaw) * z;
    const z1 = -Math.sin(yaw) * x + Math.cos(yaw) * z;
    const pitch = (camera.pitch * Math.PI) / 180;
    const y2 = Math.cos(pitch) * y - Math.sin(pitch) * z1;
    const z2 = Math.sin(pitch) * y + Math.cos(pitch) * z1;
    return [x1 + camera.panX, y2 + camera.panY, z2 - camera.distance];
}

// gluPerspective's scale of y, and the canvas's aspect.
const focal = 1 / Math.tan((45 * Math.PI) / 360);
const aspect = canvasWidth / canvasHeight;

// Where a world point lands on the canvas, in pixels from the left and from the top.
function project(point, camera = defaultCamera) {
    const [xe, ye, ze] = toEye(point, camera);
    const fromBottom = ((focal * ye) / -ze + 1) * 0.5 * canvasHeight;
    return {
        x: Math.trunc(((focal / aspect) * xe / -ze + 1) * 0.5 * canvasWidth),
        y: canvasHeight - 1 - Math.trunc(fromBottom),
    };
}

// The points of the native frame test: grid lines where nothing else is drawn, and the y axis.
const gridPoints = [
    [-4, 0, 4.5],
    [2, 0, 4.5],
    [5, 0, 4.5],
    [3.5, 0, -3],
    [3.5, 0, 6],
];
const axisPoints = [
    [0, 0.25, 0],
    [0, 0.5, 0],
    [0, 0.9, 0],
];

// Each projectile's target, the centre of its ring.
const targets = [
    [5, 0, 0], [5, -2, 0], [5, 2, 0], [-5, -2, 0], [-5, 2, 0], [-5, 0, 0], [5, 1, 2],
    [5, 1, -4], [5, -1, -2], [5, -1, 4], [-5, -1, 2], [-5, -1, -4], [-5, 1, -2], [-5, 1, 4],
];

// ---- The browser, the server and the page ----

let server;
let chromium;

before(async () => {
    server = await servePage(pageFolder);
    chromium = await launchChromium(runnerFolder);
});

after(async () => {
    await chromium?.close();
    await server?.close();
});

// Opens the page and waits until the program draws its first frames; beforeLoad, if given, runs
// in the tab before any of the page's scripts.
async function openPage(view = fullView, beforeLoad = undefined) {
    const opened = await openPageIn(chromium.browser, server.url, view, beforeLoad);
    await frames(opened.page, 5);
    return opened;
}

// The canvas's next frame, at the canvas's own size.
async function canvasPicture(page) {
    const picture = await copyCanvas(page);
    assert.equal(picture.width, canvasWidth);
    assert.equal(picture.height, canvasHeight);
    return picture;
}

// Where the canvas's pixel (x, y) is on the page.
async function pagePoint(page, x, y) {
    const box = await (await page.$("#canvas")).boundingBox();
    return { x: box.x + (x * box.width) / canvasWidth, y: box.y + (y * box.height) / canvasHeight };
}

// The canvas's middle on the page, in whole page pixels, so that the mouse and the fingers can be
// put on exactly the same points.
async function canvasMiddle(page) {
    const p = await pagePoint(page, canvasWidth / 2, canvasHeight / 2);
    return [Math.round(p.x), Math.round(p.y)];
}

// Fingers on the page through Chromium's own touch input. Each step gives every finger's page
// position, or null while it does not touch: fingers that were not down land, fingers that are
// no longer given are lifted, and the others move.
async function touch(page, steps) {
    const cdp = await page.createCDPSession();
    let down = [];
    for (const step of steps) {
        const points = step.flatMap((p, i) => (p ? [{ x: p[0], y: p[1], id: i + 1 }] : []));
        const lifted = down.filter((d) => !points.some((p) => p.id === d.id));
        const landed = points.some((p) => !down.some((d) => d.id === p.id));
        if (lifted.length > 0) {
            await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: lifted });
        }
        if (points.length > 0) {
            const type = landed ? "touchStart" : "touchMove";
            await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
        }
        down = points;
    }
    await cdp.detach();
}

// A drag with the mouse's button along the page points.
async function mouseDrag(page, button, points) {
    await page.mouse.move(...points[0]);
    await page.mouse.down({ button });
    for (const p of points.slice(1)) await page.mouse.move(...p);
    await page.mouse.up({ button });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Waits until condition holds, however slowly a busy machine draws the page, but not for ever.
async function until(condition, what) {
    const deadline = Date.now() + 60000;
    while (!condition()) {
        assert.ok(Date.now() < deadline, `still waiting for ${what}`);
        await sleep(5);
    }
}

// A frame's items: one "%f\t" per projectile in flight.
const wholeFrame = /^(?:\d+\.\d{6}\t){14}$/;

// ---- The checks ----

test("the first picture shows the grid, the green axis, the 4-pixel rope and 14 rings", async () => {
    const { page, printed, errors } = await openPage();
    const picture = await canvasPicture(page);
    for (const point of gridPoints) {
        const p = project(point);
        assert.ok(picture.countNear(p.x, p.y, 2, grey) > 0, `grid line at ${point}`);
    }
    for (const point of axisPoints) {
        const p = project(point);
        assert.ok(picture.countNear(p.x, p.y, 2, green) > 0, `y axis at ${point}`);
    }
    const between = project([2.5, 0, 4.5]);
    assert.equal(picture.countNear(between.x, between.y, 2, black), 25, "background between lines");
    assert.equal(picture.count(white), 0, "no gizmo before a key");

    // The rope lies along the x axis from the origin, on the grid line, drawn 4 pixels wide;
    // the grid lines beside it are 1 pixel wide.
    for (const x of [1.37, 2.45, 3.3]) {
        const p = project([x, 0, 0]);
        assert.equal(picture.columnRun(p.x, p.y), 4, `across the rope at x = ${x}`);
        assert.ok(picture.countNear(p.x, p.y, 2, yellow) >= 3 * 5, `rope is yellow at x = ${x}`);
    }
    const gridLine = project([3.5, 0, 6]);
    assert.equal(picture.columnRun(gridLine.x, gridLine.y), 1, "grid lines are 1 pixel wide");

    // Every target has its ring: pixels of a colour that nothing but the fleet draws.
    for (const [i, target] of targets.entries()) {
        const c = project(target);
        const ring = picture.countFleetPixels(c.x - 40, c.y - 40, c.x + 40, c.y + 40);
        assert.ok(ring > 30, `ring ${i} at ${target}: ${ring} pixels`);
    }
    assert.deepEqual(printed, [], "nothing printed before a launch");
    assert.deepEqual(errors, []);
    // The page keeps the canvas's own pixels however large the window is.
    assert.deepEqual(
        await page.$eval("#canvas", (c) => [c.width, c.height]),
        [canvasWidth, canvasHeight]);
    assert.equal(await page.title(), "Projectiles...");
    assert.equal(await page.evaluate(() => document.activeElement.id), "canvas");
    await page.close();
});

test("a right drag on the half-size canvas zooms by its distance in canvas pixels", async () => {
    const { page, errors } = await openPage(halfView);
    const box = await (await page.$("#canvas")).boundingBox();
    assert.equal(box.width, canvasWidth / 2);
    await page.evaluate(() => {
        window.menus = [];
        document.addEventListener("contextmenu", (e) => window.menus.push(e.defaultPrevented));
    });
    // 50 page pixels to the right are 100 canvas pixels: the camera comes 100 x 0.05 closer.
    const from = await pagePoint(page, 700, 500);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down({ button: "right" });
    for (let step = 1; step <= 10; step++) {
        await page.mouse.move(from.x + 5 * step, from.y);
    }
    await page.mouse.up({ button: "right" });
    assert.deepEqual(await page.evaluate(() => window.menus), [true], "no context menu");
    await page.setViewport(fullView);
    await frames(page, 3);
    const picture = await canvasPicture(page);
    const closer = { ...defaultCamera, distance: 10 };
    for (const point of [[-3, 0, 3.5], [2, 0, 3.5], [-2.5, 0, 3], [1.5, 0, -4]]) {
        const p = project(point, closer);
        assert.ok(picture.countNear(p.x, p.y, 1, grey) > 0, `grid line at ${point}, zoomed`);
        const before = project(point);
        assert.ok(Math.abs(before.x - p.x) + Math.abs(before.y - p.y) > 8, "the grid moved");
    }
    // The page itself did not scroll.
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    assert.deepEqual(errors, []);
    await page.close();
});

test("an arrow key draws the gizmo's white line 4 pixels wide and the page does not scroll", async () => {
    const { page, errors } = await openPage(halfView);
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("PageDown");
    await page.keyboard.press("Space");
    await page.keyboard.press("Enter");
    assert.equal(await page.evaluate(() => window.scrollY), 0, "keys scroll nothing");
    await page.keyboard.press("PageUp");
    await page.setViewport(fullView);
    await frames(page, 3);
    const picture = await canvasPicture(page);
    // The tip went to (-0.5, 0, 0): a white line along the negative x axis.
    const middle = project([-0.25, 0, 0]);
    assert.ok(picture.countNear(middle.x, middle.y, 2, white) > 0, "white gizmo line");
    // 4 pixels wide, as on the desktop, over the 1-pixel grid line beneath it.
    assert.equal(picture.columnRun(middle.x, middle.y), 4, "across the gizmo's line");
    const away = project([0.25, 0, 0.5]);
    assert.equal(picture.countNear(away.x, away.y, 3, white), 0);
    assert.deepEqual(errors, []);
    await page.close();
});

// The near plane's distance from the eye, as the program's projection puts it.
const nearPlane = 0.1;

// A camera's float after a drag of the pixels at the rate per pixel, as the program moves it.
const moved = (value, pixels, rate) => Math.fround(Math.fround(value) + pixels * Math.fround(rate));

// Where the segment from a to b, in eye coordinates, is at the eye's depth z: on the canvas, in
// pixels from the left and from the top, not cut to whole pixels.
function segmentAtDepth(a, b, z) {
    const t = (z - a[2]) / (b[2] - a[2]);
    const [x, y] = [a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])];
    return {
        x: ((focal / aspect) * x / -z + 1) * 0.5 * canvasWidth,
        y: (1 - (focal * y) / -z) * 0.5 * canvasHeight,
    };
}

// Run in the tab before the page's scripts: the page's clock stands still from the start, so that
// the rope, which the program steps by it, stays where it starts, straight along the x axis.
function heldClock() {
    const start = performance.now();
    performance.now = () => start;
}

// Poses that put a 4-pixel line through the near plane from behind the eye, each reached by keys
// for the gizmo's tip and by drags, each drag in one movement so that it moves the camera's
// floats once, as the camera here does. The rope lies on the grid's line at equal depth, which
// may win one of the rope's 4 pixels in a row.
const nearPlaneCuts = [
    {
        // The eye zoomed past the origin and turned a little to the left; the white line rises
        // from behind it to the tip at (0, 2.5, -1).
        name: "the gizmo's white line",
        keys: [...Array(5).fill("PageUp"), "ArrowUp", "ArrowUp"],
        drags: [["right", 314, 0], ["left", -3, 0]],
        line: [[0, 0, 0], [0, 2.5, -1]],
        colour: white,
        fewest: 4, // of the line's colour in a row across it
    },
    {
        // The eye at x = 2.2, 0.05 above the rope, looking along it, pitched by half a degree. The
        // rope's masses lie 0.05 apart from the origin to x = 3.95, where the clock leaves them.
        name: "the rope",
        keys: [],
        drags: [["right", 344, 0], ["left", 180, 1], ["middle", 0, -39]],
        line: [[0, 0, 0], [3.95, 0, 0]],
        colour: yellow,
        fewest: 3,
    },
];

// The browser's GL cannot hold a wide line's depth at the near plane as desktop GL does: the
// page holds the line's corners there, where the rule for a line's first pixel puts them past
// the cut by up to a pixel. Without that, the pixel row where the line meets the plane is lost.
test("a 4-pixel line cut at the near plane covers the pixel where it meets the plane, and none past it", async () => {
    for (const { name, keys, drags, line, colour, fewest } of nearPlaneCuts) {
        const { page, errors } = await openPage(fullView, heldClock);
        for (const key of keys) await page.keyboard.press(key);
        const c = await canvasMiddle(page);
        let camera = { ...defaultCamera };
        for (const [button, dx, dy] of drags) {
            await mouseDrag(page, button, [at(c, -dx / 2, -dy / 2), at(c, dx - dx / 2, dy - dy / 2)]);
            if (button === "right") {
                camera = { ...camera, distance: moved(camera.distance, -dx, 0.05) };
            }
            if (button === "left") {
                camera = {
                    ...camera, pitch: moved(camera.pitch, dy, 0.5), yaw: moved(camera.yaw, dx, 0.5),
                };
            }
            if (button === "middle") {
                camera = {
                    ...camera, panX: moved(camera.panX, dx, 0.05), panY: moved(camera.panY, -dy, 0.05),
                };
            }
        }
        const picture = await canvasPicture(page);

        const [from, to] = line.map((point) => toEye(point, camera));
        assert.ok(from[2] > -nearPlane && to[2] < -nearPlane, `${name} starts behind the near plane`);
        const cut = segmentAtDepth(from, to, -nearPlane);
        const ahead = segmentAtDepth(from, to, -2 * nearPlane);
        const up = Math.sign(ahead.y - cut.y);
        assert.ok(Math.abs(ahead.y - cut.y) > Math.abs(ahead.x - cut.x),
            `${name}: steeper than 45 degrees`);
        // A one-pixel line covers the pixel it starts in where it starts inside the pixel's
        // diamond; a wide one covers the pixels across the line beside it. The cut lies well
        // inside its pixel's diamond and the pixel's centre well past the cut, so that only that
        // rule covers the pixel.
        const [column, row] = [Math.floor(cut.x), Math.floor(cut.y)];
        const [offX, offY] = [cut.x - column - 0.5, cut.y - row - 0.5];
        assert.ok(Math.abs(offX) + Math.abs(offY) < 0.4,
            `${name}: the cut at ${cut.x}, ${cut.y} in the diamond`);
        assert.ok(offY * up > 0.1, `${name}: the pixel's centre past the cut at ${cut.y}`);
        const inRow = (y) => {
            let n = 0;
            for (let x = column - 6; x <= column + 6; x++) n += picture.is(x, y, colour) ? 1 : 0;
            return n;
        };
        for (const [y, what] of [[row + up, "the next row"], [row, "the row where it meets the plane"]]) {
            const n = inRow(y);
            assert.ok(n >= fewest && n <= 4, `${name}: ${what} has ${n} pixels of its colour`);
        }
        assert.equal(inRow(row - up), 0, `${name}: the row past it`);
        assert.deepEqual(errors, [], name);
        await page.close();
    }
});

// Pixels of the fleet (and the axes) in the earlier of two pictures of one view that the later
// one shows as neither: spheres drawn in the meantime cover only other spheres, the grid and the
// background, but the rope, drawn over them all, moves on by a pixel now and then.
function fleetPixelsGone(earlier, later) {
    let n = 0;
    for (let y = 0; y < earlier.height; y++) {
        for (let x = 0; x < earlier.width; x++) {
            if (earlier.notPlain(x, y) && !later.notPlain(x, y) && !later.is(x, y, yellow)) n++;
        }
    }
    return n;
}

test("Space launches arcs in whole frames of 14 items, Enter stops them, Space again starts new ones, Esc ends", async () => {
    const { page, printed, errors } = await openPage();
    const first = await canvasPicture(page);
    const ringsOnly = first.countFleetPixels();

    await page.keyboard.press("Space");
    await sleep(1200);
    await until(() => printed.length >= 5, "five frames in flight");
    const flying = await canvasPicture(page);
    assert.ok(printed.length >= 5, `frames printed: ${printed.length}`);
    for (const text of printed) {
        assert.match(text, wholeFrame);
    }
    const panel = await page.$eval("#console", (p) => p.textContent);
    assert.ok(panel.length > 0 && panel.length <= 400, `panel keeps the latest items: ${panel.length}`);
    assert.ok(printed.join("").endsWith(panel), "panel shows the latest items");
    const trails = flying.countFleetPixels();
    assert.ok(trails > ringsOnly + 500, `arcs appear: ${ringsOnly} -> ${trails} pixels`);
    await page.screenshot({ path: path.join(runnerFolder, "page.png") });

    await page.keyboard.press("Enter");
    await frames(page, 2);
    const stoppedAt = printed.length;
    await sleep(500);
    assert.equal(printed.length, stoppedAt, "nothing printed after Enter");
    const stopped = await canvasPicture(page);
    assert.equal(fleetPixelsGone(flying, stopped), 0, "stopped trails stay on screen");

    // Space again, and Enter as soon as two frames have gone by: the new arcs are still short.
    await page.keyboard.press("Space");
    await until(() => printed.length >= stoppedAt + 2, "two frames after Space again");
    await page.keyboard.press("Enter");
    await frames(page, 2);
    const restarted = await canvasPicture(page);
    const restartedAt = printed.length;
    assert.ok(restartedAt > stoppedAt, "Space prints again");
    assert.ok(
        restarted.countFleetPixels() < stopped.countFleetPixels() - 500,
        `new arcs start from the origin: ${stopped.countFleetPixels()} -> ${restarted.countFleetPixels()} pixels`);

    // Esc in flight: the run loop ends, nothing more is printed, and the page says so.
    await page.keyboard.press("Space");
    await until(() => printed.length >= restartedAt + 2, "two frames before Esc");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.exitStatus !== undefined, {
        timeout: 60000,
    });
    assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), "0");
    assert.match(await page.$eval("#status", (s) => s.textContent), /program has ended/);
    const endedAt = printed.length;
    await sleep(400);
    assert.equal(printed.length, endedAt, "nothing printed after Esc");
    assert.equal(await page.$eval("#canvas", (c) => getComputedStyle(c).display), "none");
    for (const text of printed) {
        assert.match(text, wholeFrame);
    }
    assert.deepEqual(errors, []);
    await page.close();
});

test("without WebGL 2 the page says what it needs, hides the canvas and never loads the program", async () => {
    const page = await chromium.browser.newPage();
    await page.setViewport(fullView);
    // A browser without WebGL 2 answers null when a canvas is asked for a WebGL 2 context.
    await page.evaluateOnNewDocument(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
            return type === "webgl2" ? null : getContext.call(this, type, ...rest);
        };
    });
    const requested = [];
    const printed = [];
    const errors = [];
    page.on("request", (request) => requested.push(new URL(request.url()).pathname));
    page.on("console", (message) => printed.push(message.text()));
    page.on("pageerror", (error) => errors.push(String(error)));
    // Until nothing more is fetched: the program's script would be requested on loading.
    await page.goto(server.url, { waitUntil: "networkidle0" });
    const status = await page.$eval("#status", (s) => s.textContent);
    assert.match(status, /needs WebGL 2/);
    assert.match(status, /hardware acceleration and WebGL turned on/);
    assert.equal(await page.$eval("#status", (s) => getComputedStyle(s).display), "block");
    assert.equal(await page.$eval("#canvas", (c) => getComputedStyle(c).display), "none");
    assert.deepEqual(requested, ["/"], "neither projectiles.js nor projectiles.wasm is fetched");
    await page.keyboard.press("Space");
    assert.equal(await page.$eval("#console", (p) => p.textContent), "");
    assert.deepEqual(printed, []);
    assert.deepEqual(errors, []);
    await page.close();
});

// Each gesture from the canvas's middle c, in page pixels, with the mouse's drags it stands for:
// the same points for one finger; for two, their midpoints for the middle button, and for the
// right button a point that starts at the midpoint and goes right by the growth of their distance.
const at = (c, dx, dy) => [c[0] + dx, c[1] + dy];
const steps = (n, point) => Array.from({ length: n + 1 }, (_, k) => point(k));
// Two fingers with their midpoint at c + (mx, my), one at (hx, hy) from it and the other opposite.
const pair = (c, [mx, my], [hx, hy]) => [at(c, mx - hx, my - hy), at(c, mx + hx, my + hy)];
const gestures = [
    {
        // A tap first: a left click, which moves nothing.
        name: "one finger is a left drag",
        touch: (c) => [[c], [], ...steps(5, (k) => [at(c, 6 * k, 4 * k)]), []],
        mouse: (c) => [["left", steps(5, (k) => at(c, 6 * k, 4 * k))]],
    },
    {
        // A finger that the page saw land but never saw lifted, as when the browser loses the
        // touch, does not make the next finger the second of a pinch.
        name: "one finger after a lost one is a left drag",
        lostFinger: true,
        touch: (c) => [...steps(5, (k) => [at(c, -6 * k, 4 * k)]), []],
        mouse: (c) => [["left", steps(5, (k) => at(c, -6 * k, 4 * k))]],
    },
    {
        // The second finger lands after the first has started a left drag of its own.
        name: "two fingers moved together are a middle drag",
        touch: (c) => [[at(c, -40, 0)], ...steps(6, (k) => pair(c, [5 * k, -3 * k], [40, 0])), []],
        mouse: (c) => [["middle", steps(6, (k) => at(c, 5 * k, -3 * k))]],
    },
    {
        // Both land at once, apart on a slant: 100 pixels at first and 10 more at each step.
        name: "two fingers spread apart are a right drag to the right",
        touch: (c) => [...steps(5, (k) => pair(c, [0, 0], [30 + 3 * k, 40 + 4 * k])), []],
        mouse: (c) => [["right", steps(5, (k) => at(c, 10 * k, 0))]],
    },
    {
        name: "two fingers pinched together are a right drag to the left",
        touch: (c) => [...steps(6, (k) => pair(c, [0, 0], [60 - 5 * k, 0])), []],
        mouse: (c) => [["right", steps(6, (k) => at(c, -10 * k, 0))]],
    },
    {
        // Then one finger is lifted and the other, left over from the pinch, turns nothing.
        name: "two fingers that move and spread at once are a middle and a right drag",
        touch: (c) => {
            const remaining = pair(c, [20, 10], [45, 60])[1];
            return [
                ...steps(5, (k) => pair(c, [4 * k, 2 * k], [30 + 3 * k, 40 + 4 * k])),
                [null, remaining],
                [null, at(remaining, 10, 20)],
                [],
            ];
        },
        mouse: (c) => [
            ["middle", steps(5, (k) => at(c, 4 * k, 2 * k))],
            ["right", steps(5, (k) => at(c, 10 * k, 0))],
        ],
    },
];

test("touch on the half-size canvas moves the camera exactly as the mouse's drags it stands for", async () => {
    for (const gesture of gestures) {
        const touched = await openPage(touchView);
        const page = touched.page;
        assert.equal(await page.evaluate(() => "ontouchstart" in document.documentElement), true);
        const before = await canvasPicture(page);
        await page.evaluate(() => {
            window.mouseEvents = 0;
            for (const type of ["mousedown", "mousemove", "mouseup", "click"]) {
                window.addEventListener(type, () => window.mouseEvents++, true);
            }
        });
        if (gesture.lostFinger) {
            await page.evaluate(() => {
                const canvas = document.getElementById("canvas");
                const lost = new Touch({ identifier: 99, target: canvas, pageX: 20, pageY: 200 });
                canvas.dispatchEvent(new TouchEvent("touchstart", {
                    touches: [lost], changedTouches: [lost], bubbles: true, cancelable: true,
                }));
            });
        }
        await touch(page, gesture.touch(await canvasMiddle(page)));
        const byTouch = await canvasPicture(page);
        // The document neither zoomed nor scrolled under the fingers, and no mouse events were
        // made up from them, neither by the browser nor by Emscripten's emulation.
        assert.deepEqual(
            await page.evaluate(() => [visualViewport.scale, window.scrollX, window.scrollY]),
            [1, 0, 0], gesture.name);
        assert.equal(await page.evaluate(() => window.mouseEvents), 0, gesture.name);
        assert.deepEqual(touched.errors, [], gesture.name);
        await page.close();

        const moused = await openPage(touchView);
        const c = await canvasMiddle(moused.page);
        for (const [button, points] of gesture.mouse(c)) await mouseDrag(moused.page, button, points);
        const byMouse = await canvasPicture(moused.page);
        assert.deepEqual(moused.errors, [], gesture.name);
        await moused.page.close();

        const moved = byTouch.countViewDifferences(before);
        assert.ok(moved > 1000, `${gesture.name}: the view changed in ${moved} pixels`);
        assert.equal(byTouch.countViewDifferences(byMouse), 0, `${gesture.name}: as the mouse's`);
    }
});

test("two fingers spread outside the canvas zoom the page as usual", async () => {
    const { page, errors } = await openPage(touchView);
    const heading = await (await page.$("h1")).boundingBox();
    const y = Math.round(heading.y + heading.height / 2);
    await touch(page, [...steps(8, (k) => [[300 - 10 * k, y], [500 + 10 * k, y]]), []]);
    await page.waitForFunction(() => visualViewport.scale > 1.2);
    assert.deepEqual(errors, []);
    await page.close();
});

// ---- The keys below the canvas ----

// The keyboard's keys that the page has a key of its own for, by KeyboardEvent.key.
const pageKeys = [" ", "Enter", "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "PageUp", "PageDown"];

// Presses the page's key for the keyboard's key by a finger's tap or the mouse's click on it,
// and waits until the page has had the click.
async function pressPageKey(page, key, how) {
    const button = await page.$(`#keys [data-key="${key}"]`);
    await page.evaluate(() => {
        window.clicks = 0;
        document.getElementById("keys").addEventListener("click", () => window.clicks++,
            { once: true, capture: true });
    });
    if (how === "tap") {
        const box = await button.boundingBox();
        const p = [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
        await touch(page, [[p], []]);
    } else {
        await button.click();
    }
    await page.waitForFunction(() => window.clicks === 1);
}

test("below the canvas a row of buttons large enough for a finger stands for the keyboard's keys but Esc", async () => {
    const { page, errors } = await openPage(touchView);
    const canvasBox = await (await page.$("#canvas")).boundingBox();
    const buttons = await page.$$("[data-key]");
    const found = [];
    for (const button of buttons) {
        const key = await button.evaluate((b) => b.dataset.key);
        found.push(key);
        const box = await button.boundingBox();
        assert.ok(box.width >= 44 && box.height >= 44, `${JSON.stringify(key)}: ${box.width} x ${box.height}`);
        assert.ok(box.y >= canvasBox.y + canvasBox.height, `${JSON.stringify(key)} below the canvas`);
        assert.equal(box.y, (await buttons[0].boundingBox()).y, `${JSON.stringify(key)} in the row`);
        // A real button, with a name that says which key it is.
        assert.equal(await button.evaluate((b) => b.tagName), "BUTTON");
        const named = await page.accessibility.snapshot({ root: button });
        assert.equal(named.role, "button");
        assert.ok(named.name.length > 0, `${JSON.stringify(key)} has a name`);
    }
    assert.deepEqual(found, pageKeys);
    assert.deepEqual(errors, []);
    await page.close();
});

test("Space and Enter below the canvas launch and stop the fleet, by a tap and by a click, and give the focus back to the canvas", async () => {
    const { page, printed, errors } = await openPage(touchView);
    for (const how of ["tap", "click"]) {
        const launchedAt = printed.length;
        await pressPageKey(page, " ", how);
        assert.equal(await page.evaluate(() => document.activeElement.id), "canvas", how);
        await until(() => printed.length >= launchedAt + 3, `three frames after Space by ${how}`);
        await pressPageKey(page, "Enter", how);
        assert.equal(await page.evaluate(() => document.activeElement.id), "canvas", how);
        await frames(page, 2);
        const stoppedAt = printed.length;
        await frames(page, 10);
        assert.equal(printed.length, stoppedAt, `nothing printed after Enter by ${how}`);
    }
    for (const text of printed) {
        assert.match(text, wholeFrame);
    }
    assert.deepEqual(errors, []);
    await page.close();
});

test("each arrow and page key below the canvas moves the gizmo as its key on the keyboard does", async () => {
    const { page, errors } = await openPage(touchView);
    const opposite = {
        ArrowLeft: "ArrowRight", ArrowRight: "ArrowLeft", ArrowUp: "ArrowDown",
        ArrowDown: "ArrowUp", PageUp: "PageDown", PageDown: "PageUp",
    };
    // From a tip off the x axis, where the rope would hide the gizmo's line.
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("PageUp");
    const atStart = await canvasPicture(page);
    for (const [key, back] of Object.entries(opposite)) {
        // The keyboard's key, then the page's from the same place: the tip moves in steps of 0.5,
        // which floats hold exactly, so going back lands on the same place again.
        await page.keyboard.press(key);
        const byKey = await canvasPicture(page);
        await page.keyboard.press(back);
        await pressPageKey(page, key, "tap");
        assert.equal(await page.evaluate(() => document.activeElement.id), "canvas", key);
        const byButton = await canvasPicture(page);
        await page.keyboard.press(back);
        assert.ok(byButton.count(white) > 0, `${key}: the gizmo shows`);
        assert.ok(byButton.countViewDifferences(atStart) > 0, `${key}: the tip moved`);
        assert.equal(byButton.countViewDifferences(byKey), 0, `${key}: as the keyboard's`);
    }
    // Quick taps on the keys zoomed nothing, and the page did not scroll.
    assert.deepEqual(
        await page.evaluate(() => [visualViewport.scale, window.scrollX, window.scrollY]), [1, 0, 0]);
    assert.deepEqual(errors, []);
    await page.close();
});

test("Tab takes the focus from the canvas to the keys below it, where Space presses the focused key and not the program's Space", async () => {
    const { page, printed, errors } = await openPage(halfView);
    for (let i = 0; i < 3; i++) await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.dataset.key), "ArrowLeft");
    await page.keyboard.press("Space");
    assert.equal(await page.evaluate(() => document.activeElement.id), "canvas");
    await page.setViewport(fullView);
    await frames(page, 3);
    const picture = await canvasPicture(page);
    const middle = project([-0.25, 0, 0]);
    assert.ok(picture.countNear(middle.x, middle.y, 2, white) > 0, "the tip moved along -x");
    assert.deepEqual(printed, [], "no launch");
    assert.deepEqual(errors, []);
    await page.close();
});

// ---- Full screen ----

test("full screen shows the canvas as large as the screen with its aspect, the mouse mapped onto it, and Esc there only leaves full screen", async () => {
    // Narrower than the canvas's aspect: in full screen the canvas takes the whole width, at
    // 1.25 canvas pixels to a screen pixel.
    const view = { width: 1344, height: 1000, deviceScaleFactor: 1 };
    const { page, printed, errors } = await openPage(view);
    const windowed = await (await page.$("#canvas")).boundingBox();
    // The control's new name comes with the canvas's new box.
    const named = (name) => page.waitForFunction(
        (text) => document.getElementById("fullscreen").textContent === text, {}, name);
    await page.click("#fullscreen");
    await named("Leave full screen");
    assert.equal(await page.evaluate(() => document.fullscreenElement.id), "stage");
    const box = await (await page.$("#canvas")).boundingBox();
    assert.equal(box.width, view.width, "the screen's width");
    assert.ok(Math.abs(box.width / box.height - canvasWidth / canvasHeight) < 1e-3,
        `aspect of ${box.width} x ${box.height}`);
    assert.equal(box.y, (view.height - box.height) / 2, "in the middle of the screen");
    assert.equal(await page.evaluate(() => document.activeElement.id), "canvas");

    // A right drag of 56 screen pixels is 70 canvas pixels here: 3.5 units closer.
    const pixels = 70;
    await mouseDrag(page, "right", steps(8, (k) => at([600, 500], 7 * k, 0)));

    // The keys lie over the foot of the screen and work there.
    const space = await (await page.$('#keys [data-key=" "]')).boundingBox();
    assert.ok(space.y > box.y && space.y + space.height <= view.height, "the keys on the screen");
    const launchedAt = printed.length;
    await pressPageKey(page, " ", "click");
    await until(() => printed.length >= launchedAt + 2, "two frames after Space in full screen");
    await pressPageKey(page, "Enter", "click");

    // Esc leaves full screen, whatever the browser does with the key, and the program runs on.
    await page.keyboard.press("Escape");
    await named("Full screen");
    assert.equal(await page.evaluate(() => document.fullscreenElement), null);
    await frames(page, 5);
    assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), undefined);
    assert.deepEqual(await (await page.$("#canvas")).boundingBox(), windowed, "the canvas's box as before");
    const picture = await canvasPicture(page);
    const closer = { ...defaultCamera, distance: 15 - pixels * 0.05 };
    for (const point of [[-3, 0, 3.5], [2, 0, 3.5], [-2.5, 0, 3], [1.5, 0, -4]]) {
        const p = project(point, closer);
        assert.ok(picture.countNear(p.x, p.y, 1, grey) > 0, `grid line at ${point}, zoomed`);
    }

    // Out of full screen, Esc ends the program as ever.
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.exitStatus !== undefined);
    assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), "0");
    assert.deepEqual(errors, []);
    await page.close();
});

// Headless Chromium hands Esc to the page while still in full screen. Other browsers leave full
// screen for the key first and hand it on afterwards, with the time stamp of its press: the page
// must still take it as the one that left full screen, and the next Esc as the program's.
test("Esc handed on after the browser has left full screen for it only leaves full screen, and the next Esc ends the program", async () => {
    // Run before the page's scripts, so that these see each Esc before the page can stop it.
    const watchEscape = () => {
        window.escapeStamps = [];
        window.addEventListener("keydown", (event) => {
            if (event.key === "Escape") window.escapeStamps.push(event.timeStamp);
        }, true);
        document.addEventListener("fullscreenchange", () => {
            if (!document.fullscreenElement) window.fullscreenLeftAt = performance.now();
        });
    };
    const { page, errors } = await openPage(fullView, watchEscape);
    await page.click("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement !== null);

    // The key goes down in full screen; the browser leaves full screen and then hands the key on.
    const pressedAt = Date.now() / 1000; // seconds since the epoch, as the browser's input takes it
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(
        () => document.getElementById("fullscreen").textContent === "Full screen");
    const cdp = await page.createCDPSession();
    const escape = { key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 };
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...escape, timestamp: pressedAt });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...escape });
    await cdp.detach();
    await frames(page, 5);
    const [stamps, leftAt] = await page.evaluate(() => [window.escapeStamps, window.fullscreenLeftAt]);
    assert.equal(stamps.length, 1);
    assert.ok(stamps[0] < leftAt,
        `pressed at ${stamps[0]} ms, before full screen was left at ${leftAt} ms`);
    assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), undefined,
        "the program runs on");
    assert.equal(await page.evaluate(() => document.fullscreenElement), null);

    // A key pressed once full screen is left is the program's.
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.exitStatus !== undefined);
    assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), "0");
    assert.deepEqual(errors, []);
    await page.close();
});

// ---- A lost WebGL context ----

// Takes the canvas's WebGL context away, as a reset of the graphics does, or gives it back.
function loseContext(page) {
    return page.evaluate(() => {
        window.contextLoss = document.getElementById("canvas").getContext("webgl2")
            .getExtension("WEBGL_lose_context");
        window.contextLoss.loseContext();
    });
}
const restoreContext = (page) => page.evaluate(() => window.contextLoss.restoreContext());
const statusText = (page) => page.$eval("#status", (s) => s.textContent);

// Run in the tab before the page's scripts: stopClock() stops the page's clock, which the
// program reads for the rope's steps and the projectiles' intervals, for good.
function stoppableClock() {
    const now = performance.now.bind(performance);
    let stoppedAt = null;
    performance.now = () => (stoppedAt === null ? now() : stoppedAt);
    window.stopClock = () => {
        stoppedAt = now();
    };
}

// Pixels where two pictures of the same size differ.
function differences(a, b) {
    let n = 0;
    for (let i = 0; i < a.pixels.length; i += 3) {
        if (a.pixels[i] !== b.pixels[i] || a.pixels[i + 1] !== b.pixels[i + 1] ||
            a.pixels[i + 2] !== b.pixels[i + 2]) {
            n++;
        }
    }
    return n;
}

// Pixels of the fleet's colours away from the rings and from the launch origin: the arcs'.
const notTheFleets = [black, grey, white, yellow, [255, 0, 0], green, [0, 0, 255]];
function arcPixels(picture) {
    const squares = [...targets, [0, 0, 0]].map((point) => project(point));
    // Pixels across and up or down from a ring's centre that the nearest ring reaches within.
    const [across, up] = [70, 45];
    let n = 0;
    for (let y = 0; y < picture.height; y++) {
        for (let x = 0; x < picture.width; x++) {
            const near = squares.some((c) => Math.abs(x - c.x) <= across && Math.abs(y - c.y) <= up);
            if (!near && !notTheFleets.some((colour) => picture.is(x, y, colour))) n++;
        }
    }
    return n;
}

test("a lost WebGL context comes back with the picture it had, and Space launches afterwards", async () => {
    const { page, printed, errors } = await openPage(fullView, stoppableClock);
    await page.keyboard.press("Space");
    await until(() => printed.length >= 20, "twenty frames in flight");
    await page.keyboard.press("Enter");
    // The rope falls on by the clock, by a pixel now and then, wherever it lies. With the clock
    // stopped nothing moves, so the picture that comes back must be the one before, whole.
    await page.evaluate(() => window.stopClock());
    await frames(page, 3);
    const before = await canvasPicture(page);
    await frames(page, 3);
    assert.equal(differences(before, await canvasPicture(page)), 0, "the scene holds still");
    const arcs = arcPixels(before);
    assert.ok(arcs > 100, `the arcs: ${arcs} pixels`);

    await loseContext(page);
    await frames(page, 10);
    assert.match(await statusText(page), /picture waits for the graphics to come back/);
    await restoreContext(page);
    await page.waitForFunction(() => document.getElementById("status").textContent === "");
    await frames(page, 3);
    const after = await canvasPicture(page);
    // Where two projectiles' spheres meet at one depth, the one drawn first shows: the layer as
    // it was built up, frame by frame, drew the older points first, and the layer drawn whole
    // again draws each trail's points in turn. So a pixel may change there, from one fleet
    // colour to another, and nowhere else.
    const fleets = (picture, x, y) => !notTheFleets.some((colour) => picture.is(x, y, colour));
    const changed = [];
    for (let y = 0; y < before.height; y++) {
        for (let x = 0; x < before.width; x++) {
            const [was, is] = [before.at(x, y), after.at(x, y)];
            if (was.some((c, i) => c !== is[i])) changed.push({ x, y, was, is });
        }
    }
    const ties = changed.filter(({ x, y }) => fleets(before, x, y) && fleets(after, x, y));
    assert.deepEqual(changed.filter((c) => !ties.includes(c)), [], "the picture it had");
    assert.ok(ties.length <= 10, `pixels where two projectiles' spheres meet: ${JSON.stringify(ties)}`);

    // With the clock still stopped the new flights stay at the origin, however long the frames.
    const stoppedAt = printed.length;
    await page.keyboard.press("Space");
    await until(() => printed.length >= stoppedAt + 3, "three frames after Space");
    const launched = await canvasPicture(page);
    assert.equal(arcPixels(launched), 0, "the old arcs are gone, the new ones at the origin");
    const origin = project([0, 0, 0]);
    assert.ok(launched.countFleetPixels(origin.x - 40, origin.y - 40, origin.x + 40, origin.y + 40) > 0,
        "the balls at the origin");
    assert.deepEqual(errors, []);
    await page.close();
});

test("while the context stays lost the status line says the picture waits, and the program goes on", async () => {
    const { page, printed, errors } = await openPage();
    await page.keyboard.press("Space");
    await until(() => printed.length >= 3, "three frames in flight");
    await loseContext(page);
    const lostAt = printed.length;
    await sleep(2000);
    assert.match(await statusText(page), /picture waits for the graphics to come back/);
    assert.ok(printed.length > lostAt + 10, "the fleet flies on");
    for (const text of printed) {
        assert.match(text, wholeFrame);
    }
    assert.deepEqual(errors, []);
    await page.close();
});

// ---- Loading ----

// Without --allow-file-access-from-files, as a user's browser runs, which refuses a page opened
// from disk every fetch.
test("the single file opens from a file address and Space launches", async () => {
    const url = pathToFileURL(singleFile).href;
    const { page, printed, errors } = await openPageIn(chromium.browser, url, halfView);
    await frames(page, 5);
    await page.keyboard.press("Space");
    await until(() => printed.length >= 3, "three frames after Space");
    for (const text of printed) {
        assert.match(text, wholeFrame);
    }
    const picture = await canvasPicture(page);
    for (const point of gridPoints) {
        const p = project(point);
        assert.ok(picture.countNear(p.x, p.y, 2, grey) > 0, `grid line at ${point}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
});

// What the HTML parser reads specially in a script element, whatever its type, each in a string
// of a script inlined into the single file, which must print it whole. A comment's opening that
// is not closed makes a script start tag after it hide the element's real end tag, and the
// parser turns a NUL into U+FFFD.
const specialInScripts = [
    { name: "an end tag, and markup after it", said: "</script><p>not a paragraph</p>" },
    { name: "an end tag in capitals and with a space", said: "</SCRIPT >" },
    { name: "an end tag in mixed case, ended by a slash", said: "</sCrIpT/>" },
    { name: "a comment's opening, never closed", said: "<!--" },
    { name: "a script start tag after an unclosed comment's opening", said: "<!--<script>" },
    { name: "a script start tag in a closed comment", said: "<!-- <script> -->" },
    { name: "a NUL", said: "a\0b" },
];

test("a script inlined into the single file keeps whatever the HTML parser reads specially whole", async () => {
    const tool = fileURLToPath(new URL("../../web/single-file.mjs", import.meta.url));
    for (const { name, said } of specialInScripts) {
        const folder = fs.mkdtempSync(path.join(os.tmpdir(), "projectiles-single-"));
        try {
            fs.copyFileSync(path.join(pageFolder, "index.html"), path.join(folder, "index.html"));
            // The text as it is, in a string literal, rather than escaped as JSON would.
            fs.writeFileSync(path.join(folder, "projectiles.js"), `console.log("${said}");`);
            fs.writeFileSync(path.join(folder, "projectiles.wasm"), "");
            const single = path.join(folder, "single.html");
            execFileSync(process.execPath, [tool, folder, single]);

            const page = await chromium.browser.newPage();
            const printed = [];
            page.on("console", (message) => printed.push(message.text()));
            await page.goto(pathToFileURL(single).href);
            await until(() => printed.length > 0, `${name}: the script's words`);
            assert.deepEqual(printed, [said], name);
            assert.equal(await page.$$eval("p", (paragraphs) => paragraphs.length), 0, name);
            await page.close();
        } finally {
            fs.rmSync(folder, { recursive: true, force: true });
        }
    }
});

test("the page of several files opened from a file address says why it cannot start and that the single file can", async () => {
    const page = await chromium.browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(pathToFileURL(path.join(pageFolder, "index.html")).href);
    // Within a few seconds, not never.
    await page.waitForFunction(() => !/Loading/.test(document.getElementById("status").textContent),
        { timeout: 10000 });
    const status = await page.$eval("#status", (s) => s.textContent);
    assert.match(status, /cannot start from a file address/);
    assert.match(status, /projectiles-web\.html/);
    assert.equal(await page.$eval("#canvas", (c) => getComputedStyle(c).display), "none");
    assert.deepEqual(errors, []);
    await page.close();
});

test("a program that cannot be fetched or compiled is said on the status line", async () => {
    const failures = [
        { name: "a refused fetch", answer: (request) => request.abort("failed"), says: /Failed to fetch/ },
        { name: "a missing file", answer: (request) => request.respond({ status: 404 }), says: /HTTP status 404/ },
        {
            name: "a file that is not WebAssembly",
            answer: (request) => request.respond({ status: 200, contentType: "application/wasm", body: "<html>" }),
            says: /CompileError|magic/,
        },
    ];
    for (const failure of failures) {
        const page = await chromium.browser.newPage();
        const errors = [];
        page.on("pageerror", (error) => errors.push(String(error)));
        await page.setRequestInterception(true);
        page.on("request", (request) =>
            request.url().endsWith(".wasm") ? failure.answer(request) : request.continue());
        await page.goto(server.url);
        await page.waitForFunction(
            () => /could not be loaded/.test(document.getElementById("status").textContent));
        const status = await page.$eval("#status", (s) => s.textContent);
        assert.match(status, /projectiles\.wasm/, failure.name);
        assert.match(status, failure.says, failure.name);
        assert.equal(await page.$eval("#canvas", (c) => getComputedStyle(c).display), "none", failure.name);
        assert.deepEqual(errors, [], failure.name);
        await page.close();
    }
});
