// What a frame of the page costs while a gesture moves the view, for page-rate.mjs --costs: the
// page's motion events and frames, the triangles its draws send and the copies of its lasting
// layer, counted in the page by wrapping its calls, and the processor time of Chromium's GPU
// process and of the page's own process, read from /proc. The wrappers add work of their own,
// so the frames of a run with them are not the benchmark's.

import fs from "node:fs";

// Runs in the page before its own scripts. A frame is a call of a requestAnimationFrame callback
// (the program asks for one a frame); a frame with no motion event since the frame before is one
// whose view stood still. A layer copy is a blitFramebuffer.
export function installCostCounters() {
    const counts =
        { frames: 0, motionEvents: 0, framesWithoutMotion: 0, triangles: 0, layerCopies: 0 };
    window.gestureCosts = counts;
    let motionSinceFrame = 0;
    for (const type of ["mousemove", "touchmove"]) {
        window.addEventListener(type, () => {
            counts.motionEvents++;
            motionSinceFrame++;
        }, { capture: true, passive: true });
    }
    const requestFrame = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => requestFrame((time) => {
        counts.frames++;
        if (motionSinceFrame === 0) counts.framesWithoutMotion++;
        motionSinceFrame = 0;
        callback(time);
    });
    const gl = WebGL2RenderingContext.prototype;
    const triangles = (mode, count) =>
        mode === gl.TRIANGLES ? Math.floor(count / 3) :
        mode === gl.TRIANGLE_STRIP || mode === gl.TRIANGLE_FAN ? Math.max(0, count - 2) : 0;
    const { drawArrays, drawArraysInstanced, drawElements, drawElementsInstanced } = gl;
    const { blitFramebuffer } = gl;
    gl.drawArrays = function (mode, first, count) {
        counts.triangles += triangles(mode, count);
        return drawArrays.call(this, mode, first, count);
    };
    gl.drawArraysInstanced = function (mode, first, count, instances) {
        counts.triangles += triangles(mode, count) * instances;
        return drawArraysInstanced.call(this, mode, first, count, instances);
    };
    gl.drawElements = function (mode, count, type, offset) {
        counts.triangles += triangles(mode, count);
        return drawElements.call(this, mode, count, type, offset);
    };
    gl.drawElementsInstanced = function (mode, count, type, offset, instances) {
        counts.triangles += triangles(mode, count) * instances;
        return drawElementsInstanced.call(this, mode, count, type, offset, instances);
    };
    gl.blitFramebuffer = function (...args) {
        counts.layerCopies++;
        return blitFramebuffer.apply(this, args);
    };
}

// Linux counts a process's times in ticks of 1/100 s for every program.
const ticksPerSecond = 100;

// The processor seconds used so far by each kind of Chromium's processes ("gpu-process",
// "renderer", ... and "browser" for the first), over the browser's process and all it started.
function processorSeconds(browserPid) {
    const parent = new Map();
    const seconds = new Map();
    const kinds = new Map();
    for (const name of fs.readdirSync("/proc")) {
        if (!/^\d+$/.test(name)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
            const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
            const command = fs.readFileSync(`/proc/${name}/cmdline`, "utf8");
            const pid = Number(name);
            parent.set(pid, Number(fields[1]));
            seconds.set(pid, (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
            kinds.set(pid, (command.match(/--type=([a-z-]+)/) || [, "browser"])[1]);
        } catch {
            // The process ended while it was read.
        }
    }
    const fromBrowser = (pid) => {
        for (let p = pid; p > 1; p = parent.get(p)) if (p === browserPid) return true;
        return false;
    };
    const total = {};
    for (const [pid, s] of seconds) {
        if (fromBrowser(pid)) total[kinds.get(pid)] = (total[kinds.get(pid)] || 0) + s;
    }
    return total;
}

// The counts at a moment, to be taken at a window's start and end.
export async function costsNow(page, browserPid) {
    return { page: await page.evaluate(() => ({ ...window.gestureCosts })),
             processor: processorSeconds(browserPid) };
}

// One line on a window's costs a frame, from the counts at its start and end.
export function describeCosts(start, end) {
    const frames = end.page.frames - start.page.frames;
    const per = (key) => (end.page[key] - start.page[key]) / Math.max(frames, 1);
    const ms = (kind) =>
        (((end.processor[kind] || 0) - (start.processor[kind] || 0)) * 1000 / Math.max(frames, 1))
            .toFixed(1);
    return `${frames} frames, ${Math.round(per("triangles"))} triangles a frame, ` +
        `${per("motionEvents").toFixed(2)} motion events a frame, ` +
        `${end.page.framesWithoutMotion - start.page.framesWithoutMotion} frames without motion, ` +
        `${end.page.layerCopies - start.page.layerCopies} layer copies; processor ms a frame: ` +
        `GPU process ${ms("gpu-process")}, page ${ms("renderer")}`;
}
