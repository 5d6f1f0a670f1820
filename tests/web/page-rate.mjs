// Frame rate of the page in flight: opens the page in headless Chromium at the canvas's own
// size, presses Space once and counts the frames printed in 5-s windows after it, by default the
// one between 5 and 10 s, where scripts/flight-rate.sh counts the desktop program's early window.
// It prints what flight-rate.sh prints for one program: the frames of each window and, for
// several windows, the ratio of the last window's frames to the first's.
// With --drag, the view is moved from a second before each window to its end, as by
// flight-rate.sh --turning: from the canvas's middle, a step every 5 ms, 20 pixels right and
// back, over and over, by
//   left, middle, right  a drag of the mouse with that button (turns, pans, zooms);
//   finger               one finger (turns);
//   two-fingers          two fingers 80 pixels apart, moved together (pans);
//   pinch                two fingers spread apart and back together again (zooms).
// Between the windows the camera stands still.
// With --costs, it also prints what each window's frames cost (gesture-costs.mjs): counted in
// the page by wrappers of its calls, which add work of their own, so its frames are then not
// the benchmark's.
// Usage: node page-rate.mjs PAGE_FOLDER RUNNER_FOLDER [--drag GESTURE] [--costs] [WINDOW_START...]
//   WINDOW_START: seconds after Space, in order and at least 5 s apart (default 5)
//
// Frames are counted from the console output: each frame prints one "%f\t" item per flying
// projectile, and all 14 fly from Space to the end.

import path from "node:path";

import { fullView, launchChromium, openPage, servePage } from "./browser.mjs";
import { costsNow, describeCosts, installCostCounters } from "./gesture-costs.mjs";

const projectiles = 14;
const windowLength = 5; // seconds
const dragLead = 1; // seconds before each window
const dragInterval = 5; // milliseconds between two motion events
const dragSweep = 20; // steps each way, of one pixel
const fingerGap = 80; // pixels between two fingers at rest

const usage = () => {
    console.error("usage: node page-rate.mjs PAGE_FOLDER RUNNER_FOLDER [--drag GESTURE]" +
        ` [--costs] [WINDOW_START...]   (GESTURE: ${Object.keys(gestures).join(", ")}; whole seconds` +
        ` after Space, in order, ${windowLength} s apart)`);
    process.exit(2);
};

// Each gesture's fingers, or the mouse's button, at the given offset along the sweep (0 to
// dragSweep pixels) from the canvas's middle c.
const gestures = {
    left: { button: "left" },
    middle: { button: "middle" },
    right: { button: "right" },
    finger: { fingers: (c, d) => [[c[0] + d, c[1]]] },
    "two-fingers": {
        fingers: (c, d) => [[c[0] + d - fingerGap / 2, c[1]], [c[0] + d + fingerGap / 2, c[1]]],
    },
    pinch: {
        fingers: (c, d) => [[c[0] - fingerGap / 2 - d, c[1]], [c[0] + fingerGap / 2 + d, c[1]]],
    },
};

const [pageFolder, runnerFolder] = process.argv.slice(2, 4).map((p) => path.resolve(p));
let rest = process.argv.slice(4);
let gesture = null;
if (rest[0] === "--drag") {
    gesture = gestures[rest[1]];
    if (!gesture) usage();
    rest = rest.slice(2);
}
const costs = rest[0] === "--costs";
if (costs) rest = rest.slice(1);
const starts = rest.length > 0 ? rest.map(Number) : [5];
const inOrder = (start, i) =>
    Number.isInteger(start) && start >= (i > 0 ? starts[i - 1] + windowLength : 0);
if (!pageFolder || !runnerFolder || !starts.every(inOrder)) usage();

const sleepUntil = (time) => new Promise((resolve) => setTimeout(resolve, time - Date.now()));

// The mouse's buttons as Chromium's input counts them in "buttons".
const buttonBits = { left: 1, right: 2, middle: 4 };

// Puts the gesture's fingers or the mouse's button down, moves them along the sweep by a step
// every dragInterval until the time given, and lifts them; resolves to how many motion events it
// sent and when the last was sent. As a mouse or a touch screen does, it sends each event on
// time without waiting until the page has taken the one before, which it may do only between
// two frames; the browser merges the motion that waits.
async function dragUntil(cdp, middle, until) {
    const at = (k) => {
        const phase = k % (2 * dragSweep);
        return phase <= dragSweep ? phase : 2 * dragSweep - phase;
    };
    const mouse = (type, d) =>
        cdp.send("Input.dispatchMouseEvent", {
            type,
            x: middle[0] + d,
            y: middle[1],
            button: gesture.button,
            buttons: type === "mouseReleased" ? 0 : buttonBits[gesture.button],
            clickCount: type === "mouseMoved" ? 0 : 1,
        });
    const fingers = (type, d) =>
        cdp.send("Input.dispatchTouchEvent", {
            type,
            touchPoints: type === "touchEnd" ? [] :
                gesture.fingers(middle, d).map(([x, y], i) => ({ x, y, id: i + 1 })),
        });
    const send = (phase, d) =>
        gesture.button
            ? mouse({ down: "mousePressed", move: "mouseMoved", up: "mouseReleased" }[phase], d)
            : fingers({ down: "touchStart", move: "touchMove", up: "touchEnd" }[phase], d);
    const pending = [send("down", 0)];
    let sent = 0;
    let next = Date.now();
    while (Date.now() < until || at(sent) !== 0) {
        next += dragInterval;
        await sleepUntil(next);
        pending.push(send("move", at(++sent)));
    }
    const last = Date.now();
    pending.push(send("up", 0));
    await Promise.all(pending);
    return { sent, last };
}

const server = await servePage(pageFolder);
const chromium = await launchChromium(runnerFolder);
try {
    // Touch needs a page that knows of it when the program starts.
    const view = gesture && gesture.fingers ? { ...fullView, hasTouch: true } : fullView;
    const { page, printed } =
        await openPage(chromium.browser, server.url, view, costs ? installCostCounters : undefined);
    const browserPid = chromium.browser.process().pid;
    const cdp = await page.createCDPSession();
    const box = await (await page.$("#canvas")).boundingBox();
    const middle = [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
    const items = () => printed.reduce((count, text) => count + text.split("\t").length - 1, 0);
    await page.keyboard.press("Space");
    const space = Date.now();
    const frames = [];
    let previousEnd = 0;
    for (const start of starts) {
        let drag = null;
        if (gesture) {
            await sleepUntil(space + Math.max(start - dragLead, previousEnd) * 1000);
            const from = Date.now();
            drag = dragUntil(cdp, middle, space + (start + windowLength) * 1000).then(
                ({ sent, last }) => console.error(`  ${sent} motion events, one every ` +
                    `${((last - from) / sent).toFixed(2)} ms; the page took the last ` +
                    `${Date.now() - last} ms after it was sent`));
        }
        await sleepUntil(space + start * 1000);
        const first = items();
        const costsAtStart = costs && (await costsNow(page, browserPid));
        await sleepUntil(space + (start + windowLength) * 1000);
        frames.push(Math.floor((items() - first) / projectiles));
        if (costs) {
            console.log(`costs ${start}-${start + windowLength} s after Space: ` +
                describeCosts(costsAtStart, await costsNow(page, browserPid)));
        }
        await drag;
        previousEnd = start + windowLength;
    }
    starts.forEach((start, i) =>
        console.log(`frames ${start}-${start + windowLength} s after Space: ${frames[i]}`));
    if (starts.length > 1 && frames[0] > 0) {
        console.log(`late / early: ${(frames[frames.length - 1] / frames[0]).toFixed(2)}`);
    }
} finally {
    await chromium.close();
    await server.close();
}
