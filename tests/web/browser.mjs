// The page's server and browser for the page tests and the frame-rate script: the built page
// served from 127.0.0.1 on a free port, and Debian's Chromium, headless, with WebGL on its
// software renderer and a fresh profile.

import { createRequire } from "node:module";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

// Wide and tall enough that the page shows the 1680 x 1050 canvas at its own size, one pixel per
// pixel.
export const fullView = { width: 1700, height: 1250, deviceScaleFactor: 1 };

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

// Serves the files of the folder (index.html at /) until close() is called on the result; its
// address is in url.
export async function servePage(folder) {
    const server = http.createServer((request, response) => {
        const name = request.url === "/" ? "index.html" : path.basename(request.url.split("?")[0]);
        const file = path.join(folder, name);
        if (!fs.existsSync(file)) {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, { "Content-Type": types[path.extname(file)] || "text/plain" });
        fs.createReadStream(file).pipe(response);
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((resolve) => server.close(resolve)),
    };
}

// Starts Chromium, driven by the puppeteer-core installed in runnerFolder; close() on the result
// ends it and removes its profile.
export async function launchChromium(runnerFolder) {
    const require = createRequire(path.join(runnerFolder, "package.json"));
    const puppeteer = require("puppeteer-core");
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "projectiles-chromium-"));
    const args = [
        // WebGL without a GPU: ANGLE on SwiftShader, which Chromium allows only when asked.
        "--use-angle=swiftshader",
        "--enable-unsafe-swiftshader",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        // Frames keep coming while the page is not on a visible screen.
        "--disable-background-timer-throttling",
        "--disable-renderer-backgrounding",
    ];
    // Chromium's sandbox refuses to run as root.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    const browser = await puppeteer.launch({
        executablePath: "/usr/bin/chromium",
        headless: true,
        userDataDir: profile,
        args,
    });
    return {
        browser,
        close: async () => {
            await browser.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// Opens the page in a new tab of the viewport's size and waits until the program runs; what the
// program prints and the page's uncaught errors are collected as they come. A script given as
// beforeLoad runs in the tab before any of the page's own.
export async function openPage(browser, url, viewport, beforeLoad) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    const printed = [];
    const errors = [];
    page.on("console", (message) => {
        if (message.type() === "log") printed.push(message.text());
    });
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById("status").textContent === "", {
        timeout: 30000,
    });
    return { page, printed, errors };
}

// Resolves once the page has drawn n more frames.
export function frames(page, n) {
    return page.evaluate(
        (count) =>
            new Promise((resolve) => {
                const step = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1)));
                step(count);
            }),
        n);
}
