// Writes the page as one file that opens from disk, where a browser lets a page fetch nothing: the
// built page with the program's script and its WebAssembly (as base64) in the two elements that
// the page keeps empty for them.
// Usage: node single-file.mjs PAGE_FOLDER OUTPUT
//   PAGE_FOLDER  holds the built index.html, projectiles.js and projectiles.wasm
//   OUTPUT       the single file to write

import fs from "node:fs";
import path from "node:path";

if (process.argv.length !== 4) {
    console.error("usage: node single-file.mjs PAGE_FOLDER OUTPUT");
    process.exit(2);
}
const [folder, output] = process.argv.slice(2);
const page = fs.readFileSync(path.join(folder, "index.html"), "utf8");
const script = fs.readFileSync(path.join(folder, "projectiles.js"), "utf8");
const wasm = fs.readFileSync(path.join(folder, "projectiles.wasm"));

// Inside any script element, whatever its type, the HTML parser ends the element at "</script",
// reads "<!--" specially (a script start tag after it hides the element's real end tag) and
// turns a NUL into U+FFFD. JavaScript has these only in strings, regular expressions, templates
// and comments, and the first three read "\x3C" as "<" and "\x00" as a NUL.
const escaped = script.replace(/<(\/script|!--)/gi, "\\x3C$1").replace(/\0/g, "\\x00");

function fill(html, id, text) {
    const element = `<script id="${id}" type="text/plain"></script>`;
    const at = html.indexOf(element);
    if (at < 0 || html.indexOf(element, at + 1) >= 0) {
        throw new Error(`${folder}/index.html has no single ${element}`);
    }
    const end = at + element.length - "</script>".length;
    return html.slice(0, end) + text + html.slice(end);
}

const single = fill(fill(page, "program-script", escaped), "program-wasm", wasm.toString("base64"));
fs.mkdirSync(path.dirname(output), { recursive: true });
fs.writeFileSync(output, single);
