// Frame rate of the page in flight: opens the page in headless Chromium at the canvas's own
// size, presses Space once and counts the frames printed in 5-s windows after it, by default the
// one between 5 and 10 s, where scripts/flight-rate.sh counts the desktop program's early window.
// It prints what flight-rate.sh prints for one program: the frames of each window and, for
// several windows, the ratio of the last window's frames to the first's.
// Usage: node page-rate.mjs PAGE_FOLDER RUNNER_FOLDER [WINDOW_START...]
//   WINDOW_START: seconds after Space, in order and at least 5 s apart (default 5)
//
// Frames are counted from the console output: each frame prints one "%f\t" item per flying
// projectile, and all 14 fly from Space to the end.

import path from "node:path";

import { fullView, launchChromium, openPage, servePage } from "./browser.mjs";

const projectiles = 14;
const windowLength = 5; // seconds

const [pageFolder, runnerFolder] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const starts = process.argv.length > 4 ? process.argv.slice(4).map(Number) : [5];
const inOrder = (start, i) =>
    Number.isInteger(start) && start >= (i > 0 ? starts[i - 1] + windowLength : 0);
if (!starts.every(inOrder)) {
    console.error("usage: node page-rate.mjs PAGE_FOLDER RUNNER_FOLDER [WINDOW_START...]" +
        `   (whole seconds after Space, in order, ${windowLength} s apart)`);
    process.exit(2);
}

const sleepUntil = (time) => new Promise((resolve) => setTimeout(resolve, time - Date.now()));

const server = await servePage(pageFolder);
const chromium = await launchChromium(runnerFolder);
try {
    const { page, printed } = await openPage(chromium.browser, server.url, fullView);
    const items = () => printed.reduce((count, text) => count + text.split("\t").length - 1, 0);
    await page.keyboard.press("Space");
    const space = Date.now();
    const frames = [];
    for (const start of starts) {
        await sleepUntil(space + start * 1000);
        const first = items();
        await sleepUntil(space + (start + windowLength) * 1000);
        frames.push(Math.floor((items() - first) / projectiles));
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
