// Frame rate of the page in flight: opens the page in headless Chromium at the canvas's own
// size, presses Space once and counts the frames printed between 5 and 10 s after it, as
// scripts/flight-rate.sh counts the desktop program's early window.
// Usage: node page-rate.mjs PAGE_FOLDER RUNNER_FOLDER

import path from "node:path";

import { fullView, launchChromium, openPage, servePage } from "./browser.mjs";

const [pageFolder, runnerFolder] = process.argv.slice(2).map((p) => path.resolve(p));
const windowStart = 5; // seconds after Space
const windowLength = 5; // seconds

const sleepUntil = (time) => new Promise((resolve) => setTimeout(resolve, time - Date.now()));

const server = await servePage(pageFolder);
const chromium = await launchChromium(runnerFolder);
try {
    const { page, printed } = await openPage(chromium.browser, server.url, fullView);
    await page.keyboard.press("Space");
    const start = Date.now();
    // Every frame in flight prints its 14 items in one piece.
    await sleepUntil(start + windowStart * 1000);
    const first = printed.length;
    await sleepUntil(start + (windowStart + windowLength) * 1000);
    const frames = printed.length - first;
    console.log(`page: ${(frames / windowLength).toFixed(1)} frames/s ` +
        `(${frames} frames between ${windowStart} and ${windowStart + windowLength} s after Space)`);
} finally {
    await chromium.close();
    await server.close();
}
