// How closely the page's pictures agree with the desktop program's. For the same keys, at the
// same time after start, the page's canvas and the desktop program's window are taken at
// 1680 x 1050 and every pixel is sorted into a class by its colour; the measure is the number of
// pixels whose class differs. Classes rather than colours, since the rings' colours are random in
// both programs (seeded by the time, and the two C libraries draw differently from one seed).

import { spawn } from "node:child_process";
import { fileURLToPath } from "node:url";

import { frames, fullView, openPage } from "./browser.mjs";
import { Picture, canvasPicture, decodeXwd } from "./picture.mjs";

// The colours the scene draws unlit; anything else is the fleet's (rings, balls, trails).
export const pixelClasses = [
    { name: "black", colour: [0, 0, 0] }, // the background
    { name: "grey", colour: [51, 51, 51] }, // the grid's 0.2
    { name: "red", colour: [255, 0, 0] }, // the x axis, the gizmo's projection
    { name: "green", colour: [0, 255, 0] }, // the y axis
    { name: "blue", colour: [0, 0, 255] }, // the z axis
    { name: "yellow", colour: [255, 255, 0] }, // the rope, the gizmo's chord
    { name: "white", colour: [255, 255, 255] }, // the gizmo's vector
    { name: "fleet", colour: null },
];
const classIndex = Object.fromEntries(pixelClasses.map((c, i) => [c.name, i]));
const byColour = new Map(pixelClasses.flatMap(({ colour }, i) =>
    colour ? [[(colour[0] << 16) | (colour[1] << 8) | colour[2], i]] : []));

// Every pixel's class, as an index into pixelClasses.
export function classify(picture) {
    const classes = new Uint8Array(picture.width * picture.height);
    const p = picture.pixels;
    for (let i = 0; i < classes.length; i++) {
        const found = byColour.get((p[3 * i] << 16) | (p[3 * i + 1] << 8) | p[3 * i + 2]);
        classes[i] = found === undefined ? classIndex.fleet : found;
    }
    return classes;
}

// The default camera looks at the origin from straight ahead, so the origin lies on the middle
// column: the rope and the x axis run to the right of it, and the measured gizmo tips lie to the
// left. Where the two meet, at the origin, the split is by column alone.
const originColumn = 840;

// The parts of the scene a differing pixel is counted under, most telling first: a pixel that
// is yellow in one picture and grey in the other is the rope's.
export const regions = ["gizmo", "rope", "x axis", "rings", "y and z axes", "grid"];

function regionOf(pixelClass, column) {
    const left = column < originColumn;
    switch (pixelClasses[pixelClass].name) {
    case "white": return 0;
    case "red": return left ? 0 : 2;
    case "yellow": return left ? 0 : 1;
    case "fleet": return 3;
    case "green":
    case "blue": return 4;
    case "grey": return 5;
    default: return regions.length; // the background belongs to no part
    }
}

// The difference between two pictures of the same size: the pixels whose class differs in all,
// by pair of classes (largest first) and by region, and how many pixels of each class each
// picture has.
export function compareClasses(desktop, page) {
    if (desktop.width !== page.width || desktop.height !== page.height) {
        throw new Error(`pictures of ${desktop.width} x ${desktop.height} and ` +
            `${page.width} x ${page.height} cannot be compared`);
    }
    const a = classify(desktop);
    const b = classify(page);
    const n = pixelClasses.length;
    const matrix = new Array(n * n).fill(0);
    const byRegion = new Array(regions.length).fill(0);
    for (let i = 0; i < a.length; i++) {
        matrix[a[i] * n + b[i]]++;
        if (a[i] !== b[i]) {
            const column = i % desktop.width;
            byRegion[Math.min(regionOf(a[i], column), regionOf(b[i], column))]++;
        }
    }
    const pairs = [];
    const desktopClasses = {};
    const pageClasses = {};
    for (let d = 0; d < n; d++) {
        for (let p = 0; p < n; p++) {
            const count = matrix[d * n + p];
            const [dn, pn] = [pixelClasses[d].name, pixelClasses[p].name];
            desktopClasses[dn] = (desktopClasses[dn] || 0) + count;
            pageClasses[pn] = (pageClasses[pn] || 0) + count;
            if (d !== p && count > 0) pairs.push({ desktop: dn, page: pn, pixels: count });
        }
    }
    pairs.sort((x, y) => y.pixels - x.pixels);
    return {
        differing: pairs.reduce((sum, pair) => sum + pair.pixels, 0),
        pairs,
        regions: Object.fromEntries(regions.map((r, i) => [r, byRegion[i]])),
        desktopClasses,
        pageClasses,
    };
}

// A picture to look at: pixels of one class in both dimmed to a third of the class's colour
// (fleet pixels a dim grey), the differing ones bright: magenta where only the desktop drew,
// cyan where only the page drew, orange where both drew but in different classes.
export function differencePicture(desktop, page) {
    const a = classify(desktop);
    const b = classify(page);
    const pixels = Buffer.alloc(a.length * 3);
    const black = classIndex.black;
    for (let i = 0; i < a.length; i++) {
        let colour;
        if (a[i] === b[i]) {
            const own = pixelClasses[a[i]].colour || [120, 120, 120];
            colour = own.map((c) => Math.round(c / 3));
        } else if (b[i] === black) {
            colour = [255, 0, 255];
        } else if (a[i] === black) {
            colour = [0, 255, 255];
        } else {
            colour = [255, 140, 0];
        }
        pixels.set(colour, 3 * i);
    }
    return new Picture(desktop.width, desktop.height, pixels);
}

// The pictures measured, each reached from the one before by its keys. None is Space, so no
// projectile flies and the only motion is the rope's.
// Each picture is taken at its time after start (seconds) or, on a page too slow for that, as
// soon as its keys are drawn: the rope falls slowly off the grid line it starts on, so pages
// of different speeds are compared at the same moments of its fall.
export const agreementPictures = [
    { name: "start", what: "the first picture, no key", keys: [], at: 4 },
    {
        name: "gizmo",
        at: 10,
        what: "tip at (-3, 2, 1): Left x6, Page Up x4, Down x2",
        keys: [...Array(6).fill("Left"), ...Array(4).fill("PageUp"), ...Array(2).fill("Down")],
    },
    {
        // Where the page test's keys leave the tip: on the x axis, where the white line hides
        // the red one at the same depth.
        name: "gizmo-on-x",
        at: 16,
        what: "tip at (-0.5, 0, 0): then Right x5, Page Down x4, Up x2",
        keys: [...Array(5).fill("Right"), ...Array(4).fill("PageDown"), ...Array(2).fill("Up")],
    },
];

// Each key as xdotool names it for the desktop and as the browser names it for the page.
const keyNames = {
    Left: ["Left", "ArrowLeft"],
    Right: ["Right", "ArrowRight"],
    Up: ["Up", "ArrowUp"],
    Down: ["Down", "ArrowDown"],
    PageUp: ["Prior", "PageUp"],
    PageDown: ["Next", "PageDown"],
};

const waitLimit = 60000; // milliseconds; a busy machine is slow, but not this slow
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const seconds = (since) => (Date.now() - since) / 1000;

// The page's pictures, each taken in the frame after its keys; with the seconds after the
// program's start at which each was taken.
async function pagePictures(browser, url) {
    const { page, errors } = await openPage(browser, url, fullView);
    const start = Date.now();
    try {
        // A few frames after start, as the page test takes its first picture.
        await frames(page, 5);
        const taken = [];
        for (const step of agreementPictures) {
            for (const key of step.keys) {
                await page.keyboard.press(keyNames[key][1]);
            }
            await sleep(start + step.at * 1000 - Date.now());
            const picture = await canvasPicture(page);
            taken.push({ picture, seconds: seconds(start) });
        }
        if (errors.length > 0) throw new Error(`the page failed: ${errors.join("; ")}`);
        return taken;
    } finally {
        await page.close();
    }
}

// Runs a command to its end; its standard output as a Buffer.
function run(command, args, env) {
    return new Promise((resolve, reject) => {
        const child = spawn(command, args, { env, stdio: ["ignore", "pipe", "pipe"] });
        const out = [];
        const err = [];
        child.stdout.on("data", (chunk) => out.push(chunk));
        child.stderr.on("data", (chunk) => err.push(chunk));
        child.on("error", reject);
        child.on("close", (code) => {
            const said = Buffer.concat(err).toString();
            if (code === 0) resolve(Buffer.concat(out));
            else reject(new Error(`${command} ${args.join(" ")}: status ${code} ${said}`));
        });
    });
}

// Resolves when condition() first answers something true, with that answer; checks it again and
// again, however slowly a busy machine goes, but not for ever.
async function until(condition, what) {
    const deadline = Date.now() + waitLimit;
    for (;;) {
        const answer = await condition();
        if (answer) return answer;
        if (Date.now() > deadline) throw new Error(`still waiting for ${what}`);
        await sleep(10);
    }
}

const withXvfb = fileURLToPath(new URL("../../scripts/with-xvfb.sh", import.meta.url));

// The desktop program on a private X server of its own: the display the page test runs on is
// shared with the GL tests and the program tests, whose windows carry the same title.
class DesktopProgram {
    constructor(program) {
        // The shell names the server and its own process id, which exec hands to the program.
        this.child = spawn("bash", [withXvfb, "sh", "-c", 'echo "$DISPLAY $$"; exec "$0"', program],
            { stdio: ["ignore", "pipe", "pipe"] });
        this.errors = "";
        this.child.stderr.on("data", (chunk) => { this.errors += chunk; });
        this.ended = new Promise((resolve) => this.child.on("close", resolve));
    }

    // Waits for the program's window; the program's time is counted from then.
    async open() {
        const line = await new Promise((resolve, reject) => {
            let text = "";
            this.child.stdout.on("data", (chunk) => {
                text += chunk;
                if (text.includes("\n")) resolve(text.slice(0, text.indexOf("\n")));
            });
            this.ended.then(() => reject(new Error(`the program did not start: ${this.errors}`)));
        });
        const [display, pid] = line.split(" ");
        this.env = { ...process.env, DISPLAY: display };
        this.pid = Number(pid);
        const search = ["search", "--onlyvisible", "--name", "^Projectiles\\.\\.\\.$"];
        this.window = await until(async () => {
            if (this.child.exitCode !== null) {
                throw new Error(`the program ended before its window opened: ${this.errors}`);
            }
            // xdotool fails while no window matches.
            const found = await run("xdotool", search, this.env).catch(() => Buffer.alloc(0));
            return found.toString().trim().split("\n")[0];
        }, "the program's window");
        this.start = Date.now();
    }

    async key(name) {
        // Without a window manager keys reach the window only once it has the input focus.
        await run("xdotool", ["windowfocus", "--sync", this.window, "key", name], this.env);
    }

    async capture() {
        return decodeXwd(await run("xwd", ["-silent", "-id", this.window], this.env));
    }

    // Esc, as a user ends it.
    async quit() {
        // The program ends at Esc's press, and its private server with it, so xdotool may lose
        // its connection before it sends the release: its failure says nothing then; the exit
        // status below does.
        const pressed = this.key("Escape").catch((error) => error);
        let timer;
        const status = await Promise.race([
            this.ended,
            new Promise((resolve) => { timer = setTimeout(resolve, waitLimit, "no exit"); }),
        ]);
        clearTimeout(timer);
        const keyError = await pressed;
        if (status !== 0) {
            const how = keyError instanceof Error ? ` (${keyError.message})` : "";
            throw new Error(`the program's status after Esc: ${status} ${this.errors}${how}`);
        }
    }

    // Kills the program if it still runs; its private server goes with it.
    kill() {
        if (this.child.exitCode === null && this.pid) {
            try {
                process.kill(this.pid, "SIGKILL");
            } catch {
                // It has just ended.
            }
        }
    }
}

// Where the picture is white: every key moves the gizmo's tip, and so its white line.
function whiteMask(picture) {
    return classify(picture).map((c) => (c === classIndex.white ? 1 : 0));
}

const samePixels = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

// The desktop program's pictures, each taken once the program has drawn its keys and no earlier
// after its start than the page's was.
async function desktopPictures(program, schedule) {
    const desktop = new DesktopProgram(program);
    try {
        await desktop.open();
        const grey = pixelClasses[classIndex.grey].colour;
        const taken = [];
        let picture = await until(async () => {
            const first = await desktop.capture();
            return first.count(grey) > 0 && first;
        }, "the desktop program's first picture with the grid");
        for (const [i, step] of agreementPictures.entries()) {
            // One key at a time, each until the picture shows it: a picture that has changed
            // holds that key and no later one.
            for (const key of step.keys) {
                const before = whiteMask(picture);
                await desktop.key(keyNames[key][0]);
                picture = await until(async () => {
                    const next = await desktop.capture();
                    return !samePixels(whiteMask(next), before) && next;
                }, `the desktop program's picture after ${key}`);
            }
            // The rope's time runs on, so the picture waits for the page's moment.
            const early = desktop.start + schedule[i] * 1000 - Date.now();
            if (early > 0) {
                await sleep(early);
                picture = await desktop.capture();
            }
            taken.push({ picture, seconds: seconds(desktop.start) });
        }
        await desktop.quit();
        return taken;
    } finally {
        desktop.kill();
    }
}

// Measures the page, served at url and opened in the browser, against the desktop program at
// the path program: for each of agreementPictures its name and description, both pictures, the
// seconds after start each was taken and the comparison of compareClasses. The page is pictured
// first, since it is the slower to start; the desktop program then keeps to its times. A page
// test bounds the result, e.g.
//     for (const r of await measureAgreement(chromium.browser, server.url, program))
//         assert.ok(r.differing <= bound[r.name], describeAgreement(r));
// It needs xdotool, xwd (x11-apps) and Xvfb, and no X display of its own.
export async function measureAgreement(browser, url, program) {
    const page = await pagePictures(browser, url);
    const desktop = await desktopPictures(program, page.map((p) => p.seconds));
    return agreementPictures.map((step, i) => ({
        name: step.name,
        what: step.what,
        desktop: desktop[i].picture,
        page: page[i].picture,
        desktopSeconds: desktop[i].seconds,
        pageSeconds: page[i].seconds,
        ...compareClasses(desktop[i].picture, page[i].picture),
    }));
}

// A few lines on one picture's measurement.
export function describeAgreement(result) {
    const total = result.desktop.width * result.desktop.height;
    const pairs = result.pairs.slice(0, 8).map((p) => `${p.desktop}->${p.page} ${p.pixels}`);
    const parts = Object.entries(result.regions).filter(([, n]) => n > 0)
        .map(([region, n]) => `${region} ${n}`);
    const lit = pixelClasses.filter((c) => c.name !== "black").map(
        (c) => `${c.name} ${result.desktopClasses[c.name]}/${result.pageClasses[c.name]}`);
    return [
        `${result.name} (${result.what}; taken ${result.desktopSeconds.toFixed(1)} s after start ` +
            `on the desktop, ${result.pageSeconds.toFixed(1)} s on the page)`,
        `  differing pixels: ${result.differing} of ${total}`,
        `  by class, desktop->page: ${pairs.join(", ") || "none"}`,
        `  by region: ${parts.join(", ") || "none"}`,
        `  pixels per class, desktop/page: ${lit.join(", ")}`,
    ].join("\n");
}
