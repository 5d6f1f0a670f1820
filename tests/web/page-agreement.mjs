// How closely the page's pictures agree with the desktop program's (see agreement.mjs): prints,
// for each picture of each run, the pixels whose class differs, by class pair and by region, and
// writes the last run's pictures into RUNNER_FOLDER: agreement-NAME-desktop.png,
// agreement-NAME-page.png and agreement-NAME-difference.png (magenta: only the desktop drew
// there, cyan: only the page, orange: both, in different classes).
// Usage: node page-agreement.mjs PAGE_FOLDER RUNNER_FOLDER PROGRAM [RUNS]
//   PAGE_FOLDER    holds index.html, projectiles.js and projectiles.wasm
//   RUNNER_FOLDER  holds node_modules with the pinned puppeteer-core
//   PROGRAM        the desktop program, e.g. build/release/src/app/projectiles; it runs on a
//                  private Xvfb server of its own (scripts/with-xvfb.sh), driven with xdotool
//                  and pictured with xwd
//   RUNS           how many times to measure, each with a fresh page and program (default 1)

import fs from "node:fs";
import path from "node:path";

import {
    compareClasses, describeAgreement, differencePicture, measureAgreement,
} from "./agreement.mjs";
import { launchChromium, servePage } from "./browser.mjs";
import { encodePng } from "./picture.mjs";

const [pageFolder, runnerFolder, program] =
    process.argv.slice(2, 5).map((p) => p && path.resolve(p));
const runs = Number(process.argv[5] ?? 1);
if (!program || !(runs >= 1)) {
    console.error("usage: node page-agreement.mjs PAGE_FOLDER RUNNER_FOLDER PROGRAM [RUNS]");
    process.exit(2);
}

const server = await servePage(pageFolder);
const chromium = await launchChromium(runnerFolder);
const totals = [];
let last;
try {
    for (let run = 1; run <= runs; run++) {
        if (runs > 1) console.log(`== Run ${run} of ${runs} ==`);
        last = await measureAgreement(chromium.browser, server.url, program);
        for (const result of last) console.log(describeAgreement(result));
        // What the rope's own slow motion does to the pictures: the desktop's first and last.
        const [first, final] = [last[0], last[last.length - 1]];
        const moved = compareClasses(first.desktop, final.desktop).regions.rope;
        console.log(`The desktop's rope changed ${moved} pixels between its first and last ` +
            `pictures, ${(final.desktopSeconds - first.desktopSeconds).toFixed(1)} s apart.`);
        totals.push(last.map((result) => result.differing));
    }
} finally {
    await chromium.close();
    await server.close();
}

for (const result of last) {
    const write = (what, picture) => fs.writeFileSync(
        path.join(runnerFolder, `agreement-${result.name}-${what}.png`), encodePng(picture));
    write("desktop", result.desktop);
    write("page", result.page);
    write("difference", differencePicture(result.desktop, result.page));
}
console.log(`The last run's pictures are in ${runnerFolder}/agreement-*.png.`);
if (runs > 1) {
    console.log("Differing pixels per run:");
    for (const [i, result] of last.entries()) {
        const counts = totals.map((t) => t[i]);
        console.log(`  ${result.name}: ${counts.join(", ")} ` +
            `(least ${Math.min(...counts)}, most ${Math.max(...counts)})`);
    }
}
